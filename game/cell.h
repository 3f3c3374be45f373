#pragma once
#include <QColor>
#include <QMetaType>
#include <QString>

// A cell of a board: row A to J (0 to 9) and the index in that row's array,
// where indices 1 to 9 are columns 1 to 9 and index 0 is column 10.
struct CellAddress {
    int row = 0;
    int index = 0;

    int column() const { return index == 0 ? 10 : index; }
    static CellAddress fromColumn(int row, int column) { return {row, column % 10}; }
    QChar rowLetter() const { return QChar(u'A' + row); }
    QString name() const { return rowLetter() + QString::number(column()); }
    bool isValid() const { return row >= 0 && row < 10 && index >= 0 && index < 10; }
    friend bool operator==(const CellAddress &, const CellAddress &) = default;
};
Q_DECLARE_METATYPE(CellAddress)

// The colours a cell can hold.
inline const QColor ColorWater{0, 0, 255};
inline const QColor ColorShip{64, 64, 64};
inline const QColor ColorHit{255, 0, 0};
inline const QColor ColorMiss{255, 255, 255};

// What a cell holds: a colour, and whether it fills its square with it
// (a transparent cell shows the sea behind it).
struct CellState {
    QColor colour = ColorWater;
    bool opaque = false;
    friend bool operator==(const CellState &, const CellState &) = default;
};

enum class CellLook { Water, Ship, Miss, Hit, Cleared, Other };

CellLook lookOf(const CellState &cell);
CellState stateOf(CellLook look);
