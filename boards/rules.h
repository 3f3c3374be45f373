#pragma once
#include "boards/cell.h"
#include "game/fleet.h"

// The rules of both boards, apart from any window.

// The number of ship cells a fleet must have.
inline constexpr int FleetCells = fleetCellCount();

// A click on a cell of the own board. `ShipCells` counts Ship cells while
// placing; it does not change in play.
CellState ownBoardClick(CellState cell, bool playing, int &ShipCells);

// Whether "JUGAR" is enabled: exactly at a full fleet.
bool BotonJugar(int ShipCells);

// The enemy board's attack mode, chosen in its pop-up menu.
enum class AttackMode { Negative, Positive, None };
enum class PopupChoice { Negativo, Positivo, Cancelar, Dismissed };

AttackMode afterChoice(AttackMode mode, PopupChoice choice);

// A marked enemy cell: the mode alone decides, whatever the cell showed.
CellState markAttack(CellState cell, AttackMode mode);
