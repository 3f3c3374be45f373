// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game.h"

Game::Game(QObject *parent) : QObject(parent)
{
    connectParts();
}

Game::Game(const Game &other) : QObject(nullptr)
{
    connectParts();
    *this = other;
}

void Game::connectParts()
{
    connect(&m_own, &BoardModel::markChanged, this, &Game::changed);
    connect(&m_own, &OwnBoard::phaseChanged, this, [this](Phase phase) {
        Q_EMIT phaseChanged(phase);
        Q_EMIT changed();
    });
    connect(&m_enemy, &BoardModel::markChanged, this, &Game::changed);
    connect(&m_enemy, &EnemyBoard::attackModeChanged, this, &Game::changed);
}

Game &Game::operator=(const Game &other)
{
    if (this == &other)
        return *this;
    setCountries(other.m_ownCountry, other.m_enemyCountry);
    for (int ship = 0; ship < SunkFlagCount; ++ship)
        setShipSunk(ship, other.m_sunk[ship]);
    m_enemy.copyFrom(other.m_enemy);
    m_own.copyFrom(other.m_own);
    return *this;
}

bool Game::operator==(const Game &other) const
{
    return m_ownCountry == other.m_ownCountry && m_enemyCountry == other.m_enemyCountry
        && m_sunk == other.m_sunk && m_own.sameAs(other.m_own) && m_enemy.sameAs(other.m_enemy);
}

void Game::setShipSunk(int ship, bool sunk)
{
    bool &held = m_sunk.at(ship);
    if (held == sunk)
        return;
    held = sunk;
    Q_EMIT sunkChanged(ship);
    Q_EMIT changed();
}

void Game::setCountries(int ownCountry, int enemyCountry)
{
    if (ownCountry == m_ownCountry && enemyCountry == m_enemyCountry)
        return;
    m_ownCountry = ownCountry;
    m_enemyCountry = enemyCountry;
    Q_EMIT countriesChanged();
    Q_EMIT changed();
}

void Game::reset(int ownCountry, int enemyCountry)
{
    Game fresh;
    fresh.m_ownCountry = ownCountry >= 0 ? ownCountry : m_ownCountry;
    fresh.m_enemyCountry = enemyCountry >= 0 ? enemyCountry : m_enemyCountry;
    *this = fresh;
}

void Game::closeInstructions()
{
    m_own.closeInstructions();
}
