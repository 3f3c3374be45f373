// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/placement.h"

#include "ui/twips.h"
#include "ui/boardplacement.h"
#include "ui/boardwindow.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <functional>

namespace {

QPoint pixels(QPoint twips)
{
    return Twips::point(twips.x(), twips.y());
}

QMargins frameOf(const QWidget *window)
{
    const QRect frame = window->frameGeometry(), inner = window->geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

bool isFramedWindow(const QWidget *w)
{
    return w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)
           && !w->windowFlags().testFlag(Qt::FramelessWindowHint);
}

// Before the window manager has framed a window its frame is unknown: take
// the frame of a window it has framed already, or none.
QMargins estimatedFrame(const QWidget *window)
{
    if (window->isVisible() && !frameOf(window).isNull())
        return frameOf(window);
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window && isFramedWindow(other) && !frameOf(other).isNull())
            return frameOf(other);
    }
    return {};
}

// The screen the player works on: the active window's, else the primary.
QScreen *referenceScreen()
{
    if (const QWidget *active = QApplication::activeWindow(); active && active->screen())
        return active->screen();
    return QGuiApplication::primaryScreen();
}

BoardPlacement::Desk desk(const QMargins &frame, QScreen *reference = referenceScreen())
{
    BoardPlacement::Desk desk;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        desk.screens.append(screen->availableGeometry());
    desk.reference = std::max(0, int(screens.indexOf(reference)));
    desk.frame = frame;
    return desk;
}

// Moves a window's frame to `frame`'s top-left, given the frame's margins. A
// window not shown yet is first given the screen it goes to: shown on another
// screen first, it would change scale while the window manager is still
// placing it. The window is placed by its own area, not by its frame: scaled,
// a frame can be a fraction of a pixel wide, and the place would be off by one.
void placeFrame(QWidget *window, const QRect &frame, const QMargins &margins)
{
    if (QScreen *screen = QGuiApplication::screenAt(frame.center());
        screen && !window->isVisible() && window->screen() != screen)
        window->setScreen(screen);
    window->setGeometry(QRect(frame.topLeft() + QPoint(margins.left(), margins.top()), window->size()));
}

// Watches a placed window until the window manager frames it; a frame other
// than the one guessed places the window again, once.
class FrameCorrection : public QObject
{
public:
    FrameCorrection(QWidget *window, QMargins guess, std::function<void(QMargins)> place)
        : QObject(window), m_window(window), m_guess(guess), m_place(std::move(place))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Move && event->type() != QEvent::Resize && event->type() != QEvent::Show
            && event->type() != QEvent::WindowActivate)
            return false;
        const QMargins frame = frameOf(m_window);
        if (frame.isNull() || !m_window->isVisible())
            return false;
        m_window->removeEventFilter(this);
        if (frame != m_guess)
            m_place(frame);
        deleteLater();
        return false;
    }

private:
    QWidget *m_window;
    QMargins m_guess;
    std::function<void(QMargins)> m_place;
};

void placeBoardWith(QWidget *board, BoardSide side, int clientTop, int keepVisibleHeight, const QMargins &frame,
                    QScreen *screen)
{
    using namespace BoardPlacement;
    const auto designed = [&](QPoint twips) {
        return Board{board->size(), pixels(twips) - QPoint(0, clientTop), keepVisibleHeight};
    };
    const BoardFrames frames = placeBoards(desk(frame, screen), designed(OwnBoardTwips), designed(EnemyBoardTwips));
    placeFrame(board, side == BoardSide::Own ? frames.own : frames.enemy, frame);
}

} // namespace

void placeBoard(QWidget *board, BoardSide side, int clientTop, int keepVisibleHeight, QScreen *screen)
{
    const QMargins guess = estimatedFrame(board);
    // The screen chosen now, for the correction too: by then another window may be active.
    const QPointer<QScreen> reference = screen ? screen : referenceScreen();
    placeBoardWith(board, side, clientTop, keepVisibleHeight, guess, reference);
    new FrameCorrection(board, guess, [=](QMargins frame) {
        placeBoardWith(board, side, clientTop, keepVisibleHeight, frame, reference ? reference.data() : referenceScreen());
    });
}

namespace {

void placeTrackerWith(QWidget *tracker, const BoardWindow *enemy, const QMargins &frame)
{
    using namespace BoardPlacement;
    const Desk where = desk(frame);
    const QSize size = tracker->size().grownBy(frame);
    QPoint wanted;
    QRect anchor;
    QList<QRect> taken;
    if (enemy && enemy->isVisible()) {
        const QPoint enemyClient = enemy->geometry().topLeft() + QPoint(0, enemy->clientArea()->y());
        wanted = enemyClient + pixels(TrackerTwips) - pixels(EnemyBoardTwips) - QPoint(frame.left(), frame.top());
        anchor = enemy->frameGeometry();
    } else {
        anchor = where.screens.value(where.reference);
        wanted = anchor.topLeft() + pixels(TrackerTwips) - QPoint(frame.left(), frame.top());
    }
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != tracker && isFramedWindow(other))
            taken.append(other->frameGeometry());
    }
    placeFrame(tracker, BoardPlacement::placeTracker(where, size, wanted, anchor, taken), frame);
}

} // namespace

void placeTracker(QWidget *tracker, const BoardWindow *enemyBoard)
{
    const QMargins guess = estimatedFrame(tracker);
    placeTrackerWith(tracker, enemyBoard, guess);
    // The enemy board may be gone (a new game) by the time the frame is known.
    new FrameCorrection(tracker, guess, [tracker, enemy = QPointer<const BoardWindow>(enemyBoard)](QMargins frame) {
        placeTrackerWith(tracker, enemy, frame);
    });
}

void centreOnScreen(QWidget *window)
{
    QScreen *screen = referenceScreen();
    if (!screen)
        return;
    QRect r(QPoint(), window->size());
    const QRect area = screen->availableGeometry();
    r.moveCenter(area.center());
    if (!window->isVisible() && window->screen() != screen)
        window->setScreen(screen);
    window->setGeometry(area.isEmpty() ? r : BoardPlacement::keptInside(r, area));
}
