/*
 * Builds the frame that both board windows share: a fixed-size window with an in-window menu bar
 * above a client area that paints a background colour with the sea picture over it. The
 * constructor puts the flag box, the country caption, the grid, a dark strip and the game button
 * on that client area at twip positions. showCountry then fills in the flag and caption for a
 * country index. placeAt must come after construction: it settles the layout first, then hands the
 * client's top and the grid's bottom to placeBoard.
 */
#include "boards/boardwindow.h"

#include "app/countrytable.h"
#include "app/pictures.h"
#include "app/placement.h"
#include "app/twips.h"
#include "boards/boardgrid.h"
#include "boards/flagbox.h"

#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The client area: the window's colour with the sea picture at its natural
// size over it, from the top-left corner.
class BoardClient : public QWidget
{
public:
    // WA_OpaquePaintEvent makes Qt skip erasing before each paint, so paintEvent has to cover
    // every dirty pixel itself, which it does with either the colour or the picture.
    BoardClient(const QColor &background, QWidget *parent)
        : QWidget(parent), m_background(background), m_sea(Pictures::bitmap(QStringLiteral(":/sea.png")))
    {
        setObjectName(QStringLiteral("client"));
        setFixedSize(Twips::size(BoardWindow::ClientWidthTwips, BoardWindow::ClientHeightTwips));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // Splits the dirty rectangle between the picture and the colour. For example, with a 300×200
    // picture and a dirty rectangle at (250,150) of 100×100, the region outside the picture is
    // filled with the colour and (250,150,50,50) is copied from the same spot of the picture.
    // Source and target match because the picture starts at the origin.
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const QPixmap &sea = m_sea;
        const QRect seaRect(QPoint(0, 0), sea.deviceIndependentSize().toSize());
        const QRegion rest = QRegion(event->rect()) - seaRect;
        for (const QRect &r : rest)
            painter.fillRect(r, m_background);
        const QRect dirty = event->rect() & seaRect;
        if (!dirty.isEmpty())
            painter.drawPixmap(dirty, sea, dirty);
    }

private:
    QColor m_background;
    QPixmap m_sea; // shared by both boards; held here, as a lookup on every paint costs more than the paint
};

// The rectangle is used as pixel geometry as it stands; the caller converts it with Twips::rect.
QLabel *outlinedLabel(QWidget *parent, const QRect &twipsRect)
{
    auto *label = new QLabel(parent);
    label->setGeometry(twipsRect);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    return label;
}

} // namespace

// CustomizeWindowHint replaces the default decorations with just those listed: title, system menu,
// minimise and close, with no maximise button. An invalid background falls back to the palette's
// Button colour.
BoardWindow::BoardWindow(const QString &title, const QColor &background, const QColor &captionBackground,
                         const QString &buttonText)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(title);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // SetFixedSize pins the window to its layout's size hint, menu bar included, so it cannot be
    // resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_menuBar = new QMenuBar(this);
    // Kept inside the window so that its height is part of the layout and of the measurements in
    // placeAt.
    m_menuBar->setNativeMenuBar(false);
    layout->setMenuBar(m_menuBar);

    m_client = new BoardClient(background.isValid() ? background : palette().color(QPalette::Button), this);
    layout->addWidget(m_client);

    // Children of m_client use client coordinates, below the menu bar.
    m_imgCountry = new FlagBox(m_client);
    m_imgCountry->setGeometry(Twips::rect(120, 120, 735, 495));
    m_imgCountry->setObjectName(QStringLiteral("imgCountry"));

    m_lblCountry = outlinedLabel(m_client, Twips::rect(840, 120, 4335, 495));
    m_lblCountry->setObjectName(QStringLiteral("lblCountry"));
    m_lblCountry->setText(QStringLiteral("PAÍS"));
    m_lblCountry->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lblCountry->setFont(calibri(20.25));
    m_lblCountry->setAutoFillBackground(true);
    setColour(m_lblCountry, QPalette::Window, captionBackground);
    setColour(m_lblCountry, QPalette::WindowText, Qt::black);

    m_grid = new BoardGrid(m_client);

    // Siblings created later lie on top, so the button made after this strip is drawn over it.
    filledRectangle(m_client, QStringLiteral("Shape124"), Twips::rect(120, 5760, 5055, 615), QColor(64, 64, 64));

    m_cmdGame = new QPushButton(buttonText, m_client);
    m_cmdGame->setObjectName(QStringLiteral("cmdGame"));
    m_cmdGame->setGeometry(Twips::rect(240, 5880, 4815, 390));
    m_cmdGame->setFont(calibri(14.25));
    setColour(m_cmdGame, QPalette::Button, Qt::white);
}

// A null flag leaves the previous picture in place, but the caption is always replaced.
void BoardWindow::showCountry(int countryIndex)
{
    // The flag first, then the caption.
    const QPixmap flag = flagPicture(countryIndex, m_imgCountry->size(), devicePixelRatioF());
    if (!flag.isNull())
        m_imgCountry->setPixmap(flag);
    m_lblCountry->setText(::countryCaption(countryIndex));
}

void BoardWindow::placeAt(BoardSide side)
{
    // The layout is activated and the size adjusted before measuring, so the client's offset under
    // the menu bar and the grid's bottom are final when placeBoard gets them.
    layout()->activate();
    adjustSize();
    const int gridBottom = m_grid->mapTo(this, QPoint(0, m_grid->height())).y();
    placeBoard(this, side, m_client->y(), gridBottom);
}
