// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/focusworkarounds.h"

#include "ui/boardwindow.h"
#include "ui/placement.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

// Hands the focus back to `to` once the window manager has activated `from`.
//
// Asked back too soon, the focus stays with `from`: xfwm4 takes a request
// for `to` that comes before it has moved the focus to `from` as one for the
// window already focused, drops it, and carries out the lending after. And
// Qt's own word that `from` is active comes too soon on X11: Qt hears its
// own _NET_ACTIVE_WINDOW request go by and takes it as done. So on X11 the
// loan goes by the server's FocusIn events, elsewhere by Qt's activation.
//
// Once `from` has had the focus, the loan asks for `to`, and asks again every
// RetryMs until `to` has it back: on a busy machine the window manager may
// also drop a request as older than its own focus change. A loan lasts
// `waitMs` at most: then `to` is asked for the focus once more, and a later
// activation of `from` is the player's own.
class FocusLoan : public QObject, public QAbstractNativeEventFilter
{
public:
    FocusLoan(QWidget *from, QWidget *to, int waitMs)
        : QObject(from), m_to(to), m_x11(x11())
    {
        setObjectName(QStringLiteral("focusLoan"));
        if (m_x11) {
            m_fromId = xcb_window_t(from->winId());
            m_toId = to ? xcb_window_t(to->winId()) : XCB_NONE;
            QCoreApplication::instance()->installNativeEventFilter(this);
        } else {
            from->installEventFilter(this);
            if (to)
                to->installEventFilter(this);
        }
        // The timers are the loan's own, so they die with it: play stays
        // free of wake-ups.
        m_expiry.setSingleShot(true);
        connect(&m_expiry, &QTimer::timeout, this, &FocusLoan::expire);
        m_expiry.start(waitMs);
        m_retry.setInterval(RetryMs);
        connect(&m_retry, &QTimer::timeout, this, &FocusLoan::retry);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate)
            focused(watched == parent() ? Side::From : Side::To);
        return false;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & ~0x80) != XCB_FOCUS_IN)
            return false;
        const auto *focusIn = reinterpret_cast<const xcb_focus_in_event_t *>(event);
        // Not the focus that a pointer grab or the pointer's place lends for a while.
        if (focusIn->mode == XCB_NOTIFY_MODE_GRAB || focusIn->mode == XCB_NOTIFY_MODE_UNGRAB
            || focusIn->detail > XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL)
            return false;
        if (focusIn->event == m_fromId)
            focused(Side::From);
        else if (focusIn->event == m_toId && m_toId != XCB_NONE)
            focused(Side::To);
        return false;
    }

private:
    static constexpr int RetryMs = 250;
    enum class Side { From, To };

    // Qt's xcb connection, when the windows are on an X server.
    static QNativeInterface::QX11Application *x11()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        return qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    }

    void focused(Side side)
    {
        if (m_ended)
            return;
        if (side == Side::From) {
            QMetaObject::invokeMethod(this, &FocusLoan::askBack, Qt::QueuedConnection);
        } else if (m_asked) {
            end(); // back where it belongs
        }
        // `to` focused before the loan asked: a request of its own still on
        // its way, no answer. The ask still goes out, as the lending could
        // otherwise win.
    }

    void askBack()
    {
        if (m_ended)
            return;
        if (!m_to) {
            end();
            return;
        }
        m_asked = true;
        m_to->activateWindow();
        if (!m_retry.isActive())
            m_retry.start();
    }

    void retry()
    {
        if (m_to && toHasKeyboard())
            end();
        else
            askBack();
    }

    bool toHasKeyboard() const
    {
        if (!m_x11)
            return QApplication::activeWindow() == m_to;
        xcb_connection_t *connection = m_x11->connection();
        xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        const bool onWindow = reply && reply->focus == m_toId;
        free(reply);
        return onWindow;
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
        if (m_x11) {
            QCoreApplication::instance()->removeNativeEventFilter(this);
        } else {
            parent()->removeEventFilter(this);
            if (m_to)
                m_to->removeEventFilter(this);
        }
        deleteLater();
    }

    QPointer<QWidget> m_to;
    QNativeInterface::QX11Application *m_x11;
    xcb_window_t m_fromId = XCB_NONE;
    xcb_window_t m_toId = XCB_NONE;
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
