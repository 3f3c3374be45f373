// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sunkshiptracker.h"
#include "ui/colours.h"

#include "game/fleet.h"
#include "game/game.h"
#include "ui/boardlayout.h"
#include "ui/boardwindow.h"
#include "ui/firstframe.h"
#include "ui/pictures.h"
#include "ui/twips.h"
#include "ui/fixedsizewindow.h"
#include "ui/windowkinds.h"
#include "ui/windowtitles.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>

namespace {

// "(5) Portaaviones": the ship's length and name.
QString shipCaption(const ShipType &ship)
{
    // The name is passed by pointer and length, so it needs no terminating zero.
    return QStringLiteral("(%1) %2").arg(ship.length).arg(QString::fromUtf16(ship.name.data(), ship.name.size()));
}

// A coloured frame at the fleet's place. It fills itself from the palette's Window colour over the
// sea picture. Its check boxes are its children and are placed within it.
QFrame *fleetPanel(QWidget *parent, const QString &name, int fleet, const QColor &colour)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(Twips::rect(TrackerLayout::panel(fleet)));
    panel->setAutoFillBackground(true);
    setColour(panel, QPalette::Window, colour);
    return panel;
}

// The heading is a child of the window, not of the panel, so it stands on the sea above the panel.
void fleetHeading(QWidget *parent, const QString &name, const QString &text, int fleet)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(Twips::rect(TrackerLayout::heading(fleet)));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(calibri(12, true, true));
    setColour(label, QPalette::WindowText, Qt::black); // on the sea picture
}

} // namespace

SunkShipTracker::SunkShipTracker(Game &game)
    : QWidget(nullptr, WindowKind::Tracker),
      m_game(game)
{
    m_background = Pictures::bitmap(QStringLiteral(":/tracker-sea.png"));
    setObjectName(QStringLiteral("frmShips"));
    setWindowTitle(WindowTitle::tracker());
    setFixedSize(Twips::rect(TrackerLayout::Client).size());
    // The colour shown before the first paint.
    setFirstFrameColour(this, QColor(70, 90, 188)); // its two panels on the sea
    // paintEvent covers the whole window, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    fleetHeading(this, QStringLiteral("Label1"), QStringLiteral("-MI FLOTACION-"), 0);
    fleetHeading(this, QStringLiteral("Label2"), QStringLiteral("-SU FLOTACION-"), 1);
    QFrame *panels[]{fleetPanel(this, QStringLiteral("Frame1"), 0, Colours::OwnFleetBlue),
                     fleetPanel(this, QStringLiteral("Frame2"), 1, Colours::EnemyFleetBlue)};

    // Ships are numbered across both fleets: with five ships a fleet, ship 7 is fleet 1's box at
    // inFleet 2, the third.
    for (int ship = 0; ship < Game::SunkFlagCount; ++ship) {
        const int fleet = ship / int(Fleet.size());
        const int inFleet = ship % int(Fleet.size());
        // Each fleet's boxes take the same places within their own panel.
        auto *box = new QCheckBox(shipCaption(Fleet[inFleet]), panels[fleet]);
        box->setObjectName(QStringLiteral("Check%1").arg(ship + 1));
        box->setGeometry(Twips::rect(TrackerLayout::checkBox(inFleet)));
        box->setFont(calibri(12));
        // Both fleets have the same five names; a screen reader tells them apart.
        box->setAccessibleDescription(boardTitle(fleet == 0 ? BoardSide::Own : BoardSide::Enemy));
        // Black on the own fleet's panel, white on the opponent's.
        setColour(box, QPalette::WindowText, fleet == 0 ? Qt::black : Qt::white);
        m_checks[ship] = box;
        // Tab moves through the boxes in ship order, from the own panel into the other.
        if (ship > 0)
            setTabOrder(m_checks[ship - 1], box);
    }

    // The ticks are set before the toggled connections exist, so showing the game's state writes
    // nothing back into it.
    for (int ship = 0; ship < Game::SunkFlagCount; ++ship) {
        showTick(ship);
        // A toggle writes into the game, and the game's sunkChanged comes back to showTick.
        // setChecked with an unchanged state emits no toggled, so this does not loop.
        connect(m_checks[ship], &QCheckBox::toggled, this, [this, ship](bool sunk) { m_game.setShipSunk(ship, sunk); });
    }
    connect(&m_game, &Game::sunkChanged, this, &SunkShipTracker::showTick);
    keepFixedSizeAcrossScreens(this);
}

// Reads the tick from the game, so the box follows changes the game makes on its own.
void SunkShipTracker::showTick(int ship)
{
    m_checks[ship]->setChecked(m_game.shipSunk(ship));
}

void SunkShipTracker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The fill covers whatever the picture does not.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.drawPixmap(0, 0, m_background);
}
