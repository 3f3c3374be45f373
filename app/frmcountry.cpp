/*
 * Builds a fixed-size window in which the player picks his own country and the enemy's from two
 * lists, drawn over a background picture. Geometry is given in twips and turned into pixels by
 * Twips. Pressing the play button writes both list indices into the shared GameState and clears
 * its sunk flags. Through the WindowRegistry it then replaces both boards with fresh ones,
 * refreshes an open ship tracker and closes this window.
 */
#include "app/frmcountry.h"

#include "app/countrytable.h"
#include "app/gamestate.h"
#include "app/pictures.h"
#include "app/placement.h"
#include "app/twips.h"
#include "app/windowregistry.h"
#include "tracker/frmships.h"
#include "ui/buttonface.h"
#include "ui/fixedsizewindow.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

// Items follow CountryTable's order, so a list index is also the country's position in that table;
// `preselected` is an index into it (4 for the player's list, 1 for the enemy's).
QComboBox *countryList(QWidget *parent, const QString &name, const QRect &geometry, int preselected)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->setFont(calibri(12));
    list->setEditable(false);
    for (const CountryEntry &entry : CountryTable())
        list->addItem(entry.listText);
    list->setCurrentIndex(preselected);
    return list;
}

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

// Of the title-bar buttons only minimise and close are asked for, so there is no maximise button
// on a window whose size is fixed.
frmCountry::frmCountry(WindowRegistry &registry, GameState &state)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      registry(registry), state(state)
{
    setObjectName(QStringLiteral("frmCountry"));
    setWindowTitle(QStringLiteral("ONDAMAR"));
    setFixedSize(Twips::size(4230, 3510));
    // Qt then skips erasing the background before paintEvent, which is why paintEvent fills the
    // whole rectangle itself first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Front to back: the inputs above the labels, the labels above the backdrop.
    filledRectangle(this, QStringLiteral("Shape1"), Twips::rect(120, 120, 3975, 2655), QColor(0, 0, 255));

    // The two labels are kept only to be made the lists' buddies below.
    QLabel *label1 = heading(this, QStringLiteral("Label1"), QStringLiteral("ESCOGE TU PAÍS:"),
                             Twips::rect(360, 360, 2295, 375));
    QLabel *label2 = heading(this, QStringLiteral("Label2"), QStringLiteral("ESCOGE EL PAÍS CONTRICANTE:"),
                             Twips::rect(360, 1320, 4215, 375));

    cmdGO = new QPushButton(QStringLiteral("¡JUGAR!"), this);
    cmdGO->setObjectName(QStringLiteral("cmdGO"));
    cmdGO->setGeometry(Twips::rect(120, 2880, 3975, 375));
    cmdGO->setFont(calibri(12, false, true));
    setButtonFace(cmdGO, QColor(0, 255, 0));
    cmdGO->setDefault(true);

    cboCountry1 = countryList(this, QStringLiteral("cboCountry1"), Twips::rect(360, 720, 3495, 405), 4);
    cboCountry2 = countryList(this, QStringLiteral("cboCountry2"), Twips::rect(360, 1680, 3495, 405), 1);

    // A screen reader reads each list with its heading.
    label1->setBuddy(cboCountry1);
    label2->setBuddy(cboCountry2);

    // Tab goes from the play button to the player's list, then to the enemy's; the focus starts on
    // the button.
    setTabOrder(cmdGO, cboCountry1);
    setTabOrder(cboCountry1, cboCountry2);
    cmdGO->setFocus();

    connect(cmdGO, &QPushButton::clicked, this, &frmCountry::play);
    centreOnScreen(this);
    keepFixedSizeAcrossScreens(this);
}

void frmCountry::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The window colour goes down first, so any part the bitmap does not reach never shows stale
    // pixels under the opaque-paint attribute.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.drawPixmap(0, 0, Pictures::bitmap(QStringLiteral(":/country-background.png")));
}

void frmCountry::play()
{
    // currentIndex is -1 only when a list has no current item; the country already in the state is
    // then kept.
    if (cboCountry1->currentIndex() >= 0)
        state.MyCountry = static_cast<qint16>(cboCountry1->currentIndex());
    if (cboCountry2->currentIndex() >= 0)
        state.EnemyCountry = static_cast<qint16>(cboCountry2->currentIndex());
    // This must come before the tracker's readFlags below, or the tracker would read the old
    // game's flags.
    state.clearSunkFlags();

    // A new game: boards left from the last one give way to fresh ones, and
    // an open tracker shows the cleared flags at once, so its old ticks can
    // never be written back over the new game.
    registry.discard(WindowId::Enemigo);
    registry.discard(WindowId::Tablero);
    // existing returns the tracker only when one is open; with none open, nothing is refreshed or
    // raised.
    auto *tracker = registry.existing<frmShips>(WindowId::Ships);
    if (tracker)
        tracker->readFlags();

    // The tracker is raised right after the enemy board is shown, so it stays above that board;
    // the own board comes last.
    registry.show(WindowId::Enemigo);
    if (tracker) // it opens over the enemy board: keep it in sight
        tracker->raise();
    registry.show(WindowId::Tablero);
    // This window goes only after the boards are shown.
    registry.unload(WindowId::Country);
}
