// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/activation.h"
#include "ui/windowwidget.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

Q_LOGGING_CATEGORY(lcActivation, "ondamar.activation", QtWarningMsg)

namespace {

class TimerClock : public Activation::Clock
{
public:
    TimerClock() { m_clock.start(); }
    void callAfter(int ms, QObject *context, std::function<void()> call) override
    {
        // A child of `context`: a loan that ends takes its timers with it,
        // and play stays free of wake-ups.
        auto *timer = new QTimer(context);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, context, [timer, call = std::move(call)] {
            timer->deleteLater();
            call();
        });
        timer->start(ms);
    }
    qint64 nowMs() const override { return m_clock.elapsed(); }

private:
    QElapsedTimer m_clock;
};

// The window's state restored from minimised, and not active: Qt would ask
// the window manager to activate a window whose state keeps WindowActive
// (left there by an earlier activation), behind the service's back.
Qt::WindowStates withoutMinimised(const QWidget *window)
{
    return window->windowState() & ~(Qt::WindowMinimized | Qt::WindowActive);
}

bool takesFocus(const QWidget *window)
{
    return !window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

} // namespace

// Lends the keyboard to the window it is a child of, and hands it back to
// `owner` once the window manager has given it to the lent window.
//
// Asked back too soon, the keyboard stays with the lent window: xfwm4 takes
// a request for `owner` that comes before it has moved the focus to the lent
// window as one for the window already focused, drops it, and carries out
// the lending after. So the loan waits for the report that the lent window
// has the keyboard (on X11 the server's FocusIn).
//
// Once the lent window has had it, the loan asks for `owner`, and asks again
// every LoanRetryMs until `owner` has it back. A loan lasts its wait at most:
// then `owner` is asked once more if the keyboard is still with the lent
// window or with none of ours, and a later focus of the lent window is the
// player's own.
class FocusLoan : public QObject
{
public:
    FocusLoan(Activation &service, QWidget *lent, QWidget *owner, int waitMs)
        : QObject(lent), m_service(service), m_owner(owner), m_ownerWasVisible(owner && owner->isVisible()),
          m_since(service.m_system.now())
    {
        setObjectName(QStringLiteral("focusLoan"));
        qCDebug(lcActivation) << "loan of" << windowName(lent) << "for" << windowName(owner) << "begins, at most" << waitMs << "ms";
        m_service.m_clock.callAfter(waitMs, this, [this] { expire(); });
    }

    void focused(QWidget *window)
    {
        if (m_ended)
            return;
        if (window == parent()) {
            QMetaObject::invokeMethod(this, [this] { askBack(); }, Qt::QueuedConnection);
        } else if (window == m_owner && m_asked) {
            end(); // back where it belongs
        }
        // `owner` focused before the loan asked: a request of its own still
        // on its way, no answer. The ask still goes out, as the lending could
        // otherwise win.
    }

private:
    void askBack()
    {
        if (m_ended)
            return;
        if (ownerGone() || playerChose()) {
            end();
            return;
        }
        m_asked = true;
        qCDebug(lcActivation) << "loan of" << windowName(parent()) << "asks for" << windowName(m_owner);
        m_service.m_system.activate(m_owner);
        if (!m_retrying) {
            m_retrying = true;
            retryLater();
        }
    }

    void retryLater()
    {
        m_service.m_clock.callAfter(Activation::LoanRetryMs, this, [this] {
            if (m_ended)
                return;
            if (ownerGone() || m_service.m_system.hasKeyboard(m_owner) || playerChose()) {
                end();
                return;
            }
            askBack();
            retryLater();
        });
    }

    // Unless the player has put the keyboard elsewhere meanwhile: the end
    // of a loan may come late on a busy machine, after his next click.
    void expire()
    {
        if (m_ended)
            return;
        const bool askAgain = !ownerGone() && !playerChose() && keyboardLeftToTheLoan();
        qCDebug(lcActivation) << "loan of" << windowName(parent()) << "expires;" << (askAgain ? "asks once more" : "asks nothing");
        if (askAgain)
            m_service.m_system.activate(m_owner);
        end();
    }

