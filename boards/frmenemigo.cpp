/*
 * The enemy's board window opens disabled, showing the enemy country, with "Flota" and "Salir"
 * menu items and a popup menu for marking cells. A left click on a cell opens the popup. The
 * choice moves m_attackMode through afterChoice, and markAttack then re-marks the cell from the
 * new mode. The window cannot be closed by its close button; it only warns while it is enabled and
 * the game has not ended.
 */
#include "boards/frmenemigo.h"

#include "app/gamestate.h"
#include "app/messages.h"
#include "app/windowregistry.h"
#include "boards/boardgrid.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

// The invalid QColor makes BoardWindow use the palette's Button colour as the background.
frmEnemigo::frmEnemigo(WindowRegistry &registry, const GameState &state)
    : BoardWindow(QStringLiteral("SU FLOTACIÓN"), QColor(), QColor(0, 128, 128), QStringLiteral("VOLVER A JUGAR")),
      registry(registry)
{
    setObjectName(QStringLiteral("frmEnemigo"));

    mnuMenuShips = menuBar()->addAction(QStringLiteral("Flota"));
    mnuMenuShips->setObjectName(QStringLiteral("mnuMenuShips"));
    // this->registry names the member; the bare name would be the constructor's parameter, which
    // the lambda does not capture.
    connect(mnuMenuShips, &QAction::triggered, this, [this] { this->registry.show(WindowId::Ships); });

    mnuSalir = menuBar()->addAction(QStringLiteral("Salir"));
    mnuSalir->setObjectName(QStringLiteral("mnuSalir"));
    connect(mnuSalir, &QAction::triggered, this, [this] { this->registry.unload(WindowId::Tablero); });

    mnuPop = new QMenu(QStringLiteral("Pop"), this);
    mnuPop->setObjectName(QStringLiteral("mnuPop"));
    mnuDef = mnuPop->addAction(QStringLiteral("Ataque Negativo"));
    mnuDef->setObjectName(QStringLiteral("mnuDef"));
    mnuAtk = mnuPop->addAction(QStringLiteral("Ataque Positivo"));
    mnuAtk->setObjectName(QStringLiteral("mnuAtk"));
    mnuPop->addSeparator()->setObjectName(QStringLiteral("Linea2"));
    mnuCancel = mnuPop->addAction(QStringLiteral("Cancelar"));
    mnuCancel->setObjectName(QStringLiteral("mnuCancel"));

    connect(grid(), &BoardGrid::cellClicked, this, &frmEnemigo::markCell);
    connect(gameButton(), &QPushButton::clicked, this, [this] { this->registry.show(WindowId::Country); });

    showCountry(state.EnemyCountry);
    flagBox()->setAccessibleName(countryCaption()->text());
    placeAt(BoardSide::Enemy);
    // Disabled last, after placement, so the window takes no input until something enables it.
    setEnabled(false);
}

// exec runs a nested event loop, and the window can be destroyed during it, so the QPointer is
// checked before any member is touched. A null result (a dismissed menu) still goes through
// afterChoice as Dismissed, and the cell is re-marked with whatever mode results.
void frmEnemigo::markCell(CellAddress at)
{
    QPointer<frmEnemigo> alive(this);
    // At the pointer, or on the cell when Space or Enter clicked it.
    QAction *chosen = mnuPop->exec(grid()->clickPoint(at));
    if (!alive)
        return;
    PopupChoice choice = PopupChoice::Dismissed;
    if (chosen == mnuDef)
        choice = PopupChoice::Negativo;
    else if (chosen == mnuAtk)
        choice = PopupChoice::Positivo;
    else if (chosen == mnuCancel)
        choice = PopupChoice::Cancelar;
    m_attackMode = afterChoice(m_attackMode, choice);
    grid()->setCell(at, markAttack(grid()->cell(at), m_attackMode));
}

void frmEnemigo::changeEvent(QEvent *event)
{
    // Once enabled, the keyboard starts on the button; Tab leads on to the grid.
    if (event->type() == QEvent::EnabledChange && isEnabled() && !focusWidget())
        gameButton()->setFocus();
    BoardWindow::changeEvent(event);
}

void frmEnemigo::closeEvent(QCloseEvent *event)
{
    // Ignored first, so every path below keeps the window open.
    event->ignore();
    // While disabled the window takes no input at all, its close button included.
    if (!isEnabled() || registry.hasEnded())
        return;
    showMessage(this, QMessageBox::Warning,
                QStringLiteral("Esta ventana no se puede cerrar, si desea cerrar el juego de en 'Salir'."));
}
