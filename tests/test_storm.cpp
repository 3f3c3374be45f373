// SPDX-License-Identifier: GPL-3.0-or-later
// A storm of seeded random input over every window: presses and releases
// anywhere with any button, buttons, menus, pop-up choices, close requests,
// keys and new games, with the program's invariants checked after every
// event. A failure prints the seed and the shortest list of events found
// that still fails.
//
// ONDAMAR_STORM_SEED (first seed), ONDAMAR_STORM_SEEDS (how many seeds) and
// ONDAMAR_STORM_EVENTS (events per seed) change the run; the defaults are
// fixed, so every run of the suite is the same. ONDAMAR_STORM_TRACE=1 prints
// every event as it runs.
#include "game/keptgame.h"
#include "ui/countrywindow.h"
#include "ui/splashwindow.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "stormevent.h"
#include "stormresponder.h"
#include "testsupport.h"
#include "ui/sunkshiptracker.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

int fromEnvironment(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

const char *windowName(WindowId id)
{
    switch (id) {
    case WindowId::Splash: return "frmInicio";
    case WindowId::Country: return "frmCountry";
    case WindowId::OwnBoard: return "frmTablero";
    case WindowId::EnemyBoard: return "frmEnemigo";
    case WindowId::Tracker: return "frmShips";
    }
    return "?";
}

const char *buttonName(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return "left";
    case Qt::RightButton: return "right";
    case Qt::MiddleButton: return "middle";
    default: return "other";
    }
}

// Qt's messages during the storm. The offscreen platform's notes that it
// cannot raise windows or grab the keyboard are dropped; any other warning
// is a failure.
QStringList warningsSeen;
QtMessageHandler testlibHandler = nullptr;

void watchMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (type != QtDebugMsg && type != QtInfoMsg)
        warningsSeen << text;
    testlibHandler(type, context, text);
}

// What the checks compare with: the state just before an event.
using SunkTicks = std::array<bool, Game::SunkFlagCount>;

SunkTicks sunkTicks(const Game &game)
{
    SunkTicks ticks{};
    for (int ship = 0; ship < Game::SunkFlagCount; ++ship)
        ticks[ship] = game.shipSunk(ship);
    return ticks;
}

