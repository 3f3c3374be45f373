// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/focusworkarounds.h"

#include "ui/boardwindow.h"
#include "ui/placement.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Hands the focus back to `to` once the window manager has activated `from`:
// asked for both at once, xfwm4 carries out the first request last. The
// window manager may also drop the hand-back: on a busy machine the request
// can reach it before it has settled the focus change to `from`, and then
// the server ignores it as older than that change. So the loan asks again
// every RetryMs until `to` is active after it asked, and ends then. `to` may
// also be activated between the lending and the first ask (a request of its
// own still on its way): that is no answer, and the ask still goes out, as a
// later activation of `from` could otherwise win. A loan lasts `waitMs` at
// most: then `to` is asked for the focus once more, and a later activation
// of `from` is the player's own.
class FocusLoan : public QObject
{
public:
    FocusLoan(QWidget *from, QWidget *to, int waitMs) : QObject(from), m_to(to)
    {
        setObjectName(QStringLiteral("focusLoan"));
        from->installEventFilter(this);
        if (to)
            to->installEventFilter(this);
        // The timers are the loan's own, so they die with it: play stays
        // free of wake-ups.
        m_expiry.setSingleShot(true);
        connect(&m_expiry, &QTimer::timeout, this, &FocusLoan::expire);
        m_expiry.start(waitMs);
        m_retry.setInterval(RetryMs);
        connect(&m_retry, &QTimer::timeout, this, &FocusLoan::askBack);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowActivate || m_ended)
            return false;
        if (watched == parent()) {
            QMetaObject::invokeMethod(this, &FocusLoan::askBack, Qt::QueuedConnection);
        } else if (watched == m_to && m_asked) {
            end(); // back where it belongs
        }
        return false;
    }

private:
    static constexpr int RetryMs = 250;

    void askBack()
    {
        if (m_ended)
            return;
        if (!m_to) {
            end();
            return;
        }
        if (m_asked && QApplication::activeWindow() == m_to) {
            end();
            return;
        }
        m_asked = true;
        m_to->activateWindow();
        if (!m_retry.isActive())
            m_retry.start();
    }

    void expire()
    {
        if (m_to)
            m_to->activateWindow();
        end();
    }

    void end()
    {
        m_ended = true;
        m_expiry.stop();
        m_retry.stop();
        parent()->removeEventFilter(this);
        if (m_to)
            m_to->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> m_to;
    QTimer m_expiry;
    QTimer m_retry;
    bool m_asked = false;
    bool m_ended = false;
};

// Raised sooner than the board is on screen, the tracker would be mapped
// under it. The boards of a new game may open on another screen: the tracker
// follows them. xfwm4 gives the focus to a raised window as it carries out
// the raise (within milliseconds), and only then gives it back to `active`.
// Other window managers leave the focus alone: the loan ends long before a
// player could click the tracker himself, which must then keep the focus.
void bringTrackerOver(QWidget *tracker, BoardWindow *board, QWidget *active)
{
    constexpr int RaiseLoanMs = 150;
    if (tracker->screen() != board->screen())
        placeTracker(tracker, board);
    if (active)
        new FocusLoan(tracker, active, RaiseLoanMs);
    tracker->raise();
}

// Waits for the board's window to be exposed, then brings the tracker over it.
class TrackerOverOnExpose : public QObject
{
public:
    TrackerOverOnExpose(QWidget *tracker, BoardWindow *board, QWidget *active)
        : QObject(board->windowHandle()), m_tracker(tracker), m_board(board), m_active(active)
    {
        parent()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *handle = static_cast<QWindow *>(parent());
        if (watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
            if (m_tracker && m_board)
                bringTrackerOver(m_tracker, m_board, m_active);
            handle->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_tracker;
    QPointer<BoardWindow> m_board;
    QPointer<QWidget> m_active;
};

} // namespace

void activateAndHandBack(QWidget *window, QWidget *backTo)
{
    constexpr int ActivationLoanMs = 3000; // the window manager may be slow; it answers in the end
    new FocusLoan(window, backTo, ActivationLoanMs);
    window->activateWindow();
}

void keepTrackerOver(QWidget *tracker, BoardWindow *enemyBoard, QWidget *active)
{
    QWindow *handle = enemyBoard->windowHandle();
    if (handle && handle->isExposed())
        bringTrackerOver(tracker, enemyBoard, active);
    else if (handle)
        new TrackerOverOnExpose(tracker, enemyBoard, active);
}
