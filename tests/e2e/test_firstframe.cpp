// SPDX-License-Identifier: GPL-3.0-or-later
// The frames before a window's face: the real ondamar under Xvfb, the root
// window painted a colour no window of the program shows, and the screen
// sampled every few milliseconds from the action that opens a window until
// all has held still. From the frame in which the window manager frames a
// window, its client area may show the window's background or its face,
// never what lay behind it; when the splash hands over, the country
// window's place shows the country window's face from the frame the splash
// is gone.
//
// Usage: test_firstframe PROGRAM [Qt Test options]
#include "desktop.h"
#include "e2erun.h"
#include "gameonscreen.h"
#include "xsession.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace GameOnScreen;

namespace {

// The root window's colour: no window of the program shows it.
const QColor Behind(255, 0, 255);

// A change of the screen, as sampled.
struct Frame {
    qint64 atMs;
    QImage image;
};

// An area of the screen sampled as fast as the server gives it, every
// change kept. The sampler has a connection of its own to the X server and
// hears each window mapped on the root window: the next sample is taken
// with the server held for it, before any program can paint what was just
// mapped, however fast the program is.
class Sampler
{
public:
    explicit Sampler(QRect area) : m_area(area), m_connection(xcb_connect(nullptr, nullptr))
    {
        m_clock.start();
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const quint32 events[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, events);
        xcb_flush(m_connection);
    }
    ~Sampler() { xcb_disconnect(m_connection); }
    Sampler(const Sampler &) = delete;
    Sampler &operator=(const Sampler &) = delete;

    QRect area() const { return m_area; }
    const QList<Frame> &frames() const { return m_frames; }
    QImage latest() const { return m_frames.isEmpty() ? QImage() : m_frames.last().image; }
    int samples() const { return m_samples; }
    // Samples taken as a window was mapped.
    int atMaps() const { return m_atMaps; }

    // Samples until `ready` holds for a frame and the area has then held
    // still for `stillMs`; false when the time is up first.
    bool sampleUntil(const std::function<bool(const QImage &)> &ready, int stillMs, int timeoutMs)
    {
        qint64 readySince = -1;
        while (m_clock.elapsed() < timeoutMs + m_started) {
            const bool changed = grab();
            if (readySince < 0 || changed)
                readySince = ready(latest()) ? m_clock.elapsed() : -1;
            if (readySince >= 0 && m_clock.elapsed() - readySince >= stillMs)
                return true;
            // A few milliseconds for the program and the server.
            QThread::msleep(2);
        }
        return false;
    }

    void restartClock() { m_started = m_clock.elapsed(); }

    // One sample; true when it differs from the one before.
    bool grab()
    {
        ++m_samples;
        bool mapped = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            mapped = mapped || (event->response_type & ~0x80) == XCB_MAP_NOTIFY;
            std::free(event);
        }
        if (mapped) {
            ++m_atMaps;
            xcb_grab_server(m_connection);
        }
        QImage image = rootImage();
        if (mapped) {
            xcb_ungrab_server(m_connection);
            xcb_flush(m_connection);
        }
        if (image.isNull() || (!m_frames.isEmpty() && m_frames.last().image == image))
            return false;
        m_frames.append({m_clock.elapsed(), std::move(image)});
        return true;
    }

private:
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
    qint64 m_started = 0;
    QList<Frame> m_frames;
    int m_samples = 0;
    int m_atMaps = 0;
};

// A window as it ended up: its client area and its title bar, in the
// sampled area's coordinates.
struct Placed {
    QString name;
    QRect client;
    QRect titleBar;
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
bool framed(const QImage &frame, const QImage &before, const Placed &window)
{
    const int changed = pixelsWhere(window.titleBar, [&](int x, int y) { return frame.pixel(x, y) != before.pixel(x, y); });
    return changed * 2 > window.titleBar.width() * window.titleBar.height();
}

// The client area's pixels that show what lay behind the window: as before
// the action and unlike the window's face at the end. A window may be put
// in place a few pixels off once framed: its edges are left out.
int behindPixels(const QImage &frame, const QImage &before, const QImage &after, const Placed &window, int edge)
{
    const QRect inner = window.client.adjusted(edge, edge, -edge, -edge);
    return pixelsWhere(inner, [&](int x, int y) {
        const QRgb p = frame.pixel(x, y);
        return p == before.pixel(x, y) && p != after.pixel(x, y);
    });
}

QString describeFrames(const Sampler &sampler)
{
    return QStringLiteral("%1 changes in %2 samples (%3 as windows were mapped) over %4 ms")
        .arg(sampler.frames().size()).arg(sampler.samples()).arg(sampler.atMaps())
        .arg(sampler.frames().isEmpty() ? 0 : sampler.frames().last().atMs - sampler.frames().first().atMs);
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

    void splashHandsOverWithoutAFlash();
    void boardsOpenOnTheirOwnBackground();
    void trackerOpensOnItsOwnBackground();
    void aboutBoxOpensOnItsOwnBackground();
    void messageBoxOpensOnItsOwnBackground();

    void cleanupTestCase();

private:
    int edge() const { return 6 * e2eScale(); }
    // Starts `tool` with `arguments` without waiting: the sampling starts with it.
    void startAction(const QStringList &arguments);
    QString finishAction();
    // The window with `title`, placed in `area`'s coordinates.
    QString place(const QString &title, const QRect &area, Placed *placed) const;
    // Opens windows with `action` and judges every sampled frame.
    QString expectOwnBackgrounds(const QStringList &action, const QStringList &titles, QRect area = {});
    // From the sampled frame `from` on.
    QString judge(const Sampler &sampler, const QImage &before, const QList<Placed> &windows, qsizetype from = 0) const;

    QString m_programPath;
    QProcess m_program;
    QProcess m_action;
    Desktop m_desktop;
    bool m_broken = false;
};

void FirstFrame::initTestCase()
{
    QProcess root;
    root.start(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), Behind.name()});
    QVERIFY2(root.waitForFinished(10000) && root.exitCode() == 0, "xsetroot could not paint the root window");
    QVERIFY(sameColour(m_desktop.screenshot().pixel(2, 2), Behind, 0));

    m_program.setProgram(m_programPath);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (e2eScale() != 1)
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(e2eScale()));
    const QString problem = startProgram(m_program, environment, m_desktop);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void FirstFrame::init()
{
    if (m_broken)
        QSKIP("an earlier step failed, so the run cannot go on");
}