    // The player's hand moved after the loan began: a click anywhere, or a
    // key the window manager acted on. Where he put the keyboard, it stays.
    bool playerChose() const
    {
        const bool chose = m_service.playerActedSince(m_since);
        if (chose)
            qCDebug(lcActivation) << "loan of" << windowName(parent()) << "gives way to the player";
        return chose;
    }

    // The owner was closed meanwhile (a box the player answered): nothing is
    // asked for it any more.
    bool ownerGone() const { return !m_owner || (m_ownerWasVisible && !m_owner->isVisible()); }

    // The keyboard is with the lent window, or with none of the program's
    // windows yet.
    bool keyboardLeftToTheLoan() const
    {
        const auto *lent = static_cast<QWidget *>(parent());
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != lent && m_service.m_system.hasKeyboard(window))
                return false;
        }
        return true;
    }

    void end()
    {
        qCDebug(lcActivation) << "loan of" << windowName(parent()) << "ends";
        m_ended = true;
        deleteLater();
    }

    Activation &m_service;
    QPointer<QWidget> m_owner;
    bool m_ownerWasVisible;
    quint32 m_since; // when the loan began, by the window system's clock
    bool m_asked = false;
    bool m_retrying = false;
    bool m_ended = false;
};

Activation::Clock &Activation::qtTimers()
{
    static TimerClock timers; // its one state, when it was made, never changes
    return timers;
}

int Activation::boxStanding(const QWidget *window)
{
    if (window->isModal())
        return window->windowModality() == Qt::ApplicationModal ? 6 : 5;
    return qobject_cast<const QDialog *>(window) ? 4 : 0;
}

QWidget *Activation::boxBlocking(const QWidget *window)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == window || !modal->isVisible())
        return nullptr;
    if (modal->windowModality() == Qt::ApplicationModal)
        return modal;
    for (QWidget *owner = modal->parentWidget(); owner; owner = owner->parentWidget()) {
        if (owner->window() == window)
            return modal;
    }
    return nullptr;
}

QWidget *Activation::keyboardOwner(QWidget *window)
{
    QWidget *box = window ? boxBlocking(window) : nullptr;
    return box ? box : window;
}

Activation::Activation(WindowSystem &system, Clock &clock, QObject *parent)
    : QObject(parent), m_system(system), m_clock(clock)
{
    qApp->installEventFilter(this);
}

Activation::~Activation()
{
    // Loans outlived by their windows would call a service that is gone.
    for (const QPointer<FocusLoan> &loan : std::as_const(m_loans))
        delete loan.data();
}

// Qt holds an ask for a window that is not on the screen until it hears that
// the window is, and then sends it however late that is: over a minimise or
// a focus change that came meanwhile, the window manager would carry it out.
// So such a window is asked for by the service once it is on the screen, and
// only if it has not had the keyboard already.
void Activation::showInFront(QWidget *window)
{
    QWidget *box = boxBlocking(window);
    const bool focusable = takesFocus(window) && !box;
    const bool askOnceMapped = focusable && m_system.reportsFocus() && !m_system.isOnScreen(window);
    dropEarlierAsks();
    if (askOnceMapped) // before the show: a window may come on the screen within it
        m_askOnceMapped = MapWait{window, m_system.now()};
    // Out of the task bar too: a minimised window is restored before it comes to the front.
    const bool askNow = focusable && !askOnceMapped;
    window->setWindowState(withoutMinimised(window) | (askNow ? Qt::WindowActive : Qt::WindowNoState));
    window->show();
    m_system.raise(window);
    if (box) { // over its window, with the keyboard
        m_system.raise(box);
        m_system.activate(box);
    } else if (askNow) {
        claimKeyboard(window);
    }
}

void Activation::showInPlace(QWidget *window)
{
    window->setWindowState(withoutMinimised(window));
    window->show();
}

