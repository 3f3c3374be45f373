// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPixmap>
#include "game/splashanimation.h"

#include <QTimer>
#include <QWidget>

class WindowFlow;

// The borderless start-up splash: the title fades in, two bars cross, then
// the country window takes over.
class SplashWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SplashWindow(WindowFlow &flow);

    const SplashAnimation &animation() const { return m_animation; }

    // The fade and the bars start; the window's first frame on the screen
    // starts them on its own.
    void startTimeline();
    bool timelineStarted() const { return m_timelineStarted; }

    // One tick of each timer, as the timers give them.
    void fadeTick();
    void barsTick();
    void handOver();

    QTimer *fadeTimer() { return &m_fadeTimer; }
    QTimer *barsTimer() { return &m_barsTimer; }
    QTimer *handOverTimer() { return &m_handOverTimer; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WindowFlow &m_flow;
    SplashAnimation m_animation;
    QPixmap m_logo;
    QTimer m_fadeTimer;
    QTimer m_barsTimer;
    QTimer m_handOverTimer;
    bool m_handedOver = false;
    bool m_timelineStarted = false;
};
