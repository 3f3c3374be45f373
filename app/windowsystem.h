// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Opening the window system, from just before QApplication is made until it
// exists. On a Wayland desktop that also offers X (XWayland) the windows go
// through X, where a program may place its own windows; when no display can
// be opened or the platform asked for does not start, the player reads one
// plain line and the program ends with status 1 instead of Qt's abort.
class WindowSystemOpening
{
public:
    WindowSystemOpening();
    ~WindowSystemOpening() { done(); }
    WindowSystemOpening(const WindowSystemOpening &) = delete;
    WindowSystemOpening &operator=(const WindowSystemOpening &) = delete;

    // Call once QApplication exists: Qt's messages go their usual way again.
    void done();

    // The platform to ask Qt for, given the environment; empty for Qt's own choice.
    // X where there is a display; Wayland where there is only a compositor.
    static const char *platformFor(const char *qtPlatform, const char *display, const char *waylandDisplay = nullptr);

private:
    bool m_open = true;
    bool m_platformSet = false;
};

class GameFlow;

// Natively on Wayland (no XWayland) the compositor places every window, so
// the boards may cover each other: the player is told so, once on standard
// error at the start and once in a message box when the boards first open.
void tellWhereWaylandPlacesWindows(GameFlow &flow);
