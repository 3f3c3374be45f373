// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "game/cell.h"
#include "game/fleetcheck.h"
#include "game/rules.h"

#include <QObject>
#include <array>

// The marks of a board's cells. The grid that shows a board paints its
// model and repaints a cell when its mark changes.
class BoardModel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    Mark mark(CellAddress at) const { return m_marks[at.readingOrder()]; }
    void setMark(CellAddress at, Mark mark);

Q_SIGNALS:
    void markChanged(CellAddress at);

private:
    std::array<Mark, BoardCellCount> m_marks{};
};

// The own board: the fleet is drawn on it while placing, then the
// opponent's shots are marked on it in play.
class OwnBoard : public BoardModel
{
    Q_OBJECT
public:
    using BoardModel::BoardModel;

    int shipCount() const { return m_shipCount; }
    Phase phase() const { return m_phase; }
    bool fleetComplete() const { return ::fleetComplete(m_shipCount); }
    // Whether "JUGAR" can be pressed: on at a full fleet while placing; off
    // once play starts, and on again after any click in play.
    bool playEnabled() const { return m_playEnabled; }

    void click(CellAddress at);
    // Whether the ship cells form the fleet of the instructions.
    FleetCheck checkFleet() const;
    // "CONTINUAR": the instructions give way to placing.
    void closeInstructions();
    // Play starts with a full fleet only, once past the instructions; true
    // when it did or play goes on.
    bool startPlay();

    // A board set to a game's state: its marks set first, then its phase and
    // "JUGAR" as they were; the ship count follows from the marks.
    void restore(Phase phase, bool playEnabled);

Q_SIGNALS:
    void phaseChanged(Phase phase);
    void playEnabledChanged(bool enabled);

private:
    void setPhase(Phase phase);
    void setPlayEnabled(bool enabled);

    int m_shipCount = 0;
    Phase m_phase = Phase::Instructions;
    bool m_playEnabled = false;
};

// The opponent's board: every marked cell takes the attack mode last chosen.
class EnemyBoard : public BoardModel
{
    Q_OBJECT
public:
    using BoardModel::BoardModel;

    AttackMode attackMode() const { return m_attackMode; }
    void setAttackMode(AttackMode mode);
    void markAttack(CellAddress at, PopupChoice choice);

Q_SIGNALS:
    void attackModeChanged(AttackMode mode);

private:
    AttackMode m_attackMode = AttackMode::Negative;
};
