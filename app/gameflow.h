// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/windowflow.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>

struct GameState;
class HelpServices;

// The program's five windows; each exists at most once in a run.
enum class WindowId { Splash, Country, OwnBoard, EnemyBoard, Tracker };
inline constexpr int WindowCount = 5;

// The flow of a game: the five windows with the operations by which they
// reach each other — Refer (create hidden if needed), Show, Unload (may be
// refused), End (stop at once, no unload step runs) and Last window (no
// window left: the end) — and the steps of a game built on them.
class GameFlow : public QObject, public WindowFlow
{
    Q_OBJECT
public:
    GameFlow(GameState &state, HelpServices &help, QObject *parent = nullptr);
    ~GameFlow() override;

    // Refer: the window, created (its load step run) if it did not exist; hidden if new.
    QWidget *refer(WindowId id);
    template <typename W> W *refer(WindowId id) { return static_cast<W *>(refer(id)); }

    // The window if it exists, else nullptr. Never creates.
    QWidget *existing(WindowId id) const { return m_windows[index(id)]; }
    template <typename W> W *existing(WindowId id) const { return static_cast<W *>(existing(id)); }

    // Show: visible, modeless, without owner, restored if minimised, in front and active.
    QWidget *show(WindowId id);

    // Unload: asks the window to go; its unload step may refuse. True when it went.
    bool unload(WindowId id);

    // Destroys a window without its unload step (for a board that a new game replaces).
    void discard(WindowId id);

    // End: every window goes at once, no unload step runs, the program stops.
    void end() override;
    bool hasEnded() const override { return m_ended; }

    int openCount() const;

    // The steps the windows ask for.
    void splashFinished() override;
    void newGame(int ownCountry, int enemyCountry) override;
    void playStarted() override;
    void showCountryWindow() override;
    void showTracker() override;
    void quit() override;
    void openHelp(QWidget *owner) override;
    void showAbout(QWidget *owner) override;

Q_SIGNALS:
    void windowCreated(WindowId id);
    // The program must stop: End, or the last window gone.
    void programEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static int index(WindowId id) { return static_cast<int>(id); }
    QWidget *create(WindowId id);
    void forget(WindowId id);

    GameState &m_state;
    HelpServices &m_help;
    std::array<QPointer<QWidget>, WindowCount> m_windows;
    bool m_ended = false;
};
