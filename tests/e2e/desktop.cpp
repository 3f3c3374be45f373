// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int ToolTimeoutMs = 10000;

// xcb hands out replies allocated with malloc that the caller must free; this pointer frees them
// with std::free, and a null reply from a failed request stays null.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T *r)
{
    return Reply<T>(r, &std::free);
}

} // namespace

// The X server asked in process, on a connection of the desktop's own.
class Desktop::Server
{
public:
    // With no display name xcb reads DISPLAY; on a failed connection the root stays 0 and the
    // connection is still kept, as xcb must disconnect it either way.
    Server() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            qWarning("the X harness cannot connect to the display \"%s\"", qgetenv("DISPLAY").constData());
        else
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~Server() { xcb_disconnect(m_connection); }
    // The destructor disconnects, so a copy would disconnect the same connection twice.
    Server(const Server &) = delete;
    Server &operator=(const Server &) = delete;

    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    // Names are cached, a failed lookup as XCB_ATOM_NONE too, so each name costs one round trip;
    // only_if_exists is 0, so an unknown name is created on the server.
    xcb_atom_t atom(const char *name)
    {
        const auto known = m_atoms.find(name);
        if (known != m_atoms.end())
            return known->second;
        const auto r = reply(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr));
        const xcb_atom_t value = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        m_atoms.emplace(name, value);
        return value;
    }

    QByteArray atomName(xcb_atom_t atom) const
    {
        const auto r = reply(xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr));
        return r ? QByteArray(xcb_get_atom_name_name(r.get()), xcb_get_atom_name_name_length(r.get())) : QByteArray();
    }

    // A property's value as bytes (format 8) or 32-bit values; empty when there is none.
    QByteArray bytes(xcb_window_t window, const char *property, xcb_atom_t *type = nullptr)
    {
        // Reads up to 1 << 16 four-byte units from offset 0 in any type; format 0 means the window
        // has no such property, and `type` is then left as it was.
        const auto r = reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
            nullptr));
        if (!r || r->format == 0)
            return {};
        if (type)
            *type = r->type;
        return QByteArray(static_cast<const char *>(xcb_get_property_value(r.get())), xcb_get_property_value_length(r.get()));
    }

    QList<quint32> cardinals(xcb_window_t window, const char *property)
    {
        const QByteArray value = bytes(window, property);
        QList<quint32> values;
        // Bytes past the last whole four are dropped; values keep the host's byte order, in which
        // xcb delivers 32-bit properties.
        for (qsizetype i = 0; i + 4 <= value.size(); i += 4) {
            quint32 v;
            std::memcpy(&v, value.constData() + i, 4);
            values << v;
        }
        return values;
    }

    // A message to the window manager about `window`, as a pager sends it.
    void tellWindowManager(xcb_window_t window, const char *type, std::initializer_list<quint32> data)
    {
        // Sent to the root with the substructure masks, as EWMH asks of client messages for the
        // window manager, and flushed at once since no reply comes; unused data words stay 0.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom(type);
        std::copy(data.begin(), data.end(), event.data.data32);
        xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    std::map<std::string, xcb_atom_t> m_atoms;
};

Desktop::Desktop() = default;
Desktop::~Desktop() = default;

// The connection opens on first use, not at construction, and is held in a shared pointer.
Desktop::Server &Desktop::server() const
{
    if (!m_server)
        m_server = std::make_shared<Server>();
    return *m_server;
}

