// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gameflow.h"

#include "ui/countrywindow.h"
#include "ui/splashwindow.h"
#include "game/gamestate.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "ui/sunkshiptracker.h"

#include "app/helpservices.h"
#include "ui/pictures.h"
#include "ui/placement.h"

#include <QCloseEvent>
#include <QWindow>
#include <QCoreApplication>
#include <QTimer>

namespace {

// Hands the focus back to `to` once the window manager has activated `from`:
// asked for both at once, xfwm4 carries out the first request last. The
// window manager may also drop the hand-back: on a busy machine the request
// can reach it before it has settled the focus change to `from`, and then
// the server ignores it as older than that change. So the loan asks again
// every RetryMs until `to` is active, and ends then. A loan lasts `waitMs` at
// most: then `to` is asked for the focus once more, and a later activation
// of `from` is the player's own.
class FocusLoan : public QObject
{
public:
    FocusLoan(QWidget *from, QWidget *to, int waitMs) : QObject(from), m_to(to)
    {
        setObjectName(QStringLiteral("focusLoan"));
        from->installEventFilter(this);
        if (to)
            to->installEventFilter(this);
        // The timers are the loan's own, so they die with it: play stays
        // free of wake-ups.
        m_expiry.setSingleShot(true);
        connect(&m_expiry, &QTimer::timeout, this, &FocusLoan::expire);
        m_expiry.start(waitMs);
        m_retry.setInterval(RetryMs);
        connect(&m_retry, &QTimer::timeout, this, &FocusLoan::askBack);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::WindowActivate || m_ended)
            return false;
        if (watched == parent()) {
            m_lent = true;
            QMetaObject::invokeMethod(this, &FocusLoan::askBack, Qt::QueuedConnection);
        } else if (watched == m_to && m_lent) {
            end(); // back where it belongs
        }
        return false;
    }

private:
    static constexpr int RetryMs = 250;

    void askBack()
    {
        if (m_ended)
            return;
        if (!m_to) {
            end();
            return;
        }
        m_to->activateWindow();
        if (!m_retry.isActive())
            m_retry.start();
    }

    void expire()
    {
        if (m_to)
            m_to->activateWindow();
        end();
    }

    void end()
    {
        m_ended = true;
        m_expiry.stop();
        m_retry.stop();
        parent()->removeEventFilter(this);
        if (m_to)
            m_to->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> m_to;
    QTimer m_expiry;
    QTimer m_retry;
    bool m_lent = false;
    bool m_ended = false;
};

// Raises the tracker over the enemy board once the board is really on
// screen: raised sooner, the window manager would map the board over it. The
// boards of a new game may open on another screen: the tracker follows them.
// xfwm4 gives the focus to a raised window as it carries out the raise
// (within milliseconds), and only then gives it back to `active`. Other
// window managers leave the focus alone: the loan ends long before a player
// could click the tracker himself, which must then keep the focus.
void bringTrackerOver(QWidget *tracker, QWindow *board, QWidget *active)
{
    constexpr int RaiseLoanMs = 150;
    if (tracker->screen() != board->screen())
        placeTracker(tracker);
    if (active)
        new FocusLoan(tracker, active, RaiseLoanMs);
    tracker->raise();
}

class TrackerOverOnExpose : public QObject
{
public:
    TrackerOverOnExpose(QWidget *tracker, QWindow *board, QWidget *active)
        : QObject(board), m_tracker(tracker), m_board(board), m_active(active)
    {
        board->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_board && event->type() == QEvent::Expose && m_board->isExposed()) {
            if (m_tracker)
                bringTrackerOver(m_tracker, m_board, m_active);
            m_board->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_tracker;
    QWindow *m_board;
    QPointer<QWidget> m_active;
};

void keepTrackerOver(QWidget *tracker, QWidget *board, QWidget *active)
{
    QWindow *handle = board->windowHandle();
    if (handle && handle->isExposed())
        bringTrackerOver(tracker, handle, active);
    else if (handle)
        new TrackerOverOnExpose(tracker, handle, active);
}

} // namespace

GameFlow::GameFlow(GameState &state, HelpServices &help, QObject *parent)
    : QObject(parent), m_state(state), m_help(help)
{
}

GameFlow::~GameFlow()
{
    // Going away with the application: no unload step runs.
    for (auto &window : m_windows) {
        if (window) {
            window->disconnect(this);
            delete window.data();
        }
    }
}

QWidget *GameFlow::create(WindowId id)
{
    switch (id) {
    case WindowId::Splash: return new SplashWindow(*this);
    case WindowId::Country: return new CountryWindow(*this);
    case WindowId::OwnBoard: return new OwnBoardWindow(*this, m_state);
    case WindowId::EnemyBoard: return new EnemyBoardWindow(*this, m_state);
    case WindowId::Tracker: return new SunkShipTracker(m_state);
    }
    return nullptr;
}

QWidget *GameFlow::refer(WindowId id)
{
    QPointer<QWidget> &slot = m_windows[index(id)];
    if (slot || m_ended)
        return slot;
    QWidget *window = create(id);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowIcon(Pictures::applicationIcon());
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this, id] { forget(id); });
    slot = window;
    Q_EMIT windowCreated(id);
    return window;
}

