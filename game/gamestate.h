// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "game/cell.h"
#include "game/fleet.h"
#include "game/rules.h"

#include <QString>
#include <array>

// The whole of a game as a plain value: what is kept on disk, compared in
// tests and checked by `whyImpossible`. `Game` holds one and signals its changes.
struct GameState {
    // The sunk ticks: the own fleet's five ships first, then the opponent's,
    // each in the order of `Fleet`.
    static constexpr int SunkFlagCount = 2 * int(Fleet.size());
    using Marks = std::array<Mark, BoardCellCount>;

    int ownCountry = 0;
    int enemyCountry = 0;
    Phase phase = Phase::Instructions;
    Marks ownMarks{};
    Marks enemyMarks{};
    // "JUGAR": on at a full fleet while placing; off once play starts, and on
    // again after any click in play.
    bool playEnabled = false;
    AttackMode attackMode = AttackMode::Negative;
    std::array<bool, SunkFlagCount> sunk{};

    // The own fleet's cells, sunk or not: Ship and Hit cells of the own board.
    int shipCount() const;
    // Anything the player would lose with the game: a cell that no longer
    // shows the sea (a ship drawn, a shot marked) or a ship ticked as sunk.
    bool hasMarks() const;

    bool operator==(const GameState &) const = default;
};

// Why no game played with this program can be in `state`, in a few English
// words for logs and tests; empty when play can reach it. The kept game is
// written and read only when this is empty.
QString whyImpossible(const GameState &state);
