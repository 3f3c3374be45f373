// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "game/cell.h"

#include <QString>
#include <array>
#include <vector>

// Whether a drawn fleet keeps the instructions' rules: its ship cells, grouped
// by edge contact, must be exactly the ships of the fleet, each a straight
// horizontal or vertical run. Ships may touch at a corner.


// Which cells are ship cells, indexed by their reading order.
using ShipCellGrid = std::array<bool, BoardCellCount>;

enum class FleetProblem {
    None,        // a valid fleet
    NotStraight, // a shape that is not one straight run
    WrongLength, // a straight run of a length no ship has
    WrongShips,  // every run has a ship's length, but not the fleet's ships
};

struct FleetCheck {
    FleetProblem problem = FleetProblem::None;
    // NotStraight, WrongLength: the cells of that shape, in reading order.
    // WrongShips: the cells of the runs whose length comes too often.
    std::vector<CellAddress> cells;
    int length = 0;           // WrongLength: the run's length
    std::vector<int> missing; // WrongShips: one length per missing ship, longest first
    std::vector<int> extra;   // WrongShips: one length per ship too many, longest first

    bool valid() const { return problem == FleetProblem::None; }
};

// Checks the shapes in reading order of their first cells and reports the
// first one at fault; when every shape is a run of a ship's length, compares
// the runs with the fleet.
FleetCheck checkFleet(const ShipCellGrid &ships);

// The problem in plain Spanish, naming its cells; empty for a valid fleet.
QString fleetProblemText(const FleetCheck &check);
