// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/activation.h"
#include "ui/windowwidget.h"
#include "ui/x11.h"

#include "ui/boardwindow.h"
#include "ui/countrywindow.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "ui/placement.h"
#include "ui/sunkshiptracker.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

// Off unless asked for: QT_LOGGING_RULES="ondamar.activation.debug=true".
Q_LOGGING_CATEGORY(lcActivation, "ondamar.activation", QtWarningMsg)

namespace {

// A window as the log names it.
QString nameOf(const QObject *window)
{
    if (!window)
        return QStringLiteral("(none)");
    if (window->isWidgetType() && !static_cast<const QWidget *>(window)->windowTitle().isEmpty())
        return static_cast<const QWidget *>(window)->windowTitle();
    return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
}

class TimerClock : public Activation::Clock
{
public:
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
};

// The display the application runs on. On X11, where the keyboard went is
// the server's word: Qt's own word that a window is active comes too soon
// there, as Qt hears its own _NET_ACTIVE_WINDOW request go by and takes it
// as done.
//
// The player's hand is heard as the X server's raw input, which comes
// whichever window (or window manager's frame) it goes to: a click anywhere,
// and the keys the window manager acts on, told by its take-focus message
// carrying a key's time.
class DisplayWindowSystem : public Activation::WindowSystem, public QAbstractNativeEventFilter
{
public:
    explicit DisplayWindowSystem(Activation &service) : m_service(service), m_connection(x11Connection())
    {
        if (!m_connection)
            return;
        QCoreApplication::instance()->installNativeEventFilter(this);
        hearRawInput();
    }
    ~DisplayWindowSystem() override
    {
        if (m_connection && QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    void raise(QWidget *window) override
    {
        qCDebug(lcActivation) << "raise" << nameOf(window);
        window->raise();
    }
    void activate(QWidget *window) override
    {
        qCDebug(lcActivation) << "activate" << nameOf(window);
        window->activateWindow();
    }

    bool hasKeyboard(QWidget *window) const override
    {
        if (!m_connection)
            return QApplication::activeWindow() == window;
        xcb_connection_t *connection = m_connection;
        xcb_get_input_focus_reply_t *reply = xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        const bool onWindow = reply && window->internalWinId() != 0 && reply->focus == xcb_window_t(window->internalWinId());
        free(reply);
        return onWindow;
    }

    bool reportsFocus() const override { return m_connection != nullptr; }
    quint32 now() const override { return m_latest; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const int type = event->response_type & ~0x80;
        if (type == XCB_GE_GENERIC)
            return rawInput(reinterpret_cast<const xcb_ge_generic_event_t *>(event));
        noteTime(event);
        if (type == XCB_CLIENT_MESSAGE)
            clientMessage(reinterpret_cast<const xcb_client_message_event_t *>(event));
        if (type != XCB_FOCUS_IN && type != XCB_FOCUS_OUT)
            return false;
        const auto *focusIn = reinterpret_cast<const xcb_focus_in_event_t *>(event);
        qCDebug(lcActivation) << (type == XCB_FOCUS_IN ? "FocusIn" : "FocusOut") << nameOf(windowWithId(focusIn->event))
                              << "mode" << focusIn->mode << "detail" << focusIn->detail;
        if (type != XCB_FOCUS_IN)
            return false;
        // Not the focus that a pointer grab or the pointer's place lends for a while.
        if (focusIn->mode == XCB_NOTIFY_MODE_GRAB || focusIn->mode == XCB_NOTIFY_MODE_UNGRAB
            || focusIn->detail > XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL)
            return false;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->internalWinId() == WId(focusIn->event)) {
                m_service.windowFocused(window);
                break;
            }
        }
        return false;
    }

private:
    // Asks the X server for every click and key, wherever they go.
    void hearRawInput()
    {
        xcb_connection_t *connection = m_connection;
        const xcb_query_extension_reply_t *input = xcb_get_extension_data(connection, &xcb_input_id);
        if (!input || !input->present)
            return;
        m_inputOpcode = input->major_opcode;
        struct {
            xcb_input_event_mask_t head;
            uint32_t mask;
        } raw{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
              XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS
                  | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_input_xi_select_events(connection, root, 1, &raw.head);
        xcb_flush(connection);
    }

    // The latest time of the X server's that an event has brought.
    void noteTime(const xcb_generic_event_t *event)
    {
        quint32 time = 0;
        switch (event->response_type & ~0x80) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
        case XCB_MOTION_NOTIFY:
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY:
            time = reinterpret_cast<const xcb_key_press_event_t *>(event)->time; // the same place in each
            break;
        case XCB_PROPERTY_NOTIFY:
            time = reinterpret_cast<const xcb_property_notify_event_t *>(event)->time;
            break;
        default:
            return;
        }
        later(time);
    }

