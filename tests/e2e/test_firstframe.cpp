// SPDX-License-Identifier: GPL-3.0-or-later
// The frames before a window's face: the real ondamar under Xvfb, the root
// window painted a colour no window of the program shows, and the screen
// sampled every few milliseconds from the action that opens a window until
// all has held still. From the frame in which the window manager frames a
// window, its client area may show the window's background or its face,
// never what lay behind it; when the splash hands over, the country
// window's place shows the country window's face from the frame the splash
// is gone (unless the window manager kept the splash above it).
//
// The moments between a window's map and its first paint last a few
// milliseconds, or none on a fast machine: sampling alone would see them by
// chance. So the program is stopped (SIGSTOP) as soon as the window manager
// takes one of its windows in, and as the splash goes, and goes on only once
// the picture has held still: what the server shows meanwhile is all the
// program left it. The stop needs one wake-up, the program's paint the
// window manager's map, an expose and the paint itself, so on a loaded
// machine too the stop comes first; a window found painted already fails
// the check as unseen rather than passing.
//
// Usage: test_firstframe PROGRAM [Qt Test options]
#include "desktop.h"
#include "e2erun.h"
#include "gameonscreen.h"
#include "xsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <utility>

using namespace GameOnScreen;

namespace {

// The root window's colour: no window of the program shows it.
const QColor Behind(255, 0, 255);

// A change of the screen, as sampled.
struct Frame {
    qint64 atMs;
    QImage image;
};

// A window of the program taken in by the window manager, or (`gone`) a
// watched one unmapped.
struct Turn {
    XWindow window;
    bool gone = false;
};

// A turn seen with the program stopped: after the window manager had mapped
// the window, or after the window had gone. `frame` is the last frame
// sampled before the program went on.
struct Catch {
    Turn turn;
    qsizetype frame;
};

// Stops the program the moment the window manager takes in one of its
// windows (reparents it into its frame), which it does before it maps it,
// and the moment one of the `watched` windows is unmapped. A thread of its
// own, with a connection of its own to the X server, waits for nothing
// else: sampling the screen, which takes milliseconds, cannot hold it up
// while the program paints.
class TurnStopper
{
public:
    TurnStopper(qint64 pid, const QList<XWindow> &watched) : m_pid(pid), m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // Checked: once they return, no turn can go unheard.
        const auto listenTo = [&](xcb_window_t window, quint32 mask) {
            std::free(xcb_request_check(m_connection, xcb_change_window_attributes_checked(m_connection, window,
                                                                                          XCB_CW_EVENT_MASK, &mask)));
        };
        listenTo(m_root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
        for (const XWindow window : watched)
            listenTo(xcb_window_t(window), XCB_EVENT_MASK_STRUCTURE_NOTIFY);
        m_thread = std::thread([this] { listen(); });
    }
    ~TurnStopper()
    {
        m_quit = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_stopped)
            ::kill(pid_t(m_pid), SIGCONT);
        xcb_disconnect(m_connection);
    }
    TurnStopper(const TurnStopper &) = delete;
    TurnStopper &operator=(const TurnStopper &) = delete;

    // The turns since the last call; the program is stopped when there are any.
    QList<Turn> turns()
    {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_turns, {});
    }

    // Lets the program go on, unless a turn came since the last call of
    // turns(); true when it goes on.
    bool goOn()
    {
        const std::lock_guard lock(m_mutex);
        if (!m_turns.isEmpty())
            return false;
        if (m_stopped)
            ::kill(pid_t(m_pid), SIGCONT);
        m_stopped = false;
        return true;
    }

private:
    void listen()
    {
        // Ahead of every other program on a loaded machine where the system
        // allows it: the stop must come before the program's paint.
        sched_param realTime{};
        realTime.sched_priority = 1;
        if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &realTime) != 0)
            setpriority(PRIO_PROCESS, id_t(gettid()), -10);
        while (!m_quit && !xcb_connection_has_error(m_connection)) {
            pollfd server{xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&server, 1, 20);
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const int type = event->response_type & ~0x80;
                if (type == XCB_REPARENT_NOTIFY) {
                    const auto *reparent = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
                    if (reparent->parent != m_root)
                        stop({reparent->window, false});
                } else if (type == XCB_UNMAP_NOTIFY) {
                    // Heard on the watched window itself, not on the root.
                    const auto *unmap = reinterpret_cast<const xcb_unmap_notify_event_t *>(event);
                    if (unmap->event == unmap->window)
                        stop({unmap->window, true});
                }
                std::free(event);
            }
        }
    }

    void stop(const Turn &turn)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_stopped)
            ::kill(pid_t(m_pid), SIGSTOP);
        m_stopped = true;
        m_turns.append(turn);
    }

    const qint64 m_pid;
    xcb_connection_t *const m_connection;
    xcb_window_t m_root = 0;
    std::thread m_thread;
    std::atomic<bool> m_quit{false};
    std::mutex m_mutex;
    QList<Turn> m_turns;
    bool m_stopped = false;
};

