// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <array>
#include <string_view>

// The five ships of a fleet, in the order the sunk-ship tracker lists them.
struct ShipType {
    int length;
    std::u16string_view name;
};

inline constexpr std::array<ShipType, 5> Fleet{{
    {5, u"Portaaviones"},
    {4, u"Acorazado"},
    {3, u"Submarino"},
    {3, u"Submarino"},
    {2, u"Destructor"},
}};

// The number of ship cells of a whole fleet.
constexpr int fleetCellCount()
{
    int cells = 0;
    for (const ShipType &ship : Fleet)
        cells += ship.length;
    return cells;
}
static_assert(fleetCellCount() == 17);
