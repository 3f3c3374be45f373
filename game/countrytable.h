// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <array>

// The nine countries a player may choose. The position of an entry in the
// country window's lists is its index here; the boards read it back the same way.
struct CountryEntry {
    QString listText;   // as the lists show it
    QString caption;    // as a board's caption shows it
    QString flagFile;   // resource path of the flag picture
};

inline constexpr int CountryCount = 9;
// What the country window's lists show when it opens, each time it opens:
// México against Estados Unidos.
inline constexpr int PreselectedOwnCountry = 4;
inline constexpr int PreselectedEnemyCountry = 1;

const std::array<CountryEntry, CountryCount> &countryTable();

// nullptr for an index outside 0 to 8.
const CountryEntry *countryAt(int index);

// The caption a board shows for `index`: the entry's caption, or one that
// names no country.
QString countryCaption(int index);
