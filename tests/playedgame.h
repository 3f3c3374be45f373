// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game in play with marks on both boards and two ticks, for the tests that
// need one whole game to copy, compare or keep.
#include "game/game.h"

#include <QTest>

inline void playSome(Game &game)
{
    game.reset(4, 1);
    game.closeInstructions();
    for (int i = 0; i < FleetCells; ++i)
        game.ownBoard().click(CellAddress::fromReadingOrder(i * 3));
    QVERIFY(game.startPlay());
    game.ownBoard().click({0, 0});  // a hit on the own fleet
    game.ownBoard().click({0, 1});  // a miss
    game.enemyBoard().markAttack({4, 4}, PopupChoice::Positive);
    game.enemyBoard().markAttack({5, 5}, PopupChoice::Cancel);
    game.setShipSunk(Game::sunkIndex(true, 4), true);
    game.setShipSunk(Game::sunkIndex(false, 0), true);
}
