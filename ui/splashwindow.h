#pragma once
#include "game/splashanimation.h"

#include <QTimer>
#include <QWidget>

class WindowRegistry;

// The borderless start-up splash: the title fades in, two bars cross, then
// the country window takes over.
class frmInicio : public QWidget
{
    Q_OBJECT
public:
    explicit frmInicio(WindowRegistry &registry);

    const SplashAnimation &animation() const { return m_animation; }

    // One tick of each timer, as the timers give them.
    void fadeTick();
    void barsTick();
    void handOver();

    QTimer *fadeTimer() { return &Timer1; }
    QTimer *barsTimer() { return &Timer2; }
    QTimer *handOverTimer() { return &Timer3; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WindowRegistry &registry;
    SplashAnimation m_animation;
    QTimer Timer1;
    QTimer Timer2;
    QTimer Timer3;
    bool m_handedOver = false;
};