void FirstFrame::cleanup()
{
    if (!QTest::currentTestFailed())
        return;
    m_broken = true;
    saveFailureScreen(m_desktop, QStringLiteral("firstframe"));
}

void FirstFrame::cleanupTestCase()
{
    if (m_action.state() != QProcess::NotRunning) {
        m_action.kill();
        m_action.waitForFinished(5000);
    }
    stderrOfEndedProgram(m_program);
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
    const QRect client = m_desktop.clientRect(*window);
    const QMargins frame = m_desktop.frameExtents(*window);
    if (frame.top() <= 0)
        return QStringLiteral("\"%1\" has no title bar").arg(title);
    // The middle half of the title bar, clear of its corners and buttons.
    const QRect titleBar(client.left() + client.width() / 4, client.top() - frame.top(), client.width() / 2, frame.top());
    *placed = {title, client.translated(-area.topLeft()) & QRect(QPoint(), area.size()),
               titleBar.translated(-area.topLeft()) & QRect(QPoint(), area.size())};
    return {};
}

QString FirstFrame::judge(const Sampler &sampler, const QImage &before, const QList<Placed> &windows, qsizetype from) const
{
    const QImage after = sampler.latest();
    for (const Placed &window : windows) {
        for (const Frame &frame : sampler.frames().mid(from)) {
            if (!framed(frame.image, before, window))
                continue;
            const int behind = behindPixels(frame.image, before, after, window, edge());
            // A few pixels may show the same in both by chance.
            if (behind * 200 > window.client.width() * window.client.height())
                return QStringLiteral("\"%1\" is framed while %2 pixels of its client area (%3) show what lay "
                                      "behind it, %4 ms into the sampling (%5)")
                    .arg(window.name).arg(behind).arg(where(window.client)).arg(frame.atMs - sampler.frames().first().atMs)
                    .arg(describeFrames(sampler));
        }
    }
    return {};
}

QString FirstFrame::expectOwnBackgrounds(const QStringList &action, const QStringList &titles, QRect area)
{
    if (area.isNull())
        area = QRect(QPoint(), e2eScreenSize());
    Sampler sampler(area);
    sampler.grab();
    const QImage before = sampler.latest();
    startAction(action);
    // Until the picture has changed and then held still for half a second.
    const bool settled =
        sampler.sampleUntil([&](const QImage &image) { return image != before; }, 500, 15000);
    if (const QString problem = finishAction(); !problem.isEmpty())
        return problem;
    if (!settled)
        return QStringLiteral("nothing changed on the screen, or it did not hold still: ") + describeFrames(sampler);
    QList<Placed> windows;
    for (const QString &title : titles) {
        Placed placed;
        if (const QString problem = place(title, area, &placed); !problem.isEmpty())
            return problem;
        windows.append(placed);
    }
    return judge(sampler, before, windows);
}

void FirstFrame::splashHandsOverWithoutAFlash()
{
    // The splash, centred as the program centres it, in the program's pixels.
    const int scale = e2eScale();
    QRect splash(QPoint(), scaled(SplashSize, 1));
    splash.moveCenter(QRect(QPoint(), e2eScreenSize() / scale).center());
    splash = QRect(splash.topLeft() * scale, splash.size() * scale);
    Sampler sampler(splash);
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
    sampler.restartClock();
    // ...until it has gone and the country window has held still.
    QVERIFY2(sampler.sampleUntil(gone, 500, 15000), qPrintable(QStringLiteral("the splash did not go: ") + describeFrames(sampler)));
    Placed country;
    CHECK(place(CountryTitle, splash, &country));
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
    CHECK(judge(sampler, before, {country}, next));
    // From the first frame without the splash, the country window's place
    // shows none of the splash's pixels. Where the window manager stacked
    // the country window over the splash (its title bar showed before the
    // splash went), the splash's going changes nothing there: the place
    // shows the country window's face as it ends up. (A window manager that
    // keeps the splash above lets the country window's background show for
    // a moment: the server paints it as the splash goes.)
    const QImage after = sampler.latest();
    const QRect inner = country.client.adjusted(edge(), edge(), -edge(), -edge());
    const int all = inner.width() * inner.height();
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
        // A face as it ends up: a list's shade may change by a few steps as the window takes the focus.
        const int own = pixelsWhere(inner, [&](int x, int y) { return sameColour(frame.image.pixel(x, y), after.pixel(x, y), 16); });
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
    CHECK(expectOwnBackgrounds({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"),
                                QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Down"),
                                QStringLiteral("Down"), QStringLiteral("Return")},
                               {AboutTitle}));
    m_desktop.keys({QStringLiteral("Escape")});
    const auto about = m_desktop.find(AboutTitle);
    QVERIFY2(!about || m_desktop.waitUntilGone(*about), "the About box stayed after Escape");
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

int main(int argc, char *argv[])
{
    XSession session(e2eScreenSize(), e2eWindowManager());
    return runEndToEnd<FirstFrame>(argc, argv, session, "first-frame", "an X server");
}

#include "test_firstframe.moc"
