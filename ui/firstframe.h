// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QObject>
#include <QPointer>

#include <QColor>
#include <QVariant>
#include <QWidget>

#include <functional>

class QWindow;

// The colour a window shows from the moment it is mapped to its first
// paint: its face's colour on average, as close as one colour comes to the
// face that follows. Each window sets it (a QColor property); a window
// without it shows its palette's background.
inline constexpr char FirstFrameColour[] = "firstFrameColour";
inline void setFirstFrameColour(QWidget *window, const QColor &colour)
{
    window->setProperty(FirstFrameColour, colour);
}

// Calls `then` once `window` is exposed (mapped and shown by the window
// manager), unless `context` is gone by then.
void whenExposed(QWindow *window, QObject *context, std::function<void()> then);

// Watches a top-level window for its first frame on the screen: the paint
// of its first exposure, sent on to the window system. A paint into a
// picture (QWidget::grab) does not count. A window hidden before its first
// frame leaves nothing more to wait for.
class FirstFrameWatch : public QObject
{
    Q_OBJECT
public:
    // The watch over `window`, made the first time it is asked for.
    static FirstFrameWatch *of(QWidget *window);

    // The first frame has gone to the screen, or the window was hidden before it.
    bool isDone() const { return m_done; }

Q_SIGNALS:
    void done();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FirstFrameWatch(QWidget *window);
    void finish();

    QWidget *m_window;
    QPointer<QWindow> m_handle;
    bool m_done = false;
};
