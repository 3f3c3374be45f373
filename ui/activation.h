// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class FocusLoan;
class QWidget;

// The activation service's trace: off unless asked for,
// QT_LOGGING_RULES="ondamar.activation.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcActivation)

// The one place that asks the window manager which window stands in front
// and which one has the keyboard: every raise, activation and hand-back of
// the keyboard in the program goes through here. The windows say what they
// need; the flow says in which order its windows stand.
//
// It goes by the window system's reports (on X11 the server's FocusIn, else
// Qt's activation) and by the player's hand: a hand-back decided before the
// player's latest input (a click anywhere, a key the window manager acted
// on) asks for nothing, however late its wait ends. Where it must give the
// window manager a moment, the moment is named and its time comes from a
// clock that its tests replace.
class Activation : public QObject
{
    Q_OBJECT
public:
    // Waits by the clock.
    class Clock
    {
    public:
        virtual ~Clock() = default;
        // Calls `call` after `ms`, unless `context` is gone by then.
        virtual void callAfter(int ms, QObject *context, std::function<void()> call) = 0;
        // Milliseconds from some fixed moment, steadily on.
        virtual qint64 nowMs() const = 0;
    };
    // Qt's timers.
    static Clock &qtTimers();

    // What is asked of the window system.
    class WindowSystem
    {
    public:
        virtual ~WindowSystem() = default;
        virtual void raise(QWidget *window) = 0;
        virtual void activate(QWidget *window) = 0;
        // By the window system's own word (on X11 the server's input focus).
        virtual bool hasKeyboard(QWidget *window) const = 0;
        // Whether the window is on the screen now, neither hidden nor
        // minimised, by the window system's own word.
        virtual bool isOnScreen(QWidget *window) const = 0;
        // Whether it reports where the keyboard went (windowFocused) itself;
        // if not, Qt's activation of a window counts as that report.
        virtual bool reportsFocus() const = 0;
        // The window system's clock as far as the program has heard it (on
        // X11 the server's time of the latest event read), in milliseconds.
        virtual quint32 now() const = 0;
    };

    // Where a window stands among the others, from the bottom: a higher
    // number stands over a lower one.
    using Standing = std::function<int(const QWidget *window)>;
    // By default: boxes over every other window, an application-modal box
    // over a window-modal one over the rest.
    static int boxStanding(const QWidget *window);
    // The open box that blocks `window`, if any: an application-modal one
    // blocks every other window, a window-modal one only its owner.
    static QWidget *boxBlocking(const QWidget *window);

    Activation(WindowSystem &system, Clock &clock, QObject *parent = nullptr);
    ~Activation() override;

    // The order the windows stand in, as the flow ranks them.
    void setStanding(Standing standing) { m_standing = std::move(standing); }

    // Restored if minimised, shown, in front and active (a window that takes
    // no focus is only shown and raised). Where the window system reports
    // the keyboard, a window that was not on the screen is asked for once it
    // is (windowMapped), and only if it still needs it.
    void showInFront(QWidget *window);
    // Restored if minimised and shown, without asking for the keyboard: the
    // caller raises the windows in their order and says which one is active.
    static void showInPlace(QWidget *window);
    // An open box asked for again: in front and active.
    void bringToFront(QWidget *window);
    // The window manager gave `from` the keyboard, which belongs to `window`
    // (a box that blocks it): `window` comes to the front and is asked for
    // the keyboard until it has it, for LoanMs at most and never after the
    // player's next input. A busy window manager may drop the first ask as
    // older than its own focus change of `from`.
    void bringBack(QWidget *window, QWidget *from);
    // Restored from minimised without being activated.
    static void restore(QWidget *window);
    // Activates `lent` for a moment and gives the keyboard back to `owner`
    // once the window manager has really done so. The loan is a child of
    // `lent` named "focusLoan" until it ends.
    void lendFocus(QWidget *lent, QWidget *owner);
    // Raises `raised`, then asks for `active` (or the box on it): xfwm4
    // focuses a window as it raises it, so the raise goes first; where its
    // focus comes late all the same, the keyboard is handed back for a moment.
    void raiseThenActivate(QWidget *raised, QWidget *active);
    // Raises every visible window that takes the focus in the order they
    // stand and makes `active` the active window.
    void raiseInStandingOrder(QWidget *active);
    // A second start: every window restored and in its standing order, an
    // open box in front, else `main` (or the first window shown) active.
    // Returns the window made active.
    QWidget *bringWindowsToFront(QWidget *main);

