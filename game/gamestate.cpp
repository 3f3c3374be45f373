// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/gamestate.h"
#include "game/countrytable.h"

#include <algorithm>

namespace {

int count(const GameState::Marks &marks, Mark mark)
{
    return int(std::count(marks.begin(), marks.end(), mark));
}

bool onlyWater(const GameState::Marks &marks)
{
    // Cleared does not count as water here, so an enemy board holding only taken-back attacks
    // fails this test.
    return count(marks, Mark::Water) == BoardCellCount;
}

} // namespace

int GameState::shipCount() const
{
    return count(ownMarks, Mark::Ship) + count(ownMarks, Mark::Hit);
}

bool GameState::hasMarks() const
{
    // Unlike `onlyWater`, this treats Cleared as sea, so taking back every attack leaves nothing
    // to lose.
    const auto seaShows = [](Mark mark) { return mark == Mark::Water || mark == Mark::Cleared; };
    return !std::all_of(ownMarks.cbegin(), ownMarks.cend(), seaShows)
        || !std::all_of(enemyMarks.cbegin(), enemyMarks.cend(), seaShows)
        || std::any_of(sunk.cbegin(), sunk.cend(), [](bool ticked) { return ticked; });
}

QString whyImpossible(const GameState &state)
{
    // The checks run in order and the first failure is returned, so a state with several problems
    // reports only one.
    for (const int country : {state.ownCountry, state.enemyCountry}) {
        // Both countries must index the nine-entry table, 0 to 8.
        if (country < 0 || country >= CountryCount)
            return QStringLiteral("no country %1").arg(country);
    }
    // Cleared only comes from taking back an enemy attack, so it never belongs on the own board.
    if (count(state.ownMarks, Mark::Cleared))
        return QStringLiteral("a taken-back attack on the own board");
    if (count(state.enemyMarks, Mark::Ship))
        return QStringLiteral("a ship on the enemy board");
    // The enemy board takes marks only in play.
    if (state.phase != Phase::Playing && !onlyWater(state.enemyMarks))
        return QStringLiteral("enemy marks before play");

    // Hit counts with Ship, so shots in play leave the count where play began.
    const int ships = state.shipCount();
    switch (state.phase) {
    case Phase::Instructions:
        // The panel covers the board: nothing drawn yet.
        if (!onlyWater(state.ownMarks))
            return QStringLiteral("own marks under the instructions");
        if (state.playEnabled)
            return QStringLiteral("JUGAR on under the instructions");
        break;
    case Phase::Placing:
        if (count(state.ownMarks, Mark::Miss) || count(state.ownMarks, Mark::Hit))
            return QStringLiteral("shots on the own board before play");
        // While placing, "JUGAR" must match the fleet: on at a full fleet, off with fewer or more
        // ship cells.
        if (state.playEnabled != fleetComplete(ships))
            return QStringLiteral("JUGAR %1 at %2 ship cells").arg(state.playEnabled ? "on" : "off").arg(ships);
        break;
    case Phase::Playing:
        // Play starts with a full fleet, and shots only turn Ship into Hit and back.
        if (!fleetComplete(ships))
            return QStringLiteral("%1 ship cells in play").arg(ships);
        // "JUGAR" is not checked in play: starting play turns it off and a click turns it back on,
        // so both values can occur.
        break;
    }
    // An empty string means no rule is broken, so the state may be written or read.
    return {};
}
