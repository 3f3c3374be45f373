// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/launchfeedback.h"

#include <QGuiApplication>
#include <QWidget>

#include "ui/x11.h"

#include <algorithm>
#include <cstring>

std::optional<uint32_t> launchTime(const QByteArray &startupId)
{
    // The last "_TIME" counts: in "app-1_TIME456" the text after it is "456", giving 456.
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return std::nullopt;
    const QByteArrayView digits = QByteArrayView(startupId).sliced(at + 5);
    // Only digits may follow, so "_TIME" at the very end, or "_TIME12x", gives nothing.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const uint value = digits.toUInt(&ok);
    // toUInt fails on a number that does not fit, and then there is no time either.
    return ok ? std::optional<uint32_t>(value) : std::nullopt;
}

namespace {

// A message to the root window, in pieces of 20 bytes: the first typed
// _NET_STARTUP_INFO_BEGIN, the others _NET_STARTUP_INFO, the text ending with a NUL.
void sendStartupMessage(xcb_connection_t *connection, xcb_window_t root, xcb_window_t sender,
                        const QByteArray &message)
{
    const xcb_atom_t begin = x11Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = x11Atom(connection, "_NET_STARTUP_INFO");
    // The NUL ends the text for the receiver; it may begin a piece of its own.
    const QByteArray text = message + '\0';
    // A message of 45 bytes, with its NUL 46, goes in three events at offsets 0, 20 and 40, the
    // last carrying 6 bytes; the rest of each event stays zero from the empty initializer.
    for (qsizetype offset = 0; offset < text.size(); offset += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = offset == 0 ? begin : more;
        memcpy(event.data.data8, text.constData() + offset, size_t(qMin<qsizetype>(20, text.size() - offset)));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&event));
    }
}

} // namespace

QByteArray startupRemoveMessage(const QByteArray &startupId)
{
    // Values with blanks, quotes or backslashes are quoted, with those escaped.
    QByteArray value = startupId;
    // An id "a\"b" comes out as remove: ID="a\\\"b" with the quote escaped; backslashes are
    // doubled first, so those added for quotes are not doubled again.
    if (value.contains(' ') || value.contains('"') || value.contains('\\')) {
        value.replace('\\', "\\\\").replace('"', "\\\"");
        value = '"' + value + '"';
    }
    return "remove: ID=" + value;
}

void prepareActivation(const LaunchTokens &tokens)
{
    // Qt's Wayland activation request takes the token from here.
    if (!tokens.activationToken.isEmpty() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        qputenv("XDG_ACTIVATION_TOKEN", tokens.activationToken);
}

void completeLaunch(const LaunchTokens &tokens, QWidget *window)
{
    xcb_connection_t *connection = x11Connection();
    // Without an X connection or without a startup id there is nothing to tie and nothing to tell.
    if (!connection || tokens.startupId.isEmpty())
        return;
    // The root of the first screen is both the receiver of the messages and the sender when no
    // window can be named.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_window_t sender = root;
    // Only a visible window, which has an X window id, is tied to the launch; otherwise the remove
    // message still goes out, from the root, so the launcher stops waiting.
    if (window && window->isVisible()) {
        const auto id = xcb_window_t(window->winId());
        sender = id;
        const QByteArray &startupId = tokens.startupId;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, x11Atom(connection, "_NET_STARTUP_ID"),
                            x11Atom(connection, "UTF8_STRING"), 8, uint32_t(startupId.size()), startupId.constData());
        if (const std::optional<uint32_t> time = launchTime(startupId)) {
            // Activation at the time of the player's click on the launcher,
            // which focus-stealing prevention lets through.
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = id;
            event.type = x11Atom(connection, "_NET_ACTIVE_WINDOW");
            // The second word carries the launch time taken from the id.
            event.data.data32[0] = 1; // from an application
            event.data.data32[1] = *time;
            // These masks are the ones a window manager listens for on the root window.
            xcb_send_event(connection, 0, root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&event));
        }
    }
    // Sent in every case once a connection and id exist, with or without a window.
    sendStartupMessage(connection, root, sender, startupRemoveMessage(tokens.startupId));
    // The events would otherwise wait in xcb's buffer.
    xcb_flush(connection);
}
