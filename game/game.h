// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "game/boardmodel.h"
#include "game/fleet.h"
#include "game/gamestate.h"

#include <QObject>
#include <array>

// The game on screen: everything the player has chosen and marked (its
// value is a `GameState`), with the rules that change it and a signal for
// each change. The windows show it and change it; a new game resets it.
class Game : public QObject
{
    Q_OBJECT
public:
    // The sunk ticks: the own fleet's five ships first, then the
    // opponent's, each in the order of `Fleet`.
    static constexpr int SunkFlagCount = GameState::SunkFlagCount;

    explicit Game(QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(Game)

    // The whole game as a value, to keep, compare or copy; and the game set
    // to one: each part that differs is changed and signalled as a click would.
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
