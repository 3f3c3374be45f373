// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gameflow.h"

#include "app/gamekeeper.h"
#include "app/keptgameoffers.h"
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

#include <QAction>
#include <QCloseEvent>

#include <memory>

GameFlow::GameFlow(HelpServices &help, QObject *parent)
    : QObject(parent), m_activation(m_display, Activation::qtTimers()), m_workarounds(m_activation), m_help(help)
{
    setUpActivation();
}

GameFlow::GameFlow(HelpServices &help, Activation::Clock &clock)
    : m_activation(m_display, clock), m_workarounds(m_activation), m_help(help)
{
    setUpActivation();
}

void GameFlow::setUpActivation()
{
    connect(&m_display, &DisplayWindowSystem::windowFocused, &m_activation, &Activation::windowFocused);
    connect(&m_display, &DisplayWindowSystem::playerInput, &m_activation, &Activation::playerInput);
    connect(&m_display, &DisplayWindowSystem::activationAsked, &m_activation, &Activation::activationAsked);
    connect(&m_display, &DisplayWindowSystem::playerClicked, &m_activation, &Activation::playerClicked);
    connect(&m_display, &DisplayWindowSystem::windowMapped, &m_activation, &Activation::windowMapped);
    m_activation.setStanding([this](const QWidget *window) { return standingOf(window); });
}

// From the bottom: the enemy board, the own board, the country window, the
// tracker (which opens over the enemy board), then any open box.
int GameFlow::standingOf(const QWidget *window) const
{
    static constexpr std::pair<WindowId, int> order[]{
        {WindowId::EnemyBoard, 0}, {WindowId::OwnBoard, 1}, {WindowId::Country, 2}, {WindowId::Tracker, 3}};
    for (const auto &[id, standing] : order) {
        if (existing(id) == window)
            return standing;
    }
    return std::max(2, Activation::boxStanding(window));
}

// The tracker opens over the enemy board: raised sooner than the board is on
// the screen, it would be mapped under it. Boards moved to another screen
// take the tracker with them. `active` keeps the keyboard.
void GameFlow::keepTrackerOver(QWidget *tracker, QWidget *enemyBoard, QWidget *active)
{
    QWindow *handle = enemyBoard->windowHandle();
    if (!handle)
        return;
    if (!handle->isExposed()) {
        whenExposed(handle, tracker,
                    [this, tracker = QPointer<QWidget>(tracker), enemyBoard = QPointer<QWidget>(enemyBoard),
                     active = QPointer<QWidget>(active)] {
                        if (tracker && enemyBoard)
                            keepTrackerOver(tracker, enemyBoard, active);
                    });
        return;
    }
    if (tracker->screen() != enemyBoard->screen())
        placeTracker(tracker, static_cast<BoardWindow *>(enemyBoard));
    m_activation.raiseThenActivate(tracker, active);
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
    case WindowId::OwnBoard: return withKeepingProblem(new OwnBoardWindow(*this, m_game));
    case WindowId::EnemyBoard: return withKeepingProblem(new EnemyBoardWindow(*this, m_game));
    case WindowId::Tracker: {
        auto *tracker = new SunkShipTracker(m_game);
        placeTracker(tracker, existing<EnemyBoardWindow>(WindowId::EnemyBoard));
        return tracker;
    }
    }
    return nullptr;
}

BoardWindow *GameFlow::withKeepingProblem(BoardWindow *board) const
{
    board->showKeepingProblem(m_keepingProblem);
    return board;
}