// An area of the screen sampled as fast as the server gives it, every
// change kept. With a program to stop, each window of it that the window
// manager takes in is sampled with the program stopped until it is mapped
// and the picture has held still, and so is each watched window that goes;
// then the program goes on.
class Sampler
{
public:
    explicit Sampler(QRect area) : m_area(area), m_connection(xcb_connect(nullptr, nullptr))
    {
        m_clock.start();
        if (!xcb_connection_has_error(m_connection))
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~Sampler()
    {
        m_stopper.reset();
        xcb_disconnect(m_connection);
    }
    Sampler(const Sampler &) = delete;
    Sampler &operator=(const Sampler &) = delete;

    // The program whose windows are caught before their first paint, and
    // those of its windows that are caught as they go.
    void stopAtEachTurn(qint64 pid, const QList<XWindow> &watched = {})
    {
        m_stopper = std::make_unique<TurnStopper>(pid, watched);
    }

    QRect area() const { return m_area; }
    const QList<Frame> &frames() const { return m_frames; }
    const QList<Catch> &catches() const { return m_catches; }
    QImage latest() const { return m_frames.isEmpty() ? QImage() : m_frames.last().image; }
    int samples() const { return m_samples; }

    // Samples until `ready` holds for a frame and the area has then held
    // still for `stillMs`; false when the time is up first.
    bool sampleUntil(const std::function<bool(const QImage &)> &ready, int stillMs, int timeoutMs)
    {
        const qint64 started = m_clock.elapsed();
        qint64 readySince = -1;
        while (m_clock.elapsed() < started + timeoutMs) {
            const bool held = holdWhileStopped();
            const bool changed = sample();
            if (held || readySince < 0 || changed)
                readySince = ready(latest()) ? m_clock.elapsed() : -1;
            // Never while the program is stopped: it has not shown its all.
            if (readySince >= 0 && m_clock.elapsed() - readySince >= stillMs && !holdWhileStopped())
                return true;
            // A few milliseconds for the program and the server.
            QThread::msleep(2);
        }
        return false;
    }

    // One sample; true when it differs from the one before.
    bool sample()
    {
        ++m_samples;
        QImage image = rootImage();
        if (image.isNull() || (!m_frames.isEmpty() && m_frames.last().image == image))
            return false;
        m_frames.append({m_clock.elapsed(), std::move(image)});
        return true;
    }

    // Keeps the latest frame only: the ones before are judged already.
    void forgetAllButLatest()
    {
        if (!m_frames.isEmpty())
            m_frames.remove(0, m_frames.size() - 1);
        m_catches.clear();
    }

private:
    static constexpr int StillWhileStoppedMs = 300;
    static constexpr int NothingDrawnMs = 2000;
    static constexpr int LongestStopMs = 5000;

    // With the program stopped: samples until each window taken in is
    // mapped, or each watched one gone, and the picture has held still, then
    // lets the program go on. True when it was stopped.
    bool holdWhileStopped()
    {
        if (!m_stopper)
            return false;
        bool held = false;
        do {
            const QList<Turn> turns = m_stopper->turns();
            held = held || !turns.isEmpty();
            for (const Turn &turn : turns) {
                // Mapped (or gone), and what the window manager and the
                // server draw for it (its frame, its background, or what
                // was under it) on the screen and held still; a window
                // that changes nothing (under another, or with neither
                // frame nor background) is given a while.
                const qint64 started = m_clock.elapsed();
                const qsizetype framesBefore = m_frames.size();
                qint64 stillSince = started;
                bool mapped = false;
                while (m_clock.elapsed() - started < LongestStopMs) {
                    if (sample())
                        stillSince = m_clock.elapsed();
                    mapped = mapped || turn.gone || viewable(xcb_window_t(turn.window));
                    const bool drawn = m_frames.size() > framesBefore;
                    const qint64 now = m_clock.elapsed();
                    if (mapped && (drawn ? now - stillSince >= StillWhileStoppedMs : now - started >= NothingDrawnMs))
                        break;
                    QThread::msleep(2);
                }
                if (mapped)
                    m_catches.append({turn, m_frames.size() - 1});
            }
        } while (!m_stopper->goOn());
        return held;
    }

    // Mapped with all its ancestors; false too once it is gone.
    bool viewable(xcb_window_t window) const
    {
        const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr),
            &std::free);
        return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    QImage rootImage() const
    {
        const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(m_connection,
                                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, qint16(m_area.x()),
                                              qint16(m_area.y()), quint16(m_area.width()), quint16(m_area.height()),
                                              ~0u),
                                nullptr),
            &std::free);
        // The servers of the tests keep 24-bit colour in 32-bit pixels, as QImage's RGB32.
        if (!reply || reply->depth != 24
            || xcb_get_image_data_length(reply.get()) != m_area.width() * m_area.height() * 4)
            return {};
        return QImage(xcb_get_image_data(reply.get()), m_area.width(), m_area.height(), QImage::Format_RGB32).copy();
    }

    QRect m_area;
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    QElapsedTimer m_clock;
    QList<Frame> m_frames;
    QList<Catch> m_catches;
    std::unique_ptr<TurnStopper> m_stopper;
    int m_samples = 0;
};

