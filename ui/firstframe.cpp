// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/firstframe.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

// One watch per window: an existing direct-child watch is reused, otherwise a new one is made as
// the window's child and goes with it.
FirstFrameWatch *FirstFrameWatch::of(QWidget *window)
{
    if (auto *watch = window->findChild<FirstFrameWatch *>(QString(), Qt::FindDirectChildrenOnly))
        return watch;
    return new FirstFrameWatch(window);
}

FirstFrameWatch::FirstFrameWatch(QWidget *window) : QObject(window), m_window(window)
{
    // A window already visible and exposed has shown its first frame, so the watch is done at once
    // and installs no filter.
    QWindow *handle = window->isVisible() ? window->windowHandle() : nullptr;
    if (handle && handle->isExposed()) {
        m_done = true; // on the screen already
        return;
    }
    window->installEventFilter(this);
    if (handle) {
        m_handle = handle;
        handle->installEventFilter(this);
    }
}

bool FirstFrameWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (m_done)
        return false;
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Show:
            // The native window exists from here on.
            if (!m_handle && m_window->windowHandle()) {
                m_handle = m_window->windowHandle();
                m_handle->installEventFilter(this);
            }
            break;
        case QEvent::Hide:
            finish();
            break;
        default:
            break;
        }
    } else if (watched == m_handle && event->type() == QEvent::Expose && m_handle->isExposed()) {
        // The window paints what is exposed and sends it to the window
        // system as it takes this event: the watch reports once that is over.
        QTimer::singleShot(0, this, &FirstFrameWatch::finish);
    }
    // Never consumes an event: the watch only observes.
    return false;
}

void FirstFrameWatch::finish()
{
    // Guards against a second call, such as a Hide arriving before the call queued after an
    // Expose.
    if (m_done)
        return;
    m_done = true;
    m_window->removeEventFilter(this);
    if (m_handle)
        m_handle->removeEventFilter(this);
    // done() is emitted once, after both filters are removed.
    Q_EMIT done();
}

namespace {

// Waits for the window's exposure, then runs its job once.
class WhenExposed : public QObject
{
public:
    // Parented to the QWindow, so it is deleted with the window if that is never exposed.
    WhenExposed(QWindow *window, QObject *context, std::function<void()> then)
        : QObject(window), m_context(context), m_then(std::move(then))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *window = static_cast<QWindow *>(parent());
        if (watched == window && event->type() == QEvent::Expose && window->isExposed()) {
            window->removeEventFilter(this);
            deleteLater();
            // m_context is a QPointer: if the context object was destroyed meanwhile, the job is
            // dropped, but the watcher still deletes itself.
            if (m_context)
                m_then();
        }
        return false;
    }

private:
    QPointer<QObject> m_context;
    std::function<void()> m_then;
};

} // namespace

void whenExposed(QWindow *window, QObject *context, std::function<void()> then)
{
    new WhenExposed(window, context, std::move(then));
}
