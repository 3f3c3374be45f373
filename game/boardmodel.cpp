// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/boardmodel.h"

void BoardModel::setMark(CellAddress at, Mark mark)
{
    Mark &held = m_marks[at.readingOrder()];
    if (held == mark)
        return;
    held = mark;
    Q_EMIT markChanged(at);
}

void BoardModel::copyMarks(const BoardModel &other)
{
    for (int i = 0; i < int(m_marks.size()); ++i)
        setMark(CellAddress::fromReadingOrder(i), other.m_marks[i]);
}

void OwnBoard::click(CellAddress at)
{
    setMark(at, ownBoardClick(mark(at), m_phase, m_shipCount));
}

void OwnBoard::closeInstructions()
{
    if (m_phase == Phase::Instructions)
        setPhase(Phase::Placing);
}

bool OwnBoard::startPlay()
{
    // Pressed again in play, it only repeats what it did.
    if (m_phase == Phase::Instructions || !fleetComplete())
        return false;
    setPhase(Phase::Playing);
    return true;
}

void OwnBoard::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    Q_EMIT phaseChanged(phase);
}

void OwnBoard::restore(Phase phase, int shipCount)
{
    m_shipCount = shipCount;
    setPhase(phase);
}

void OwnBoard::copyFrom(const OwnBoard &other)
{
    copyMarks(other);
    restore(other.m_phase, other.m_shipCount);
}

bool OwnBoard::sameAs(const OwnBoard &other) const
{
    return sameMarks(other) && m_phase == other.m_phase && m_shipCount == other.m_shipCount;
}

void EnemyBoard::setAttackMode(AttackMode mode)
{
    if (m_attackMode == mode)
        return;
    m_attackMode = mode;
    Q_EMIT attackModeChanged(mode);
}

void EnemyBoard::markAttack(CellAddress at, PopupChoice choice)
{
    setAttackMode(afterChoice(m_attackMode, choice));
    setMark(at, ::markAttack(m_attackMode));
}

void EnemyBoard::copyFrom(const EnemyBoard &other)
{
    copyMarks(other);
    setAttackMode(other.m_attackMode);
}

bool EnemyBoard::sameAs(const EnemyBoard &other) const
{
    return sameMarks(other) && m_attackMode == other.m_attackMode;
}

FleetCheck OwnBoard::checkFleet() const
{
    ShipCellGrid ships{};
    for (int i = 0; i < 100; ++i)
        ships[i] = mark(CellAddress::fromReadingOrder(i)) == Mark::Ship;
    return ::checkFleet(ships);
}
