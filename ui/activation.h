// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class BoardWindow;
class FocusLoan;
class QWidget;

// The one place that speaks to the window manager about which window stands
// in front and which one has the keyboard: every raise, activation and
// hand-back of the keyboard in the program goes through here. The windows
// say what they need; the window managers' ways (xfwm4 focusing what it
// raised last, Qt's early word on X11, openbox minimising boxes) are dealt
// with here once.
//
// It goes by the window system's events: on X11 the server's FocusIn,
// elsewhere Qt's activation, and Qt's expose events. Where it must give the
// window manager a moment, the moment is named and its time comes from a
// clock that its tests replace.
class Activation : public QObject
{
    Q_OBJECT
public:
    // Waits by the clock. The real one is Qt's timers.
    class Clock
    {
    public:
        virtual ~Clock() = default;
        // Calls `call` after `ms`, unless `context` is gone by then.
        virtual void callAfter(int ms, QObject *context, std::function<void()> call) = 0;
    };

    // What is asked of the window system.
    class WindowSystem
    {
    public:
        virtual ~WindowSystem() = default;
        virtual void raise(QWidget *window) = 0;
        virtual void activate(QWidget *window) = 0;
        // By the window system's own word (on X11 the server's input focus).
        virtual bool hasKeyboard(QWidget *window) const = 0;
        // Whether it reports where the keyboard went (windowFocused) itself;
        // if not, Qt's activation of a window counts as that report.
        virtual bool reportsFocus() const = 0;
        // The window system's clock as far as the program has heard it (on
        // X11 the server's time of the latest event read), in milliseconds.
        virtual quint32 now() const = 0;
    };

    // With Qt's timers and the display the application runs on.
    explicit Activation(QObject *parent = nullptr);
    // With the display the application runs on, waiting by `clock`.
    explicit Activation(Clock &clock, QObject *parent = nullptr);
    Activation(WindowSystem &system, Clock &clock, QObject *parent = nullptr);
    ~Activation() override;

    // Restored if minimised, shown, in front and active (a window that takes
    // no focus is only shown and raised).
    void showInFront(QWidget *window);
    // An open box asked for again: in front and active.
    void bringToFront(QWidget *window);
    // Activates `lent` for a moment and gives the keyboard back to `owner`
    // once the window manager has really done so. The loan is a child of
    // `lent` named "focusLoan" until it ends.
    void lendFocus(QWidget *lent, QWidget *owner);
    // Brings the tracker over the enemy board once the board is on screen
    // (and onto its screen); `active` keeps the keyboard.
    void bringTrackerUp(QWidget *tracker, BoardWindow *enemyBoard, QWidget *active);
    // The program's windows stand in one order, from the bottom: the enemy
    // board, the own board, the country window, the tracker (which opens over
    // the enemy board), then any open box. Raises every visible window that
    // takes the focus in that order and makes `active` the active window.
    void raiseInStandingOrder(QWidget *active);
    // A second start: every window restored and in its standing order, an
    // open box in front, else `main` (or the first window shown) active.
    // Returns the window made active.
    QWidget *bringWindowsToFront(QWidget *main);

    // The window system's report that `window` has the keyboard now.
    void windowFocused(QWidget *window);
    // The window system's report of the player's hand at `time` (its own
    // clock): a click anywhere, or a key the window manager acted on (Alt+Tab).
    // A hand-back decided before it never takes the keyboard from where the
    // player put it.
    void playerInput(quint32 time);

    // How long a window manager takes to answer a raise or an activation
    // with a focus change of its own (within milliseconds), short of a
    // player's next click: until then, the keyboard is handed back.
    static constexpr int WindowManagerAnswerMs = 150;
    // A loan after an activation: the window manager may be slow, but it
    // answers in the end.
    static constexpr int LoanMs = 3000;
    // How often a loan asks again for the keyboard to come back: a busy
    // window manager may drop a request as older than its own focus change.
    static constexpr int LoanRetryMs = 250;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class FocusLoan;
    void lend(QWidget *lent, QWidget *owner, int waitMs);
    void raiseKeepingActive(QWidget *raised, QWidget *active);
    void restoreBlockingBox(QWidget *blocked);
    void restoreMinimisedBox(QWidget *box);
    void putBackInStandingOrder();
    void watchExposure(QWidget *tracker, BoardWindow *board, QWidget *active);

    std::unique_ptr<WindowSystem> m_ownSystem;
    std::unique_ptr<Clock> m_ownClock;
    WindowSystem &m_system;
    Clock &m_clock;
    // Whether the player's hand moved after `time`, by the window system's clock.
    bool playerActedSince(quint32 time) const;

    QList<QPointer<FocusLoan>> m_loans;
    std::optional<quint32> m_lastPlayerInput;
};
