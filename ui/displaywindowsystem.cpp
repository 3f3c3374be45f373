// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/displaywindowsystem.h"
#include "ui/windowwidget.h"
#include "ui/x11.h"

#include <QApplication>
#include <QWidget>

#include <xcb/xinput.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Looks among the top-level widgets for the one whose native X window has this id; null when the
// id belongs to none of them, such as a window manager's frame.
QWidget *windowWithId(xcb_window_t id)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->internalWinId() == WId(id))
            return window;
    }
    return nullptr;
}

} // namespace

// Without an X11 connection it neither filters native events nor asks for raw input, and the
// queries below fall back to Qt's own view.
DisplayWindowSystem::DisplayWindowSystem(QObject *parent) : QObject(parent), m_connection(x11Connection())
{
    if (!m_connection)
        return;
    QCoreApplication::instance()->installNativeEventFilter(this);
    hearRawInput();
}

DisplayWindowSystem::~DisplayWindowSystem()
{
    // Removes only the filter it installed, and only while the application still exists to remove
    // it from.
    if (m_connection && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void DisplayWindowSystem::raise(QWidget *window)
{
    qCDebug(lcActivation) << "raise" << windowName(window);
    window->raise();
}

void DisplayWindowSystem::activate(QWidget *window)
{
    qCDebug(lcActivation) << "activate" << windowName(window);
    window->activateWindow();
}

bool DisplayWindowSystem::hasKeyboard(QWidget *window) const
{
    if (!m_connection)
        return QApplication::activeWindow() == window;
    // A round trip asks the server which window holds the input focus; a window with no native id
    // yet counts as not having it. The reply comes from malloc and is released with free, null
    // included.
    xcb_get_input_focus_reply_t *reply =
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
    const bool onWindow = reply && window->internalWinId() != 0 && reply->focus == xcb_window_t(window->internalWinId());
    std::free(reply);
    return onWindow;
}

bool DisplayWindowSystem::isOnScreen(QWidget *window) const
{
    if (!m_connection)
        return window->isVisible() && !window->isMinimized();
    if (window->internalWinId() == 0)
        return false; // not even made yet
    xcb_get_window_attributes_reply_t *reply = xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, xcb_window_t(window->internalWinId())), nullptr);
    // Viewable means mapped with every ancestor mapped; a failed request counts as not on screen.
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(reply);
    return viewable;
}

bool DisplayWindowSystem::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit of response_type marks an event sent by another client; it is masked off so such
    // events count as their plain kind.
    switch (event->response_type & ~0x80) {
    case XCB_GE_GENERIC:
        return rawInput(reinterpret_cast<const xcb_ge_generic_event_t *>(event));
    case XCB_CLIENT_MESSAGE:
        clientMessage(reinterpret_cast<const xcb_client_message_event_t *>(event));
        break;
    case XCB_FOCUS_IN:
        focusIn(reinterpret_cast<const xcb_focus_in_event_t *>(event), true);
        break;
    case XCB_FOCUS_OUT:
        focusIn(reinterpret_cast<const xcb_focus_in_event_t *>(event), false);
        break;
    case XCB_MAP_NOTIFY: {
        const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        // Only the MapNotify reported on the window itself, not the copy a parent's substructure
        // notification carries.
        if (QWidget *window = map->event == map->window ? windowWithId(map->window) : nullptr)
            Q_EMIT windowMapped(window);
        break;
    }
    default:
        noteTime(event);
        break;
    }
    // Returning false lets Qt handle every event except the raw input claimed in rawInput.
    return false;
}

void DisplayWindowSystem::focusIn(const xcb_focus_in_event_t *event, bool in)
{
    qCDebug(lcActivation) << (in ? "FocusIn" : "FocusOut") << windowName(windowWithId(event->event)) << "mode"
                          << event->mode << "detail" << event->detail;
    // Not the focus that a pointer grab or the pointer's place lends for a while.
    if (!in || event->mode == XCB_NOTIFY_MODE_GRAB || event->mode == XCB_NOTIFY_MODE_UNGRAB
        || event->detail > XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL)
        return;
    if (QWidget *window = windowWithId(event->event))
        Q_EMIT windowFocused(window);
}

// Asks the X server for every click and key, wherever they go.
void DisplayWindowSystem::hearRawInput()
{
    const xcb_query_extension_reply_t *input = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (!input || !input->present)
        return;
    // The extension's major opcode identifies its generic events in rawInput; it stays 0 when the
    // extension is missing, which rawInput takes as no extension.
    m_inputOpcode = input->major_opcode;
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } raw{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
          XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS
              | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    // Selected on the first screen's root window, raw events arrive whatever window the input goes
    // to.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    xcb_input_xi_select_events(m_connection, root, 1, &raw.head);
    xcb_flush(m_connection);
}