struct Before {
    bool playing = false;
    SunkTicks flags{};
    bool trackerOpen = false;
    SunkTicks ticks{};
};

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
    // How far the storm got, for the summary.
    int eventsRun = 0;
    int programRuns = 0;
    int gamesStarted = 0;  // "¡JUGAR!"
    int playsStarted = 0;  // "JUGAR" accepted
    int eventsInPlay = 0;  // run while the own board was in play
    int programEnds = 0;

    // Generates `count` events from `seed` and runs each as it comes; stops at the first failure.
    Failure generateAndRun(quint64 seed, int count, QList<StormEvent> &events)
    {
        Random random{seed};
        m_counting = true;
        return runAll([&]() -> std::optional<StormEvent> {
            if (events.size() >= count)
                return std::nullopt;
            events << nextEvent(random);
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
        warningsSeen.clear();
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
        programRuns += m_counting;
        m_game->flow.show(WindowId::Splash);
        holdSplashTimers();
    }

    // The splash's timers run only when an event ticks them, so that every run is the same.
    void holdSplashTimers()
    {
        if (auto *splash = m_game->flow.existing<SplashWindow>(WindowId::Splash)) {
            splash->fadeTimer()->stop();
            splash->barsTimer()->stop();
            splash->handOverTimer()->stop();
        }
    }

    QWidget *window(WindowId id) const { return m_game->flow.existing(id); }
    OwnBoardWindow *own() const { return m_game->flow.existing<OwnBoardWindow>(WindowId::OwnBoard); }
    EnemyBoardWindow *enemy() const { return m_game->flow.existing<EnemyBoardWindow>(WindowId::EnemyBoard); }
    CountryWindow *country() const { return m_game->flow.existing<CountryWindow>(WindowId::Country); }
    SunkShipTracker *tracker() const { return m_game->flow.existing<SunkShipTracker>(WindowId::Tracker); }

    QList<WindowId> existingWindows() const
    {
        QList<WindowId> ids;
        for (int i = 0; i < WindowCount; ++i) {
            if (window(WindowId(i)))
                ids << WindowId(i);
        }
        return ids;
    }

    // ---- making events, from what the program shows now

    static QPoint inWindow(QWidget *widget, QPoint local) { return widget->mapTo(widget->window(), local); }

    QPoint randomPointIn(Random &random, const QRect &r) const
    {
        return QPoint(r.left() + random.below(r.width()), r.top() + random.below(r.height()));
    }

    Qt::MouseButton randomButton(Random &random, int leftPercent) const
    {
        if (random.percent(leftPercent))
            return Qt::LeftButton;
        return random.percent(50) ? Qt::RightButton : Qt::MiddleButton;
    }

    // A cell of a board, in placement steered towards a full fleet now and then.
    CellAddress pickCell(Random &random, BoardWindow *board) const
    {
        OwnBoardWindow *mine = qobject_cast<OwnBoardWindow *>(board);
        if (mine && !mine->playing() && random.percent(75)) {
            const int ships = mine->shipCount();
            const Mark wanted = ships < FleetCells ? Mark::Water : Mark::Ship;
            QList<CellAddress> candidates;
            for (int row = 0; row < 10; ++row) {
                for (int column = 0; column < 10; ++column) {
                    if (ships == FleetCells || mine->grid()->mark({row, column}) == wanted)
                        candidates << CellAddress{row, column};
                }
            }
            if (!candidates.isEmpty())
                return candidates[random.below(int(candidates.size()))];
        }
        return CellAddress{random.below(10), random.below(10)};
    }

    StormEvent mouseOn(StormEvent::Kind kind, WindowId id, QWidget *widget, QPoint local, Qt::MouseButton button,
                       const QString &what) const
    {
        StormEvent e;
        e.kind = kind;
        e.window = id;
        e.at = inWindow(widget, local);
        e.button = button;
        e.what = what;
        return e;
    }

    StormEvent cellEvent(Random &random, StormEvent::Kind kind, WindowId id, Qt::MouseButton button) const
    {
        auto *board = static_cast<BoardWindow *>(window(id));
        const CellAddress cell = pickCell(random, board);
        const QRect r = BoardGrid::cellRect(cell);
        const char *verb = kind == StormEvent::Press ? "press" : kind == StormEvent::DoubleClick ? "double-click" : "click";
        return mouseOn(kind, id, board->grid(), randomPointIn(random, r.adjusted(1, 1, -1, -1)), button,
                       QStringLiteral("%1 %2 on %3 cell %4").arg(verb, buttonName(button), windowName(id), cell.name()));
    }

    StormEvent anywhere(Random &random, StormEvent::Kind kind, WindowId id, Qt::MouseButton button) const
    {
        QWidget *w = window(id);
        const QPoint at = randomPointIn(random, w->rect());
        QString where = QStringLiteral("(%1, %2)").arg(at.x()).arg(at.y());
        if (auto *board = qobject_cast<BoardWindow *>(w)) {
            if (auto cell = BoardGrid::cellAt(board->grid()->mapFrom(w, at)))
                where += QStringLiteral(", cell %1").arg(cell->name());
        }
        const char *verb = kind == StormEvent::Press ? "press" : "click";
        return mouseOn(kind, id, w, at, button, QStringLiteral("%1 %2 on %3 at %4").arg(verb, buttonName(button), windowName(id), where));
    }

    StormEvent clickOn(WindowId id, QWidget *control, const QString &what) const
    {
        return mouseOn(StormEvent::Click, id, control, control->rect().center(), Qt::LeftButton, QStringLiteral("click ") + what);
    }

    StormEvent menuEntry(WindowId id, const QString &entry, const QString &text) const
    {
        StormEvent e;
        e.kind = StormEvent::MenuBar;
        e.window = id;
        e.target = entry;
        e.what = QStringLiteral("menu \"%1\" on %2").arg(text, windowName(id));
        return e;
    }

    StormEvent closeRequest(WindowId id) const
    {
        StormEvent e;
        e.kind = StormEvent::Close;
        e.window = id;
        e.what = QStringLiteral("close %1").arg(windowName(id));
        return e;
    }

    StormEvent keyOn(Random &random, WindowId id) const
    {
        static const std::array<std::pair<Qt::Key, const char *>, 8> keys{{
            {Qt::Key_Space, "Space"}, {Qt::Key_Return, "Return"}, {Qt::Key_Tab, "Tab"}, {Qt::Key_Backtab, "Shift+Tab"},
            {Qt::Key_Up, "Up"}, {Qt::Key_Down, "Down"}, {Qt::Key_Escape, "Esc"}, {Qt::Key_F1, "F1"},
        }};
        const auto &[key, name] = keys[random.below(int(keys.size()))];
        StormEvent e;
        e.kind = StormEvent::Key;
        e.window = id;
        e.value = key;
        e.what = QStringLiteral("key %1 on %2").arg(name, windowName(id));
        return e;
    }

    StormEvent nextEvent(Random &random)
    {
        // Weighted choices among what makes sense now; a replay may run them in other states.
        QList<std::pair<int, std::function<StormEvent()>>> options;
        auto add = [&](int weight, std::function<StormEvent()> make) { options.append({weight, std::move(make)}); };
        const QList<WindowId> open = existingWindows();
        auto anyOpen = [&] { return open[random.below(int(open.size()))]; };

        if (m_held != Qt::NoButton) {
            add(40, [&] {
                QList<Qt::MouseButton> held;
                for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
                    if (m_held & b)
                        held << b;
                }
                StormEvent e;
                e.kind = StormEvent::Release;
                e.button = held[random.below(int(held.size()))];
                e.at = random.percent(50) ? m_pressedAt : QPoint(random.below(380) - 30, random.below(500) - 30);
                e.what = QStringLiteral("release %1 at (%2, %3)").arg(buttonName(e.button)).arg(e.at.x()).arg(e.at.y());
                return e;
            });
        }
        if (window(WindowId::Splash)) {
            add(60, [&] {
                StormEvent e;
                e.kind = StormEvent::SplashTicks;
                e.window = WindowId::Splash;
                e.value = 1 + random.below(20);
                e.what = QStringLiteral("%1 splash ticks").arg(e.value);
                return e;
            });
            add(4, [&] { return anywhere(random, StormEvent::Click, WindowId::Splash, randomButton(random, 60)); });
            add(1, [&] { return closeRequest(WindowId::Splash); });
        }
        if (OwnBoardWindow *mine = own()) {
            const bool instructions = mine->instructionsPanel()->isVisible();
            if (instructions)
                add(25, [&, mine] { return clickOn(WindowId::OwnBoard, mine->findChild<QPushButton *>("cmdContinue"), "\"CONTINUAR\""); });
            add(35, [&] { return cellEvent(random, StormEvent::Click, WindowId::OwnBoard, randomButton(random, 90)); });
            add(2, [&] { return cellEvent(random, StormEvent::DoubleClick, WindowId::OwnBoard, Qt::LeftButton); });
            add(!mine->playing() && mine->shipCount() == FleetCells ? 30 : 3,
                [&, mine] { return clickOn(WindowId::OwnBoard, mine->gameButton(), "\"JUGAR\""); });
            add(5, [&] { return cellEvent(random, StormEvent::Press, WindowId::OwnBoard, randomButton(random, 60)); });
            add(2, [&] { return anywhere(random, StormEvent::Press, WindowId::OwnBoard, randomButton(random, 60)); });
            add(3, [&] { return menuEntry(WindowId::OwnBoard, "mnuMenuShips", "Flota"); });
            add(3, [&] { return menuEntry(WindowId::OwnBoard, "mnuAyuda", "Ayuda"); });
            add(1, [&] { return menuEntry(WindowId::OwnBoard, "mnuSalir", "Salir"); });
            add(2, [&] { return closeRequest(WindowId::OwnBoard); });
        }
        if (EnemyBoardWindow *theirs = enemy()) {
            add(theirs->isEnabled() ? 15 : 3, [&] { return cellEvent(random, StormEvent::Click, WindowId::EnemyBoard, randomButton(random, 90)); });
            add(1, [&] { return cellEvent(random, StormEvent::DoubleClick, WindowId::EnemyBoard, Qt::LeftButton); });
            add(3, [&] { return cellEvent(random, StormEvent::Press, WindowId::EnemyBoard, randomButton(random, 60)); });
            add(2, [&, theirs] { return clickOn(WindowId::EnemyBoard, theirs->gameButton(), "\"VOLVER A JUGAR\""); });
            add(2, [&] { return menuEntry(WindowId::EnemyBoard, "mnuMenuShips", "Flota"); });
            add(1, [&] { return menuEntry(WindowId::EnemyBoard, "mnuSalir", "Salir"); });
            add(2, [&] { return closeRequest(WindowId::EnemyBoard); });
        }
        if (CountryWindow *choice = country()) {
            add(15, [&, choice] { return clickOn(WindowId::Country, choice->playButton(), "\"¡JUGAR!\""); });
            add(8, [&] {
                StormEvent e;
                e.kind = StormEvent::PickCountry;
                e.window = WindowId::Country;
                e.target = random.percent(50) ? "cboCountry1" : "cboCountry2";
                e.value = random.below(9);
                e.what = QStringLiteral("pick entry %1 of %2").arg(e.value).arg(e.target);
                return e;
            });
            add(2, [&] { return closeRequest(WindowId::Country); });
        }
        if (SunkShipTracker *ticks = tracker()) {
            add(10, [&, ticks] {
                const int ship = random.below(10);
                QCheckBox *box = ticks->checkBox(ship);
                return mouseOn(StormEvent::Click, WindowId::Tracker, box, QPoint(8, box->height() / 2), Qt::LeftButton,
                               QStringLiteral("click Check%1 of frmShips").arg(ship + 1));
            });
            add(4, [&] { return closeRequest(WindowId::Tracker); });
        }
        if (!open.isEmpty()) {
            add(4, [&] { return keyOn(random, anyOpen()); });
            add(4, [&] { return anywhere(random, StormEvent::Click, anyOpen(), randomButton(random, 70)); });
        }

        int total = 0;
        for (const auto &option : options)
            total += option.first;
        int pick = random.below(total);
        for (const auto &option : options) {
            if (pick < option.first) {
                StormEvent e = option.second();
                e.answer = random.next();
                return e;
            }
            pick -= option.first;
        }
        StormEvent idle;
        idle.kind = StormEvent::SplashTicks;
        idle.what = QStringLiteral("nothing");
        return idle;
    }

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

    void releaseMouse()
    {
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            if ((m_held & b) && m_grab)
                QTest::mouseRelease(m_grab->windowHandle(), b, Qt::NoModifier, QPoint(-5, -5));
        }
        m_held = Qt::NoButton;
        m_grab = nullptr;
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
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
                QTestPrivate::qtestMouseButtons.setFlag(e.button, false);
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
            if (CountryWindow *c = country())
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

    Before snapshot() const
    {
        Before b;
        b.playing = own() && own()->playing();
        b.flags = sunkTicks(m_game->game);
        if (SunkShipTracker *t = tracker()) {
            b.trackerOpen = true;
            for (int ship = 0; ship < Game::SunkFlagCount; ++ship)
                b.ticks[ship] = t->checkBox(ship)->isChecked();
        }
        return b;
    }

    void runOne(const StormEvent &e)
    {
        const int index = m_index++;
        if (started)
            started(e);
        const Before before = snapshot();
        m_game->created.clear();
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
        const QString message = invariantsBroken(ranOthers ? std::nullopt : std::optional<Before>(before), check);
        if (!message.isEmpty()) {
            m_failure = Failure{index, check, message};
            return;
        }
        if (m_counting) {
            ++eventsRun;
            gamesStarted += m_game->created.contains(WindowId::OwnBoard);
            playsStarted += !before.playing && own() && own()->playing();
            eventsInPlay += before.playing;
            programEnds += m_game->flow.hasEnded();
        }
        // The program has ended: the player starts it again, once nothing of it runs any longer.
        if (m_game->flow.hasEnded() && m_depth == 0)
            startProgram();
    }

    // ---- the invariants

    // What an invariant sees: the state before the event (none when other
    // events ran while a box it opened was open) and whether it began a game.
    struct Seen {
        std::optional<Before> before;
        bool newGame = false;
    };
    using Invariant = std::pair<const char *, std::function<QString(const Storm &, const Seen &)>>;

    // The program's invariants, checked in this order after every event; each
    // gives why it is broken, or nothing.
    static const QList<Invariant> &invariants()
    {
        static const QList<Invariant> table{
            {"warning", [](const Storm &, const Seen &) -> QString {
                 return warningsSeen.isEmpty() ? QString() : QStringLiteral("Qt said \"%1\"").arg(warningsSeen.takeFirst());
             }},
            // No box or pop-up stays open after an event, but those the storm leaves open.
            {"modal", [](const Storm &s, const Seen &) -> QString {
                 if (QApplication::activePopupWidget())
                     return QStringLiteral("a pop-up stayed open");
                 for (QWidget *w : QApplication::topLevelWidgets()) {
                     if (w->isVisible() && w->isModal() && !s.m_responder.isLeftOpen(w))
                         return QStringLiteral("\"%1\" stayed open").arg(w->windowTitle());
                 }
                 return {};
             }},
            // Each window at most once, the flow knows it, and no board without the other.
            {"windows", [](const Storm &s, const Seen &) -> QString {
                 static const std::array<const char *, WindowCount> classes{
                     "SplashWindow", "CountryWindow", "OwnBoardWindow", "EnemyBoardWindow", "SunkShipTracker"};
                 for (int i = 0; i < WindowCount; ++i) {
                     QList<QWidget *> found;
                     for (QWidget *w : QApplication::topLevelWidgets()) {
                         if (w->inherits(classes[i]))
                             found << w;
                     }
                     QWidget *known = s.m_game->flow.existing(WindowId(i));
                     if (found.size() > 1)
                         return QStringLiteral("%1 exists %2 times").arg(classes[i]).arg(found.size());
                     if (found.size() == 1 && found.first() != known)
                         return QStringLiteral("a %1 lives that the flow does not know").arg(classes[i]);
                     if (known && !known->isVisible())
                         return QStringLiteral("%1 exists but is hidden").arg(classes[i]);
                 }
                 if (bool(s.own()) != bool(s.enemy()))
                     return QStringLiteral("one board exists without the other");
                 return {};
             }},
            {"end", [](const Storm &s, const Seen &) -> QString {
                 const GameRun &g = *s.m_game;
                 if (g.ended.count() > 1)
                     return QStringLiteral("the program ended %1 times").arg(g.ended.count());
                 if (g.flow.hasEnded() && !s.existingWindows().isEmpty())
                     return QStringLiteral("windows are left after the end");
                 if (!g.flow.hasEnded() && s.existingWindows().isEmpty())
                     return QStringLiteral("no window is left, yet the program goes on");
                 return {};
             }},
            // The sunk ticks are the open tracker's boxes; they change only
            // by a tick in the tracker or a new game.
            {"flags", [](const Storm &s, const Seen &seen) -> QString {
                 const GameRun &g = *s.m_game;
                 if (!seen.before)
                     return {};
                 const SunkTicks now = sunkTicks(g.game);
                 if (seen.newGame) {
                     for (int ship = 0; ship < Game::SunkFlagCount; ++ship) {
                         if (now[ship])
                             return QStringLiteral("sunk tick %1 is still set after \"¡JUGAR!\"").arg(ship);
                     }
                 } else if (SunkShipTracker *t = s.tracker()) {
                     for (int ship = 0; ship < Game::SunkFlagCount; ++ship) {
                         if (t->checkBox(ship)->isChecked() != now[ship])
                             return QStringLiteral("Check%1 differs from the game's sunk tick").arg(ship + 1);
                     }
                 } else if (seen.before->trackerOpen && !g.flow.hasEnded()) {
                     if (now != seen.before->ticks)
                         return QStringLiteral("the game lost ticks as the tracker closed");
                 } else if (now != seen.before->flags) {
                     return QStringLiteral("the sunk ticks changed without the tracker or a new game");
                 }
                 return {};
             }},
            // With every button up, no cell keeps the press border.
            {"border", [](const Storm &s, const Seen &) -> QString {
                 for (BoardWindow *board : {static_cast<BoardWindow *>(s.own()), static_cast<BoardWindow *>(s.enemy())}) {
                     for (int row = 0; board && s.m_held == Qt::NoButton && row < 10; ++row) {
                         for (int column = 0; column < 10; ++column) {
                             const CellAddress at{row, column};
                             if (board->grid()->hasBorder(at))
                                 return QStringLiteral("%1 cell %2 keeps its border with every button up")
                                     .arg(board->objectName(), at.name());
                         }
                     }
                 }
                 return {};
             }},
            {"own looks", [](const Storm &s, const Seen &) -> QString {
                 const OwnBoardWindow *mine = s.own();
                 if (!mine)
                     return {};
                 const auto looks = countMarks(*mine);
                 const int ships = looks[int(Mark::Ship)], hits = looks[int(Mark::Hit)];
                 if (looks[int(Mark::Cleared)])
                     return QStringLiteral("a cell of the own board is neither Water, Ship, Miss nor Hit");
                 if (!mine->playing() && (looks[int(Mark::Miss)] || hits))
                     return QStringLiteral("a Miss or Hit on the own board before play");
                 if (mine->playing() && ships + hits != FleetCells)
                     return QStringLiteral("%1 Ship and %2 Hit cells in play").arg(ships).arg(hits);
                 if (mine->instructionsPanel()->isVisible() && (mine->playing() || ships))
                     return QStringLiteral("a cell changed under the instructions panel");
                 return {};
             }},
            {"ShipCells", [](const Storm &s, const Seen &) -> QString {
                 const OwnBoardWindow *mine = s.own();
                 if (!mine)
                     return {};
                 const int ships = countMarks(*mine)[int(Mark::Ship)];
                 if (!mine->playing() && mine->shipCount() != ships)
                     return QStringLiteral("ShipCells is %1 but %2 cells are Ship").arg(mine->shipCount()).arg(ships);
                 if (mine->playing() && mine->shipCount() != FleetCells)
                     return QStringLiteral("ShipCells is %1 in play").arg(mine->shipCount());
                 return {};
             }},
            {"JUGAR", [](const Storm &s, const Seen &) -> QString {
                 const OwnBoardWindow *mine = s.own();
                 if (!mine || mine->playing())
                     return {};
                 const int ships = countMarks(*mine)[int(Mark::Ship)];
                 if (mine->gameButton()->isEnabled() != (ships == FleetCells))
                     return QStringLiteral("\"JUGAR\" is %1 at %2 ship cells")
                         .arg(mine->gameButton()->isEnabled() ? "enabled" : "disabled")
                         .arg(ships);
                 return {};
             }},
            {"new game", [](const Storm &s, const Seen &seen) -> QString {
                 const OwnBoardWindow *mine = s.own();
                 if (mine && seen.newGame && (mine->playing() || mine->shipCount() || !mine->instructionsPanel()->isVisible()))
                     return QStringLiteral("the own board did not start afresh");
                 return {};
             }},
            {"enemy looks", [](const Storm &s, const Seen &) -> QString {
                 const EnemyBoardWindow *theirs = s.enemy();
                 if (!theirs)
                     return {};
                 const auto looks = countMarks(*theirs);
                 if (looks[int(Mark::Ship)])
                     return QStringLiteral("an enemy cell is neither Water, Miss, Hit nor Cleared");
                 if (!theirs->isEnabled() && looks[int(Mark::Water)] != 100)
                     return QStringLiteral("the disabled enemy board has marks");
                 return {};
             }},
            // The game on screen, written as it is kept and read back, is the same game.
            {"kept", [](const Storm &s, const Seen &) -> QString {
                 const Game &game = s.m_game->flow.game();
                 Game back;
                 const KeptGame::Refusal refusal = KeptGame::read(KeptGame::write(game), back);
                 if (refusal != KeptGame::Refusal::None)
                     return QStringLiteral("the kept game is refused: %1").arg(KeptGame::reasonText(refusal));
                 if (!(back == game))
                     return QStringLiteral("the kept game reads back as another game");
                 return {};
             }},
            {"enemy enabled", [](const Storm &s, const Seen &) -> QString {
                 const OwnBoardWindow *mine = s.own();
                 const EnemyBoardWindow *theirs = s.enemy();
                 if (mine && theirs && theirs->isEnabled() != mine->playing())
                     return QStringLiteral("the enemy board is %1 while the own board %2")
                         .arg(theirs->isEnabled() ? "enabled" : "disabled", mine->playing() ? "plays" : "places its fleet");
                 return {};
             }},
        };
        return table;
    }

    static std::array<int, MarkCount> countMarks(const BoardWindow &board)
    {
        std::array<int, MarkCount> marks{};
        for (int i = 0; i < 100; ++i)
            ++marks[int(board.grid()->mark(CellAddress::fromReadingOrder(i)))];
        return marks;
    }

    QString invariantsBroken(const std::optional<Before> &before, QString &check) const
    {
        const Seen seen{before, before && m_game->created.contains(WindowId::OwnBoard)};
        for (const auto &[name, broken] : invariants()) {
            const QString why = broken(*this, seen);
            if (!why.isEmpty()) {
                check = QString::fromLatin1(name);
                return QStringLiteral("%1: %2").arg(check, why);
            }
        }
        return {};
    }

    std::unique_ptr<GameRun> m_game;
    Responder m_responder;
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

// What a child process of this test ran and found. A crash (a segfault, a
// sanitizer's report) is a finding like a broken invariant: the events it
// had started are on disk.
struct ChildRun {
    bool crashed = false;
    Failure failure;
    QList<StormEvent> events; // every event started, in order
    QStringList lines;        // each event with what the responder did
    QList<int> counts;        // events, program runs, games, plays, ends, events in play
    explicit operator bool() const { return crashed || failure; }
    QString check() const { return crashed ? QStringLiteral("crash") : failure.check; }
    QString message() const { return crashed ? QStringLiteral("the program crashed") : failure.message; }
};

// The files a child writes in its folder.
namespace ChildFiles {
const QString replay = QStringLiteral("replay.events");
const QString started = QStringLiteral("started.events");
const QString trace = QStringLiteral("trace.txt");
const QString result = QStringLiteral("result.txt");
}

constexpr int ChildTimeoutMs = 120000;

// Runs `seed` (or, with no seed, the list in `events`) in a child process.
ChildRun runInChild(const QString &folder, std::optional<quint64> seed, int count, const QList<StormEvent> &events = {})
{
    const QDir dir(folder);
    for (const QString &name : {ChildFiles::replay, ChildFiles::started, ChildFiles::trace, ChildFiles::result})
        QFile::remove(dir.filePath(name));
    if (!seed) {
        QFile file(dir.filePath(ChildFiles::replay));
        if (file.open(QIODevice::WriteOnly)) {
            QDataStream out(&file);
            for (const StormEvent &e : events)
                out << e;
        }
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ONDAMAR_STORM_CHILD"), folder);
    if (seed)
        env.insert(QStringLiteral("ONDAMAR_STORM_CHILD_SEED"), QString::number(*seed));
    env.insert(QStringLiteral("ONDAMAR_STORM_CHILD_EVENTS"), QString::number(count));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-nocrashhandler"), QStringLiteral("child")});
    // A run that hangs (a loop waiting for an answer that never comes) fails like a crash.
    if (!child.waitForFinished(ChildTimeoutMs)) {
        child.kill();
        child.waitForFinished();
    }

    ChildRun run;
    QFile started(dir.filePath(ChildFiles::started));
    if (started.open(QIODevice::ReadOnly)) {
        QDataStream in(&started);
        while (!in.atEnd() && in.status() == QDataStream::Ok) {
            StormEvent e;
            in >> e;
            if (in.status() == QDataStream::Ok)
                run.events << e;
        }
    }
    QFile trace(dir.filePath(ChildFiles::trace));
    if (trace.open(QIODevice::ReadOnly | QIODevice::Text))
        run.lines = QString::fromUtf8(trace.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QFile result(dir.filePath(ChildFiles::result));
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || !result.open(QIODevice::ReadOnly | QIODevice::Text)) {
        run.crashed = true;
        run.failure.at = int(run.events.size()) - 1;
        return run;
    }
    const QStringList fields = QString::fromUtf8(result.readAll()).split(QLatin1Char('\n'));
    if (fields.size() >= 3 && !fields[0].isEmpty())
        run.failure = Failure{fields[2].toInt(), fields[0], fields[1]};
    for (int i = 3; i < fields.size(); ++i) {
        if (!fields[i].isEmpty())
            run.counts << fields[i].toInt();
    }
    return run;
}

// The child's side: runs what the parent asked and writes down every event
// before it runs, so that even a crash leaves the list behind.
void runAsChild(Storm &storm, const QString &folder)
{
    const QDir dir(folder);
    QFile startedFile(dir.filePath(ChildFiles::started));
    QFile traceFile(dir.filePath(ChildFiles::trace));
    if (!startedFile.open(QIODevice::WriteOnly) || !traceFile.open(QIODevice::WriteOnly | QIODevice::Text))
        qFatal("storm: cannot write in %s", qPrintable(folder));
    QDataStream startedOut(&startedFile);
    storm.started = [&](const StormEvent &e) {
        startedOut << e;
        startedFile.flush();
        traceFile.write(e.what.toUtf8());
        traceFile.flush();
    };
    storm.finished = [&](const QStringList &answers) {
        if (!answers.isEmpty())
            traceFile.write((QStringLiteral(" → ") + answers.join(QStringLiteral(", "))).toUtf8());
        traceFile.write("\n");
        traceFile.flush();
    };

    Failure failure;
    bool seedOk = false;
    const quint64 seed = qEnvironmentVariable("ONDAMAR_STORM_CHILD_SEED").toULongLong(&seedOk);
    if (seedOk) {
        QList<StormEvent> events;
        failure = storm.generateAndRun(seed, fromEnvironment("ONDAMAR_STORM_CHILD_EVENTS", 4000), events);
    } else {
        QList<StormEvent> events;
        QFile file(dir.filePath(ChildFiles::replay));
        if (file.open(QIODevice::ReadOnly)) {
            QDataStream in(&file);
            while (!in.atEnd()) {
                StormEvent e;
                in >> e;
                events << e;
            }
        }
        failure = storm.replay(events);
    }
    storm.stop();
    storm.started = nullptr;
    storm.finished = nullptr;

    QFile result(dir.filePath(ChildFiles::result));
    if (!result.open(QIODevice::WriteOnly | QIODevice::Text))
        qFatal("storm: cannot write its result");
    QStringList fields{failure.check, failure.message, QString::number(failure.at)};
    for (int n : {storm.eventsRun, storm.programRuns, storm.gamesStarted, storm.playsStarted, storm.programEnds,
                  storm.eventsInPlay})
        fields << QString::number(n);
    result.write(fields.join(QLatin1Char('\n')).toUtf8());
}

// Takes events away while the run still fails the same way: first large
// chunks, then single events.
QList<StormEvent> shrink(const QString &folder, QList<StormEvent> events, const QString &check, int budgetMs)
{
    QElapsedTimer clock;
    clock.start();
    auto stillFails = [&](QList<StormEvent> &candidate) {
        const ChildRun run = runInChild(folder, std::nullopt, 0, candidate);
        if (!run || run.check() != check)
            return false;
        candidate = candidate.mid(0, run.failure.at + 1);
        return true;
    };
    int parts = 2;
    while (events.size() > 1 && clock.elapsed() < budgetMs) {
        const int chunk = int((events.size() + parts - 1) / parts);
        bool removed = false;
        for (int start = 0; start < events.size() && clock.elapsed() < budgetMs; start += chunk) {
            QList<StormEvent> candidate = events.mid(0, start) + events.mid(start + chunk);
            if (stillFails(candidate)) {
                events = candidate;
                parts = qMax(parts - 1, 2);
                removed = true;
                break;
            }
        }
        if (!removed) {
            if (parts >= events.size())
                break;
            parts = int(qMin<qsizetype>(events.size(), parts * 2));
        }
    }
    return events;
}

} // namespace

class TestStorm : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;
    int seedsRun = 0;
    bool shrunk = false;
    std::array<int, 6> totals{}; // events, program runs, games, plays, ends, events in play

private Q_SLOTS:
    void initTestCase() { testlibHandler = qInstallMessageHandler(watchMessages); }

    // Only in a child process that the seeds below start.
    void child()
    {
        const QString childFolder = qEnvironmentVariable("ONDAMAR_STORM_CHILD");
        if (childFolder.isEmpty())
            QSKIP("runs only in the storm's own child processes");
        Storm storm;
        runAsChild(storm, childFolder);
    }

    void randomEvents_data()
    {
        QTest::addColumn<quint64>("seed");
        if (qEnvironmentVariableIsSet("ONDAMAR_STORM_CHILD"))
            return;
        const int first = fromEnvironment("ONDAMAR_STORM_SEED", 1);
        const int count = fromEnvironment("ONDAMAR_STORM_SEEDS", 6);
        for (int i = 0; i < count; ++i)
            QTest::addRow("seed %d", first + i) << quint64(first + i);
    }

    void randomEvents()
    {
        QFETCH(quint64, seed);
        QVERIFY(folder.isValid());
        const int count = fromEnvironment("ONDAMAR_STORM_EVENTS", 4000);
        const ChildRun run = runInChild(folder.path(), seed, count);
        ++seedsRun;
        for (int i = 0; i < run.counts.size() && i < int(totals.size()); ++i)
            totals[i] += run.counts[i];
        if (!run)
            return;

        std::fprintf(stderr, "storm: seed %llu failed after %d events: %s\n", static_cast<unsigned long long>(seed),
                     run.failure.at + 1, qPrintable(run.message()));
        // Shrinking takes many replays: only for the first failing seed.
        if (shrunk) {
            QFAIL(qPrintable(QStringLiteral("seed %1: %2 (not shrunk; ONDAMAR_STORM_SEED=%1 ONDAMAR_STORM_SEEDS=1 "
                                            "shrinks it)").arg(seed).arg(run.message())));
        }
        shrunk = true;
        const QList<StormEvent> events = shrink(folder.path(), run.events.mid(0, run.failure.at + 1), run.check(), 90000);
        const ChildRun last = runInChild(folder.path(), std::nullopt, 0, events);
        std::fprintf(stderr, "storm: shortest failing list found (%lld events; the seed alone replays the whole run "
                             "with ONDAMAR_STORM_SEED=%llu ONDAMAR_STORM_SEEDS=1):\n",
                     static_cast<long long>(events.size()), static_cast<unsigned long long>(seed));
        for (int i = 0; i < last.lines.size(); ++i)
            std::fprintf(stderr, "  %3d. %s\n", i + 1, qPrintable(last.lines[i]));
        std::fprintf(stderr, "  then: %s\n", qPrintable(last ? last.message() : QStringLiteral("(no longer fails)")));
        QFAIL(qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(run.message())));
    }

    // A storm that never reached play checked only half the program.
    void someEventsReachedPlay()
    {
        if (qEnvironmentVariableIsSet("ONDAMAR_STORM_CHILD"))
            return;
        QVERIFY2(totals[5] > 0, qPrintable(QStringLiteral("no event of %1 reached play after \"JUGAR\"; ask for more "
                                                          "(ONDAMAR_STORM_EVENTS)").arg(totals[0])));
    }

    void cleanupTestCase()
    {
        if (qEnvironmentVariableIsSet("ONDAMAR_STORM_CHILD"))
            return;
        std::printf("storm: %d events over %d seeds: %d program runs, %d games begun with \"¡JUGAR!\", "
                    "%d played after \"JUGAR\" (%d events in play), %d ends\n",
                    totals[0], seedsRun, totals[1], totals[2], totals[3], totals[5], totals[4]);
    }
};

QTEST_MAIN(TestStorm)
#include "test_storm.moc"
