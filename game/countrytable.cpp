// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/countrytable.h"

const std::array<CountryEntry, CountryCount> &countryTable()
{
    // The table is built on the first call and kept for the program's life. Entry order is the
    // index the lists and the boards share, so México is 4 and Estados Unidos is 1, matching the
    // preselection.
    static const std::array<CountryEntry, CountryCount> table{{
        {QStringLiteral("China"), QStringLiteral("CHINA"), QStringLiteral(":/flags/china.svg")},
        {QStringLiteral("Estados Unidos"), QStringLiteral("ESTADOS UNIDOS"), QStringLiteral(":/flags/eua.svg")},
        {QStringLiteral("Rusia"), QStringLiteral("RUSIA"), QStringLiteral(":/flags/rusia.svg")},
        {QStringLiteral("Corea"), QStringLiteral("COREA"), QStringLiteral(":/flags/corea.svg")},
        {QStringLiteral("México"), QStringLiteral("MÉXICO"), QStringLiteral(":/flags/mexico.svg")},
        {QStringLiteral("Alemania"), QStringLiteral("ALEMANIA"), QStringLiteral(":/flags/alemania.svg")},
        {QStringLiteral("Italia"), QStringLiteral("ITALIA"), QStringLiteral(":/flags/italia.svg")},
        {QStringLiteral("Francia"), QStringLiteral("FRANCIA"), QStringLiteral(":/flags/francia.svg")},
        {QStringLiteral("Japón"), QStringLiteral("JAPÓN"), QStringLiteral(":/flags/japon.svg")},
    }};
    return table;
}

const CountryEntry *countryAt(int index)
{
    // Any index outside the table, such as -1 or 9, gives nullptr instead of reading past the
    // array.
    if (index < 0 || index >= CountryCount)
        return nullptr;
    return &countryTable()[index];
}

QString countryCaption(int index)
{
    const CountryEntry *entry = countryAt(index);
    // An index with no entry, such as -1, gives the caption "PAÍS" in place of a country's.
    return entry ? entry->caption : QStringLiteral("PAÍS");
}
