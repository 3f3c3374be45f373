// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The random-input test's runner: a fresh program from its splash, the
// events run against it one by one (a box left open runs more of them), the
// invariants checked after each, and a new program once one has ended.
#include "stormevent.h"
#include "stormgenerator.h"
#include "storminvariants.h"
#include "stormresponder.h"
#include "stormview.h"
#include "testsupport.h"
#include "ui/splashwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

// How far a storm got, for the summary.
struct StormCounts {
    int events = 0;        // run and checked
    int programRuns = 0;
    int gamesStarted = 0;  // "¡JUGAR!"
    int playsStarted = 0;  // "JUGAR" accepted
    int eventsInPlay = 0;  // run while the own board was in play
    int programEnds = 0;

    StormCounts &operator+=(const StormCounts &other)
    {
        events += other.events;
        programRuns += other.programRuns;
        gamesStarted += other.gamesStarted;
        playsStarted += other.playsStarted;
        eventsInPlay += other.eventsInPlay;
        programEnds += other.programEnds;
        return *this;
    }
};

// Where a run broke an invariant.
struct Failure {
    int at = -1;       // index of the event after which a check failed
    QString check;     // which invariant
    QString message;
    explicit operator bool() const { return at >= 0; }
};

// Runs events against a fresh program from its splash, checking after each.
class Storm
{
public:
    Storm()
    {
        // Where a release goes whose window has gone: nowhere a player sees.
        m_nowhere.resize(10, 10);
        m_nowhere.create();
    }

    StormCounts counts;

    // Generates `count` events from `seed` and runs each as it comes; stops at the first failure.
    Failure generateAndRun(quint64 seed, int count, QList<StormEvent> &events)
    {
        Random random{seed};
        m_counting = true;
        return runAll([&]() -> std::optional<StormEvent> {
            if (events.size() >= count)
                return std::nullopt;
            events << StormGenerator(random, view()).nextEvent();
            return events.last();
        });
    }

    // Runs a fixed list from a fresh program.
    Failure replay(const QList<StormEvent> &events)
    {
        m_counting = false;
        int next = 0;
        return runAll([&]() -> std::optional<StormEvent> {
            if (next >= events.size())
                return std::nullopt;
            return events[next++];
        });
    }

    // Called with each event as it starts and with what the responder did once it has run.
    std::function<void(const StormEvent &)> started;
    std::function<void(const QStringList &)> finished;

    void stop()
    {
        releaseMouse();
        m_game.reset();
        flushDeletes();
    }

private:
    // ---- the program under test

    // Runs the source's events one after the other; a box left open runs
    // some of them while it is open.
    Failure runAll(const std::function<std::optional<StormEvent>()> &source)
    {
        forgetQtWarnings();
        m_programsThisRun = 0;
        m_failure = {};
        m_index = 0;
        m_source = source;
        m_responder.whileOpen = [this](int count) { runWhileOpen(count); };
        startProgram();
        while (!m_failure) {
            const std::optional<StormEvent> e = m_source();
            if (!e)
                break;
            runOne(*e);
        }
        m_responder.whileOpen = nullptr;
        return m_failure;
    }

    void runWhileOpen(int count)
    {
        // The responder's own state belongs to the event that opened the box.
        if (m_depth >= 2)
            return;
        const Responder::State outer = m_responder.state();
        ++m_depth;
        for (int i = 0; i < count && !m_failure && !m_game->flow.hasEnded(); ++i) {
            const std::optional<StormEvent> e = m_source();
            if (!e)
                break;
            runOne(*e);
        }
        --m_depth;
        m_responder.restore(outer);
    }

    void startProgram()
    {
        stop();
        m_game = std::make_unique<GameRun>();
        // The help page's network check answers online, offline or cannot tell, by turns.
        const std::array<std::optional<bool>, 3> network{true, false, std::nullopt};
        m_game->help.online = network[m_programsThisRun++ % 3];
        counts.programRuns += m_counting;
        m_game->flow.show(WindowId::Splash);
        holdSplashTimers();
    }

    // The splash's timers run only when an event ticks them, so that every run is the same.
    void holdSplashTimers()
    {
        if (auto *splash = m_game->flow.existing<SplashWindow>(WindowId::Splash)) {
            splash->startTimeline(); // its first frame on the screen starts it no more
            splash->fadeTimer()->stop();
            splash->barsTimer()->stop();
            splash->handOverTimer()->stop();
        }
    }

    StormView view() const { return {*m_game, m_responder, m_held, m_pressedAt}; }
    OwnBoardWindow *own() const { return view().own(); }
    QWidget *window(WindowId id) const { return view().window(id); }
    static QPoint inWindow(QWidget *widget, QPoint local) { return widget->mapTo(widget->window(), local); }

    // ---- running one event

    // The window that holds the mouse while a button is down, as a desktop grabs it.
    QWidget *mouseTarget(WindowId id)
    {
        if (m_held != Qt::NoButton && m_grab)
            return m_grab;
        return window(id);
    }

    static QPoint inside(QWidget *w, QPoint at)
    {
        // QTest warns about places right or below a window; left or above is fine.
        return QPoint(qMin(at.x(), w->width() - 1), qMin(at.y(), w->height() - 1));
    }

