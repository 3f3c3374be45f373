// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gameflow.h"

#include "app/focusworkarounds.h"
#include "app/helpservices.h"
#include "ui/aboutbox.h"
#include "ui/countrywindow.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "ui/pictures.h"
#include "ui/placement.h"
#include "ui/splashwindow.h"
#include "ui/sunkshiptracker.h"

#include <QCloseEvent>

GameFlow::GameFlow(HelpServices &help, QObject *parent) : QObject(parent), m_help(help)
{
}

GameFlow::~GameFlow()
{
    // Going away with the application: no unload step runs. Windows that
    // have gone but wait to be deleted go too: they show this flow's game.
    for (const QPointer<QWidget> &window : std::as_const(m_made)) {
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
    case WindowId::OwnBoard: return new OwnBoardWindow(*this, m_game);
    case WindowId::EnemyBoard: return new EnemyBoardWindow(*this, m_game);
    case WindowId::Tracker: {
        auto *tracker = new SunkShipTracker(m_game);
        placeTracker(tracker, existing<EnemyBoardWindow>(WindowId::EnemyBoard));
        return tracker;
    }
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
    m_made.removeIf([](const QPointer<QWidget> &made) { return made.isNull(); });
    m_made.append(window);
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

void GameFlow::unload(WindowId id)
{
    if (QWidget *window = existing(id))
        window->close();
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
    // A new game: boards left from the last one give way to fresh ones at
    // their own places; an open tracker shows the cleared ticks.
    discard(WindowId::EnemyBoard);
    discard(WindowId::OwnBoard);
    m_game.reset(ownCountry, enemyCountry);

    auto *enemy = static_cast<EnemyBoardWindow *>(show(WindowId::EnemyBoard));
    QWidget *own = show(WindowId::OwnBoard);
    if (QWidget *tracker = existing(WindowId::Tracker); tracker && enemy)
        keepTrackerOver(tracker, enemy, own); // it opens over the enemy board: keep it in sight
    unload(WindowId::Country);
}

void GameFlow::playStarted()
{
    // The enemy board, enabled with the game in play, takes the focus for a
    // moment; the own board stays the active window.
    if (QWidget *enemy = refer(WindowId::EnemyBoard))
        activateAndHandBack(enemy, existing(WindowId::OwnBoard));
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
    AboutBox::openOver(owner);
}
