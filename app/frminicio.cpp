/*
 * Shows a frameless splash window that plays the animation kept in m_animation. Timer1 steps the
 * fade and repaints only the title's area, while Timer2 steps the bars and repaints the whole
 * window. When the bars are done, Timer2 stops and starts Timer3, whose first timeout shows the
 * country window through the registry and unloads this one. Each paintEvent draws the animation's
 * current state.
 */
#include "app/frminicio.h"

#include "app/pictures.h"
#include "app/placement.h"
#include "app/twips.h"
#include "ui/fixedsizewindow.h"
#include "app/windowregistry.h"

#include <QPainter>

namespace {

QRect pixels(const QRect &twips)
{
    return Twips::rect(twips.x(), twips.y(), twips.width(), twips.height());
}

// Filled and bordered in one colour.
void drawShape(QPainter &painter, const QRect &twips, const QColor &colour)
{
    // A border in the fill's own colour would not show, so one fill does for both.
    painter.fillRect(pixels(twips), colour);
}

} // namespace

frmInicio::frmInicio(WindowRegistry &registry)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), registry(registry)
{
    setObjectName(QStringLiteral("frmInicio"));
    setFixedSize(Twips::size(7815, 4455));
    keepFixedSizeAcrossScreens(this);
    setAttribute(Qt::WA_OpaquePaintEvent);

    // Precise timers keep the 30 ms steps close to their interval.
    for (QTimer *timer : {&Timer1, &Timer2, &Timer3})
        timer->setTimerType(Qt::PreciseTimer);
    Timer1.setInterval(30);
    Timer2.setInterval(30);
    Timer3.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, &frmInicio::fadeTick);
    connect(&Timer2, &QTimer::timeout, this, &frmInicio::barsTick);
    connect(&Timer3, &QTimer::timeout, this, &frmInicio::handOver);
    Timer1.start();
    Timer2.start();

    centreOnScreen(this);
}

void frmInicio::fadeTick()
{
    // The repaint still follows when the fade ends, so its last step reaches the screen; the area
    // is the title's, starting at the title's origin of 1200, 2340 twips.
    if (!m_animation.tickFade())
        Timer1.stop();
    update(pixels({1200, 2340, 6615, 1000}));
}

void frmInicio::barsTick()
{
    // The last bar step is not repainted; Timer3 gives a 500 ms pause before the hand-over.
    if (!m_animation.tickBars()) {
        Timer2.stop();
        Timer3.start();
        return;
    }
    update();
}

void frmInicio::handOver()
{
    Timer3.stop();
    // Timer3 is stopped first and the flag set, so a timeout already queued cannot show the
    // country window twice.
    if (m_handedOver)
        return;
    m_handedOver = true;
    registry.show(WindowId::Country);
    registry.unload(WindowId::Inicio);
}

void frmInicio::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The opaque-paint attribute leaves erasing to this white fill.
    painter.fillRect(rect(), Qt::white);
    const SplashAnimation &a = m_animation;

    // Back to front: the bars, the title, the outline, the crossing, the logo.
    drawShape(painter, a.horizontalBar, a.horizontalColour);
    drawShape(painter, a.verticalBar, a.verticalColour);

    painter.setFont(calibri(26.25));
    painter.setPen(a.titleColour);
    const QPoint titleAt = Twips::point(1200, 2340);
    painter.drawText(QRect(titleAt, QSize(width() - titleAt.x(), height() - titleAt.y())),
                     Qt::AlignLeft | Qt::AlignTop, QStringLiteral("ONDAMAR"));

    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);
    // drawRect reaches one pixel past the right and bottom edges, so shrinking by one keeps the
    // outline inside the window.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    if (a.crossingVisible)
        drawShape(painter, a.crossing, QColor(0, 0, 192));

    const QRect logo = Twips::rect(1200, 480, 1815, 1815);
    // The logo's rectangle is square (1815 by 1815 twips), so ignoring the aspect ratio does not
    // distort it.
    painter.drawPixmap(logo, Pictures::svg(QStringLiteral(":/logo.svg"), logo.size(), devicePixelRatioF(),
                                           Qt::IgnoreAspectRatio));
}
