// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gameflow.h"

#include "app/focusworkarounds.h"
#include "app/gamekeeper.h"
#include "game/countrytable.h"
#include "ui/messages.h"
#include "app/helpservices.h"
#include "ui/aboutbox.h"
#include "ui/countrywindow.h"
#include "ui/enemyboardwindow.h"
#include "ui/firstframe.h"
#include "ui/ownboardwindow.h"
#include "ui/pictures.h"
#include "ui/placement.h"
#include "ui/splashwindow.h"
#include "ui/sunkshiptracker.h"

#include <QCloseEvent>

#include <memory>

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
    // A window that takes no focus (the enemy board before play) is only shown.
    const bool takesFocus = !window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | (takesFocus ? Qt::WindowActive : Qt::WindowNoState));
    window->show();
    window->raise();
    if (takesFocus)
        window->activateWindow();
    return window;
}

void GameFlow::unload(WindowId id)
{
    QWidget *window = existing(id);
    if (!window || (id == WindowId::Splash && splashMustStay(window)))
        return;
    window->close();
}

// The splash stays until every window opened in its stead has its first
// frame on the screen: till then their places would show its old pixels.
// It goes as soon as the last of them has.
bool GameFlow::splashMustStay(QWidget *splash)
{
    bool stay = false;
    for (const QPointer<QWidget> &window : std::as_const(m_windows)) {
        if (!window || window == splash || !window->isVisible())
            continue;
        FirstFrameWatch *watch = FirstFrameWatch::of(window);
        if (watch->isDone())
            continue;
        stay = true;
        connect(watch, &FirstFrameWatch::done, splash, [this] { unload(WindowId::Splash); },
                Qt::SingleShotConnection);
    }
    return stay;
}

bool GameFlow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Close)
        return false;
    // The session ends: nothing may hold up the logout, and the game stays kept.
    if (m_sessionEnding) {
        event->accept();
        end();
        return true;
    }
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
    if (m_keeper && !m_sessionEnding)
        m_keeper->forget();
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
    if (m_ended || m_asking)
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
    if (m_keeper && m_keeper->hasKeptGame()) {
        offerKeptGame();
        return;
    }
    show(WindowId::Country);
    unload(WindowId::Splash);
}

void GameFlow::keepGamesWith(GameKeeper &keeper, bool sessionRestored)
{
    m_keeper = &keeper;
    m_sessionRestored = sessionRestored;
    connect(&keeper, &GameKeeper::writeFailed, this, &GameFlow::tellKeepingFailed);
}

// After the splash: the game cut off last time, offered to be taken up.
void GameFlow::offerKeptGame()
{
    Game kept;
    const GameKeeper::Taken taken = m_keeper->take(kept);
    if (taken.refusal != KeptGame::Refusal::None) {
        QWidget *country = show(WindowId::Country);
        unload(WindowId::Splash);
        QString text = QStringLiteral("No se ha podido retomar la última partida: %1.").arg(KeptGame::reasonText(taken.refusal));
        if (!taken.movedTo.isEmpty())
            text += QStringLiteral(" El archivo se ha apartado como «%1».").arg(taken.movedTo);
        openMessage(country, QMessageBox::Warning, text);
        return;
    }
    if (m_sessionRestored) {
        takeUp(kept);
        unload(WindowId::Splash);
        return;
    }
    m_asking = true;
    unload(WindowId::Splash);
    const QString question = QStringLiteral("Hay una partida sin terminar entre %1 y %2. ¿Quiere seguirla?")
                                 .arg(countryAt(kept.ownCountry())->listText, countryAt(kept.enemyCountry())->listText);
    auto keptCopy = std::make_shared<Game>(kept);
    openMessage(nullptr, QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
                [this, keptCopy](QMessageBox::StandardButton answer) {
                    m_asking = false;
                    if (m_ended)
                        return;
                    if (answer == QMessageBox::Yes)
                        takeUp(*keptCopy);
                    else
                        show(WindowId::Country); // the game stays kept until a new "¡JUGAR!"
                });
}

// The boards as they were left, and play goes on.
void GameFlow::takeUp(const Game &kept)
{
    m_game = kept;
    show(WindowId::EnemyBoard);
    show(WindowId::OwnBoard);
    m_keeper->keep(m_game);
}

void GameFlow::endSession()
{
    if (m_keeper)
        m_keeper->writeNow();
    m_sessionEnding = true;
}

// Once a run, and without holding up play: the box waits beside the boards.
void GameFlow::tellKeepingFailed(const QString &reason)
{
    auto *box = new QMessageBox(QMessageBox::Warning, appTitle(),
                                QStringLiteral("No se puede guardar la partida en curso (%1). Puede seguir jugando, "
                                               "pero si el programa se cierra de golpe, esta partida no se podrá retomar.")
                                    .arg(reason),
                                QMessageBox::Ok, existing(WindowId::OwnBoard));
    box->setObjectName(QStringLiteral("OndamarMessage"));
    breakLinesForReading(box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->setWindowModality(Qt::NonModal);
    box->show();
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
    if (m_keeper)
        m_keeper->keep(m_game); // in progress from here on; replaces any game kept before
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