    void later(quint32 time)
    {
        if (time != 0 && qint32(time - m_latest) > 0)
            m_latest = time;
    }

    // The X Input extension's events: the raw clicks and keys asked for
    // above go no further (Qt did not ask for them); the rest, Qt's own,
    // only tell the time.
    bool rawInput(const xcb_ge_generic_event_t *event)
    {
        if (!m_inputOpcode || event->extension != m_inputOpcode)
            return false;
        // Every device event, raw or not, has its time in the same place.
        const quint32 time = reinterpret_cast<const xcb_input_raw_button_press_event_t *>(event)->time;
        later(time);
        switch (event->event_type) {
        case XCB_INPUT_RAW_BUTTON_PRESS:
            qCDebug(lcActivation) << "the player clicks, time" << time;
            m_service.playerInput(time);
            return true;
        case XCB_INPUT_RAW_KEY_PRESS:
        case XCB_INPUT_RAW_KEY_RELEASE:
            m_keyTimes[m_nextKey++ % m_keyTimes.size()] = time;
            return true;
        default:
            return false;
        }
    }

    void clientMessage(const xcb_client_message_event_t *message)
    {
        const bool takeFocus = message->type == atom("WM_PROTOCOLS") && message->data.data32[0] == atom("WM_TAKE_FOCUS");
        if (lcActivation().isDebugEnabled())
            qCDebug(lcActivation) << "client message to" << nameOf(windowWithId(message->window)) << atomName(message->type)
                                  << atomName(message->data.data32[0]) << "time" << message->data.data32[1];
        if (!takeFocus)
            return;
        const quint32 time = message->data.data32[1];
        later(time);
        // The window manager gives a window the keyboard at a key's time:
        // it acts on the player's key (Alt+Tab), not on a request of ours.
        if (time != 0 && std::find(m_keyTimes.cbegin(), m_keyTimes.cend(), time) != m_keyTimes.cend()) {
            qCDebug(lcActivation) << "the player's key gives" << nameOf(windowWithId(message->window)) << "the keyboard";
            m_service.playerInput(time);
        }
    }

    xcb_atom_t atom(const char *name)
    {
        auto known = m_atoms.find(name);
        if (known != m_atoms.end())
            return known->second;
        const xcb_atom_t value = x11Atom(m_connection, name);
        m_atoms.emplace(name, value);
        return value;
    }

    QByteArray atomName(xcb_atom_t atom) const
    {
        xcb_connection_t *connection = m_connection;
        xcb_get_atom_name_reply_t *reply = xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr);
        const QByteArray name = reply ? QByteArray(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply))
                                      : QByteArray::number(atom);
        free(reply);
        return name;
    }
    static QWidget *windowWithId(xcb_window_t id)
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->internalWinId() == WId(id))
                return window;
        }
        return nullptr;
    }

    Activation &m_service;
    xcb_connection_t *m_connection;
    quint32 m_latest = 0;
    uint8_t m_inputOpcode = 0;
    // The times of the player's latest keys.
    std::array<quint32, 8> m_keyTimes{};
    size_t m_nextKey = 0;
    std::map<std::string, xcb_atom_t> m_atoms;
};

// The open box that blocks `window`, if any: an application-modal one
// blocks every other window, a window-modal one only its owner.
QWidget *boxBlocking(const QWidget *window)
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

