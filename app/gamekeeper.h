// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/keptfolder.h"
#include "game/gamestate.h"
#include "game/keptgame.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>
#include <functional>
#include <optional>

class Game;

// Keeps the game in progress on disk, so that a crash, a kill, a logout or
// a power cut loses nothing: in $XDG_STATE_HOME/ondamar/ (~/.local/state/
// ondamar/ when the variable is unset or not absolute), "partida.json".
//
// Each run keeps its own game in a file of its own ("partida.json", else
// "partida-2.json" …) and holds that file's lock for as long as it lives: a
// run on another display keeps its game beside this one, and none writes
// over another's. The kernel drops a lock with its process, so a game left
// by a crash, a kill or a power cut is free for the next start to offer.
//
// Each change is written whole a moment after it happens, on a thread of
// its own so that a slow disk never holds up a click; changes that come
// close together share one write, none waits longer than `WriteDelay`, and
// no timer runs while nothing changes. A game that cannot be kept never
// stops play; the player is told once a run.
class GameKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int WriteDelay = 500; // ms
    // More runs at once than anybody has displays.
    static constexpr int FileCount = 32;
    static QString defaultDirectory();
    static QString homeDirectory();
    // The file of the `n`th run at once, from 1: "partida.json", "partida-2.json" …
    static QString fileName(int n);
    // Whether a file's name is one a game is kept under: "partida.json" or
    // "partida-" and a number and ".json" (kept by any run, so of any number).
    static bool isKeptName(QStringView name);

    explicit GameKeeper(const QString &directory = defaultDirectory(), QObject *parent = nullptr);
    ~GameKeeper() override;

    QString directory() const { return m_folder.path(); }
    // This run's file, once it keeps a game.
    QString filePath() const;

    // A game that a run left unfinished and that no live run holds.
    struct Offer {
        QString fileName;
        GameState state;
    };
    // A file that could not be taken up: moved aside, or left where it is
    // when a newer version wrote it (that version takes it up).
    struct Refused {
        QString fileName;
        KeptGame::Refusal refusal = KeptGame::Refusal::None;
        // Where it went, empty when it could not be moved or was left.
        QString movedTo;
    };
    // Every unfinished game that no live run holds, the newest first; this
    // run holds them until it takes one up. Files that cannot be taken up
    // are moved aside (but a newer version's) and listed in `refused`; what
    // cut writes left behind goes. Once a run, at the start.
    QList<Offer> unfinishedGames(QList<Refused> *refused = nullptr);
    // The player does not want this one now: it stays kept until this run
    // starts a game of its own, which replaces it.
    void decline(const QString &fileName);
    // The player takes this one up: this run's game goes into its file from
    // the next `keep` on. The others, declined or not yet asked about, stay
    // kept for the next start.
    void takeUp(const QString &fileName);

    // Keeps `game` from now on: written at once, then after each change. A
    // game of this run's own, and the ones it declined, give way to it.
    void keep(Game &game);
    // The player ended the game himself: nothing to keep any more. False,
    // with the reason, when the file is left behind (it then reads as ended).
    bool forget(QString *error = nullptr);
    // Writes a change that is still waiting, and waits until the disk has it.
    void writeNow();

    bool isWritePending() const { return m_timer.isActive(); }

    // A write that failed is tried again after this, then after twice as
    // long each time, up to RetryDelayMax: a disk that fills up may have room
    // again a moment later, and the marks made meanwhile are kept then.
    static constexpr int RetryDelay = 1000; // ms
    static constexpr int RetryDelayMax = 60000;
    bool isRetryPending() const { return m_retry.isActive(); }

Q_SIGNALS:
    // The game can no longer be kept, with the reason in Spanish: once, until
    // it is kept again.
    void writeFailed(const QString &reason);
    // A write succeeded after a failure: the game is kept again.
    void keptAgain();

private:
    struct Held {
        QString fileName;
        int lockFd = -1;
    };
    void changed();
    void write();
    void written(bool ok, const QString &error);
    // Runs `job` on the writing thread after the writes before it.
    void post(std::function<void()> job);
    void waitForWrites();
    void tellFailure(const QString &reason);
    // Takes a file of this run's own; empty, or why none could be had.
    QString takeFreeFile();
    void letGo(QList<Held> &held);
    void startWriter();

    KeptFolder m_folder;
    std::optional<Held> m_own;
    QList<Held> m_offered;
    QList<Held> m_declined;
    QPointer<Game> m_game;
    QMetaObject::Connection m_watch;
    QTimer m_timer;
    QTimer m_retry;
    int m_retryDelay = RetryDelay;
    bool m_failureTold = false;
    QThread m_thread;
    QObject *m_writer = nullptr;
};
