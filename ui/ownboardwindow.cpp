// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ownboardwindow.h"
#include "ui/colours.h"
#include "ui/firstframe.h"

#include "game/fleet.h"
#include "game/game.h"
#include "ui/messages.h"
#include "ui/pictures.h"
#include "ui/twips.h"
#include "ui/windowflow.h"
#include "ui/activation.h"
#include "ui/boardgrid.h"
#include "ui/boardlayout.h"
#include "game/rules.h"
#include "ui/buttonface.h"
#include "ui/tightlabel.h"
#include "ui/windowtitles.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

QLabel *panelLabel(QWidget *panel, const QString &text, const QRect &geometry, qreal points,
                   bool italic = false, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    auto *label = new TightLabel(text, panel);
    label->setGeometry(geometry);
    label->setFont(calibri(points, false, italic));
    label->setAlignment(alignment);
    setColour(label, QPalette::WindowText, Qt::black); // on the panel's white
    return label;
}

// The fleet's rule as the instructions say it: its cells in all and the
// ships' lengths, shortest first ("2, 3, 3, 4 y 5").
QString fleetRule()
{
    std::array<int, Fleet.size()> lengths{};
    std::transform(Fleet.begin(), Fleet.end(), lengths.begin(), [](const ShipType &ship) { return ship.length; });
    std::sort(lengths.begin(), lengths.end());
    QStringList numbers;
    for (int length : lengths)
        numbers << QString::number(length);
    const QString last = numbers.takeLast();
    return QStringLiteral("-DEBEN SER %1 CUADROS DISTRIBUIDOS EN BARCOS DE %2 y %3  CUADROS.")
        .arg(fleetCellCount())
        .arg(numbers.join(QStringLiteral(", ")), last);
}

} // namespace

OwnBoardWindow::OwnBoardWindow(WindowFlow &flow, Game &game)
    : BoardWindow(flow, BoardSide::Own, Colours::DarkGrey, Colours::Turquoise, QStringLiteral("JUGAR")),
      m_game(game)
{
    setObjectName(QStringLiteral("frmTablero"));

    // "Ayuda" stands between "Flota" and "Salir".
    auto *helpMenu = new QMenu(QStringLiteral("Ayuda"), menuBar());
    menuBar()->insertMenu(quitAction(), helpMenu);
    helpMenu->setObjectName(QStringLiteral("mnuAyuda"));
    m_helpAction = helpMenu->addAction(QStringLiteral("Ver la Ayuda"));
    m_helpAction->setObjectName(QStringLiteral("mnuAyudaVer"));
    m_helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    m_helpAction->setShortcutContext(Qt::WindowShortcut);
    addAction(m_helpAction); // F1 works while the menu is closed
    connect(m_helpAction, &QAction::triggered, this, [this] { this->flow().openHelp(this); });
    m_aboutAction = helpMenu->addAction(WindowTitle::about());
    m_aboutAction->setObjectName(QStringLiteral("mnuAyudaAcerca"));
    connect(m_aboutAction, &QAction::triggered, this, [this] { this->flow().showAbout(this); });

    connect(gameButton(), &QPushButton::clicked, this, &OwnBoardWindow::playPressed);
    grid()->setModel(&m_game.ownBoard());
    connect(grid(), &BoardGrid::cellClicked, this, &OwnBoardWindow::cellClicked);

    buildInstructions();
    showPhase(m_game.phase());
    connect(&m_game, &Game::phaseChanged, this, &OwnBoardWindow::showPhase);
    // "JUGAR" as the game has it, so that a game taken up shows it as it was.
    gameButton()->setEnabled(m_game.ownBoard().playEnabled());
    connect(&m_game.ownBoard(), &OwnBoard::playEnabledChanged, gameButton(), &QWidget::setEnabled);
    showCountry(m_game.ownCountry());
    connect(&m_game, &Game::countriesChanged, this, [this] { showCountry(m_game.ownCountry()); });
    placeAt(BoardSide::Own);
}

