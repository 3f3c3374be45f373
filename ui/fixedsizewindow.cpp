// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/fixedsizewindow.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

class FixedSizeKeeper : public QObject
{
public:
    FixedSizeKeeper(QWidget *window, std::function<void()> redrawPictures)
        : QObject(window), m_window(window), m_redrawPictures(std::move(redrawPictures))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool scaleMayChange = event->type() == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
                                    || event->type() == QEvent::DevicePixelRatioChange
#endif
            ;
        if (watched == m_window && scaleMayChange && !m_pending) {
            // Once the move has settled: the window system reports the new
            // screen before it is done with the old geometry.
            m_pending = true;
            QTimer::singleShot(0, this, [this] { refit(); });
        }
        return false;
    }

private:
    void refit()
    {
        m_pending = false;
        QWindow *handle = m_window->windowHandle();
        const QSize size = m_window->minimumSize();
        if (handle && size == m_window->maximumSize() && !size.isEmpty()) {
            // The size hints go to the window system in device pixels: set
            // them anew at the new scale.
            handle->setMinimumSize(QSize(0, 0));
            handle->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
            handle->setMinimumSize(size);
            handle->setMaximumSize(size);
            handle->resize(size);
        }
        if (m_redrawPictures)
            m_redrawPictures();
        m_window->update();
    }

    QWidget *m_window;
    std::function<void()> m_redrawPictures;
    bool m_pending = false;
};

} // namespace

void keepFixedSizeAcrossScreens(QWidget *window, std::function<void()> redrawPictures)
{
    new FixedSizeKeeper(window, std::move(redrawPictures));
}
