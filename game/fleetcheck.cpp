// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/fleetcheck.h"

#include "game/fleet.h"

#include <QStringList>
#include <algorithm>
#include <map>

namespace {

bool isShip(const ShipCellGrid &ships, CellAddress at)
{
    // Validity is tested first, so a neighbour off the board, such as row -1 above A1, is rejected
    // before it can index the grid.
    return at.isValid() && ships[at.readingOrder()];
}

bool inReadingOrder(const CellAddress &a, const CellAddress &b)
{
    return a.readingOrder() < b.readingOrder();
}

// The ship cells joined to `start` by edges, in reading order.
std::vector<CellAddress> shapeFrom(const ShipCellGrid &ships, CellAddress start, ShipCellGrid &seen)
{
    // The vector doubles as the queue of a breadth-first walk: `next` moves through it while new
    // cells are appended. The walk goes by edges only, so cells that touch only at a corner start
    // shapes of their own.
    std::vector<CellAddress> shape{start};
    // Cells are marked seen as they join, so none is added twice. The caller's `seen` also keeps
    // them from starting a later shape.
    seen[start.readingOrder()] = true;
    for (std::size_t next = 0; next < shape.size(); ++next) {
        const CellAddress at = shape[next];
        const CellAddress neighbours[]{{at.row - 1, at.column}, {at.row + 1, at.column},
                                    {at.row, at.column - 1}, {at.row, at.column + 1}};
        for (const CellAddress n : neighbours) {
            if (isShip(ships, n) && !seen[n.readingOrder()]) {
                seen[n.readingOrder()] = true;
                shape.push_back(n);
            }
        }
    }
    // Sorting puts the first cell at front() and the last at back(); the fault messages name these
    // as the run's ends.
    std::sort(shape.begin(), shape.end(), inReadingOrder);
    return shape;
}

// A shape joined by edges is a straight run when it keeps to one row or one column.
bool isStraight(const std::vector<CellAddress> &shape)
{
    const auto sameRow = [&](const CellAddress &c) { return c.row == shape.front().row; };
    const auto sameColumn = [&](const CellAddress &c) { return c.column == shape.front().column; };
    // A one-cell shape passes both tests, so it goes on to the length test as a run of 1.
    return std::all_of(shape.begin(), shape.end(), sameRow) || std::all_of(shape.begin(), shape.end(), sameColumn);
}

bool isShipLength(int length)
{
    // Lengths 5, 4, 3 and 2 match; runs of 1 or 6 do not.
    return std::any_of(Fleet.begin(), Fleet.end(), [length](const ShipType &s) { return s.length == length; });
}

// "5, 4, 3, 3 y 2"
QString fleetLengthsText()
{
    QStringList lengths;
    for (const ShipType &ship : Fleet)
        lengths << QString::number(ship.length);
    // `Fleet` has five ships, so a last length always exists. The rest are joined by commas, then
    // " y " and the last.
    const QString last = lengths.takeLast();
    return lengths.join(QStringLiteral(", ")) + QStringLiteral(" y ") + last;
}

QString countText(int count)
{
    static const char16_t *const words[]{u"un", u"dos", u"tres", u"cuatro", u"cinco"};
    // Counts 1 to 5 become words and other counts stay digits: 2 gives "dos", 7 gives "7".
    return count >= 1 && count <= 5 ? QString::fromUtf16(words[count - 1]) : QString::number(count);
}

// "dos barcos de 3 cuadros y un barco de 2 cuadros", from lengths longest first.
QString shipsText(const std::vector<int> &lengths)
{
    QStringList parts;
    for (std::size_t i = 0; i < lengths.size();) {
        std::size_t same = i;
        // Equal lengths must be adjacent, as in the longest-first lists that `checkFleet` builds.
        // For {3, 3, 2}, the first group ends at index 2 with a count of 2.
        while (same < lengths.size() && lengths[same] == lengths[i])
            ++same;
        const int count = int(same - i);
        parts << QStringLiteral("%1 %2 de %3 cuadros")
                     .arg(countText(count), count == 1 ? QStringLiteral("barco") : QStringLiteral("barcos"))
                     .arg(lengths[i]);
        i = same;
    }
    // Zero or one part needs no " y "; an empty list gives an empty string.
    if (parts.size() < 2)
        return parts.join(QString());
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" y ") + last;
}

} // namespace

