// SPDX-License-Identifier: GPL-3.0-or-later
// Watches the root window of $DISPLAY for startup-notification messages
// (_NET_STARTUP_INFO) and prints each one whole, as "WINDOW MESSAGE", the
// window being the sender's. Prints "ready" once it listens. At the first
// message equal to MESSAGE it prints the sender window's _NET_WM_PID and
// _NET_STARTUP_ID, read at once (a window may go soon after), as
// "pid=PID startup-id=ID", and ends with status 0; 1 after SECONDS without it.
//   startupwatch MESSAGE SECONDS
#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr),
        &free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::string property(xcb_connection_t *connection, xcb_window_t window, const char *name)
{
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, atom(connection, name), XCB_GET_PROPERTY_TYPE_ANY,
                                                0, 1024),
                               nullptr),
        &free);
    if (!reply || reply->format == 0)
        return {};
    const auto *value = static_cast<const char *>(xcb_get_property_value(reply.get()));
    if (reply->format == 32)
        return std::to_string(*reinterpret_cast<const uint32_t *>(value));
    return std::string(value, size_t(xcb_get_property_value_length(reply.get())));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fputs("usage: startupwatch MESSAGE SECONDS\n", stderr);
        return 2;
    }
    const std::string wanted = argv[1];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
    // Closed on every way out: the sanitizer build counts an open connection as a leak.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connected(xcb_connect(nullptr, nullptr),
                                                                                  &xcb_disconnect);
    xcb_connection_t *connection = connected.get();
    if (xcb_connection_has_error(connection)) {
        std::fputs("startupwatch: cannot open the display\n", stderr);
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // A round trip: the server has our mask before we say "ready".
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::puts("ready");
    std::fflush(stdout);

    std::map<xcb_window_t, std::string> pending;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&fd, 1, 100);
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            std::unique_ptr<xcb_generic_event_t, decltype(&free)> owned(event, &free);
            if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                continue;
            const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
            if (message->type != begin && message->type != more)
                continue;
            std::string &text = pending[message->window];
            if (message->type == begin)
                text.clear();
            const char *bytes = reinterpret_cast<const char *>(message->data.data8);
            const size_t length = strnlen(bytes, 20);
            text.append(bytes, length);
            if (length == 20)
                continue; // more to come
            std::printf("0x%x %s\n", message->window, text.c_str());
            std::fflush(stdout);
            if (text == wanted) {
                std::printf("pid=%s startup-id=%s\n", property(connection, message->window, "_NET_WM_PID").c_str(),
                            property(connection, message->window, "_NET_STARTUP_ID").c_str());
                return 0;
            }
            text.clear();
        }
        if (xcb_connection_has_error(connection))
            return 1;
    }
    return 1;
}