QWidget *GameFlow::show(WindowId id)
{
    QWidget *window = refer(id);
    if (!window)
        return nullptr;
    // Out of the task bar too: a minimised window is restored before it comes to the front.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

bool GameFlow::unload(WindowId id)
{
    QWidget *window = existing(id);
    if (!window)
        return true;
    return window->close();
}

bool GameFlow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Close)
        return false;
    // Let the window's own unload step decide first; once it accepts, the
    // window is gone for the flow at once, although Qt deletes it later.
    watched->event(event);
    if (event->isAccepted()) {
        for (int i = 0; i < WindowCount; ++i) {
            if (m_windows[i] == watched)
                forget(static_cast<WindowId>(i));
        }
    }
    return true;
}

void GameFlow::discard(WindowId id)
{
    QWidget *window = existing(id);
    if (!window)
        return;
    window->disconnect(this);
    m_windows[index(id)] = nullptr;
    window->hide();
    window->deleteLater();
}

void GameFlow::end()
{
    if (m_ended)
        return;
    m_ended = true;
    for (auto &window : m_windows) {
        if (!window)
            continue;
        window->disconnect(this);
        window->hide();
        window->deleteLater();
        window = nullptr;
    }
    Q_EMIT programEnded();
}

int GameFlow::openCount() const
{
    int count = 0;
    for (const auto &window : m_windows)
        count += window && window->isVisible();
    return count;
}

void GameFlow::forget(WindowId id)
{
    QPointer<QWidget> &slot = m_windows[index(id)];
    if (slot) {
        slot->disconnect(this);
        slot = nullptr;
    }
    if (m_ended)
        return;
    for (const auto &window : m_windows) {
        if (window)
            return;
    }
    // Last window gone.
    m_ended = true;
    Q_EMIT programEnded();
}

void GameFlow::splashFinished()
{
    show(WindowId::Country);
    unload(WindowId::Splash);
}

void GameFlow::newGame(int ownCountry, int enemyCountry)
{
    if (ownCountry >= 0)
        m_state.ownCountry = static_cast<qint16>(ownCountry);
    if (enemyCountry >= 0)
        m_state.enemyCountry = static_cast<qint16>(enemyCountry);
    m_state.clearSunkFlags();

    // A new game: boards left from the last one give way to fresh ones, and
    // an open tracker shows the cleared flags at once, so its old ticks can
    // never be written back over the new game.
    discard(WindowId::EnemyBoard);
    discard(WindowId::OwnBoard);
    auto *tracker = existing<SunkShipTracker>(WindowId::Tracker);
    if (tracker)
        tracker->readFlags();

    QWidget *enemy = show(WindowId::EnemyBoard);
    QWidget *own = show(WindowId::OwnBoard);
    if (tracker && enemy) // it opens over the enemy board: keep it in sight
        keepTrackerOver(tracker, enemy, own);
    unload(WindowId::Country);
}

void GameFlow::playStarted()
{
    QWidget *enemy = refer(WindowId::EnemyBoard);
    if (!enemy)
        return;
    enemy->setEnabled(true);
    // The enemy board takes the focus for a moment; the own board stays the active window.
    constexpr int ActivationLoanMs = 3000; // the window manager may be slow; it answers in the end
    new FocusLoan(enemy, existing(WindowId::OwnBoard), ActivationLoanMs);
    enemy->activateWindow();
}

void GameFlow::showCountryWindow()
{
    show(WindowId::Country);
}

void GameFlow::showTracker()
{
    show(WindowId::Tracker);
}

void GameFlow::quit()
{
    unload(WindowId::OwnBoard);
}

void GameFlow::openHelp(QWidget *owner)
{
    runHelpCommand(m_help, owner);
}

void GameFlow::showAbout(QWidget *owner)
{
    showAboutBox(owner);
}
