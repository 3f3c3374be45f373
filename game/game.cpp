// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game.h"

Game::Game(QObject *parent) : QObject(parent)
{
    // These connections last for the object's life, so every change inside either board also
    // reaches `changed`.
    connectParts();
}

void Game::connectParts()
{
    connect(&m_own, &BoardModel::markChanged, this, &Game::changed);
    // The phase signal goes out before `changed`, so by the time `changed` fires the new phase has
    // already been announced.
    connect(&m_own, &OwnBoard::phaseChanged, this, [this](Phase phase) {
        Q_EMIT phaseChanged(phase);
        Q_EMIT changed();
    });
    connect(&m_own, &OwnBoard::playEnabledChanged, this, &Game::changed);
    connect(&m_enemy, &BoardModel::markChanged, this, &Game::changed);
    connect(&m_enemy, &EnemyBoard::attackModeChanged, this, &Game::changed);
}

GameState Game::state() const
{
    GameState state;
    state.ownCountry = m_ownCountry;
    state.enemyCountry = m_enemyCountry;
    state.phase = m_own.phase();
    state.playEnabled = m_own.playEnabled();
    state.attackMode = m_enemy.attackMode();
    state.sunk = m_sunk;
    for (int i = 0; i < BoardCellCount; ++i) {
        const CellAddress at = CellAddress::fromReadingOrder(i);
        state.ownMarks[i] = m_own.mark(at);
        state.enemyMarks[i] = m_enemy.mark(at);
    }
    return state;
}

void Game::setState(const GameState &state)
{
    setCountries(state.ownCountry, state.enemyCountry);
    for (int ship = 0; ship < SunkFlagCount; ++ship)
        setShipSunk(ship, state.sunk[ship]);
    for (int i = 0; i < BoardCellCount; ++i) {
        const CellAddress at = CellAddress::fromReadingOrder(i);
        m_enemy.setMark(at, state.enemyMarks[i]);
        m_own.setMark(at, state.ownMarks[i]);
    }
    m_enemy.setAttackMode(state.attackMode);
    // This comes last because `restore` counts ship cells from the marks set above, then sets the
    // phase and then "JUGAR".
    m_own.restore(state.phase, state.playEnabled);
}

void Game::setShipSunk(int ship, bool sunk)
{
    // at() throws std::out_of_range for a ship outside 0 to 9 instead of writing past the array.
    bool &held = m_sunk.at(ship);
    if (held == sunk)
        return;
    held = sunk;
    Q_EMIT sunkChanged(ship);
    Q_EMIT changed();
}

void Game::setCountries(int ownCountry, int enemyCountry)
{
    // Changing either country sends one pair of signals; changing neither sends none.
    if (ownCountry == m_ownCountry && enemyCountry == m_enemyCountry)
        return;
    m_ownCountry = ownCountry;
    m_enemyCountry = enemyCountry;
    Q_EMIT countriesChanged();
    Q_EMIT changed();
}

void Game::reset(int ownCountry, int enemyCountry)
{
    // A default state has every cell Water, no sunk ticks, attack mode Negative and "JUGAR" off,
    // at the instructions.
    GameState fresh;
    fresh.ownCountry = ownCountry >= 0 ? ownCountry : m_ownCountry;
    // Example: reset(-1, 3) keeps the own country and makes Corea the enemy.
    fresh.enemyCountry = enemyCountry >= 0 ? enemyCountry : m_enemyCountry;
    setState(fresh);
}

void Game::closeInstructions()
{
    m_own.closeInstructions();
}
