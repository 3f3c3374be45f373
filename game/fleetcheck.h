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
    NotStraight, // a shape that is not one straight run
    WrongLength, // a straight run of a length no ship has
    WrongShips,  // the shapes of ships' lengths are not the fleet's ships
};

// One thing wrong with a drawn fleet.
struct FleetFault {
    FleetProblem problem = FleetProblem::WrongShips;
    // NotStraight, WrongLength: the cells of that shape, in reading order.
    // WrongShips: the cells of the runs whose length comes too often.
    std::vector<CellAddress> cells;
    int length = 0;           // WrongLength: the run's length
    std::vector<int> missing; // WrongShips: one length per missing ship, longest first
    std::vector<int> extra;   // WrongShips: one length per ship too many, longest first
};

struct FleetCheck {
    // Every fault at once: the shapes at fault in reading order of their
    // first cells, then the fleet's count of ships.
    std::vector<FleetFault> faults;

    bool valid() const { return faults.empty(); }
};

// Checks every shape, then compares the shapes of a ship's length (bent or
// not, as the player meant them) with the fleet.
FleetCheck checkFleet(const ShipCellGrid &ships);

// Every fault in plain Spanish, naming its cells, a line each; empty for a
// valid fleet.
QString fleetProblemText(const FleetCheck &check);
