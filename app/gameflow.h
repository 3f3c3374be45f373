// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPixmap>
#include "app/gamekeeper.h"
#include "game/game.h"
#include "ui/activation.h"
#include "ui/displaywindowsystem.h"
#include "ui/windowmanagerworkarounds.h"
#include "ui/windowflow.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <array>
#include <memory>

class BoardWindow;
class KeptGameOffers;
class HelpServices;

// The program's five windows; each exists at most once in a run.
enum class WindowId { Splash, Country, OwnBoard, EnemyBoard, Tracker };
inline constexpr int WindowCount = 5;

// The flow of a game: it owns the one game and the five windows that show
// it, and it takes the steps between them. A window is made when it is first
// shown and, once it goes, made afresh when shown again. A window's close
// runs its own unload step, which may refuse; End makes every window go at
// once without it; the last window gone ends the program.
class GameFlow : public QObject, public WindowFlow
{
    Q_OBJECT
public:
    explicit GameFlow(HelpServices &help, QObject *parent = nullptr);
    // The windows' hand-backs wait by `clock` (tests hold it).
    GameFlow(HelpServices &help, Activation::Clock &clock);
    ~GameFlow() override;

    Game &game() { return m_game; }
    const Game &game() const { return m_game; }

    // The window if it exists, else nullptr. Never creates.
    QWidget *existing(WindowId id) const { return m_windows[index(id)]; }
    template <typename W> W *existing(WindowId id) const { return static_cast<W *>(existing(id)); }

    // Visible, modeless, without owner, restored if minimised, in front and
    // active; made first if it does not exist. Nothing once the program has ended.
    QWidget *show(WindowId id);

    // Keeps the game on disk from each "¡JUGAR!" on and offers a kept game
    // after the splash; a start by the session manager takes it up at once.
    void keepGamesWith(GameKeeper &keeper, bool sessionRestored);
    // The desktop session ends: the game is kept now, and from here on any
    // close ends the program at once, without a question, keeping the game.
    void endSession();

    // End: every window goes at once, no unload step runs, the program stops.
    // The player's own end: the kept game goes too.
    void end() override;
    bool hasEnded() const override { return m_phase == Phase::Ended; }

    // The steps the windows ask for.
    void splashFinished() override;
    void newGame(int ownCountry, int enemyCountry) override;
    void playStarted() override;
    void showCountryWindow() override;
    void showTracker() override;
    void quit() override;
    void openHelp(QWidget *owner) override;
    void showAbout(QWidget *owner) override;
    Activation &activation() override { return m_activation; }
    QScreen *playersScreen() const override { return m_playersScreen; }
    QPixmap seaPicture() override;

Q_SIGNALS:
    void windowCreated(WindowId id);
    // A new game is on the boards ("¡JUGAR!").
    void gameStarted();
    // The program must stop: End, or the last window gone.
    void programEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static int index(WindowId id) { return static_cast<int>(id); }
    // The window, made (hidden) if it did not exist.
    QWidget *refer(WindowId id);
    template <typename W> W *refer(WindowId id) { return static_cast<W *>(refer(id)); }
    QWidget *create(WindowId id);
    // Asks the window to go; its unload step may refuse. The splash waits
    // for the windows that take its place.
    void unload(WindowId id);
    bool splashMustStay(QWidget *splash);
    void forget(WindowId id);
    void startNewGame(int ownCountry, int enemyCountry);
    static bool onTheScreen(const QWidget *window);
    void keepTrackerOver(QWidget *tracker, QWidget *enemyBoard, QWidget *active);
    // Where a window stands among the others, from the bottom.
    int standingOf(const QWidget *window) const;
    void setUpActivation();
    void offerKeptGames();
    void takeUp(const GameKeeper::Offer &offer);
    void tellKeepingFailed(const QString &reason);
    void showKeepingProblem();
    BoardWindow *withKeepingProblem(BoardWindow *board) const;

    Game m_game;
    DisplayWindowSystem m_display;
    Activation m_activation;
    WindowManagerWorkarounds m_workarounds;
    HelpServices &m_help;
    std::array<QPointer<QWidget>, WindowCount> m_windows;
    QList<QPointer<QWidget>> m_made; // every window made that still exists, gone ones included
    // Where the run stands: one value, so that no two of them hold at once.
    enum class Phase {
        Starting,              // the splash, before anything is asked
        StartingForTheSession, // the same, started by the session manager: the newest kept game comes back
        AskingAboutKeptGames,  // no window is up while a question is open, yet the program goes on
        Running,               // the windows come and go; the last one gone ends the program
        SessionEnding,         // every close ends the program at once, the game kept
        Ended,
    };
    Phase m_phase = Phase::Starting;
    GameKeeper *m_keeper = nullptr;
    std::unique_ptr<KeptGameOffers> m_offers;
    // Why the game cannot be kept, as the boards' notice says it; empty while it is.
    QString m_keepingProblem;
    // Where the player pressed "¡JUGAR!", while the new boards are made there.
    QPointer<QScreen> m_playersScreen;
    QPixmap m_sea; // decoded with the first board
};