void OwnBoardWindow::buildInstructions()
{
    // The panel is white with a black outline, beneath its texts.
    m_instructions = filledRectangle(clientArea(), QStringLiteral("framDialog"), Twips::rect(BoardLayout::Instructions), Qt::white);

    const auto centred = Qt::AlignHCenter | Qt::AlignTop;
    panelLabel(m_instructions, QStringLiteral("-INSTRUCCIONES-"), Twips::rect(BoardLayout::InstructionsPanel::Title), 15.75, false, centred)
        ->setObjectName(QStringLiteral("Label3"));
    panelLabel(m_instructions, QStringLiteral("\"POSICIONE SUS BARCOS\"."), Twips::rect(BoardLayout::InstructionsPanel::Subtitle), 9, true, centred)
        ->setObjectName(QStringLiteral("lblMessege"));

    // A filled strip one pixel high, so that it grows with the scale like every other line.
    auto *line = new QFrame(m_instructions);
    line->setObjectName(QStringLiteral("Line1"));
    using namespace BoardLayout::InstructionsPanel;
    line->setGeometry(QRect(Twips::point(LineLeft, LineY), QSize(Twips::px(LineRight - LineLeft) + 1, 1)));
    line->setAutoFillBackground(true);
    setColour(line, QPalette::Window, Qt::black);

    panelLabel(m_instructions, QStringLiteral("-HAGA CLIC EN CADA CUADRO PARA QUE SE OSCUREZCAN Y TOMEN FORMA DE BARCOS."),
               Twips::rect(ClickCells), 11.25)->setObjectName(QStringLiteral("Label1"));
    panelLabel(m_instructions, fleetRule(), Twips::rect(FleetRule), 11.25)->setObjectName(QStringLiteral("Label4"));
    panelLabel(m_instructions, QStringLiteral("-LOS BARCOS NO DEBEN ESTAR JUNTOS DE FORMA ADYACENTE."),
               Twips::rect(NotAdjacent), 11.25)->setObjectName(QStringLiteral("Label25"));
    panelLabel(m_instructions,
               QStringLiteral("-LOS BARCOS NO DEBEN ESTAR EN POSICIÓN DE FORMA DIAGONAL, SOLO VERTICAL Y HORIZONTAL."),
               Twips::rect(NotDiagonal), 11.25)->setObjectName(QStringLiteral("Label26"));
    panelLabel(m_instructions, QStringLiteral("-HAGA CLIC EN EL BOTÓN: \"JUGAR\"."), Twips::rect(PressJugar), 11.25)
        ->setObjectName(QStringLiteral("Label2"));

    auto *continueButton = m_continueButton = new QPushButton(QStringLiteral("CONTINUAR"), m_instructions);
    continueButton->setObjectName(QStringLiteral("cmdContinue"));
    continueButton->setGeometry(Twips::rect(BoardLayout::ContinueInPanel));
    continueButton->setFont(calibri(12));
    setButtonFace(continueButton, Colours::ContinueGrey);
    connect(continueButton, &QPushButton::clicked, this, [this] { m_game.closeInstructions(); });

    // Tab goes round "CONTINUAR", "JUGAR" and the grid.
    setTabOrder(continueButton, gameButton());
}

int OwnBoardWindow::shipCount() const
{
    return m_game.ownBoard().shipCount();
}

bool OwnBoardWindow::playing() const
{
    return m_game.phase() == Phase::Playing;
}

// The panel shows while the game is at the instructions. Under it the grid
// takes no keys; once it is free, the keyboard's focus moves on to it.
void OwnBoardWindow::showPhase(Phase phase)
{
    const bool instructions = phase == Phase::Instructions;
    // Opened at the instructions, its face is mostly their white panel.
    setFirstFrameColour(this, instructions ? QColor(197, 212, 218) : SeaFace);
    if (instructions) {
        // A new game on this board: the keyboard back on "CONTINUAR".
        m_instructions->setVisible(true);
        m_continueButton->setFocus();
        grid()->setEnabled(false);
    } else {
        // The grid free first, so that the keyboard moves on to it.
        grid()->setEnabled(true);
        m_instructions->setVisible(false);
    }
}

void OwnBoardWindow::cellClicked(CellAddress at)
{
    m_game.ownBoard().click(at);
}

// A fleet that breaks the instructions' rules may still be played, once the
// player has seen what is wrong with it.
void OwnBoardWindow::playPressed()
{
    const bool placing = !playing() && m_game.ownBoard().fleetComplete();
    const FleetCheck fleet = placing ? m_game.ownBoard().checkFleet() : FleetCheck{};
    if (fleet.valid()) {
        startPlay();
        return;
    }
    openMessage(this, QMessageBox::Question,
                fleetProblemText(fleet) + QStringLiteral("\n\n¿Quiere jugar de todos modos?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No, [this](QMessageBox::StandardButton answer) {
                    if (answer == QMessageBox::Yes)
                        startPlay();
                });
}

void OwnBoardWindow::startPlay()
{
    // The enemy board opens for play as the game's phase changes.
    if (!m_game.startPlay())
        return;
    flow().playStarted();
}

void OwnBoardWindow::closeEvent(QCloseEvent *event)
{
    if (flow().hasEnded()) {
        event->accept();
        return;
    }
    // The answer comes later; until then the board stays.
    event->ignore();
    if (m_closeQuestion) {
        flow().activation().bringToFront(m_closeQuestion);
        return;
    }
    m_closeQuestion = openMessage(this, QMessageBox::Question,
                                  QStringLiteral("Si cierra la ventana principal se cerrará todo el juego, ¿Está seguro?"),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
                                  [this](QMessageBox::StandardButton answer) {
                                      if (answer == QMessageBox::Yes)
                                          flow().end();
                                  });
}
