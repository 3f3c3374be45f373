// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/boardwindow.h"
#include "game/boardmodel.h"

#include <QPointer>

class Game;
class QAction;
class QMessageBox;
class QMenu;
class WindowFlow;

// "SU FLOTACIÓN", the opponent's board. Every cell click opens a pop-up of
// attack results, then paints the cell by the mode chosen. It is enabled
// while the game is in play only, and it refuses to close.
class EnemyBoardWindow : public BoardWindow
{
    Q_OBJECT
public:
    EnemyBoardWindow(WindowFlow &flow, Game &game);

    AttackMode attackMode() const;
    QMenu *popupMenu() const { return m_attackMenu; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void markCell(CellAddress at);
    // The pop-up's mark on the current attack mode.
    void showAttackMode();

    Game &m_game;

    QMenu *m_attackMenu = nullptr;
    QAction *m_negativeAction = nullptr;
    QAction *m_positiveAction = nullptr;
    QAction *m_cancelAction = nullptr;
    QPointer<QMessageBox> m_closeWarning;
};
