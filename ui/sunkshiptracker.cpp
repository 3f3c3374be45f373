// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/sunkshiptracker.h"

#include "game/game.h"
#include "ui/pictures.h"
#include "ui/twips.h"
#include "ui/fixedsizewindow.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>

namespace {

const std::array<QString, 5> ShipCaptions{
    QStringLiteral("(5) Portaaviones"), QStringLiteral("(4) Acorazado"), QStringLiteral("(3) Submarino"),
    QStringLiteral("(3) Submarino"), QStringLiteral("(2) Destructor"),
};

QFrame *fleetPanel(QWidget *parent, const QString &name, int leftTwips, const QColor &colour)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setGeometry(Twips::rect(leftTwips, 480, 2175, 2055));
    panel->setAutoFillBackground(true);
    setColour(panel, QPalette::Window, colour);
    return panel;
}

void fleetHeading(QWidget *parent, const QString &name, const QString &text, int leftTwips)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(Twips::rect(leftTwips, 120, 2175, 255));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(calibri(12, true, true));
    setColour(label, QPalette::WindowText, Qt::black); // on the sea picture
}

} // namespace

SunkShipTracker::SunkShipTracker(Game &game)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint),
      m_game(game)
{
    setObjectName(QStringLiteral("frmShips"));
    setWindowTitle(QStringLiteral("BARCOS Y NAVES"));
    setFixedSize(Twips::size(4680, 2775));
    setAttribute(Qt::WA_OpaquePaintEvent);

    fleetHeading(this, QStringLiteral("Label1"), QStringLiteral("-MI FLOTACION-"), 120);
    fleetHeading(this, QStringLiteral("Label2"), QStringLiteral("-SU FLOTACION-"), 2400);
    QFrame *own = fleetPanel(this, QStringLiteral("Frame1"), 120, QColor(128, 128, 255));
    QFrame *theirs = fleetPanel(this, QStringLiteral("Frame2"), 2400, QColor(0, 0, 128));

    for (int n = 1; n <= 10; ++n) {
        const bool ownFleet = n <= 5;
        const int row = (n - 1) % 5;
        auto *box = new QCheckBox(ShipCaptions[row], ownFleet ? own : theirs);
        box->setObjectName(QStringLiteral("Check%1").arg(n));
        box->setGeometry(Twips::rect(120, 120 + 360 * row, 1935, 255));
        box->setFont(calibri(12));
        // Both fleets have the same five names; a screen reader tells them apart.
        box->setAccessibleDescription(ownFleet ? QStringLiteral("MI FLOTACIÓN") : QStringLiteral("SU FLOTACIÓN"));
        setColour(box, QPalette::WindowText, ownFleet ? Qt::black : Qt::white);
        m_checks[n - 1] = box;
        if (n > 1)
            setTabOrder(m_checks[n - 2], box);
    }

    for (int ship = 0; ship < Game::SunkFlagCount; ++ship) {
        showTick(ship);
        connect(m_checks[ship], &QCheckBox::toggled, this, [this, ship](bool sunk) { m_game.setShipSunk(ship, sunk); });
    }
    connect(&m_game, &Game::sunkChanged, this, &SunkShipTracker::showTick);
    keepFixedSizeAcrossScreens(this);
}

void SunkShipTracker::showTick(int ship)
{
    m_checks[ship]->setChecked(m_game.shipSunk(ship));
}

void SunkShipTracker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.drawPixmap(0, 0, Pictures::bitmap(QStringLiteral(":/tracker-sea.png")));
}
