// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up splash: its animation step by step, and the hand-over.
#include "ui/splashwindow.h"
#include "ui/firstframe.h"
#include "game/splashanimation.h"
#include "ui/boardlayout.h"
#include "ui/twips.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <functional>

namespace {

// The splash on the screen, its animation started with its first frame and
// held at once, before any tick however slow the machine: the test gives the
// ticks.
SplashWindow *heldSplash(GameRun &g)
{
    auto *splash = static_cast<SplashWindow *>(g.flow.show(WindowId::Splash));
    QObject::connect(FirstFrameWatch::of(splash), &FirstFrameWatch::done, splash, [splash] {
        splash->fadeTimer()->stop();
        splash->barsTimer()->stop();
    });
    if (!waitFor([&] { return splash->timelineStarted(); }, 5000))
        return nullptr;
    return splash;
}

// Calls `painted` with every paint event the watched widget gets.
class OnPaint : public QObject
{
public:
    OnPaint(QWidget *widget, std::function<void()> painted) : m_painted(std::move(painted))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted();
        return false;
    }

private:
    std::function<void()> m_painted;
};

} // namespace

class TestSplash : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fadeLevels()
    {
        SplashAnimation a;
        QCOMPARE(a.titleGrey, 0); // black until the first tick
        for (int tick = 1; tick <= 25; ++tick) {
            QVERIFY(a.tickFade());
            QCOMPARE(a.fadeLevel, 250 - 10 * tick);
            QCOMPARE(a.titleGrey, a.fadeLevel);
        }
        QVERIFY(!a.tickFade()); // tick 26 finds 0 and stops
        QVERIFY(!a.fadeRunning);
        QCOMPARE(a.titleGrey, 0);
    }

    void barsAfterKTicks()
    {
        SplashAnimation a;
        for (int k = 1; k <= 40; ++k) {
            QVERIFY(a.tickBars());
            QCOMPARE(a.verticalBar, QRect(480, 0, 495, 15 + 120 * k));
            QCOMPARE(a.horizontalBar, QRect(7800 - 200 * k, 3240, 15 + 200 * k, 495));
            QCOMPARE(a.horizontalBar.x() + a.horizontalBar.width(), 7815);
            // The crossing comes on tick 35 and stays.
            QCOMPARE(a.crossingVisible, k >= 35);
            QCOMPARE(a.barsCrossed, k >= 35);
        }
        QCOMPARE(a.verticalBar.height(), 4815);
        QCOMPARE(a.horizontalBar.left(), -200);
        QCOMPARE(a.crossing, QRect(480, 3240, 495, 495));
        QVERIFY(!a.tickBars()); // tick 41 stops the bars
    }

    // The bars meet on tick 35: from then on the crossing shows over both and
    // both bars are blue; on tick 34 each bar still shows its own colour.
    void crossingShowsFromTick35()
    {
        GameRun g;
        SplashWindow *splash = heldSplash(g);
        QVERIFY(splash);
        const auto at = [&](int x, int y) { return QColor(splash->grab().toImage().pixel(Twips::px(x), Twips::px(y))); };
        for (int i = 0; i < 34; ++i)
            splash->barsTick();
        QCOMPARE(at(700, 3500), QColor(64, 64, 64)); // the vertical bar, grey, where the crossing will be
        QCOMPARE(at(3000, 3500), QColor(0, 192, 192)); // the horizontal bar, cyan
        splash->barsTick();
        QCOMPARE(at(700, 3500), QColor(0, 0, 192));
        QCOMPARE(at(3000, 3500), QColor(0, 0, 255));
        for (int i = 0; i < 5; ++i)
            splash->barsTick();
        QCOMPARE(at(700, 3500), QColor(0, 0, 192));
        QCOMPARE(at(700, 300), QColor(0, 0, 255));
    }

    void finalPicture()
    {
        GameRun g;
        SplashWindow *splash = heldSplash(g);
        QVERIFY(splash);
        for (int i = 0; i < 26; ++i)
            splash->fadeTick();
        for (int i = 0; i < 41; ++i)
            splash->barsTick();
        QVERIFY(splash->handOverTimer()->isActive());
        splash->handOverTimer()->stop();

        const QImage image = splash->grab().toImage();
        auto at = [&](int x, int y) { return QColor(image.pixel(Twips::px(x), Twips::px(y))); };
        QCOMPARE(at(700, 300), QColor(0, 0, 255)); // vertical bar, blue
        QCOMPARE(at(700, 4400), QColor(0, 0, 255)); // to the bottom edge
        QCOMPARE(at(3000, 3500), QColor(0, 0, 255)); // horizontal bar
        QCOMPARE(at(60, 3500), QColor(0, 0, 255)); // to the left edge
        QCOMPARE(at(700, 3500), QColor(0, 0, 192)); // the crossing over both
        QCOMPARE(QColor(image.pixel(0, Twips::px(3500))), QColor(Qt::black)); // the outline over the bars
        QCOMPARE(QColor(image.pixel(Twips::px(700), 0)), QColor(Qt::black));
        QCOMPARE(at(6000, 600), QColor(Qt::white));
    }

    void handsOverExactlyOnce()
    {
        GameRun g;
        auto *splash = static_cast<SplashWindow *>(g.flow.show(WindowId::Splash));
        QVERIFY(!(splash->windowFlags() & Qt::WindowTitleHint));
        QCOMPARE(splash->size(), Twips::rect(SplashLayout::Client).size());
        // The hand-over follows the splash's own clock: the bars have run to
        // their end and the hand-over timer has fired. The wall clock only
        // bounds it from below (40 bar ticks and the hand-over's wait); a busy
        // machine or the sanitizers may make it as late as they like.
        bool barsDoneAtHandOver = false;
        bool timersStoppedAtHandOver = false;
        QObject::connect(&g.flow, &GameFlow::windowCreated, splash, [&](WindowId id) {
            if (id != WindowId::Country)
                return;
            barsDoneAtHandOver = !splash->animation().barsRunning && splash->animation().verticalBar.height() == 4815;
            timersStoppedAtHandOver = !splash->fadeTimer()->isActive() && !splash->barsTimer()->isActive()
                                      && !splash->handOverTimer()->isActive();
        });
        const QPointer<SplashWindow> watched(splash);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(waitFor([&] { return g.flow.existing(WindowId::Country) != nullptr; }, 30000));
        const qint64 elapsed = clock.elapsed();
        // At least the bars' 40 ticks and the hand-over's wait, less a tenth for the timers' slack.
        const qint64 shortest = (40 * SplashAnimation::BarsTickMs + SplashAnimation::HandOverMs) * 9 / 10;
        QVERIFY2(elapsed >= shortest, qPrintable(QString::number(elapsed)));
        QVERIFY(barsDoneAtHandOver);
        QVERIFY(timersStoppedAtHandOver);
        QCOMPARE(g.created, QList<WindowId>({WindowId::Splash, WindowId::Country}));
        // A second hand-over, had a timer still been due, would be ignored.
        if (watched)
            watched->handOver();
        // It goes once the country window's first frame is on the screen.
        QVERIFY(waitFor([&] {
            flushDeletes();
            return !g.flow.existing(WindowId::Splash);
        }));
        // Gone with its timers: nothing is left to hand over again.
        QVERIFY(!watched);
        QCOMPARE(g.created.count(WindowId::Country), 1);
        QCOMPARE(g.ended.count(), 0);
    }

    // The animation starts with the first frame on the screen, however late
    // that comes, and that frame is the animation's first.
    void animationStartsWithTheFirstFrame()
    {
        GameRun g;
        SplashWindow splash(g.flow);
        settle(); // made, not yet shown: no frame, no timeline
        QVERIFY(!splash.timelineStarted());
        QVERIFY(!splash.fadeTimer()->isActive() && !splash.barsTimer()->isActive());
        QCOMPARE(splash.animation().fadeLevel, 250);

        bool firstFrameAtTheStart = false;
        int paints = 0;
        OnPaint watch(&splash, [&] {
            if (paints++ == 0)
                firstFrameAtTheStart = splash.animation().fadeLevel == 250 && splash.animation().verticalBar.height() == 15;
        });
        splash.show();
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
        QVERIFY(waitFor([&] { return splash.timelineStarted(); }, 5000));
        QVERIFY(paints > 0);
        QVERIFY(firstFrameAtTheStart);
        QVERIFY(splash.fadeTimer()->isActive() && splash.barsTimer()->isActive());
    }

    // The splash goes only once the country window has its first frame on
    // the screen, so that the country window's place never shows the
    // splash's old pixels.
    void splashGoesOnceTheCountryWindowIsOnTheScreen()
    {
        GameRun g;
        SplashWindow *splash = heldSplash(g);
        QVERIFY(splash);
        QPointer<QWidget> gone = splash;
        bool countryShownAtClose = false;
        QObject::connect(&g.flow, &GameFlow::windowCreated, splash, [&](WindowId id) {
            if (id != WindowId::Country)
                return;
            QWidget *country = g.flow.existing(WindowId::Country);
            QObject::connect(splash, &QObject::destroyed, country, [&, country] {
                countryShownAtClose = country->windowHandle() && country->windowHandle()->isExposed();
            });
        });
        g.flow.splashFinished();
        QWidget *country = g.flow.existing(WindowId::Country);
        QVERIFY(country && country->isVisible());
        QVERIFY(waitFor([&] { flushDeletes(); return gone.isNull(); }, 5000));
        QVERIFY(countryShownAtClose);
        QCOMPARE(g.ended.count(), 0);
    }

    void clicksAndKeysChangeNothing()
    {
        GameRun g;
        SplashWindow *splash = heldSplash(g);
        QVERIFY(splash);
        QTest::mouseClick(splash, Qt::LeftButton);
        QTest::keyClick(splash, Qt::Key_Escape);
        QTest::keyClick(splash, Qt::Key_Return);
        QVERIFY(g.flow.existing(WindowId::Splash));
        QCOMPARE(splash->animation().fadeLevel, 250);
        QVERIFY(!g.flow.existing(WindowId::Country));
    }

    void closedEarlyEndsTheProgram()
    {
        GameRun g;
        const QPointer<QWidget> splash = g.flow.show(WindowId::Splash);
        splash->close();
        QCOMPARE(g.ended.count(), 1);
        // Gone with its timers: nothing is left to bring up the country window.
        flushDeletes();
        QVERIFY(!splash);
        QVERIFY(!g.flow.existing(WindowId::Country));
    }
};

QTEST_MAIN(TestSplash)
#include "test_splash.moc"