// A window as it ended up: its client area and its title bar (none for
// the splash), in the sampled area's coordinates.
struct Placed {
    QString name;
    XWindow id = 0;
    QRect client;
    QRect titleBar;
    // The whole window, its frame included.
    QRect outline;
    // It may stay under another window until it has painted (the country
    // window under a splash that a window manager keeps above).
    bool mayStayHidden = false;
};

int pixelsWhere(const QRect &rect, const std::function<bool(int, int)> &test)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += test(x, y);
    return count;
}

// Framed in `frame`: most of the title bar differs from what lay behind it.
// A window without a title bar counts as framed.
bool framed(const QImage &frame, const QImage &before, const Placed &window)
{
    if (window.titleBar.isEmpty())
        return true;
    const int changed = pixelsWhere(window.titleBar, [&](int x, int y) { return frame.pixel(x, y) != before.pixel(x, y); });
    return changed * 2 > window.titleBar.width() * window.titleBar.height();
}

// The colour of most pixels in `rect`, and how many show it.
std::pair<QRgb, int> mostPixels(const QImage &image, const QRect &rect)
{
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    std::pair<QRgb, int> most{0, 0};
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most.second)
            most = {it.key(), it.value()};
    }
    return most;
}

// The colour of `image` over `area` on average.
QColor averageColour(const QImage &image, const QRect &area)
{
    double red = 0, green = 0, blue = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            red += qRed(c);
            green += qGreen(c);
            blue += qBlue(c);
        }
    }
    const double n = std::max(1.0, double(area.width()) * area.height());
    return QColor(int(red / n + 0.5), int(green / n + 0.5), int(blue / n + 0.5));
}

// How far a window's own colour before its first paint may lie from its
// face's average: the program's choice of it is within a few levels, the
// face drawn at another scale may differ a little more.
constexpr int OwnColourTolerance = 24;

QString describeFrames(const Sampler &sampler)
{
    return QStringLiteral("%1 changes in %2 samples over %3 ms, %4 windows caught before their first paint")
        .arg(sampler.frames().size()).arg(sampler.samples())
        .arg(sampler.frames().isEmpty() ? 0 : sampler.frames().last().atMs - sampler.frames().first().atMs)
        .arg(sampler.catches().size());
}