// Waits up to ToolTimeoutMs; a tool that cannot start or does not finish is warned about, killed,
// given 1 s to end, and yields an empty string. Only standard output comes back; the exit code is
// not looked at.
QString Desktop::run(const QString &tool, const QStringList &arguments) const
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(ToolTimeoutMs)) {
        qWarning("%s %s: %s", qPrintable(tool), qPrintable(arguments.join(u' ')),
                 qPrintable(process.error() == QProcess::FailedToStart
                                ? QStringLiteral("not installed (tools/install-deps installs it)")
                                : QStringLiteral("no answer")));
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Every viewable window of the watched process, wherever the window manager
// has put it: the tree from the root down, each window's _NET_WM_PID.
QList<XWindow> Desktop::windows() const
{
    // The tree is walked breadth first: all requests of a level are sent before any reply is read,
    // so a level costs one round trip rather than one per window. A window is kept when its
    // _NET_WM_PID is one 32-bit value equal to m_pid and it is viewable; every child is descended
    // into, kept or not.
    Server &x = server();
    QList<XWindow> found;
    QList<xcb_window_t> level{x.root()};
    const xcb_atom_t pidAtom = x.atom("_NET_WM_PID");
    while (!level.isEmpty()) {
        QList<xcb_query_tree_cookie_t> trees;
        for (xcb_window_t w : std::as_const(level))
            trees << xcb_query_tree(x.connection(), w);
        QList<xcb_window_t> next;
        for (const auto &cookie : std::as_const(trees)) {
            const auto tree = reply(xcb_query_tree_reply(x.connection(), cookie, nullptr));
            if (!tree)
                continue;
            const xcb_window_t *children = xcb_query_tree_children(tree.get());
            next.append(QList<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get())));
        }
        // The children's process and map state, asked all at once.
        QList<xcb_get_property_cookie_t> pids;
        QList<xcb_get_window_attributes_cookie_t> attributes;
        for (xcb_window_t w : std::as_const(next)) {
            pids << xcb_get_property(x.connection(), 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1);
            attributes << xcb_get_window_attributes(x.connection(), w);
        }
        for (qsizetype i = 0; i < next.size(); ++i) {
            const auto pid = reply(xcb_get_property_reply(x.connection(), pids[i], nullptr));
            const auto attr = reply(xcb_get_window_attributes_reply(x.connection(), attributes[i], nullptr));
            if (pid && attr && xcb_get_property_value_length(pid.get()) == 4
                && *static_cast<const quint32 *>(xcb_get_property_value(pid.get())) == quint32(m_pid)
                && attr->map_state == XCB_MAP_STATE_VIEWABLE)
                found << next[i];
        }
        level = next;
    }
    return found;
}

QString Desktop::title(XWindow window) const
{
    const QByteArray name = server().bytes(xcb_window_t(window), "_NET_WM_NAME");
    // An absent or empty _NET_WM_NAME falls back to WM_NAME.
    return name.isEmpty() ? legacyName(window) : QString::fromUtf8(name);
}

QString Desktop::legacyName(XWindow window) const
{
    xcb_atom_t type = XCB_ATOM_NONE;
    const QByteArray name = server().bytes(xcb_window_t(window), "WM_NAME", &type);
    // STRING is Latin-1 by its definition; anything else is not for a tool that knows no other.
    return type == XCB_ATOM_STRING ? QString::fromLatin1(name) : QString::fromUtf8(name);
}

// The first window, in windows() order, whose title equals `wanted` exactly.
std::optional<XWindow> Desktop::find(const QString &wanted) const
{
    for (XWindow window : windows()) {
        if (title(window) == wanted)
            return window;
    }
    return std::nullopt;
}

std::optional<XWindow> Desktop::waitFor(const QString &wanted, int timeoutMs) const
{
    std::optional<XWindow> found;
    // The lambda keeps the last lookup, so on a timeout `found` holds that failed lookup's
    // nullopt.
    waitUntil([&] { return (found = find(wanted)).has_value(); }, timeoutMs);
    return found;
}

bool Desktop::waitUntilGone(XWindow window, int timeoutMs) const
{
    // A window that stops being viewable, or loses its process id, counts as gone just as a
    // destroyed one does.
    return waitUntil([&] { return !windows().contains(window); }, timeoutMs);
}

QRect Desktop::clientRect(XWindow window) const
{
    Server &x = server();
    const auto geometry = reply(xcb_get_geometry_reply(x.connection(), xcb_get_geometry(x.connection(), xcb_window_t(window)), nullptr));
    const auto onRoot = reply(xcb_translate_coordinates_reply(
        x.connection(), xcb_translate_coordinates(x.connection(), xcb_window_t(window), x.root(), 0, 0), nullptr));
    if (!geometry || !onRoot)
        return {};
    // The window's origin translated to the root gives its place on the screen; width and height
    // are the window's own, without the frame; an empty rectangle when either reply fails.
    return {onRoot->dst_x, onRoot->dst_y, geometry->width, geometry->height};
}

