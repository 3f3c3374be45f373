// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own colours, in one place: the windows pin them whatever the
// desktop's theme. Plain black and white are Qt's.
#include <QColor>

namespace Colours {

inline constexpr QColor DarkGrey{64, 64, 64};     // the own board, both bottom bars, a ship cell
inline constexpr QColor Turquoise{0, 192, 192};   // the own board's caption
inline constexpr QColor Teal{0, 128, 128};        // the enemy board's caption
inline constexpr QColor Blue{0, 0, 255};          // the country window's panel
inline constexpr QColor HitRed{255, 0, 0};        // a hit cell
inline constexpr QColor MissWhite{255, 255, 255}; // a miss cell
inline constexpr QColor PlayGreen{0, 255, 0};     // "¡JUGAR!"
inline constexpr QColor ContinueGrey{224, 224, 224}; // "CONTINUAR"
inline constexpr QColor OwnFleetBlue{128, 128, 255};  // the tracker's own fleet
inline constexpr QColor EnemyFleetBlue{0, 0, 128};    // the tracker's enemy fleet

// The splash: its bars take the boards' colours, then cross in blue.
inline constexpr QColor SplashCrossing{0, 0, 192};

} // namespace Colours