FleetCheck checkFleet(const ShipCellGrid &ships)
{
    ShipCellGrid seen{};
    FleetCheck check;
    std::vector<std::vector<CellAddress>> shipShapes;
    // The scan runs in reading order, so each shape starts at its first cell and shape faults come
    // out in that order.
    for (int index = 0; index < BoardCellCount; ++index) {
        if (!ships[index] || seen[index])
            continue;
        std::vector<CellAddress> shape = shapeFrom(ships, CellAddress::fromReadingOrder(index), seen);
        const int length = int(shape.size());
        // A bent shape gets only NotStraight, even at a wrong length. A straight run of no ship's
        // length gets WrongLength and stays out of the count.
        if (!isStraight(shape))
            check.faults.push_back({FleetProblem::NotStraight, shape, 0, {}, {}});
        else if (!isShipLength(length))
            check.faults.push_back({FleetProblem::WrongLength, shape, length, {}, {}});
        // A bent shape of a ship's length is the ship the player meant: it
        // counts as that ship, and only its shape is at fault.
        if (isShipLength(length))
            shipShapes.push_back(std::move(shape));
    }

    // `std::greater` orders both maps longest first, so the missing and extra lists come out as 5,
    // 4, 3, 2.
    std::map<int, int, std::greater<>> wanted, found;
    for (const ShipType &ship : Fleet)
        ++wanted[ship.length];
    for (const auto &ship : shipShapes)
        ++found[int(ship.size())];
    FleetFault count;
    for (const auto &[length, number] : wanted)
        count.missing.insert(count.missing.end(), std::max(0, number - found[length]), length);
    for (const auto &[length, number] : found) {
        // In the same example, 3 found against 2 wanted makes extra {3}.
        count.extra.insert(count.extra.end(), std::max(0, number - wanted[length]), length);
        // No run of a length that comes too often can be singled out as the extra one, so every
        // run of that length is listed: all three runs of 3 here.
        if (number > wanted[length]) {
            for (const auto &ship : shipShapes) {
                if (int(ship.size()) == length)
                    count.cells.insert(count.cells.end(), ship.begin(), ship.end());
            }
        }
    }
    // A count that differs adds one WrongShips fault, placed after all the shape faults; its
    // problem is WrongShips by default.
    if (!count.missing.empty() || !count.extra.empty()) {
        std::sort(count.cells.begin(), count.cells.end(), inReadingOrder);
        check.faults.push_back(std::move(count));
    }
    return check;
}

namespace {

QString faultText(const FleetFault &fault)
{
    switch (fault.problem) {
    case FleetProblem::NotStraight:
        // The message names the shape's first cell in reading order.
        return QStringLiteral("El barco de %1 no está en línea recta.").arg(fault.cells.front().name());
    case FleetProblem::WrongLength:
        // A single cell is named alone; a longer run is named by its first and last cells.
        if (fault.cells.size() == 1)
            return QStringLiteral("El cuadro %1 forma un barco de 1 cuadro: los barcos tienen %2 cuadros.")
                .arg(fault.cells.front().name(), fleetLengthsText());
        return QStringLiteral("Los cuadros %1 a %2 forman un barco de %3 cuadros: los barcos tienen %4 cuadros.")
            .arg(fault.cells.front().name(), fault.cells.back().name())
            .arg(fault.length)
            .arg(fleetLengthsText());
    case FleetProblem::WrongShips: {
        QStringList sentences;
        if (!fault.missing.empty())
            sentences << QStringLiteral("Faltan: %1.").arg(shipsText(fault.missing));
        if (!fault.extra.empty())
            sentences << QStringLiteral("Sobran: %1.").arg(shipsText(fault.extra));
        // The two sentences share one line, e.g. "Faltan: un barco de 2 cuadros. Sobran: un barco
        // de 3 cuadros."
        return sentences.join(u' ');
    }
    }
    return {};
}

} // namespace

QString fleetProblemText(const FleetCheck &check)
{
    QStringList lines;
    for (const FleetFault &fault : check.faults)
        lines << faultText(fault);
    // There is one line per fault, in the order `checkFleet` found them; no faults give an empty
    // string.
    return lines.join(u'\n');
}
