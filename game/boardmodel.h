// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "game/cell.h"
#include "game/fleetcheck.h"
#include "game/rules.h"

#include <QObject>
#include <array>

// The marks of a board's 100 cells. The grid that shows a board paints its
// model and repaints a cell when its mark changes.
class BoardModel : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    Mark mark(CellAddress at) const { return m_marks[at.readingOrder()]; }
    void setMark(CellAddress at, Mark mark);
    // Every cell as `other` has it; each cell that changes is signalled.
    void copyMarks(const BoardModel &other);
    bool sameMarks(const BoardModel &other) const { return m_marks == other.m_marks; }

Q_SIGNALS:
    void markChanged(CellAddress at);

private:
    std::array<Mark, 100> m_marks{};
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

    void click(CellAddress at);
    // Whether the ship cells form the fleet of the instructions.
    FleetCheck checkFleet() const;
    // "CONTINUAR": the instructions give way to placing.
    void closeInstructions();
    // Play starts with a full fleet only; true when it did.
    bool startPlay();

    // A board read back as it was kept: its phase and ship count as they were.
    void restore(Phase phase, int shipCount);
    void copyFrom(const OwnBoard &other);
    bool sameAs(const OwnBoard &other) const;

Q_SIGNALS:
    void phaseChanged(Phase phase);

private:
    void setPhase(Phase phase);

    int m_shipCount = 0;
    Phase m_phase = Phase::Instructions;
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

    void copyFrom(const EnemyBoard &other);
    bool sameAs(const EnemyBoard &other) const;

Q_SIGNALS:
    void attackModeChanged(AttackMode mode);

private:
    AttackMode m_attackMode = AttackMode::Negative;
};
