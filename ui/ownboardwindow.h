// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/boardwindow.h"
#include "game/boardmodel.h"

#include <QPointer>

struct GameState;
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
    OwnBoardWindow(WindowFlow &flow, const GameState &state);

    OwnBoard &board() const { return *m_board; }
    int shipCount() const { return m_board->shipCount(); }
    bool playing() const { return m_board->phase() == Phase::Playing; }

    QFrame *instructionsPanel() const { return m_instructions; }
    QAction *fleetAction() const { return m_fleetAction; }
    QAction *helpAction() const { return m_helpAction; }
    QAction *aboutAction() const { return m_aboutAction; }
    QAction *quitAction() const { return m_quitAction; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildInstructions();
    void cellClicked(CellAddress at);
    void jugarPressed();
    void startPlay();

    WindowFlow &m_flow;

    OwnBoard *m_board; // a child, so that it outlives the grid that shows it

    QFrame *m_instructions = nullptr;
    QAction *m_fleetAction = nullptr;
    QAction *m_helpAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QAction *m_quitAction = nullptr;
    QPointer<QMessageBox> m_closeQuestion;
};
