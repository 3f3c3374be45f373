// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/focusworkarounds.h"

#include "ui/boardwindow.h"
#include "ui/placement.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// Hands the focus back to `to` once the window manager has activated `from`:
// asked for both at once, xfwm4 carries out the first request last. A loan
// lasts `waitMs` at most: then `to` is asked for the focus once more, and a
// later activation of `from` is the player's own.
class FocusLoan : public QObject
{
public:
    FocusLoan(QWidget *from, QWidget *to, int waitMs) : QObject(from), m_to(to)
    {
        setObjectName(QStringLiteral("focusLoan"));
        from->installEventFilter(this);
        // The timer is the loan's own, so it dies with it: play stays free
        // of wake-ups.
        m_expiry.setSingleShot(true);
        connect(&m_expiry, &QTimer::timeout, this, &FocusLoan::handBack);
        m_expiry.start(waitMs);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::WindowActivate)
            QMetaObject::invokeMethod(this, &FocusLoan::handBack, Qt::QueuedConnection);
        return false;
    }

private:
    void handBack()
    {
        if (m_ended)
            return;
        if (m_to)
            m_to->activateWindow();
        end();
    }

    void end()
    {
        m_ended = true;
        m_expiry.stop();
        parent()->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> m_to;
    QTimer m_expiry;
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