    // Lets go of every held button over the window that holds the mouse, or
    // nowhere once it has gone, so that Qt Test's record of the held buttons
    // is empty again too.
    void releaseMouse()
    {
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            if (m_held & b)
                QTest::mouseRelease(m_grab ? m_grab->windowHandle() : &m_nowhere, b, Qt::NoModifier, QPoint(-5, -5));
        }
        m_held = Qt::NoButton;
        m_grab = nullptr;
    }

    void apply(const StormEvent &e)
    {
        switch (e.kind) {
        case StormEvent::SplashTicks: {
            auto *splash = m_game->flow.existing<SplashWindow>(WindowId::Splash);
            for (int i = 0; splash && i < e.value; ++i) {
                splash->fadeTick();
                splash->barsTick();
                holdSplashTimers();
                if (!splash->animation().barsRunning) {
                    splash->handOver();
                    break;
                }
            }
            break;
        }
        case StormEvent::Press: {
            QWidget *w = mouseTarget(e.window);
            if (!w || (m_held & e.button))
                break;
            if (m_held == Qt::NoButton) {
                m_grab = w;
                m_pressedAt = e.at;
            }
            m_held |= e.button;
            QTest::mousePress(w->windowHandle(), e.button, Qt::NoModifier, inside(w, e.at));
            break;
        }
        case StormEvent::Release: {
            if (!(m_held & e.button))
                break;
            m_held &= ~e.button;
            if (m_grab)
                QTest::mouseRelease(m_grab->windowHandle(), e.button, Qt::NoModifier, inside(m_grab, e.at));
            else
                QTest::mouseRelease(&m_nowhere, e.button, Qt::NoModifier, QPoint(-5, -5));
            if (m_held == Qt::NoButton)
                m_grab = nullptr;
            break;
        }
        case StormEvent::Click:
        case StormEvent::DoubleClick: {
            QWidget *w = mouseTarget(e.window);
            if (!w || (m_held & e.button))
                break;
            if (e.kind == StormEvent::Click)
                QTest::mouseClick(w->windowHandle(), e.button, Qt::NoModifier, inside(w, e.at));
            else
                QTest::mouseDClick(w->windowHandle(), e.button, Qt::NoModifier, inside(w, e.at));
            break;
        }
        case StormEvent::MenuBar: {
            auto *board = qobject_cast<BoardWindow *>(window(e.window));
            if (!board || m_held != Qt::NoButton)
                break;
            for (QAction *a : board->menuBar()->actions()) {
                if (a->objectName() == e.target || (a->menu() && a->menu()->objectName() == e.target)) {
                    const QPoint at = inWindow(board->menuBar(), board->menuBar()->actionGeometry(a).center());
                    QTest::mouseClick(board->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
                    break;
                }
            }
            break;
        }
        case StormEvent::Key: {
            QWidget *w = window(e.window);
            // With a button held, the window under it is the active one. The
            // desktop gives no keyboard to a window that takes no focus.
            if (!w || (m_held != Qt::NoButton && m_grab && m_grab != w)
                || w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
                break;
            QApplication::setActiveWindow(w);
            QTest::keyClick(w->windowHandle(), Qt::Key(e.value));
            break;
        }
        case StormEvent::Close: {
            // As the desktop asks: through the platform window, like the title bar's close button.
            if (QWidget *w = window(e.window))
                w->windowHandle()->close();
            break;
        }
        case StormEvent::PickCountry: {
            if (CountryWindow *c = view().country())
                (e.target == "cboCountry1" ? c->ownList() : c->enemyList())->setCurrentIndex(e.value);
            break;
        }
        }
        if (m_grab.isNull() && m_held != Qt::NoButton)
            releaseMouse(); // the window under the held button has gone
    }

    // Whatever the event left open (a menu of the menu bar, a list's pop-up) is answered too.
    void settle()
    {
        for (int i = 0; i < 50 && (m_responder.somethingOpen() || m_responder.busy()); ++i) {
            m_responder.answerOpen();
            QCoreApplication::processEvents();
        }
        flushDeletes();
    }

    void runOne(const StormEvent &e)
    {
        const int index = m_index++;
        if (started)
            started(e);
        const Before before = snapshot(view());
        m_game->gamesStarted = 0;
        m_responder.arm(e.answer);
        apply(e);
        settle();
        if (finished)
            finished(m_responder.log);
        if (m_trace)
            std::fprintf(stderr, "storm %4d: %s%s\n", index + 1, qPrintable(e.what),
                         m_responder.log.isEmpty() ? "" : qPrintable(QStringLiteral(" → ") + m_responder.log.join(", ")));
        if (m_failure)
            return; // an event run while a box was open failed
        // Events run while a box was open were checked one by one; what this
        // event changed itself is mixed with theirs.
        const bool ranOthers = m_index != index + 1;
        QString check;
        const bool newGame = !ranOthers && m_game->gamesStarted > 0;
        const QString message =
            invariantsBroken(view(), ranOthers ? std::nullopt : std::optional<Before>(before), newGame, check);
        if (!message.isEmpty()) {
            m_failure = Failure{index, check, message};
            return;
        }
        if (m_counting) {
            ++counts.events;
            counts.gamesStarted += m_game->gamesStarted > 0;
            counts.playsStarted += !before.playing && own() && own()->playing();
            counts.eventsInPlay += before.playing;
            counts.programEnds += m_game->flow.hasEnded();
        }
        // The program has ended: the player starts it again, once nothing of it runs any longer.
        if (m_game->flow.hasEnded() && m_depth == 0)
            startProgram();
    }

    std::unique_ptr<GameRun> m_game;
    Responder m_responder;
    QWindow m_nowhere;
    Qt::MouseButtons m_held = Qt::NoButton;
    QPointer<QWidget> m_grab;
    QPoint m_pressedAt;
    const bool m_trace = qEnvironmentVariableIsSet("ONDAMAR_STORM_TRACE");
    bool m_counting = false;   // a seed's own run, not a replay while shrinking
    int m_programsThisRun = 0;
    std::function<std::optional<StormEvent>()> m_source;
    Failure m_failure;
    int m_index = 0;
    int m_depth = 0; // events run while a box is open
};
