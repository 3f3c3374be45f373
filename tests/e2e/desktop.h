// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

using XWindow = quint64;

// The player's hands and eyes on the X display: real pointer and key events
// through xdotool, window facts asked of the X server in process (its own
// connection), and screenshots of the whole screen.
class Desktop
{
public:
    Desktop();
    ~Desktop();
    // Whose windows to look at: the program's process id.
    void watch(qint64 pid) { m_pid = pid; }

    // The program's mapped windows, and their titles.
    QList<XWindow> windows() const;
    QString title(XWindow window) const;
    // The legacy name (WM_NAME) as a tool that knows no other reads it.
    QString legacyName(XWindow window) const;
    // A mapped window of the program with exactly this title.
    std::optional<XWindow> find(const QString &title) const;
    std::optional<XWindow> waitFor(const QString &title, int timeoutMs = 10000) const;
    bool waitUntilGone(XWindow window, int timeoutMs = 10000) const;

    // The window's own area on the screen, without the frame the window
    // manager puts round it.
    QRect clientRect(XWindow window) const;
    // The frame round it: left, top, right, bottom.
    QMargins frameExtents(XWindow window) const;
    XWindow activeWindow() const;
    // The window that has the X server's input focus: where keys go now.
    XWindow focusWindow() const;
    bool waitUntilActive(XWindow window, int timeoutMs = 5000) const;
    // Asks the window manager to activate the window, and waits until it has.
    void activate(XWindow window) const;
    // The same as the player does it from a task bar: his click first (here
    // on a free place of the desktop), then the task bar's request.
    void activateFromTaskBar(XWindow window) const;

    // Moves the window, as the player drags it by its title bar.
    void moveWindow(XWindow window, QPoint to) const;

    void click(QPoint at, int button = 1) const;
    // A click the window manager itself takes (a title bar). The window
    // manager holds on to the pointer for its double-click time after such a
    // click (xfwm4 takes any click within it as the second of a double click
    // and passes it on to no one): this click, and the next one after it,
    // wait that time out.
    void clickOnFrame(QPoint at) const;
    static constexpr int WindowManagerDoubleClickMs = 300;
    void moveTo(QPoint at) const;
    // Key names as xdotool knows them ("Tab", "Return", "alt+F4").
    void keys(const QStringList &names) const;
    // Holds a key down for `ms`, as a player leans on it: the X server repeats it.
    void holdKey(const QString &name, int ms) const;
    // Two clicks as fast as a double click.
    void doubleClick(QPoint at) const;
    // What the window manager lets the player do with the window
    // ("_NET_WM_ACTION_MINIMIZE", ...).
    QStringList allowedActions(XWindow window) const;

    // Every monitor at its place on the root window. Needs a QGuiApplication.
    QImage screenshot() const;

    // Polls `done` until it holds or the time is up; true when it held.
    static bool waitUntil(const std::function<bool()> &done, int timeoutMs);
    // How often waitUntil checks.
    static constexpr int CheckEveryMs = 40;

    // The task bar's minimise, and whether a window is minimised (iconic).
    void minimise(XWindow window) const;
    bool isMinimised(XWindow window) const;
    // The managed windows from bottom to top, as the window manager stacks them.
    QList<XWindow> stackingOrder() const;

private:
    class Server;
    Server &server() const;
    QString run(const QString &tool, const QStringList &arguments) const;

    qint64 m_pid = 0;
    void waitOutDoubleClick() const;

    mutable QElapsedTimer m_lastClick;
    mutable bool m_lastClickWasOnFrame = false;
    mutable std::shared_ptr<Server> m_server; // made at the first question, on the session's display
};