QWidget *GameFlow::refer(WindowId id)
{
    QPointer<QWidget> &slot = m_windows[index(id)];
    if (slot || m_phase == Phase::Ended)
        return slot;
    QWidget *window = create(id);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // F1 opens the help from every window; the own board has it in its "Ayuda" menu.
    if (id != WindowId::OwnBoard && id != WindowId::Splash) {
        auto *help = new QAction(window);
        help->setObjectName(QStringLiteral("helpKey"));
        help->setShortcut(QKeySequence(Qt::Key_F1));
        help->setShortcutContext(Qt::WindowShortcut);
        connect(help, &QAction::triggered, window, [this, window] { openHelp(window); });
        window->addAction(help);
    }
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
    m_activation.showInFront(window);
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
    if (m_phase == Phase::SessionEnding) {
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

void GameFlow::end()
{
    if (m_phase == Phase::Ended)
        return;
    QString notForgotten;
    if (m_keeper && m_phase != Phase::SessionEnding && !m_keeper->forget(&notForgotten))
        notForgotten = notForgotten.isEmpty() ? QStringLiteral("error desconocido") : notForgotten;
    else
        notForgotten.clear();
    m_phase = Phase::Ended;
    for (auto &window : m_windows) {
        if (!window)
            continue;
        window->disconnect(this);
        window->hide();
        window->deleteLater();
        window = nullptr;
    }
    if (!notForgotten.isEmpty()) {
        // The game the player ended would be offered at the next start: he hears why first.
        openMessage(nullptr, QMessageBox::Warning,
                    QStringLiteral("La partida ha terminado, pero su archivo no se ha podido borrar (%1). La próxima vez "
                                   "que abra Ondamar se le preguntará si quiere seguirla.").arg(notForgotten),
                    QMessageBox::Ok, QMessageBox::NoButton, [this](QMessageBox::StandardButton) { Q_EMIT programEnded(); });
        return;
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
    if (m_phase == Phase::Ended || m_phase == Phase::AskingAboutKeptGames)
        return;
    for (const auto &window : m_windows) {
        if (window)
            return;
    }
    // Last window gone.
    m_phase = Phase::Ended;
    Q_EMIT programEnded();
}

void GameFlow::splashFinished()
{
    if (!m_offers) {
        m_phase = Phase::Running;
        show(WindowId::Country);
        unload(WindowId::Splash);
        return;
    }
    offerKeptGames();
}

void GameFlow::keepGamesWith(GameKeeper &keeper, bool sessionRestored)
{
    m_keeper = &keeper;
    m_offers = std::make_unique<KeptGameOffers>(keeper);
    m_phase = sessionRestored ? Phase::StartingForTheSession : Phase::Starting;
    connect(&keeper, &GameKeeper::writeFailed, this, &GameFlow::tellKeepingFailed);
    connect(&keeper, &GameKeeper::keptAgain, this, [this] {
        m_keepingProblem.clear();
        showKeepingProblem();
    });
}

// After the splash: the games cut off before, each offered to be taken up,
// the newest first; a start by the session manager takes the newest at once.
void GameFlow::offerKeptGames()
{
    const bool found = m_offers->find();
    if (found && m_phase == Phase::StartingForTheSession) {
        m_phase = Phase::Running;
        takeUp(m_offers->takeNewest());
        unload(WindowId::Splash);
        m_offers->tellRefusedFiles(existing(WindowId::OwnBoard));
        return;
    }
    // No window is up while the question is open, yet the program goes on.
    m_phase = found ? Phase::AskingAboutKeptGames : Phase::Running;
    if (found)
        unload(WindowId::Splash);
    m_offers->ask(
        [this](const GameKeeper::Offer &offer) {
            if (m_phase == Phase::Ended)
                return;
            m_phase = Phase::Running;
            takeUp(offer);
            m_offers->tellRefusedFiles(existing(WindowId::OwnBoard));
        },
        [this] {
            if (m_phase == Phase::Ended)
                return;
            m_phase = Phase::Running;
            QWidget *country = show(WindowId::Country);
            unload(WindowId::Splash);
            m_offers->tellRefusedFiles(country);
        });
}

// The boards as they were left, and play goes on.
void GameFlow::takeUp(const GameKeeper::Offer &offer)
{
    m_keeper->takeUp(offer.fileName);
    m_game.setState(offer.state);
    show(WindowId::EnemyBoard);
    show(WindowId::OwnBoard);
    m_keeper->keep(m_game);
}

void GameFlow::endSession()
{
    if (m_keeper)
        m_keeper->writeNow();
    if (m_phase != Phase::Ended)
        m_phase = Phase::SessionEnding;
}

// Without holding up play: the boards say so in their menu bars, where the
// notice takes no cell, no click and no keyboard of the player's, until the
// game is kept again.
void GameFlow::tellKeepingFailed(const QString &reason)
{
    m_keepingProblem = QStringLiteral("No se puede guardar la partida en curso (%1). Puede seguir jugando, pero si el "
                                      "programa se cierra de golpe, esta partida no se podrá retomar.")
                           .arg(reason);
    showKeepingProblem();
}

void GameFlow::showKeepingProblem()
{
    for (const WindowId id : {WindowId::OwnBoard, WindowId::EnemyBoard}) {
        if (auto *board = existing<BoardWindow>(id))
            board->showKeepingProblem(m_keepingProblem);
    }
}

void GameFlow::newGame(int ownCountry, int enemyCountry)
{
    if (!m_game.state().hasMarks()) {
        startNewGame(ownCountry, enemyCountry);
        return;
    }
    openMessage(existing(WindowId::Country), QMessageBox::Question,
                QStringLiteral("Si empieza una partida nueva se borrarán todas las marcas de la partida en curso, "
                               "¿Está seguro?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                [this, self = QPointer<GameFlow>(this), ownCountry, enemyCountry](QMessageBox::StandardButton answer) {
                    if (!self || m_phase == Phase::Ended)
                        return;
                    if (answer == QMessageBox::Yes) {
                        startNewGame(ownCountry, enemyCountry);
                        return;
                    }
                    unload(WindowId::Country);
                    show(WindowId::OwnBoard);
                });
}

void GameFlow::startNewGame(int ownCountry, int enemyCountry)
{
    // A new game: the boards on the screen show it where they stand, never
    // unmapped, at once; made first at their places on the country window's
    // screen, where they also move when the player chose from another screen.
    // An open tracker shows the cleared ticks.
    m_game.reset(ownCountry, enemyCountry);

    QWidget *country = existing(WindowId::Country);
    m_playersScreen = country ? country->screen() : nullptr;
    for (const WindowId id : {WindowId::EnemyBoard, WindowId::OwnBoard}) {
        auto *board = existing<BoardWindow>(id);
        if (board && m_playersScreen && board->screen() != m_playersScreen)
            board->placeAgain();
    }
    // Boards already on the screen: the country window goes first, as the
    // window manager gives the keyboard to a window of its own choice then.
    const bool inPlace = onTheScreen(existing(WindowId::EnemyBoard)) && onTheScreen(existing(WindowId::OwnBoard));
    if (inPlace)
        unload(WindowId::Country);
    auto *enemy = static_cast<EnemyBoardWindow *>(show(WindowId::EnemyBoard));
    QWidget *tracker = existing(WindowId::Tracker);
    if (tracker && enemy) {
        // It opens over the enemy board: kept in sight, raised before the own
        // board (or the box on it) is asked for the keyboard, which then
        // stays there. Asked for sooner, xfwm4 would hand the keyboard to the
        // tracker as it raises it, and back, while the player may be typing.
        QWidget *own = refer(WindowId::OwnBoard);
        Activation::showInPlace(own);
        keepTrackerOver(tracker, enemy, own);
    } else {
        show(WindowId::OwnBoard);
    }
    m_playersScreen = nullptr;
    if (!inPlace)
        unload(WindowId::Country);
    if (m_keeper)
        m_keeper->keep(m_game); // in progress from here on; replaces any game kept before
    Q_EMIT gameStarted();
}

bool GameFlow::onTheScreen(const QWidget *window)
{
    return window && window->isVisible() && !window->isMinimized();
}

void GameFlow::playStarted()
{
    // The enemy board, enabled with the game in play, takes the focus for a
    // moment; the own board stays the active window.
    if (QWidget *enemy = refer(WindowId::EnemyBoard))
        m_activation.lendFocus(enemy, existing(WindowId::OwnBoard));
}

void GameFlow::showCountryWindow()
{
    show(WindowId::Country);
}

QPixmap GameFlow::seaPicture()
{
    if (m_sea.isNull())
        m_sea = Pictures::bitmap(QStringLiteral(":/sea.png"));
    return m_sea;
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