// The window shown has come on the screen. The window manager has usually
// given it the keyboard as it mapped it; if not, it is asked for, unless the
// player's hand has moved since it was shown or it has left the screen again
// (minimised from a task bar before its map was heard).
void Activation::windowMapped(QWidget *window)
{
    if (!m_askOnceMapped || m_askOnceMapped->window != window)
        return;
    const quint32 since = m_askOnceMapped->since;
    m_askOnceMapped.reset();
    const bool ask = !playerActedSince(since) && !m_system.hasKeyboard(window) && m_system.isOnScreen(window);
    qCDebug(lcActivation) << windowName(window) << "is on the screen;" << (ask ? "asks for it" : "asks nothing");
    if (ask)
        claimKeyboard(window);
}

void Activation::dropEarlierAsks()
{
    m_askOnceMapped.reset();
    m_claim.reset();
}

void Activation::claimKeyboard(QWidget *window)
{
    m_system.activate(window);
    if (!m_system.reportsFocus())
        return;
    m_claim = Claim{window, m_system.now(), m_clock.nowMs()};
    const int claim = ++m_claims;
    m_clock.callAfter(LoanRetryMs, this, [this, claim] { checkClaim(claim); });
}

void Activation::checkClaim(int claim)
{
    if (!m_claim || claim != m_claims)
        return;
    QWidget *window = m_claim->window;
    if (!window || m_system.hasKeyboard(window) || playerActedSince(m_claim->since) || !m_system.isOnScreen(window)
        || m_clock.nowMs() - m_claim->madeMs >= LoanMs) {
        m_claim.reset();
        return;
    }
    qCDebug(lcActivation) << windowName(window) << "has not had the keyboard yet: asks again";
    m_system.activate(window);
    m_clock.callAfter(LoanRetryMs, this, [this, claim] { checkClaim(claim); });
}

void Activation::bringToFront(QWidget *window)
{
    dropEarlierAsks();
    m_system.raise(window);
    if (takesFocus(window))
        m_system.activate(window);
}

void Activation::bringBack(QWidget *window, QWidget *from)
{
    dropEarlierAsks();
    m_system.raise(window);
    if (!takesFocus(window))
        return;
    // A loan whose lending has already come.
    lend(from, window, LoanMs);
    m_loans.last()->focused(from);
}

void Activation::restore(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(withoutMinimised(window));
}

void Activation::lendFocus(QWidget *lent, QWidget *owner)
{
    owner = keyboardOwner(owner);
    dropEarlierAsks();
    lend(lent, owner, LoanMs);
    m_system.activate(lent);
}

void Activation::lend(QWidget *lent, QWidget *owner, int waitMs)
{
    m_loans.removeIf([](const QPointer<FocusLoan> &loan) { return loan.isNull(); });
    m_loans.append(new FocusLoan(*this, lent, owner, waitMs));
}

void Activation::playerInput(quint32 time)
{
    if (!m_lastPlayerInput || qint32(time - *m_lastPlayerInput) > 0)
        m_lastPlayerInput = time;
}

void Activation::playerClicked(quint32 time)
{
    if (!m_lastClick || qint32(time - *m_lastClick) > 0)
        m_lastClick = time;
    m_clickSinceFocus = true;
    m_playersFocus = nullptr;
}

bool Activation::playerActedSince(quint32 time) const
{
    return m_lastPlayerInput && qint32(*m_lastPlayerInput - time) > 0;
}

void Activation::activationAsked(QWidget *window, quint32 time)
{
    m_lastAsk = Ask{window, time, m_clock.nowMs()};
}

// A window manager on a busy machine may carry out an ask of the program's
// after the player's click, which it should have refused as the older: the
// keyboard goes back to the window his click gave it to. A focus that comes
// with his click on its way is his own, and stays. Only a click counts here:
// a key's time may be the very time an ask of ours was stamped with.
void Activation::answerTheLastAsk(QWidget *focused)
{
    // Carried out LoanMs after it was heard of, or later, a focus change
    // is no answer to it. (Judged as the focus comes: no timer wakes the
    // program while it waits.)
    if (m_lastAsk && m_clock.nowMs() - m_lastAsk->madeMs >= LoanMs)
        m_lastAsk.reset();
    if (!m_lastAsk || focused != m_lastAsk->window)
        return;
    const bool overtaken = m_lastClick && qint32(*m_lastClick - m_lastAsk->time) > 0;
    m_lastAsk.reset();
    const QPointer<QWidget> players = m_playersFocus;
    // (A window gone from the screen since is left alone.)
    if (!overtaken || m_clickSinceFocus || !players || players == focused
        || !(players->isVisible() || !players->windowHandle()))
        return;
    qCDebug(lcActivation) << "an ask for" << windowName(focused) << "carried out after the player's click: the keyboard goes back to"
                          << windowName(players);
    m_system.activate(players);
}