// Judges one window over the sampled frames from `from` on: `before` is
// what lay in its place, `after` its face. Empty, or what is wrong, with
// the frame that shows it in `shown`.
//
// Seen with the program stopped after the window's map, its client area
// shows one colour, its own, unless that is all that lay behind it; its own
// is its face's colour on average, not a grey of the palette's. In
// every frame in which it is framed, its client area does not show what
// lay behind it: pixels as before, unlike its face and unlike its own
// background (which may by chance be the colour of what lay behind). A
// window may be put in place a few pixels off once framed: its edges are
// left out. A window of `going` (on the screen before, gone after) may stay
// above it for a few frames: where it still shows its title bar, its
// outline hides the judged window, as it should.
QString judgeWindow(const Sampler &sampler, const QImage &before, const QImage &after, const Placed &window,
                    qsizetype from, int edge, QImage *shown, const QList<Placed> &going = {})
{
    const QRect inner = window.client.adjusted(edge, edge, -edge, -edge);
    const int all = inner.width() * inner.height();
    if (all <= 0)
        return QStringLiteral("\"%1\" has no client area on the sampled screen").arg(window.name);
    const auto atMs = [&](const Frame &frame) { return frame.atMs - sampler.frames().first().atMs; };
    std::optional<QRgb> own;
    bool caught = false;
    bool paintedFirst = false;
    qsizetype firstCaught = -1;
    for (const Catch &c : sampler.catches()) {
        if (c.frame < from || c.turn.gone || (window.id && c.turn.window != window.id))
            continue;
        const Frame &stopped = sampler.frames().at(c.frame);
        if (!framed(stopped.image, before, window)) {
            *shown = stopped.image;
            continue; // under another window
        }
        const auto [colour, count] = mostPixels(stopped.image, inner);
        if (count * 100 >= all * 99) {
            const int sameBehind = pixelsWhere(inner, [&](int x, int y) { return before.pixel(x, y) == colour; });
            if (sameBehind * 100 >= all * 99) {
                *shown = stopped.image;
                return QStringLiteral("\"%1\" is on the screen before its first paint with its client area (%2) all "
                                      "%3, the colour of what lay behind it, %4 ms into the sampling (%5)")
                    .arg(window.name, where(window.client), QColor(colour).name())
                    .arg(atMs(stopped)).arg(describeFrames(sampler));
            }
            own = colour;
            const QColor face = averageColour(after, inner);
            if (!sameColour(colour, face, OwnColourTolerance)) {
                *shown = stopped.image;
                return QStringLiteral("\"%1\" is on the screen before its first paint all %2, far from its face's "
                                      "colour %3 on average, %4 ms into the sampling (%5)")
                    .arg(window.name, QColor(colour).name(), face.name())
                    .arg(atMs(stopped)).arg(describeFrames(sampler));
            }
        } else {
            const int face = pixelsWhere(inner, [&](int x, int y) {
                return sameColour(stopped.image.pixel(x, y), QColor(after.pixel(x, y)), 16);
            });
            if (face * 100 >= all * 97) {
                *shown = stopped.image;
                paintedFirst = true;
                continue;
            }
        }
        caught = true;
        if (firstCaught < 0)
            firstCaught = c.frame;
    }
    // Seen under another window only, it may yet never show before its face.
    if (!caught && (paintedFirst || !window.mayStayHidden))
        return QStringLiteral("\"%1\" was not seen between its map and its first paint: %2 (%3)")
            .arg(window.name,
                 paintedFirst ? QStringLiteral("it had painted before the program was stopped")
                              : QStringLiteral("it was not on the screen while the program was stopped"),
                 describeFrames(sampler));
    // A window without a title bar shows from its map on, which only the stop tells.
    const qsizetype first = window.titleBar.isEmpty() ? std::max(from, firstCaught) : from;
    for (const Frame &frame : sampler.frames().mid(first)) {
        if (!framed(frame.image, before, window))
            continue;
        QList<QRect> hiding;
        for (const Placed &other : going) {
            if (!framed(frame.image, before, other))
                hiding << other.outline;
        }
        const int behind = pixelsWhere(inner, [&](int x, int y) {
            if (std::any_of(hiding.cbegin(), hiding.cend(), [&](const QRect &r) { return r.contains(x, y); }))
                return false;
            const QRgb p = frame.image.pixel(x, y);
            return p == before.pixel(x, y) && p != after.pixel(x, y) && (!own || p != *own);
        });
        // A few pixels may show the same in both by chance.
        if (behind * 200 > all) {
            *shown = frame.image;
            return QStringLiteral("\"%1\" is framed while %2 pixels of its client area (%3) show what lay "
                                  "behind it, %4 ms into the sampling (%5)")
                .arg(window.name).arg(behind).arg(where(window.client)).arg(atMs(frame))
                .arg(describeFrames(sampler));
        }
    }
    return {};
}

} // namespace

class FirstFrame : public QObject
{
    Q_OBJECT
public:
    explicit FirstFrame(QString program) : m_programPath(std::move(program)) {}

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void splashOpensOnItsOwnBackground();
    void splashHandsOverWithoutAFlash();
    void boardsOpenOnTheirOwnBackground();
    void trackerOpensOnItsOwnBackground();
    void aboutBoxOpensOnItsOwnBackground();
    void messageBoxOpensOnItsOwnBackground();
    void aNewGameKeepsTheBoardsOnTheScreen();

    void cleanupTestCase();

private:
    int edge() const { return 6 * e2eScale(); }
    // The splash, centred as the program centres it, in the screen's pixels.
    static QRect splashArea();
    // Starts `tool` with `arguments` without waiting: the sampling starts with it.
    void startAction(const QStringList &arguments);
    QString finishAction();
    // The window with `title`, placed in `area`'s coordinates.
    QString place(const QString &title, const QRect &area, Placed *placed) const;
    // False when the window has no title bar.
    bool place(XWindow window, const QString &title, const QRect &area, Placed *placed) const;
    // Opens windows with `action` and judges every sampled frame.
    QString expectOwnBackgrounds(const QStringList &action, const QStringList &titles);

