#include "game/rules.h"

CellLook lookOf(const CellState &cell)
{
    if (cell.colour == ColorWater && !cell.opaque) return CellLook::Water;
    if (cell.colour == ColorShip && cell.opaque) return CellLook::Ship;
    if (cell.colour == ColorMiss && cell.opaque) return CellLook::Miss;
    if (cell.colour == ColorHit && cell.opaque) return CellLook::Hit;
    if (cell.colour == ColorMiss && !cell.opaque) return CellLook::Cleared;
    return CellLook::Other;
}

CellState stateOf(CellLook look)
{
    switch (look) {
    case CellLook::Ship: return {ColorShip, true};
    case CellLook::Miss: return {ColorMiss, true};
    case CellLook::Hit: return {ColorHit, true};
    case CellLook::Cleared: return {ColorMiss, false};
    case CellLook::Water:
    case CellLook::Other: break;
    }
    return {ColorWater, false};
}

CellState ownBoardClick(CellState cell, bool playing, int &shipCount)
{
    cell.opaque = true;
    if (!playing) {
        if (cell.colour == ColorWater) {
            cell.colour = ColorShip;
            ++shipCount;
        } else if (cell.colour == ColorShip) {
            cell.colour = ColorWater;
            cell.opaque = false;
            --shipCount;
        }
        return cell;
    }
    if (cell.colour == ColorWater) {
        cell.colour = ColorMiss;
    } else if (cell.colour == ColorMiss) {
        cell.colour = ColorWater;
        cell.opaque = false;
    } else if (cell.colour == ColorShip) {
        cell.colour = ColorHit;
    } else if (cell.colour == ColorHit) {
        cell.colour = ColorShip;
    }
    return cell;
}

bool fleetComplete(int shipCount)
{
    return shipCount == FleetCells;
}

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

CellState markAttack(CellState, AttackMode mode)
{
    switch (mode) {
    case AttackMode::Positive: return {ColorHit, true};
    case AttackMode::Negative: return {ColorMiss, true};
    case AttackMode::None: break;
    }
    return {ColorMiss, false};
}
