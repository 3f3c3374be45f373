// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/boardwindow.h"
#include "ui/colours.h"

#include "game/countrytable.h"
#include "ui/pictures.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/boardgrid.h"
#include "ui/boardlayout.h"
#include "ui/firstframe.h"
#include "ui/flagbox.h"
#include "ui/keepingnotice.h"
#include "ui/buttonface.h"
#include "ui/fixedsizewindow.h"
#include "ui/windowflow.h"
#include "ui/windowkinds.h"
#include "ui/windowtitles.h"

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
    BoardClient(const QColor &background, const QPixmap &sea, QWidget *parent)
        : QWidget(parent), m_background(background), m_sea(sea)
    {
        setObjectName(QStringLiteral("client"));
        // The client's size comes from the layout's twips rectangle, converted by Twips, so the
        // window is as large as designed on any screen.
        setFixedSize(Twips::rect(BoardLayout::Client).size());
        // paintEvent fills every pixel of the rectangle it is given, so Qt can skip erasing the
        // background first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const QPixmap &sea = m_sea;
        // The sea is drawn at its device-independent size from the corner, so a picture smaller
        // than the client leaves a strip that only the background colour covers.
        const QRect seaRect(QPoint(0, 0), sea.deviceIndependentSize().toSize());
        // The part of the repainted area that the sea does not cover is filled rectangle by
        // rectangle in the window's colour.
        const QRegion rest = QRegion(event->rect()) - seaRect;
        for (const QRect &r : rest)
            painter.fillRect(r, m_background);
        // The sea and the client both start at (0, 0), so the same rectangle serves as source and
        // target when only part of the picture is repainted.
        const QRect dirty = event->rect() & seaRect;
        if (!dirty.isEmpty())
            painter.drawPixmap(dirty, sea, dirty);
    }

private:
    QColor m_background;
    QPixmap m_sea; // the flow's one picture for both boards
};

// An unfilled rectangle with a black one-pixel outline, laid over what lies
// beneath: a separate shape, so that the label under it keeps its text in
// its own place, clear of the outline.
QFrame *outlineShape(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *shape = new QFrame(parent);
    shape->setObjectName(name);
    shape->setGeometry(geometry);
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Clicks pass through the outline to the widget beneath it.
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    setColour(shape, QPalette::WindowText, Qt::black);
    return shape;
}

} // namespace

QString boardTitle(BoardSide side)
{
    return side == BoardSide::Own ? WindowTitle::ownBoard() : WindowTitle::enemyBoard();
}

BoardWindow::BoardWindow(WindowFlow &flow, BoardSide side, const QColor &background, const QColor &captionBackground,
                         const QString &buttonText)
    : QWidget(nullptr, WindowKind::Main),
      m_flow(flow), m_side(side)
{
    setWindowTitle(boardTitle(side));
    setFirstFrameColour(this, SeaFace);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The window takes the layout's size and cannot be resized, which placeAt relies on when it
    // measures the window.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    m_menuBar = new QMenuBar(this);
    // The menu bar stays inside the window, so the client's top (m_client->y()) is the menu bar's
    // height, which placeAt passes on.
    m_menuBar->setNativeMenuBar(false);
    layout->setMenuBar(m_menuBar);
    m_fleetAction = m_menuBar->addAction(QStringLiteral("Flota"));
    m_fleetAction->setObjectName(QStringLiteral("mnuMenuShips"));
    connect(m_fleetAction, &QAction::triggered, this, [this] { m_flow.showTracker(); });
    // The enemy board's close warning sends the player here.
    m_quitAction = m_menuBar->addAction(QStringLiteral("Salir"));
    m_quitAction->setObjectName(QStringLiteral("mnuSalir"));
    connect(m_quitAction, &QAction::triggered, this, [this] { m_flow.quit(); });

    m_keepingNotice = new KeepingNotice(m_menuBar);
    m_menuBar->setCornerWidget(m_keepingNotice, Qt::TopRightCorner);

    // An invalid background colour falls back to the palette's button colour.
    m_client = new BoardClient(background.isValid() ? background : palette().color(QPalette::Button),
                               flow.seaPicture(), this);
    layout->addWidget(m_client);

    m_flagBox = new FlagBox(m_client);
    m_flagBox->setGeometry(Twips::rect(BoardLayout::FlagBox));
    m_flagBox->setObjectName(QStringLiteral("imgCountry"));

    m_countryCaption = new QLabel(m_client);
    m_countryCaption->setGeometry(Twips::rect(BoardLayout::Caption));
    m_countryCaption->setObjectName(QStringLiteral("lblCountry"));
    m_countryCaption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_countryCaption->setFont(calibri(20.25));
    m_countryCaption->setAutoFillBackground(true);
    setColour(m_countryCaption, QPalette::Window, captionBackground);
    setColour(m_countryCaption, QPalette::WindowText, Qt::black);
    // The outline is created after the caption, so as a later sibling it lies above the label and
    // frames it exactly.
    outlineShape(m_client, QStringLiteral("Shape123"), m_countryCaption->geometry());

    m_grid = new BoardGrid(m_client);

    filledRectangle(m_client, QStringLiteral("Shape124"), Twips::rect(BoardLayout::BottomBar), Colours::DarkGrey);

    m_gameButton = new QPushButton(buttonText, m_client);
    m_gameButton->setObjectName(QStringLiteral("cmdGame"));
    m_gameButton->setGeometry(Twips::rect(BoardLayout::GameButton));
    m_gameButton->setFont(calibri(14.25));
    setButtonFace(m_gameButton, Qt::white);
    // The keyboard comes here only when the player moves it here.
    m_gameButton->setFocusPolicy(Qt::TabFocus);

    // showFlag draws the flag again for the stored country at the current pixel ratio.
    keepFixedSizeAcrossScreens(this, [this] { showFlag(); });
}

bool BoardWindow::event(QEvent *event)
{
    // A disabled grid is left alone, and one that already has focus is not given it again; the
    // event still goes on to QWidget for its usual handling.
    if (event->type() == QEvent::WindowActivate && m_grid->isEnabled() && !m_grid->hasFocus())
        m_grid->setFocus(Qt::ActiveWindowFocusReason);
    return QWidget::event(event);
}

void BoardWindow::showKeepingProblem(const QString &reason)
{
    m_keepingNotice->setReason(reason);
}

void BoardWindow::showCountry(int countryIndex)
{
    // The flag first, then the caption.
    m_countryIndex = countryIndex;
    // m_countryIndex must be set before showFlag, which reads it; the index is also kept for later
    // redraws at another scale.
    showFlag();
    m_countryCaption->setText(::countryCaption(countryIndex));
    // A screen reader names the flag by the same text as the caption.
    m_flagBox->setAccessibleName(m_countryCaption->text());
}

void BoardWindow::showFlag()
{
    // Rendered at the window's pixel ratio, so it stays crisp on any screen.
    const QPixmap flag = Pictures::flag(m_countryIndex, m_flagBox->size(), devicePixelRatioF());
    // A null pixmap leaves the box showing whatever it showed before.
    if (!flag.isNull())
        m_flagBox->setPixmap(flag);
}

void BoardWindow::placeAt(BoardSide side)
{
    // The layout is activated and the size adjusted first, so the window's size and the grid's
    // position are final before they are measured.
    layout()->activate();
    adjustSize();
    // The grid's bottom edge, mapped into window coordinates, is the height placeBoard must keep
    // on the screen.
    const int gridBottom = m_grid->mapTo(this, QPoint(0, m_grid->height())).y();
    placeBoard(this, side, m_client->y(), gridBottom, m_flow.playersScreen());
}
