// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "game/boardmodel.h"
#include "game/fleet.h"
#include "game/gamestate.h"

#include <QObject>
#include <array>

// Everything the player has chosen and marked in one game: both countries,
// both boards with their marks, the own board's ship count and phase, the
// enemy board's attack mode and the ten sunk ticks. The windows show it and
// change it; a new game resets it.
class Game : public QObject
{
    Q_OBJECT
public:
    // The sunk ticks: the own fleet's five ships first, then the
    // opponent's, each in the order of `Fleet`.
    static constexpr int SunkFlagCount = GameState::SunkFlagCount;

    explicit Game(QObject *parent = nullptr);
    // Copies the game, not its connections: a copy is a value to compare or
    // to keep, and assigning one to the game on screen shows it there.
    Game(const Game &other);
    Game &operator=(const Game &other);
    bool operator==(const Game &other) const { return state() == other.state(); }

    // The whole game as a value, and the game set to one: each part that
    // differs is changed and signalled as a click would.
    GameState state() const;
    void setState(const GameState &state);

    int ownCountry() const { return m_ownCountry; }
    int enemyCountry() const { return m_enemyCountry; }
    Phase phase() const { return m_own.phase(); }

    OwnBoard &ownBoard() { return m_own; }
    const OwnBoard &ownBoard() const { return m_own; }
    EnemyBoard &enemyBoard() { return m_enemy; }
    const EnemyBoard &enemyBoard() const { return m_enemy; }

    // `ship` 0 to 9: 0 to 4 the own fleet, 5 to 9 the opponent's.
    bool shipSunk(int ship) const { return m_sunk.at(ship); }
    void setShipSunk(int ship, bool sunk);
    static int sunkIndex(bool ownFleet, int shipInFleet) { return (ownFleet ? 0 : int(Fleet.size())) + shipInFleet; }

    // "¡JUGAR!": a fresh game between these countries, at the instructions.
    // A country below 0 (no choice made) keeps the one before.
    void reset(int ownCountry, int enemyCountry);
    void setCountries(int ownCountry, int enemyCountry);
    // "CONTINUAR": from the instructions to placing the fleet.
    void closeInstructions();
    // "JUGAR": play starts with a full fleet only; true when it did or goes on.
    bool startPlay() { return m_own.startPlay(); }

Q_SIGNALS:
    // After any change to the game, whatever it was.
    void changed();
    void phaseChanged(Phase phase);
    void countriesChanged();
    void sunkChanged(int ship);

private:
    void connectParts();

    int m_ownCountry = 0;
    int m_enemyCountry = 0;
    OwnBoard m_own;
    EnemyBoard m_enemy;
    std::array<bool, SunkFlagCount> m_sunk{};
};
