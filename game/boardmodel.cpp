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

void OwnBoard::click(CellAddress at)
{
    setMark(at, ownBoardClick(mark(at), m_phase, m_shipCount));
}

bool OwnBoard::startPlay()
{
    if (!fleetComplete())
        return false;
    m_phase = Phase::Playing;
    return true;
}

void EnemyBoard::markAttack(CellAddress at, PopupChoice choice)
{
    m_attackMode = afterChoice(m_attackMode, choice);
    setMark(at, ::markAttack(m_attackMode));
}

FleetCheck OwnBoard::checkFleet() const
{
    ShipCellGrid ships{};
    for (int i = 0; i < 100; ++i)
        ships[i] = mark(CellAddress::fromReadingOrder(i)) == Mark::Ship;
    return ::checkFleet(ships);
}