int standing(const QWidget *window)
{
    if (qobject_cast<const EnemyBoardWindow *>(window))
        return 0;
    if (qobject_cast<const OwnBoardWindow *>(window))
        return 1;
    if (qobject_cast<const CountryWindow *>(window))
        return 2;
    if (qobject_cast<const SunkShipTracker *>(window))
        return 3;
    if (window->isModal())
        return window->windowModality() == Qt::ApplicationModal ? 6 : 5;
    if (qobject_cast<const QDialog *>(window))
        return 4;
    return 2;
}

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
        : QObject(lent), m_service(service), m_owner(owner), m_since(service.m_system.now())
    {
        setObjectName(QStringLiteral("focusLoan"));
        qCDebug(lcActivation) << "loan of" << nameOf(lent) << "for" << nameOf(owner) << "begins, at most" << waitMs << "ms";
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
        if (!m_owner || playerChose()) {
            end();
            return;
        }
        m_asked = true;
        qCDebug(lcActivation) << "loan of" << nameOf(parent()) << "asks for" << nameOf(m_owner);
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
            if ((m_owner && m_service.m_system.hasKeyboard(m_owner)) || playerChose()) {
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
        const bool askAgain = m_owner && !playerChose() && keyboardLeftToTheLoan();
        qCDebug(lcActivation) << "loan of" << nameOf(parent()) << "expires;" << (askAgain ? "asks once more" : "asks nothing");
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
            qCDebug(lcActivation) << "loan of" << nameOf(parent()) << "gives way to the player";
        return chose;
    }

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
        qCDebug(lcActivation) << "loan of" << nameOf(parent()) << "ends";
        m_ended = true;
        deleteLater();
    }

    Activation &m_service;
    QPointer<QWidget> m_owner;
    quint32 m_since; // when the loan began, by the window system's clock
    bool m_asked = false;
    bool m_retrying = false;
    bool m_ended = false;
};

Activation::Activation(QObject *parent)
    : QObject(parent), m_ownSystem(std::make_unique<DisplayWindowSystem>(*this)),
      m_ownClock(std::make_unique<TimerClock>()), m_system(*m_ownSystem), m_clock(*m_ownClock)
{
    qApp->installEventFilter(this);
}

Activation::Activation(Clock &clock, QObject *parent)
    : QObject(parent), m_ownSystem(std::make_unique<DisplayWindowSystem>(*this)), m_system(*m_ownSystem), m_clock(clock)
{
    qApp->installEventFilter(this);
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

void Activation::showInFront(QWidget *window)
{
    // Out of the task bar too: a minimised window is restored before it comes to the front.
    const bool focusable = takesFocus(window);
    window->setWindowState(withoutMinimised(window) | (focusable ? Qt::WindowActive : Qt::WindowNoState));
    window->show();
    m_system.raise(window);
    if (focusable)
        m_system.activate(window);
}

void Activation::bringToFront(QWidget *window)
{
    m_system.raise(window);
    if (takesFocus(window))
        m_system.activate(window);
}

void Activation::lendFocus(QWidget *lent, QWidget *owner)
{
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

bool Activation::playerActedSince(quint32 time) const
{
    return m_lastPlayerInput && qint32(*m_lastPlayerInput - time) > 0;
}

void Activation::windowFocused(QWidget *window)
{
    const QList<QPointer<FocusLoan>> loans = m_loans;
    for (const QPointer<FocusLoan> &loan : loans) {
        if (loan)
            loan->focused(window);
    }
}

// xfwm4 gives the focus to a raised window as it carries out the raise, and
// only then gives it back to `active`. Other window managers leave the focus
// alone: the hand-back ends long before a player could click the raised
// window himself, which must then keep the focus.
void Activation::raiseKeepingActive(QWidget *raised, QWidget *active)
{
    if (active && active != raised)
        lend(raised, active, WindowManagerAnswerMs);
    m_system.raise(raised);
}

// Raised sooner than the board is on screen, the tracker would be mapped
// under it. The boards of a new game may open on another screen: the tracker
// follows them.
void Activation::bringTrackerUp(QWidget *tracker, BoardWindow *enemyBoard, QWidget *active)
{
    QWindow *handle = enemyBoard->windowHandle();
    if (!handle)
        return;
    if (!handle->isExposed()) {
        watchExposure(tracker, enemyBoard, active);
        return;
    }
    if (tracker->screen() != enemyBoard->screen())
        placeTracker(tracker, enemyBoard);
    raiseKeepingActive(tracker, active);
}

namespace {

// Waits for the board's window to be exposed, then asks for the tracker again.
class TrackerWhenExposed : public QObject
{
public:
    TrackerWhenExposed(Activation &service, QWidget *tracker, BoardWindow *board, QWidget *active)
        : QObject(board->windowHandle()), m_service(service), m_tracker(tracker), m_board(board), m_active(active)
    {
        parent()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *handle = static_cast<QWindow *>(parent());
        if (watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
            handle->removeEventFilter(this);
            deleteLater();
            if (m_tracker && m_board)
                m_service.bringTrackerUp(m_tracker, m_board, m_active);
        }
        return false;
    }

private:
    Activation &m_service;
    QPointer<QWidget> m_tracker;
    QPointer<BoardWindow> m_board;
    QPointer<QWidget> m_active;
};

} // namespace

void Activation::watchExposure(QWidget *tracker, BoardWindow *board, QWidget *active)
{
    new TrackerWhenExposed(*this, tracker, board, active);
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
                     [](const QWidget *a, const QWidget *b) { return standing(a) < standing(b); });
    for (QWidget *window : windows)
        m_system.raise(window);
    if (!active || !takesFocus(active))
        return;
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
        if (window->isMinimized())
            window->setWindowState(withoutMinimised(window));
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

bool Activation::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
            auto *window = static_cast<QWidget *>(watched);
            qCDebug(lcActivation) << "Qt activates" << nameOf(window) << (boxBlocking(window) ? "(blocked by a box)" : "");
            if (!m_system.reportsFocus())
                windowFocused(window);
            if (boxBlocking(window))
                QMetaObject::invokeMethod(
                    this, [this, blocked = QPointer<QWidget>(window)] { restoreBlockingBox(blocked); },
                    Qt::QueuedConnection);
        }
        break;
    case QEvent::WindowStateChange:
        if (watched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(watched);
            if (window->isWindow() && window->isModal() && window->isMinimized())
                QMetaObject::invokeMethod(
                    this, [this, box = QPointer<QWidget>(window)] { restoreMinimisedBox(box); }, Qt::QueuedConnection);
        }
        break;
    case QEvent::MouseButtonPress:
        // Judged as the press reaches the window, before Qt finds the
        // widget disabled.
        if (watched->isWindowType()) {
            qCDebug(lcActivation) << "press on" << nameOf(widgetOf(static_cast<QWindow *>(watched)));
            if (QWidget *window = widgetOf(static_cast<QWindow *>(watched)); window && !window->isEnabled())
                putBackInStandingOrder();
        }
        break;
    default:
        break;
    }
    return false;
}

