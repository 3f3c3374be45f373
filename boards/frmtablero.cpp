/*
 * The player's own board window, with menus for the fleet, help (F1 included), the about box and
 * quitting. An instruction panel covers the grid until "CONTINUAR" hides it for good. Each cell
 * click passes the cell's state, Playing and ShipCells through ownBoardClick, and "JUGAR" is
 * enabled only while BotonJugar(ShipCells) holds. startPlay sets Playing and enables the enemy
 * window. Closing the window asks for confirmation and then ends the whole registry.
 */
#include "boards/frmtablero.h"

#include "app/gamestate.h"
#include "app/messages.h"
#include "app/pictures.h"
#include "app/twips.h"
#include "app/windowregistry.h"
#include "boards/boardgrid.h"
#include "boards/rules.h"
#include "help/helpservices.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// Word wrap breaks the longer instructions inside the given width; the geometry is in the panel's
// coordinates.
QLabel *panelLabel(QWidget *panel, const QString &text, const QRect &geometry, qreal points,
                   bool italic = false, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    auto *label = new QLabel(text, panel);
    label->setGeometry(geometry);
    label->setFont(calibri(points, false, italic));
    label->setAlignment(alignment);
    label->setWordWrap(true);
    return label;
}

} // namespace

frmTablero::frmTablero(WindowRegistry &registry, const GameState &state, HelpServices &help)
    : BoardWindow(QStringLiteral("MI FLOTACIÓN"), QColor(64, 64, 64), QColor(0, 192, 192), QStringLiteral("JUGAR")),
      registry(registry), help(help)
{
    setObjectName(QStringLiteral("frmTablero"));

    mnuMenuShips = menuBar()->addAction(QStringLiteral("Flota"));
    mnuMenuShips->setObjectName(QStringLiteral("mnuMenuShips"));
    connect(mnuMenuShips, &QAction::triggered, this, [this] { this->registry.show(WindowId::Ships); });

    QMenu *mnuAyuda = menuBar()->addMenu(QStringLiteral("Ayuda"));
    mnuAyuda->setObjectName(QStringLiteral("mnuAyuda"));
    mnuAyudaVer = mnuAyuda->addAction(QStringLiteral("Ver la Ayuda"));
    mnuAyudaVer->setObjectName(QStringLiteral("mnuAyudaVer"));
    mnuAyudaVer->setShortcut(QKeySequence(Qt::Key_F1));
    // WindowShortcut limits F1 to the times when this window is active.
    mnuAyudaVer->setShortcutContext(Qt::WindowShortcut);
    addAction(mnuAyudaVer); // F1 works while the menu is closed
    connect(mnuAyudaVer, &QAction::triggered, this, [this] { runHelpCommand(this->help, this); });
    mnuAyudaAcerca = mnuAyuda->addAction(QStringLiteral("Acerca de Ondamar"));
    mnuAyudaAcerca->setObjectName(QStringLiteral("mnuAyudaAcerca"));
    connect(mnuAyudaAcerca, &QAction::triggered, this, [this] { showAboutBox(this); });

    // The enemy board's close warning sends the player to "Salir".
    mnuSalir = menuBar()->addAction(QStringLiteral("Salir"));
    mnuSalir->setObjectName(QStringLiteral("mnuSalir"));
    connect(mnuSalir, &QAction::triggered, this, [this] { this->registry.unload(WindowId::Tablero); });

    // Starts disabled; cellClicked turns it on once BotonJugar approves the placed cells.
    gameButton()->setEnabled(false);
    connect(gameButton(), &QPushButton::clicked, this, &frmTablero::startPlay);
    connect(grid(), &BoardGrid::cellClicked, this, &frmTablero::cellClicked);

    buildInstructions();
    showCountry(state.MyCountry);
    flagBox()->setAccessibleName(countryCaption()->text());
    placeAt(BoardSide::Own);
}

