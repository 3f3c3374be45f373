// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/boardwindow.h"
#include "game/boardmodel.h"

#include <QPointer>

class Game;
class QAction;
class QMessageBox;
class QFrame;
class WindowFlow;

// "MI FLOTACIÓN", the player's own board and the main window: the fleet is
// drawn here, then the opponent's shots are marked on it.
class OwnBoardWindow : public BoardWindow
{
    Q_OBJECT
public:
    OwnBoardWindow(WindowFlow &flow, Game &game);

    int shipCount() const;
    bool playing() const;

    QFrame *instructionsPanel() const { return m_instructions; }
    QAction *helpAction() const { return m_helpAction; }
    QAction *aboutAction() const { return m_aboutAction; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildInstructions();
    void cellClicked(CellAddress at);
    void showPhase(Phase phase);
    void playPressed();
    void startPlay();

    Game &m_game;

    QFrame *m_instructions = nullptr;
    QPushButton *m_continueButton = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QPointer<QMessageBox> m_closeQuestion;
};