// The latest time of the X server's that an event has brought.
void DisplayWindowSystem::noteTime(const xcb_generic_event_t *event)
{
    switch (event->response_type & ~0x80) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE:
    case XCB_MOTION_NOTIFY:
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY:
        later(reinterpret_cast<const xcb_key_press_event_t *>(event)->time); // the same place in each
        break;
    case XCB_PROPERTY_NOTIFY:
        later(reinterpret_cast<const xcb_property_notify_event_t *>(event)->time);
        break;
    default:
        break;
    }
}

void DisplayWindowSystem::later(quint32 time)
{
    // Server times wrap at 32 bits, so later is judged by the signed difference: with m_latest
    // 0xFFFFFFF0, time 0x10 gives 0x20 and counts as later. Time 0 is never taken.
    if (time != 0 && qint32(time - m_latest) > 0)
        m_latest = time;
}

// The X Input extension's events: the raw clicks and keys asked for above go
// no further (Qt did not ask for them); the rest, Qt's own, only tell the time.
bool DisplayWindowSystem::rawInput(const xcb_ge_generic_event_t *event)
{
    if (!m_inputOpcode || event->extension != m_inputOpcode)
        return false;
    // Every device event, raw or not, has its time in the same place.
    const quint32 time = reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event)->time;
    later(time);
    switch (event->event_type) {
    case XCB_INPUT_RAW_BUTTON_PRESS:
        qCDebug(lcActivation) << "the player clicks, time" << time;
        Q_EMIT playerInput(time);
        Q_EMIT playerClicked(time);
        return true;
    case XCB_INPUT_RAW_KEY_PRESS:
    case XCB_INPUT_RAW_KEY_RELEASE:
        // Key times go into a ring of m_keyTimes.size() slots, the oldest overwritten, so
        // clientMessage can match a take-focus time against the player's last eight keys.
        m_keyTimes[m_nextKey++ % m_keyTimes.size()] = time;
        return true;
    default:
        return false;
    }
}

void DisplayWindowSystem::clientMessage(const xcb_client_message_event_t *message)
{
    if (lcActivation().isDebugEnabled())
        qCDebug(lcActivation) << "client message to" << windowName(windowWithId(message->window))
                              << atomName(message->type) << atomName(message->data.data32[0]) << "time"
                              << message->data.data32[1];
    // Our own request to the window manager, seen on the root window: the
    // service's, or one Qt made by itself.
    constexpr quint32 FromAnApplication = 1;
    // The second data word carries the request's timestamp, passed on with the signal.
    if (message->type == atom("_NET_ACTIVE_WINDOW") && message->data.data32[0] == FromAnApplication) {
        if (QWidget *window = windowWithId(message->window))
            Q_EMIT activationAsked(window, message->data.data32[1]);
        return;
    }
    // Any other client message is only logged.
    if (message->type != atom("WM_PROTOCOLS") || message->data.data32[0] != atom("WM_TAKE_FOCUS"))
        return;
    const quint32 time = message->data.data32[1];
    later(time);
    // The window manager gives a window the keyboard at a key's time: it
    // acts on the player's key (Alt+Tab), not on a request of ours.
    if (time != 0 && std::find(m_keyTimes.cbegin(), m_keyTimes.cend(), time) != m_keyTimes.cend()) {
        qCDebug(lcActivation) << "the player's key gives" << windowName(windowWithId(message->window)) << "the keyboard";
        Q_EMIT playerInput(time);
    }
}

// Caches each atom by name, so the server is asked once per name; whatever x11Atom returns is
// cached, a failed lookup included.
xcb_atom_t DisplayWindowSystem::atom(const char *name)
{
    const auto known = m_atoms.find(name);
    if (known != m_atoms.end())
        return known->second;
    const xcb_atom_t value = x11Atom(m_connection, name);
    m_atoms.emplace(name, value);
    return value;
}

QByteArray DisplayWindowSystem::atomName(xcb_atom_t atom) const
{
    // Falls back to the atom's number when the server gives no name.
    xcb_get_atom_name_reply_t *reply = xcb_get_atom_name_reply(m_connection, xcb_get_atom_name(m_connection, atom), nullptr);
    const QByteArray name = reply ? QByteArray(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply))
                                  : QByteArray::number(atom);
    std::free(reply);
    return name;
}