void Activation::windowFocused(QWidget *window)
{
    if (m_askOnceMapped && m_askOnceMapped->window == window)
        m_askOnceMapped.reset(); // the window manager gave it the keyboard by itself
    if (m_claim && m_claim->window == window)
        m_claim.reset(); // had it: where the keyboard goes next is not the claim's to undo
    answerTheLastAsk(window);
    if (m_clickSinceFocus)
        m_playersFocus = window;
    m_clickSinceFocus = false;
    const QList<QPointer<FocusLoan>> loans = m_loans;
    for (const QPointer<FocusLoan> &loan : loans) {
        if (loan)
            loan->focused(window);
    }
}

// xfwm4 focuses a window as it raises it: the raise goes first, and a focus
// of the raised window that still comes after the ask is handed back. Other
// window managers leave the focus alone: the hand-back ends long before a
// player could click the raised window himself, which must then keep it.
void Activation::raiseThenActivate(QWidget *raised, QWidget *active)
{
    m_system.raise(raised);
    active = keyboardOwner(active);
    if (!active || active == raised || !takesFocus(active))
        return;
    dropEarlierAsks();
    claimKeyboard(active);
    lend(raised, active, WindowManagerAnswerMs);
}

void Activation::raiseInStandingOrder(QWidget *active)
{
    QWidgetList windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // A window that takes no focus (the enemy board before play) stays
        // where it is: raised, xfwm4 would try to focus it.
        if (window->isVisible() && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip
            && takesFocus(window))
            windows << window;
    }
    std::stable_sort(windows.begin(), windows.end(),
                     [this](const QWidget *a, const QWidget *b) { return m_standing(a) < m_standing(b); });
    for (QWidget *window : windows)
        m_system.raise(window);
    active = keyboardOwner(active);
    if (!active || !takesFocus(active))
        return;
    dropEarlierAsks();
    m_system.activate(active);
    // xfwm4 gives the focus to the window it raised last, after the activation.
    if (!windows.isEmpty() && windows.last() != active)
        lend(windows.last(), active, WindowManagerAnswerMs);
}

QWidget *Activation::bringWindowsToFront(QWidget *main)
{
    if (main && !main->isVisible())
        main = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
            continue;
        restore(window);
        if (!main)
            main = window;
    }
    // In the order they stand, not the order they were made: the tracker
    // stays over the enemy board, an open box over everything.
    if (QWidget *modal = QApplication::activeModalWidget())
        main = modal;
    raiseInStandingOrder(main);
    return main;
}

// Where the window system does not report the keyboard itself, Qt's
// activation of a window is its report. Another window shown (a box, a
// window the player restored) is the one to have the keyboard now.
bool Activation::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() != QEvent::WindowActivate && event->type() != QEvent::Show) || !watched->isWidgetType()
        || !static_cast<QWidget *>(watched)->isWindow())
        return false;
    auto *window = static_cast<QWidget *>(watched);
    if (event->type() == QEvent::Show) {
        const bool another = (m_askOnceMapped && m_askOnceMapped->window != window)
                             || (m_claim && m_claim->window != window);
        if (another && takesFocus(window) && window->windowType() != Qt::Popup && window->windowType() != Qt::ToolTip)
            dropEarlierAsks();
        return false;
    }
    qCDebug(lcActivation) << "Qt activates" << windowName(watched);
    if (!m_system.reportsFocus())
        windowFocused(window);
    return false;
}
