// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/boardwindow.h"
#include "game/boardmodel.h"

#include <QPointer>

struct GameState;
class QAction;
class QMessageBox;
class QMenu;
class WindowFlow;

// "SU FLOTACIÓN", the opponent's board. Every cell click opens a pop-up of
// attack results, then paints the cell by the mode chosen. It stays disabled
// until the own board starts play, and it refuses to close.
class EnemyBoardWindow : public BoardWindow
{
    Q_OBJECT
public:
    EnemyBoardWindow(WindowFlow &flow, const GameState &state);

    EnemyBoard &board() const { return *m_board; }
    AttackMode attackMode() const { return m_board->attackMode(); }
    QMenu *popupMenu() const { return m_attackMenu; }
    QAction *fleetAction() const { return m_fleetAction; }
    QAction *quitAction() const { return m_quitAction; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void markCell(CellAddress at);

    WindowFlow &m_flow;
    EnemyBoard *m_board; // a child, so that it outlives the grid that shows it

    QMenu *m_attackMenu = nullptr;
    QAction *m_negativeAction = nullptr;
    QAction *m_positiveAction = nullptr;
    QAction *m_cancelAction = nullptr;
    QAction *m_fleetAction = nullptr;
    QAction *m_quitAction = nullptr;
    QPointer<QMessageBox> m_closeWarning;
    bool m_watchingWindow = false;
};