    QString m_programPath;
    QProcess m_program;
    QProcess m_action;
    Desktop m_desktop;
    bool m_broken = false;
    // The sampled frame that a failed step judged last, and what lay
    // behind the window it judged.
    QImage m_shown;
    QImage m_before;
    // The splash's own window, once it has come.
    XWindow m_splash = 0;
};

void FirstFrame::initTestCase()
{
    QProcess root;
    root.start(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), Behind.name()});
    QVERIFY2(root.waitForFinished(10000) && root.exitCode() == 0, "xsetroot could not paint the root window");
    QVERIFY(sameColour(m_desktop.screenshot().pixel(2, 2), Behind, 0));
}

void FirstFrame::init()
{
    if (m_broken)
        QSKIP("an earlier step failed, so the run cannot go on");
    m_shown = {};
    m_before = {};
}

void FirstFrame::cleanup()
{
    if (!QTest::currentTestFailed())
        return;
    m_broken = true;
    saveFailureScreen(m_desktop, QStringLiteral("firstframe"), &m_program);
    // The sampled frames behind the failure, where one was judged.
    const QString name = QStringLiteral("firstframe-%1-%2.png").arg(QString::fromLatin1(QTest::currentTestFunction()));
    const struct {
        const QImage &image;
        const char *file, *what;
    } saved[] = {{m_shown, "frame", "the sampled frame judged last"}, {m_before, "before", "what lay behind it"}};
    for (const auto &one : saved) {
        const QString path = QDir::current().filePath(name.arg(QLatin1String(one.file)));
        if (!one.image.isNull() && one.image.save(path))
            qInfo("%s: %s", one.what, qPrintable(path));
    }
}

void FirstFrame::cleanupTestCase()
{
    if (m_action.state() != QProcess::NotRunning) {
        m_action.kill();
        m_action.waitForFinished(5000);
    }
    stderrOfEndedProgram(m_program);
}

QRect FirstFrame::splashArea()
{
    const int scale = e2eScale();
    QRect splash(QPoint(), scaled(SplashSize, 1));
    splash.moveCenter(QRect(QPoint(), e2eScreenSize() / scale).center());
    return {splash.topLeft() * scale, splash.size() * scale};
}

void FirstFrame::startAction(const QStringList &arguments)
{
    m_action.start(QStringLiteral("xdotool"), arguments);
}

QString FirstFrame::finishAction()
{
    if (!m_action.waitForFinished(10000) || m_action.exitCode() != 0)
        return QStringLiteral("xdotool %1 did not run").arg(m_action.arguments().join(u' '));
    return {};
}

QString FirstFrame::place(const QString &title, const QRect &area, Placed *placed) const
{
    const auto window = m_desktop.waitFor(title, 5000);
    if (!window)
        return QStringLiteral("no window \"%1\"").arg(title);
    if (!place(*window, title, area, placed))
        return QStringLiteral("\"%1\" has no title bar").arg(title);
    return {};
}

bool FirstFrame::place(XWindow window, const QString &title, const QRect &area, Placed *placed) const
{
    const QRect client = m_desktop.clientRect(window);
    const QMargins frame = m_desktop.frameExtents(window);
    if (frame.top() <= 0)
        return false;
    // The middle half of the title bar, clear of its corners and buttons.
    const QRect titleBar(client.left() + client.width() / 4, client.top() - frame.top(), client.width() / 2, frame.top());
    const QRect onArea(QPoint(), area.size());
    *placed = {title, window, client.translated(-area.topLeft()) & onArea,
               titleBar.translated(-area.topLeft()) & onArea, client.marginsAdded(frame).translated(-area.topLeft()) & onArea};
    return true;
}

