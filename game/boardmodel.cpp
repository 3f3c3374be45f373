// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/boardmodel.h"

void BoardModel::setMark(CellAddress at, Mark mark)
{
    // A reference into the array, so the comparison and the write below both act on the stored
    // mark.
    Mark &held = m_marks[at.readingOrder()];
    // Setting a mark the cell already has emits nothing, so repaints and `Game::changed` follow
    // only real changes.
    if (held == mark)
        return;
    held = mark;
    Q_EMIT markChanged(at);
}

void OwnBoard::click(CellAddress at)
{
    if (m_phase == Phase::Instructions)
        return; // the panel covers the board
    // The rules give the cell's new mark and update `m_shipCount` through the reference. "JUGAR"
    // then follows the count, so after any click it matches `fleetComplete()`.
    setMark(at, ownBoardClick(mark(at), m_phase, m_shipCount));
    setPlayEnabled(fleetComplete());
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
    // Entering play already turns "JUGAR" off through `setPhase`. This line turns it off when play
    // had already started and a click had turned it back on.
    setPlayEnabled(false);
    return true;
}

void OwnBoard::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    m_phase = phase;
    // Each phase change sets "JUGAR" afresh. Closing the instructions over a full fleet enables it
    // at once.
    setPlayEnabled(phase == Phase::Placing && fleetComplete());
    Q_EMIT phaseChanged(phase);
}

void OwnBoard::setPlayEnabled(bool enabled)
{
    if (m_playEnabled == enabled)
        return;
    m_playEnabled = enabled;
    Q_EMIT playEnabledChanged(enabled);
}

void OwnBoard::restore(Phase phase, bool playEnabled)
{
    // Counted, never taken on trust: a count apart from the board would
    // let clicks take it below zero.
    m_shipCount = 0;
    for (int i = 0; i < BoardCellCount; ++i) {
        const Mark held = mark(CellAddress::fromReadingOrder(i));
        // A Hit is a ship cell that was shot, so it still counts. The bool adds 1 or 0.
        m_shipCount += held == Mark::Ship || held == Mark::Hit;
    }
    // Phase comes before "JUGAR": `setPhase` derives "JUGAR" from the phase, and the saved value
    // set after it wins.
    setPhase(phase);
    setPlayEnabled(playEnabled);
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
    // The mode is updated first, so the mark below takes the mode that follows this choice.
    setAttackMode(afterChoice(m_attackMode, choice));
    setMark(at, ::markAttack(m_attackMode));
}

FleetCheck OwnBoard::checkFleet() const
{
    ShipCellGrid ships{};
    // Only Ship cells go into the check; Hit cells are left out.
    for (int i = 0; i < BoardCellCount; ++i)
        ships[i] = mark(CellAddress::fromReadingOrder(i)) == Mark::Ship;
    return ::checkFleet(ships);
}
