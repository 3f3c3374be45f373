// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/splashwindow.h"
#include "ui/colours.h"

#include "ui/boardlayout.h"
#include "ui/pictures.h"
#include "ui/placement.h"
#include "ui/twips.h"
#include "ui/windowflow.h"
#include "ui/fixedsizewindow.h"
#include "ui/firstframe.h"

#include <QPainter>

namespace {

// Filled and bordered in one colour.
void drawShape(QPainter &painter, const QRect &twips, const QColor &colour)
{
    painter.fillRect(Twips::rect(twips), colour);
}

} // namespace

SplashWindow::SplashWindow(WindowFlow &flow)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), m_flow(flow)
{
    setObjectName(QStringLiteral("frmInicio"));
    setFixedSize(Twips::rect(SplashLayout::Client).size());
    setFirstFrameColour(this, QColor(233, 237, 241));
    keepFixedSizeAcrossScreens(this);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Its background, shown before its first paint, is the white it paints.
    setColour(this, QPalette::Window, Qt::white);

    for (QTimer *timer : {&m_fadeTimer, &m_barsTimer, &m_handOverTimer})
        timer->setTimerType(Qt::PreciseTimer);
    m_fadeTimer.setInterval(SplashAnimation::FadeTickMs);
    m_barsTimer.setInterval(SplashAnimation::BarsTickMs);
    m_handOverTimer.setInterval(SplashAnimation::HandOverMs);
    connect(&m_fadeTimer, &QTimer::timeout, this, &SplashWindow::fadeTick);
    connect(&m_barsTimer, &QTimer::timeout, this, &SplashWindow::barsTick);
    connect(&m_handOverTimer, &QTimer::timeout, this, &SplashWindow::handOver);
    // The animation runs from the frame the player first sees: on a busy
    // machine the window may reach the screen well after it is made.
    connect(FirstFrameWatch::of(this), &FirstFrameWatch::done, this, [this] {
        if (isVisible())
            startTimeline();
    });

    centreOnScreen(this);
}

void SplashWindow::startTimeline()
{
    if (m_timelineStarted)
        return;
    m_timelineStarted = true;
    m_fadeTimer.start();
    m_barsTimer.start();
}

void SplashWindow::fadeTick()
{
    if (!m_animation.tickFade())
        m_fadeTimer.stop();
    update(Twips::rect(SplashLayout::Title));
}

void SplashWindow::barsTick()
{
    if (!m_animation.tickBars()) {
        m_barsTimer.stop();
        m_handOverTimer.start();
        return;
    }
    update();
}

void SplashWindow::handOver()
{
    m_handOverTimer.stop();
    if (m_handedOver)
        return;
    m_handedOver = true;
    m_flow.splashFinished();
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const SplashAnimation &a = m_animation;

    // Back to front: the bars, the title, the outline, the crossing, the logo.
    drawShape(painter, a.horizontalBar, a.barsCrossed ? Colours::Blue : Colours::Turquoise);
    drawShape(painter, a.verticalBar, a.barsCrossed ? Colours::Blue : Colours::DarkGrey);

    painter.setFont(calibri(26.25));
    painter.setPen(QColor(a.titleGrey, a.titleGrey, a.titleGrey));
    const QPoint titleAt = Twips::rect(SplashLayout::Title).topLeft();
    painter.drawText(QRect(titleAt, QSize(width() - titleAt.x(), height() - titleAt.y())),
                     Qt::AlignLeft | Qt::AlignTop, QStringLiteral("ONDAMAR"));

    // Four strips one pixel wide along the edges: they scale with the window,
    // where a pen's line would be cut in half at the top and left.
    const QColor outline = palette().color(QPalette::WindowText);
    painter.fillRect(QRect(0, 0, width(), 1), outline);
    painter.fillRect(QRect(0, height() - 1, width(), 1), outline);
    painter.fillRect(QRect(0, 0, 1, height()), outline);
    painter.fillRect(QRect(width() - 1, 0, 1, height()), outline);

    if (a.crossingVisible)
        drawShape(painter, a.crossing, Colours::SplashCrossing);

    const QRect logo = Twips::rect(SplashLayout::Logo);
    // Made once for the screen's scale, not on every frame.
    if (m_logo.isNull() || m_logo.devicePixelRatio() != devicePixelRatioF())
        m_logo = Pictures::svg(QStringLiteral(":/logo.svg"), logo.size(), devicePixelRatioF(), Qt::IgnoreAspectRatio);
    painter.drawPixmap(logo, m_logo);
}