QString FirstFrame::expectOwnBackgrounds(const QStringList &action, const QStringList &titles)
{
    const QRect area(QPoint(), e2eScreenSize());
    Sampler sampler(area);
    sampler.stopAtEachTurn(m_program.processId());
    sampler.sample();
    const QImage before = sampler.latest();
    QList<Placed> shownBefore;
    for (const XWindow window : m_desktop.windows()) {
        if (Placed placed; place(window, m_desktop.title(window), area, &placed))
            shownBefore << placed;
    }
    startAction(action);
    // Until every window has been taken in (on a loaded machine the window
    // manager may take a while over the next one), and the picture has then
    // held still for half a second.
    const bool settled = sampler.sampleUntil(
        [&](const QImage &image) { return image != before && sampler.catches().size() >= titles.size(); }, 500, 15000);
    if (const QString problem = finishAction(); !problem.isEmpty())
        return problem;
    if (!settled)
        return QStringLiteral("nothing changed on the screen, or it did not hold still: ") + describeFrames(sampler);
    // The windows that went with the action (the country window for the boards).
    QList<Placed> going;
    const QList<XWindow> shownAfter = m_desktop.windows();
    for (const Placed &placed : std::as_const(shownBefore)) {
        if (!shownAfter.contains(placed.id))
            going << placed;
    }
    // Every window judged, each with its own words.
    QStringList problems;
    for (const QString &title : titles) {
        Placed placed;
        QString problem = place(title, area, &placed);
        m_before = before;
        if (problem.isEmpty())
            problem = judgeWindow(sampler, before, sampler.latest(), placed, 0, edge(), &m_shown, going);
        if (!problem.isEmpty())
            problems << problem;
    }
    return problems.join(QStringLiteral("; "));
}

void FirstFrame::splashOpensOnItsOwnBackground()
{
    // From the program's start, over the root window's colour alone.
    Sampler sampler(splashArea());
    sampler.sample();
    const QImage before = sampler.latest();
    QVERIFY(!before.isNull());
    m_program.setProgram(m_programPath);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (e2eScale() != 1)
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(e2eScale()));
    const QString problem = startProgram(m_program, environment, m_desktop);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    sampler.stopAtEachTurn(m_program.processId());
    // Until the splash has been caught and then painted.
    const auto painted = [&](const QImage &image) {
        return !sampler.catches().isEmpty() && image != sampler.frames().at(sampler.catches().first().frame).image;
    };
    QVERIFY2(sampler.sampleUntil(painted, 0, 20000),
             qPrintable(QStringLiteral("the splash did not come: ") + describeFrames(sampler)));
    m_splash = sampler.catches().first().turn.window;
    const Placed splash{QStringLiteral("the splash"), m_splash, QRect(QPoint(), sampler.area().size()), QRect(), QRect()};
    m_before = before;
    CHECK(judgeWindow(sampler, before, sampler.latest(), splash, 0, edge(), &m_shown));
}