// The window manager activated a window that a box blocks (a click on it,
// the task bar): the box comes to the front and keeps the keyboard.
void Activation::restoreBlockingBox(QWidget *blocked)
{
    if (!blocked)
        return;
    if (QWidget *box = boxBlocking(blocked)) {
        // Qt's early word may name the blocked window while the box has the keyboard already.
        if (m_system.reportsFocus() && m_system.hasKeyboard(box)) {
            qCDebug(lcActivation) << "the box" << nameOf(box) << "has the keyboard already";
            return;
        }
        qCDebug(lcActivation) << "the box" << nameOf(box) << "comes back over" << nameOf(blocked);
        m_system.raise(box);
        m_system.activate(box);
    }
}

// Some window managers (openbox) offer minimise on every box, whatever the
// box asks for, and minimise its owner with it; the windows it blocks would
// be left with nothing on the screen to answer. The box comes straight back,
// with its owner: it is answered first.
void Activation::restoreMinimisedBox(QWidget *box)
{
    if (!box || !box->isMinimized())
        return;
    qCDebug(lcActivation) << "the minimised box" << nameOf(box) << "comes back";
    if (QWidget *owner = box->parentWidget() ? box->parentWidget()->window() : nullptr; owner && owner->isMinimized())
        owner->setWindowState(withoutMinimised(owner));
    box->setWindowState(withoutMinimised(box));
    m_system.raise(box);
    m_system.activate(box);
}

// A click on a disabled window (the enemy board before play): the window
// manager may raise it all the same. It goes back under the windows in use,
// and the active one stays active.
void Activation::putBackInStandingOrder()
{
    qCDebug(lcActivation) << "a press on a disabled window: the standing order again";
    QMetaObject::invokeMethod(
        this, [this, active = QPointer<QWidget>(QApplication::activeWindow())] { raiseInStandingOrder(active); },
        Qt::QueuedConnection);
}
