#pragma once
#include "ui/boardwindow.h"
#include "game/cell.h"
#include "game/rules.h"

struct GameState;
class QAction;
class QMenu;
class WindowRegistry;

// "SU FLOTACIÓN", the opponent's board. Every cell click opens a pop-up of
// attack results, then paints the cell by the mode chosen. It stays disabled
// until the own board starts play, and it refuses to close.
class frmEnemigo : public BoardWindow
{
    Q_OBJECT
public:
    frmEnemigo(WindowRegistry &registry, const GameState &state);

    AttackMode attackMode() const { return m_attackMode; }
    QMenu *popupMenu() const { return mnuPop; }
    QAction *fleetAction() const { return mnuMenuShips; }
    QAction *quitAction() const { return mnuSalir; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void markCell(CellAddress at);

    WindowRegistry &registry;
    AttackMode m_attackMode = AttackMode::Negative;

    QMenu *mnuPop = nullptr;
    QAction *mnuDef = nullptr;
    QAction *mnuAtk = nullptr;
    QAction *mnuCancel = nullptr;
    QAction *mnuMenuShips = nullptr;
    QAction *mnuSalir = nullptr;
};