void FirstFrame::splashHandsOverWithoutAFlash()
{
    const int scale = e2eScale();
    Sampler sampler(splashArea());
    // The program stopped as the country window comes and as the splash goes.
    sampler.stopAtEachTurn(m_program.processId(), {m_splash});
    // Its corners: the root window's colour once it has gone.
    const auto gone = [&](const QImage &image) {
        const int w = image.width() - 1, h = image.height() - 1;
        for (const QPoint at : {QPoint(2, 2), QPoint(w - 2, 2), QPoint(2, h - 2), QPoint(w - 2, h - 2)}) {
            if (!sameColour(image.pixel(at), Behind, 0))
                return false;
        }
        return true;
    };
    // From the splash's last picture, with the bars crossed and stopped...
    const QPoint crossing = scaled(QPoint(700, 3500), scale);
    QVERIFY2(sampler.sampleUntil([&](const QImage &image) { return sameColour(image.pixel(crossing), QColor(0, 0, 192), 0); },
                                 0, 15000),
             "the splash's bars did not cross");
    sampler.forgetAllButLatest();
    // ...until it has gone and the country window has held still.
    QVERIFY2(sampler.sampleUntil(gone, 500, 15000), qPrintable(QStringLiteral("the splash did not go: ") + describeFrames(sampler)));
    Placed country;
    CHECK(place(CountryTitle, sampler.area(), &country));
    // A window manager may keep the splash above it until the splash goes.
    country.mayStayHidden = true;
    // The splash's last picture before the country window came: its bars at
    // their end, and still blank where the country window's title bar comes.
    const QPoint barEnd = scaled(QPoint(700, 4400), scale);
    QImage before;
    qsizetype next = 0;
    for (; next < sampler.frames().size(); ++next) {
        const QImage &image = sampler.frames().at(next).image;
        const bool last = !gone(image) && sameColour(image.pixel(barEnd), QColor(0, 0, 255), 0)
                          && (before.isNull() || before.copy(country.titleBar) == image.copy(country.titleBar));
        if (last)
            before = image;
        else if (!before.isNull())
            break;
    }
    QVERIFY2(!before.isNull(), "no frame shows the splash's last picture");
    const QList<Frame> handOver = sampler.frames().mid(next);
    const QImage after = sampler.latest();
    m_before = before;
    CHECK(judgeWindow(sampler, before, after, country, next, edge(), &m_shown));
    const QRect inner = country.client.adjusted(edge(), edge(), -edge(), -edge());
    const int all = inner.width() * inner.height();
    // A face as it ends up: a list's shade may change by a few steps as the window takes the focus.
    const auto face = [&](const QImage &image) {
        return pixelsWhere(inner, [&](int x, int y) { return sameColour(image.pixel(x, y), after.pixel(x, y), 16); });
    };
    // The splash goes only once the country window has painted: seen on the
    // screen as it came (not under the splash), its place shows its face as
    // the splash goes, with the program stopped there.
    std::optional<Catch> countryCame, splashWent;
    for (const Catch &c : sampler.catches()) {
        if (c.turn.window == country.id && !c.turn.gone && !countryCame)
            countryCame = c;
        if (c.turn.window == m_splash && c.turn.gone)
            splashWent = c;
    }
    QVERIFY2(splashWent, qPrintable(QStringLiteral("the splash's going was not seen: ") + describeFrames(sampler)));
    if (countryCame && framed(sampler.frames().at(countryCame->frame).image, before, country)) {
        const Frame &went = sampler.frames().at(splashWent->frame);
        m_shown = went.image;
        QVERIFY2(face(went.image) * 100 >= all * 95,
                 qPrintable(QStringLiteral("the splash went before the country window had painted: only %1 of %2 "
                                           "pixels of its place show its face (%3)")
                                .arg(face(went.image)).arg(all).arg(describeFrames(sampler))));
    }
    // From the first frame without the splash, the country window's place
    // shows none of the splash's pixels. Where the window manager stacked
    // the country window over the splash (its title bar showed before the
    // splash went), the splash's going changes nothing there: the place
    // shows the country window's face as it ends up. (A window manager that
    // keeps the splash above lets the country window's background show for
    // a moment: the server paints it as the splash goes.)
    bool over = false;
    for (const Frame &frame : handOver) {
        const qint64 atMs = frame.atMs - handOver.first().atMs;
        if (!gone(frame.image)) {
            over = over || framed(frame.image, before, country);
            continue;
        }
        const int splashLeft = pixelsWhere(inner, [&](int x, int y) {
            const QRgb p = frame.image.pixel(x, y);
            return p == before.pixel(x, y) && p != after.pixel(x, y);
        });
        QVERIFY2(splashLeft * 200 <= all,
                 qPrintable(QStringLiteral("with the splash gone, %1 of %2 pixels of the country window's place show "
                                           "the splash, %3 ms into the hand-over (%4)")
                                .arg(splashLeft).arg(all).arg(atMs).arg(describeFrames(sampler))));
        if (!over)
            continue;
        const int own = face(frame.image);
        QVERIFY2(own * 100 >= all * 95,
                 qPrintable(QStringLiteral("with the splash gone, only %1 of %2 pixels of the country window's place "
                                           "show its face, %3 ms into the hand-over (%4)")
                                .arg(own).arg(all).arg(atMs).arg(describeFrames(sampler))));
    }
}

void FirstFrame::boardsOpenOnTheirOwnBackground()
{
    const auto country = m_desktop.waitFor(CountryTitle);
    QVERIFY(country);
    QVERIFY2(m_desktop.waitUntilActive(*country), "the country window does not have the focus");
    // The focus starts on "¡JUGAR!".
    CHECK(expectOwnBackgrounds({QStringLiteral("key"), QStringLiteral("space")}, {OwnTitle, EnemyTitle}));
}

void FirstFrame::trackerOpensOnItsOwnBackground()
{
    const auto own = m_desktop.find(OwnTitle);
    QVERIFY(own);
    const BoardOnScreen board(*own, m_desktop.clientRect(*own), e2eScale());
    const QPoint flota = board.firstMenuEntry();
    CHECK(expectOwnBackgrounds({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(flota.x()),
                                QString::number(flota.y()), QStringLiteral("click"), QStringLiteral("1")},
                               {TrackerTitle}));
}

void FirstFrame::aboutBoxOpensOnItsOwnBackground()
{
    // "Ayuda" → "Acerca de Ondamar" from the keyboard on the own board.
    const auto own = m_desktop.find(OwnTitle);
    QVERIFY(own);
    m_desktop.activate(*own);
    const QString problem = expectOwnBackgrounds({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"),
                                                  QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Down"),
                                                  QStringLiteral("Down"), QStringLiteral("Return")},
                                                 {AboutTitle});
    // Closed whatever the verdict: the next step needs the own board.
    m_desktop.keys({QStringLiteral("Escape")});
    const auto about = m_desktop.find(AboutTitle);
    QVERIFY2(!about || m_desktop.waitUntilGone(*about), "the About box stayed after Escape");
    CHECK(problem);
}