    // Whether the window system says `window` has the keyboard (false where
    // it does not say).
    bool hasKeyboard(QWidget *window) const { return m_system.reportsFocus() && m_system.hasKeyboard(window); }

    // The window system's report that `window` has the keyboard now.
    void windowFocused(QWidget *window);
    // The window system's report that `window` has come on the screen.
    void windowMapped(QWidget *window);
    // The window system's report of the player's hand at `time` (its own
    // clock): a click anywhere, or a key the window manager acted on.
    void playerInput(quint32 time);
    // The window system's report that the program asked for `window` to be
    // activated, stamped `time`: the service's own asks, and Qt's (a dialog
    // shown asks for itself once it is on the screen).
    void activationAsked(QWidget *window, quint32 time);
    // The window system's report of the player's click at `time`, wherever
    // it lands (also reported as his input).
    void playerClicked(quint32 time);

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
    // Whether the player's hand moved after `time`, by the window system's clock.
    bool playerActedSince(quint32 time) const;
    // The window that is to have the keyboard for `window`: a box that
    // blocks it, else the window itself. Asked for the blocked window, the
    // window manager would give it the keyboard for a moment first.
    static QWidget *keyboardOwner(QWidget *window);

    void answerTheLastAsk(QWidget *focused);
    // Asks for `window` and claims the keyboard for it (see Claim).
    void claimKeyboard(QWidget *window);
    void checkClaim(int claim);
    // Another ask of the service's, or another window shown: what was
    // asked before gives way.
    void dropEarlierAsks();

    // A window shown that was not on the screen, until it is: the player's
    // hand after `since` (the window system's clock), another window shown
    // or another ask of the service's takes its place.
    struct MapWait {
        QPointer<QWidget> window;
        quint32 since = 0;
    };

    WindowSystem &m_system;
    Clock &m_clock;
    Standing m_standing = &Activation::boxStanding;
    QList<QPointer<FocusLoan>> m_loans;
    std::optional<quint32> m_lastPlayerInput;
    // The player's latest click, whether one has come since the last focus
    // change, and the window it gave the keyboard to.
    std::optional<quint32> m_lastClick;
    bool m_clickSinceFocus = false;
    QPointer<QWidget> m_playersFocus;
    // The program's latest ask, until the window manager carries it out or
    // LoanMs have gone by.
    struct Ask {
        QPointer<QWidget> window;
        quint32 time = 0;   // stamped, by the window system's clock
        qint64 madeMs = 0;  // heard of, by the service's clock
    };
    std::optional<Ask> m_lastAsk;
    std::optional<MapWait> m_askOnceMapped;
    // An ask for a window's keyboard, asked again every LoanRetryMs until
    // the X server has given it: a busy window manager may carry out a focus
    // change of its own after it (a focus passed on as a window goes) with a
    // later time, and the server then refuses the ask as the older. For
    // LoanMs at most, until the window has had the keyboard; never after the
    // player's next input, once the window has left the screen, or once
    // another window is shown or asked for.
    struct Claim {
        QPointer<QWidget> window;
        quint32 since = 0;  // by the window system's clock
        qint64 madeMs = 0;  // by the service's clock
    };
    std::optional<Claim> m_claim;
    int m_claims = 0; // the latest claim's number: a retry of an earlier one does nothing
};