void frmTablero::buildInstructions()
{
    // shpVisible: white with a black outline, beneath the panel's texts.
    framDialog = filledRectangle(clientArea(), QStringLiteral("framDialog"), Twips::rect(120, 720, 5055, 5055), Qt::white);

    const auto centred = Qt::AlignHCenter | Qt::AlignTop;
    panelLabel(framDialog, QStringLiteral("-INSTRUCCIONES-"), Twips::rect(120, 180, 4770, 390), 15.75, false, centred)
        ->setObjectName(QStringLiteral("Label3"));
    panelLabel(framDialog, QStringLiteral("\"POSICIONE SUS BARCOS\"."), Twips::rect(120, 600, 4860, 225), 9, true, centred)
        ->setObjectName(QStringLiteral("lblMessege"));

    auto *line = new QFrame(framDialog);
    line->setObjectName(QStringLiteral("Line1"));
    // One pixel is added to the converted length so the line covers both ends, from 120 to 4920
    // twips.
    line->setGeometry(QRect(Twips::point(120, 840), QSize(Twips::px(4920 - 120) + 1, 1)));
    line->setFrameStyle(QFrame::HLine | QFrame::Plain);

    panelLabel(framDialog, QStringLiteral("-HAGA CLIC EN CADA CUADRO PARA QUE SE OSCUREZCAN Y TOMEN FORMA DE BARCOS."),
               Twips::rect(120, 960, 4740, 585), 11.25)->setObjectName(QStringLiteral("Label1"));
    panelLabel(framDialog, QStringLiteral("-DEBEN SER 17 CUADROS DISTRIBUIDOS EN BARCOS DE 2, 3, 3, 4 y 5  CUADROS."),
               Twips::rect(120, 1680, 4740, 585), 11.25)->setObjectName(QStringLiteral("Label4"));
    panelLabel(framDialog, QStringLiteral("-LOS BARCOS NO DEBEN ESTAR JUNTOS DE FORMA ADYACENTE."),
               Twips::rect(120, 2400, 4740, 585), 11.25)->setObjectName(QStringLiteral("Label25"));
    panelLabel(framDialog,
               QStringLiteral("-LOS BARCOS NO DEBEN ESTAR EN POSICIÓN DE FORMA DIAGONAL, SOLO VERTICAL Y HORIZONTAL."),
               Twips::rect(120, 3120, 4740, 825), 11.25)->setObjectName(QStringLiteral("Label26"));
    panelLabel(framDialog, QStringLiteral("-HAGA CLIC EN EL BOTÓN: \"JUGAR\"."), Twips::rect(120, 3840, 4740, 315), 11.25)
        ->setObjectName(QStringLiteral("Label2"));

    auto *cmdContinue = new QPushButton(QStringLiteral("CONTINUAR"), framDialog);
    cmdContinue->setObjectName(QStringLiteral("cmdContinue"));
    cmdContinue->setGeometry(Twips::rect(240, 4320, 4575, 375));
    cmdContinue->setFont(calibri(12));
    setColour(cmdContinue, QPalette::Button, QColor(224, 224, 224));
    // The panel goes for good. Under it the grid takes no keys; once it is
    // free, the keyboard's focus moves on to it.
    grid()->setEnabled(false);
    connect(cmdContinue, &QPushButton::clicked, this, [this] {
        grid()->setEnabled(true);
        framDialog->hide();
    });

    // Tab goes round "CONTINUAR", "JUGAR" and the grid.
    setTabOrder(cmdContinue, gameButton());
}

void frmTablero::cellClicked(CellAddress at)
{
    // The button is re-evaluated after every click, so it follows ShipCells as cells change.
    grid()->setCell(at, ownBoardClick(grid()->cell(at), Playing, ShipCells));
    gameButton()->setEnabled(BotonJugar(ShipCells));
}

void frmTablero::startPlay()
{
    // Checked again here, so play only starts while BotonJugar holds, however the click arrives.
    if (!BotonJugar(ShipCells))
        return;
    Playing = true;
    gameButton()->setEnabled(false);
    // refer may give no window; Playing is then still set and only this window is activated.
    QWidget *enemy = registry.refer(WindowId::Enemigo);
    if (enemy) {
        enemy->setEnabled(true);
        enemy->activateWindow();
    }
    // Activated after the enemy window, so focus ends on this window.
    activateWindow();
}

void frmTablero::closeEvent(QCloseEvent *event)
{
    // Once the game has ended, the window closes without asking.
    if (registry.hasEnded()) {
        event->accept();
        return;
    }
    const auto answer = showMessage(this, QMessageBox::Question,
                                    QStringLiteral("Si cierra la ventana principal se cerrará todo el juego, ¿Está seguro?"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    // Only an explicit Yes accepts the close and ends the registry; No or closing the box keeps
    // the window open.
    event->accept();
    registry.end();
}