void FirstFrame::messageBoxOpensOnItsOwnBackground()
{
    // Closing the own board asks first.
    const auto own = m_desktop.find(OwnTitle);
    QVERIFY(own);
    m_desktop.activate(*own);
    CHECK(expectOwnBackgrounds({QStringLiteral("key"), QStringLiteral("alt+F4")}, {MessageTitle}));
    const auto box = m_desktop.find(MessageTitle);
    QVERIFY(box);
    m_desktop.keys({QStringLiteral("Escape")}); // "No": the game goes on
    QVERIFY2(m_desktop.waitUntilGone(*box), "the question stayed after Escape");
}

// A new game shows itself on the boards where they stand: in no frame does
// either board's place show what lay behind it, or one flat colour.
void FirstFrame::aNewGameKeepsTheBoardsOnTheScreen()
{
    const auto ownWindow = m_desktop.find(OwnTitle), enemyWindow = m_desktop.find(EnemyTitle);
    QVERIFY(ownWindow && enemyWindow);
    const BoardOnScreen own(*ownWindow, m_desktop.clientRect(*ownWindow), e2eScale());
    const BoardOnScreen enemy(*enemyWindow, m_desktop.clientRect(*enemyWindow), e2eScale());
    // A game with marks, in play: then "VOLVER A JUGAR" opens the country window.
    m_desktop.activate(*ownWindow);
    m_desktop.click(own.continueButton().center());
    for (const auto &[row, columns] : std::initializer_list<std::pair<int, int>>{{0, 5}, {2, 4}, {4, 3}, {6, 3}, {8, 2}}) {
        for (int column = 1; column <= columns; ++column)
            m_desktop.click(own.cellCentre(row, column));
    }
    m_desktop.click(own.gameButton().center());
    QVERIFY2(Desktop::waitUntil([&] { return darkPixels(m_desktop.screenshot(), enemy.gameButton()) > 20; }, 10000),
             "play did not start");
    m_desktop.activate(*enemyWindow);
    m_desktop.click(enemy.gameButton().center());
    const auto country = m_desktop.waitFor(CountryTitle, 5000);
    QVERIFY2(country && m_desktop.waitUntilActive(*country), "\"VOLVER A JUGAR\" did not show the country window");
    m_desktop.keys({QStringLiteral("Return")});
    const auto question = m_desktop.waitFor(MessageTitle, 5000);
    QVERIFY2(question && m_desktop.waitUntilActive(*question), "\"¡JUGAR!\" over the game did not ask first");

    const QRect area(QPoint(), e2eScreenSize());
    Sampler sampler(area);
    sampler.sample();
    const QImage before = sampler.latest();
    startAction({QStringLiteral("key"), QStringLiteral("Tab"), QStringLiteral("space")}); // "Sí"
    const bool settled = sampler.sampleUntil([&](const QImage &image) { return image != before; }, 500, 15000);
    CHECK(finishAction());
    QVERIFY2(settled, qPrintable(QStringLiteral("nothing changed on the screen, or it did not hold still: ")
                                 + describeFrames(sampler)));
    QVERIFY2(!m_desktop.find(CountryTitle), "the country window stayed after \"Sí\"");
    for (const Frame &frame : sampler.frames()) {
        for (const BoardOnScreen *board : {&own, &enemy}) {
            const QRect inner = board->clientArea().adjusted(edge(), edge(), -edge(), -edge());
            const int all = inner.width() * inner.height();
            const int behind = pixelsWhere(inner, [&](int x, int y) { return QColor(frame.image.pixel(x, y)) == Behind; });
            const auto [colour, count] = mostPixels(frame.image, inner);
            if (behind * 200 > all || count * 100 >= all * 99) {
                m_shown = frame.image;
                m_before = before;
                QFAIL(qPrintable(QStringLiteral("a board's place shows %1 in a frame of the new game (%2)")
                                     .arg(behind * 200 > all ? QStringLiteral("what lay behind it")
                                                             : QStringLiteral("one flat colour, ") + QColor(colour).name(),
                                          describeFrames(sampler))));
            }
        }
    }
}

int main(int argc, char *argv[])
{
    XSession session(e2eScreenSize(), e2eWindowManager());
    return runEndToEnd<FirstFrame>(argc, argv, session, "first-frame", "an X server");
}

#include "test_firstframe.moc"
