// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QChar>
#include <QMetaType>
#include <QString>

// A board is a square of cells: rows A to J by columns 1 to 10.
inline constexpr int CellsPerSide = 10;
inline constexpr int BoardCellCount = CellsPerSide * CellsPerSide;

// A cell of a board: row A to J and column 1 to 10, both counted from 0.
struct CellAddress {
    int row = 0;
    int column = 0;

    QChar rowLetter() const { return QChar(u'A' + row); }
    // "A1" … "J10", as the player reads it.
    QString name() const { return rowLetter() + QString::number(column + 1); }
    bool isValid() const { return row >= 0 && row < CellsPerSide && column >= 0 && column < CellsPerSide; }
    // A cell's place among all of the board's in reading order: A1 … A10, B1 … J10.
    int readingOrder() const { return row * CellsPerSide + column; }
    static CellAddress fromReadingOrder(int index) { return {index / CellsPerSide, index % CellsPerSide}; }
    friend bool operator==(const CellAddress &, const CellAddress &) = default;
};
Q_DECLARE_METATYPE(CellAddress)

// What the player has marked on a cell. Water and Cleared both leave the sea
// showing; Cleared is an enemy cell whose attack was taken back.
enum class Mark { Water, Ship, Miss, Hit, Cleared };
inline constexpr int MarkCount = 5;
