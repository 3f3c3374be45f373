// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/whennothingisopen.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

QWidget *openPopupOrBox()
{
    // A pop-up is checked first, since a menu can be open over a modal box.
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::activeModalWidget();
}

// Waits for `open` to hide or go, then tries again.
class UntilClosed : public QObject
{
public:
    UntilClosed(QWidget *open, QObject *context, std::function<void()> job)
        : QObject(context), m_job(std::move(job))
    {
        open->installEventFilter(this);
        connect(open, &QObject::destroyed, this, &UntilClosed::again);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Both a hide and the destruction reach again(). m_done lets only the first one count.
        if (event->type() == QEvent::Hide)
            again();
        // The hide still reaches the widget.
        return false;
    }

private:
    void again()
    {
        if (m_done)
            return;
        m_done = true;
        // Once the closing has run its course: the menu's own action first.
        QTimer::singleShot(0, parent(), [context = parent(), job = std::move(m_job)] { whenNothingIsOpen(context, job); });
        deleteLater();
    }

    std::function<void()> m_job;
    bool m_done = false;
};

} // namespace

void whenNothingIsOpen(QObject *context, std::function<void()> job)
{
    // With no context, the job never runs.
    if (!context)
        return;
    if (QWidget *open = openPopupOrBox()) {
        new UntilClosed(open, context, std::move(job));
        return;
    }
    job();
}
