// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QtGlobal>
#include <array>

// The little that the windows share: both country choices and the ten
// sunk-ship flags. One instance belongs to the application and is handed
// to the windows by reference.
struct GameState {
    qint16 ownCountry = 0;
    qint16 enemyCountry = 0;

    // Flags 1 to 5 are the own fleet, 6 to 10 the opponent's, each half in the
    // order Portaaviones, Acorazado, Submarino, Submarino, Destructor.
    static constexpr int FlagCount = 10;
    std::array<bool, FlagCount> sunk{};

    bool &shipSunk(int n) { return sunk.at(n - 1); }
    bool shipSunk(int n) const { return sunk.at(n - 1); }
    void clearSunkFlags() { sunk.fill(false); }
};
