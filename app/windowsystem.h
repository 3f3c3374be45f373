// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Opening the window system, from just before QApplication is made until it
// exists. On a Wayland desktop that also offers X (XWayland) the windows go
// through X, where a program may place its own windows; when no display can
// be opened, the player reads one plain line and the program ends with
// status 1 instead of Qt's abort.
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
    static const char *platformFor(const char *qtPlatform, const char *display);

private:
    bool m_open = true;
    bool m_platformSet = false;
};