QMargins Desktop::frameExtents(XWindow window) const
{
    const QList<quint32> extents = server().cardinals(xcb_window_t(window), "_NET_FRAME_EXTENTS");
    if (extents.size() != 4)
        return {};
    // The property holds left, right, top, bottom and QMargins takes left, top, right, bottom:
    // extents 2, 3, 25, 4 become margins 2, 25, 3, 4.
    return {int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])}; // left, top, right, bottom
}

XWindow Desktop::activeWindow() const
{
    Server &x = server();
    const QList<quint32> active = x.cardinals(x.root(), "_NET_ACTIVE_WINDOW");
    // 0 when the root has no _NET_ACTIVE_WINDOW.
    return active.isEmpty() ? 0 : active.first();
}

XWindow Desktop::focusWindow() const
{
    Server &x = server();
    const auto focus = reply(xcb_get_input_focus_reply(x.connection(), xcb_get_input_focus(x.connection()), nullptr));
    return focus ? focus->focus : 0;
}

bool Desktop::waitUntilActive(XWindow window, int timeoutMs) const
{
    return waitUntil([&] { return activeWindow() == window; }, timeoutMs);
}

// As a pager or the task bar asks, and until the window manager has done it.
void Desktop::activate(XWindow window) const
{
    // Source indication 2 is EWMH's value for pagers and task bars, with the current time as
    // timestamp; the wait's result is not returned, so activate gives up silently after
    // ToolTimeoutMs.
    server().tellWindowManager(xcb_window_t(window), "_NET_ACTIVE_WINDOW", {2, XCB_CURRENT_TIME, 0});
    waitUntilActive(window, ToolTimeoutMs);
}

void Desktop::activateFromTaskBar(XWindow window) const
{
    // The player's click: on the desktop where no window lies, as the task
    // bar's place would be.
    const QRect desk = QGuiApplication::primaryScreen()->geometry();
    const QList<XWindow> shown = windows();
    // The screen's corners, one pixel in, are tried in turn and the first outside every watched
    // window and its frame is clicked; when all four are covered nothing is clicked, and the
    // activation follows either way.
    for (const QPoint at : {QPoint(desk.left() + 1, desk.top() + 1), QPoint(desk.right() - 1, desk.top() + 1),
                            QPoint(desk.left() + 1, desk.bottom() - 1), QPoint(desk.right() - 1, desk.bottom() - 1)}) {
        const bool free = std::none_of(shown.cbegin(), shown.cend(), [&](XWindow w) {
            return clientRect(w).marginsAdded(frameExtents(w)).contains(at);
        });
        if (free) {
            click(at);
            break;
        }
    }
    activate(window);
}

void Desktop::moveWindow(XWindow window, QPoint to) const
{
    run(QStringLiteral("xdotool"), {QStringLiteral("windowmove"), QStringLiteral("--sync"), QString::number(window),
                                    QString::number(to.x()), QString::number(to.y())});
}

void Desktop::clickOnFrame(QPoint at) const
{
    waitOutDoubleClick();
    click(at);
    // The flag makes the next click wait out the double-click time too, so the window manager does
    // not join the two into a double click on the frame.
    m_lastClickWasOnFrame = true;
}

void Desktop::waitOutDoubleClick() const
{
    // A click more recent than WindowManagerDoubleClickMs waits out the rest of that time; before
    // any click the timer is invalid and nothing is waited.
    if (m_lastClick.isValid() && m_lastClick.elapsed() < WindowManagerDoubleClickMs)
        QTest::qWait(int(WindowManagerDoubleClickMs - m_lastClick.elapsed()));
}

