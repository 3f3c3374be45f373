// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "game/cell.h"
#include "game/fleet.h"

// The rules of both boards, apart from any window.

// The number of ship cells a fleet must have.
inline constexpr int FleetCells = fleetCellCount();

// A game opens on the instructions; then the fleet is drawn on the own board
// (Placing); then the opponent's shots are marked on it (Playing).
enum class Phase { Instructions, Placing, Playing };

// A click on a cell of the own board. `shipCount` counts Ship cells while
// placing; it does not change in play.
Mark ownBoardClick(Mark mark, Phase phase, int &shipCount);

// Whether "JUGAR" is enabled: exactly at a full fleet.
bool fleetComplete(int shipCount);

// The enemy board's attack mode, chosen in its pop-up menu.
enum class AttackMode { Negative, Positive, None };
enum class PopupChoice { Negative, Positive, Cancel, Dismissed };

AttackMode afterChoice(AttackMode mode, PopupChoice choice);

// A marked enemy cell: the mode alone decides, whatever the cell showed.
Mark markAttack(AttackMode mode);
