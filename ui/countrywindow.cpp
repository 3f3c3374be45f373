// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/countrywindow.h"
#include "ui/boardlayout.h"
#include "ui/colours.h"

#include "game/countrytable.h"
#include "ui/pictures.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/windowflow.h"
#include "ui/buttonface.h"
#include "ui/firstframe.h"
#include "ui/fixedsizewindow.h"
#include "ui/windowkinds.h"
#include "ui/windowtitles.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// Builds a read-only drop-down with one item per entry of the country table, in the table's order,
// so an item's index is the entry's index; `preselected` is such an index, and play() passes the
// chosen indexes on.
QComboBox *countryList(QWidget *parent, const QString &name, const QRect &geometry, int preselected)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->setFont(calibri(12));
    list->setEditable(false);
    for (const CountryEntry &entry : countryTable())
        list->addItem(entry.listText);
    list->setCurrentIndex(preselected);
    return list;
}

// A left- and top-aligned label, painted black whatever the desktop's palette.
QLabel *heading(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(calibri(12, true, true));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setColour(label, QPalette::WindowText, Qt::black);
    return label;
}

} // namespace

CountryWindow::CountryWindow(WindowFlow &flow)
    : QWidget(nullptr, WindowKind::Main),
      m_flow(flow)
{
    setObjectName(QStringLiteral("frmCountry"));
    setWindowTitle(WindowTitle::country());
    setFixedSize(Twips::rect(CountryLayout::Client).size());
    // The picture reaches past the window's edges: only what shows is kept.
    m_background = Pictures::bitmap(QStringLiteral(":/country-background.png")).copy(rect());
    setFirstFrameColour(this, QColor(56, 92, 204)); // mostly the blue panel
    // paintEvent covers every pixel itself, fill then picture, so Qt need not clear the background
    // before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Front to back: the inputs above the labels, the labels above the backdrop.
    filledRectangle(this, QStringLiteral("Shape1"), Twips::rect(CountryLayout::Panel), Colours::Blue);

    QLabel *label1 = heading(this, QStringLiteral("Label1"), QStringLiteral("ESCOGE TU PAÍS:"),
                             Twips::rect(CountryLayout::OwnHeading));
    QLabel *label2 = heading(this, QStringLiteral("Label2"), QStringLiteral("ESCOGE EL PAÍS CONTRICANTE:"),
                             Twips::rect(CountryLayout::EnemyHeading));

    m_playButton = new QPushButton(QStringLiteral("¡JUGAR!"), this);
    m_playButton->setObjectName(QStringLiteral("cmdGO"));
    m_playButton->setGeometry(Twips::rect(CountryLayout::PlayButton));
    m_playButton->setFont(calibri(12, false, true));
    setButtonFace(m_playButton, Colours::PlayGreen);
    m_playButton->setDefault(true);

    // Each list opens on its preselected country.
    m_ownList = countryList(this, QStringLiteral("cboCountry1"), Twips::rect(CountryLayout::OwnList), PreselectedOwnCountry);
    m_enemyList =
        countryList(this, QStringLiteral("cboCountry2"), Twips::rect(CountryLayout::EnemyList), PreselectedEnemyCountry);

    // A screen reader reads each list with its heading.
    label1->setBuddy(m_ownList);
    label2->setBuddy(m_enemyList);

    // Tab goes from the button to the own list, then to the enemy's, and the keyboard starts on
    // the button.
    setTabOrder(m_playButton, m_ownList);
    setTabOrder(m_ownList, m_enemyList);
    m_playButton->setFocus();

    connect(m_playButton, &QPushButton::clicked, this, &CountryWindow::play);
    // Centred first, then kept at its fixed size when moved to a screen of another scale.
    centreOnScreen(this);
    keepFixedSizeAcrossScreens(this);
}

void CountryWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The fill goes first, so any part the picture does not cover shows the window colour rather
    // than leftover pixels.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.drawPixmap(0, 0, m_background);
}

void CountryWindow::play()
{
    // The lists' indexes are the country table's indexes, as countryList filled them; WindowFlow
    // starts the game with them.
    m_flow.newGame(m_ownList->currentIndex(), m_enemyList->currentIndex());
}
