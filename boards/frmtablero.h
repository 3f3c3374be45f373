#pragma once
#include "boards/boardwindow.h"
#include "boards/cell.h"

struct GameState;
class HelpServices;
class QAction;
class QFrame;
class WindowRegistry;

// "MI FLOTACIÓN", the player's own board and the main window: the fleet is
// drawn here, then the opponent's shots are marked on it.
class frmTablero : public BoardWindow
{
    Q_OBJECT
public:
    frmTablero(WindowRegistry &registry, const GameState &state, HelpServices &help);

    int shipCells() const { return ShipCells; }
    bool playing() const { return Playing; }

    QFrame *instructionsPanel() const { return framDialog; }
    QAction *fleetAction() const { return mnuMenuShips; }
    QAction *helpAction() const { return mnuAyudaVer; }
    QAction *aboutAction() const { return mnuAyudaAcerca; }
    QAction *quitAction() const { return mnuSalir; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildInstructions();
    void cellClicked(CellAddress at);
    void jugarPressed();
    void startPlay();

    WindowRegistry &registry;
    HelpServices &help;

    int ShipCells = 0;
    bool Playing = false;

    QFrame *framDialog = nullptr;
    QAction *mnuMenuShips = nullptr;
    QAction *mnuAyudaVer = nullptr;
    QAction *mnuAyudaAcerca = nullptr;
    QAction *mnuSalir = nullptr;
};
