// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "game/keptgame.h"

#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

class Game;

// Keeps the game in progress in one small file, so that a crash, a kill, a
// logout or a power cut loses nothing: $XDG_STATE_HOME/ondamar/partida.json
// (~/.local/state/ondamar/ when the variable is unset or not absolute).
//
// Each change is written whole and atomically a moment after it happens;
// changes that come close together share one write, none waits longer than
// `WriteDelay`, and no timer runs while nothing changes. A write that fails
// leaves play alone; the first failure of a run is signalled once.
//
// One file per user: the first run to claim it keeps its game in it. A run
// on another display of the same user finds it claimed and keeps nothing
// (and asks nothing), so two games never write over each other.
class GameKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int WriteDelay = 500; // ms
    static inline const QString FileName = QStringLiteral("partida.json");

    static QString defaultDirectory();

    explicit GameKeeper(const QString &directory = defaultDirectory(), QObject *parent = nullptr);
    ~GameKeeper() override;

    // Makes the directory and takes the file for this run; false when
    // another run holds it. Until claimed, the keeper reads and writes nothing.
    bool claim();
    bool hasClaim() const { return m_claimed; }

    QString filePath() const;
    // Whether something lies where the kept game would be (this run's claim given).
    bool hasKeptGame() const;

    struct Taken {
        KeptGame::Refusal refusal = KeptGame::Refusal::None;
        // Where a refused file was moved, empty when it could not be.
        QString movedTo;
    };
    // Reads the kept game into `game`. A file that cannot be taken up is
    // moved aside as ….bad, never deleted.
    Taken take(Game &game);

    // Keeps `game` from now on: written at once, then after each change.
    void keep(Game &game);
    // The player ended the game himself: nothing to keep any more.
    void forget();
    // Writes a change that is still waiting (before the program goes).
    void writeNow();

    bool isWritePending() const { return m_timer.isActive(); }

Q_SIGNALS:
    // The first write of this run that failed, with its reason in Spanish.
    void writeFailed(const QString &reason);

private:
    void changed();
    void write();
    bool makeDirectory(QString *error) const;
    QString moveAside() const;

    QString m_directory;
    std::unique_ptr<QLockFile> m_lock;
    bool m_claimed = false;
    QPointer<Game> m_game;
    QMetaObject::Connection m_watch;
    QTimer m_timer;
    bool m_failureTold = false;
};