void Desktop::click(QPoint at, int button) const
{
    if (m_lastClickWasOnFrame)
        waitOutDoubleClick();
    m_lastClickWasOnFrame = false;
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                                    QString::number(at.y()), QStringLiteral("click"), QString::number(button)});
    // Timed from when the click has reached the X server: on a busy machine
    // the tool may take a while to start and move the pointer first.
    m_lastClick.start();
}

void Desktop::moveTo(QPoint at) const
{
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())});
}

void Desktop::keys(const QStringList &names) const
{
    // Keys are sent 40 ms apart, in the order given.
    run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} + names);
}

void Desktop::holdKey(const QString &name, int ms) const
{
    // Milliseconds become seconds with three decimals for xdotool's sleep: 1500 gives "1.500", the
    // time the key stays down.
    run(QStringLiteral("xdotool"), {QStringLiteral("keydown"), name, QStringLiteral("sleep"),
                                    QString::number(ms / 1000.0, 'f', 3), QStringLiteral("keyup"), name});
}

void Desktop::doubleClick(QPoint at) const
{
    if (m_lastClickWasOnFrame)
        waitOutDoubleClick();
    m_lastClickWasOnFrame = false;
    // Here the timer starts before the tool runs; the two clicks of button 1 come 80 ms apart.
    m_lastClick.start();
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()),
                                    QString::number(at.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                                    QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"),
                                    QStringLiteral("1")});
}

QStringList Desktop::allowedActions(XWindow window) const
{
    Server &x = server();
    QStringList actions;
    // Each allowed action is an atom, returned by its name, such as _NET_WM_ACTION_CLOSE.
    for (quint32 action : x.cardinals(xcb_window_t(window), "_NET_WM_ALLOWED_ACTIONS"))
        actions << QString::fromLatin1(x.atomName(action));
    return actions;
}

QImage Desktop::screenshot() const
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // With one screen, its grab of window 0 is the whole picture, converted to RGB32 so pixels
    // compare without alpha.
    if (screens.size() == 1)
        return screens.first()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    // A screen's grab shows that screen alone.
    const QRect desk = screens.first()->virtualGeometry();
    // The canvas runs from the origin to the virtual desktop's far corner; each screen's grab is
    // drawn at its own place and the rest stays black.
    QImage shot(desk.right() + 1, desk.bottom() + 1, QImage::Format_RGB32);
    shot.fill(Qt::black);
    QPainter painter(&shot);
    for (QScreen *screen : screens)
        painter.drawImage(screen->geometry().topLeft(), screen->grabWindow(0).toImage());
    painter.end();
    return shot;
}

// The condition is checked before any wait, so one already met returns true at once; between
// checks the wait is CheckEveryMs or the time left, whichever is less, and qWait keeps events
// flowing. A condition met during the last wait is still seen, as the check runs before the
// deadline test.
bool Desktop::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    // A check grabs the screen at worst: checked back to back, it would take
    // the processors from the program under test and the tests beside it.
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(int(std::min<qint64>(CheckEveryMs, deadline.remainingTime())));
    }
    return true;
}

// The task bar's minimise, until the window manager has done it.
void Desktop::minimise(XWindow window) const
{
    // 3 is ICCCM's IconicState, asked for through WM_CHANGE_STATE; the wait's result is not
    // returned.
    constexpr quint32 IconicState = 3;
    server().tellWindowManager(xcb_window_t(window), "WM_CHANGE_STATE", {IconicState});
    waitUntil([&] { return isMinimised(window); }, ToolTimeoutMs);
}

bool Desktop::isMinimised(XWindow window) const
{
    constexpr quint32 IconicState = 3;
    const QList<quint32> state = server().cardinals(xcb_window_t(window), "WM_STATE");
    // WM_STATE's first value is the window's state; a window without the property is not
    // minimised.
    return !state.isEmpty() && state.first() == IconicState;
}

QList<XWindow> Desktop::stackingOrder() const
{
    Server &x = server();
    QList<XWindow> order;
    // _NET_CLIENT_LIST_STACKING lists the managed windows bottom to top; an absent property gives
    // an empty list.
    for (quint32 window : x.cardinals(x.root(), "_NET_CLIENT_LIST_STACKING"))
        order << window;
    return order;
}
