// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/rules.h"

// In Placing, Water and Ship swap and shipCount follows: with a count of 3, a click on Water gives
// Ship and 4; Miss and Hit stay. In Playing, a click flips between a cell's unshot and shot look,
// Cleared going to Water, and the count is not touched.
Mark ownBoardClick(Mark mark, Phase phase, int &shipCount)
{
    if (phase == Phase::Instructions)
        return mark; // the panel covers the board
    if (phase == Phase::Placing) {
        switch (mark) {
        case Mark::Water: ++shipCount; return Mark::Ship;
        case Mark::Ship: --shipCount; return Mark::Water;
        case Mark::Cleared: return Mark::Miss; // the same white, filled in
        case Mark::Miss:
        case Mark::Hit: break;
        }
        return mark;
    }
    switch (mark) {
    case Mark::Water: return Mark::Miss;
    case Mark::Miss:
    case Mark::Cleared: return Mark::Water;
    case Mark::Ship: return Mark::Hit;
    case Mark::Hit: return Mark::Ship;
    }
    return mark;
}

bool fleetComplete(int shipCount)
{
    return shipCount == FleetCells;
}

// A dismissed menu keeps the current mode; Cancel clears it.
AttackMode afterChoice(AttackMode mode, PopupChoice choice)
{
    switch (choice) {
    case PopupChoice::Negative: return AttackMode::Negative;
    case PopupChoice::Positive: return AttackMode::Positive;
    case PopupChoice::Cancel: return AttackMode::None;
    case PopupChoice::Dismissed: break;
    }
    return mode;
}

Mark markAttack(AttackMode mode)
{
    switch (mode) {
    case AttackMode::Positive: return Mark::Hit;
    case AttackMode::Negative: return Mark::Miss;
    case AttackMode::None: break;
    }
    return Mark::Cleared;
}
