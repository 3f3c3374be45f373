// SPDX-License-Identifier: GPL-3.0-or-later
// The fleet check: drawn fleets, the verdict with the cells at fault, and the
// Spanish message built from it.
#include "game/fleetcheck.h"

#include <QStringList>
#include <QTest>


namespace {

// Checks checkFleet and fleetProblemText against fleets written as text: drawn turns ranges of
// cell names into a 100-cell ShipCellGrid, checkFleet returns a FleetCheck, and each fault is
// rendered back as "problem: cells" with names so a data row can fix both the fault list and the
// Spanish message. The rows cover valid fleets, runs that are too long, bent or two-wide shapes,
// stray single cells and wrong ship counts, while resultNamesLengths reads the numbers a fault
// carries. Cell names are a row letter and a 1-based column, so "C3" is row 2, column 2.
CellAddress parseCell(const QString &name)
{
    // "C3" gives row 'C' - 'A' = 2 and column 3 - 1 = 2; "A10" gives row 0, column 9. Only the
    // first character is read as the letter.
    return {name.at(0).unicode() - u'A', name.mid(1).toInt() - 1};
}

// "A1-A5 C3 E2-G2": ship cells as straight ranges and single cells.
ShipCellGrid drawn(const QString &fleet)
{
    // Value-initialised, so every cell starts without a ship.
    ShipCellGrid ships{};
    for (const QString &part : fleet.split(u' ', Qt::SkipEmptyParts)) {
        // A part without '-' splits into one element, so first and last are the same cell and the
        // loops mark only that cell.
        const QStringList ends = part.split(u'-');
        const CellAddress from = parseCell(ends.first()), to = parseCell(ends.last());
        // The loops fill the rectangle between the two ends, so "A1-A5" marks row 0, columns 0 to
        // 4; a range whose end precedes its start marks nothing.
        for (int row = from.row; row <= to.row; ++row) {
            for (int column = from.column; column <= to.column; ++column)
                ships[row * 10 + column] = true;
        }
    }
    return ships;
}

// An empty cell list joins to an empty string, which is why a "wrong ships" fault with no cells
// reads "wrong ships: " with a trailing space.
QString names(const std::vector<CellAddress> &cells)
{
    QStringList list;
    for (const CellAddress &cell : cells)
        list << cell.name();
    return list.join(u' ');
}

// The tail every wrong-length sentence repeats after its colon.
const QString Lengths = QStringLiteral("los barcos tienen 5, 4, 3, 3 y 2 cuadros.");

} // namespace

class TestFleetCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every fault of a drawn fleet, at once: "problem: cells" each, in the
    // order the message names them.
    void fleets_data()
    {
        QTest::addColumn<QString>("fleet");
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QString>("message");

        // Valid fleets expect no faults and an empty message.
        const QStringList valid;
        QTest::newRow("rows from the left") << "A1-A5 C1-C4 E1-E3 G1-G3 I1-I2" << valid << "";
        QTest::newRow("upright along the borders") << "A1-E1 A10-D10 H1-J1 H10-J10 J4-J5" << valid << "";
        QTest::newRow("mixed, in the middle") << "B3-F3 D5-D8 F6-H6 H8-J8 J2-J3" << valid << "";
        // Ships meeting only at a corner, such as A5 and B6, stay separate ships.
        QTest::newRow("corner contact allowed") << "A1-A5 B6-E6 F7-F9 G10-I10 J8-J9" << valid << "";

        // The 17 cells form one connected block: a single NotStraight fault names it by A1, and
        // since no ship of the fleet is recognised, all five are listed as missing.
        QTest::newRow("17-cell block") << "A1-A9 B1-B8"
                                      << QStringList{"not straight: A1 A2 A3 A4 A5 A6 A7 A8 A9 B1 B2 B3 B4 B5 B6 B7 B8",
                                                     "wrong ships: "}
                                      << "El barco de A1 no está en línea recta.\n"
                                         "Faltan: un barco de 5 cuadros, un barco de 4 cuadros, dos barcos de 3 "
                                         "cuadros y un barco de 2 cuadros.";
        // C3-C6 and C7-C9 touch end to end and read as one straight run of 7, a WrongLength fault;
        // the 4 and the 3 they were meant as are then missing.
        QTest::newRow("end to end in a row") << "A1-A5 C3-C6 C7-C9 E1-E3 G1-G2"
                                            << QStringList{"wrong length: C3 C4 C5 C6 C7 C8 C9", "wrong ships: "}
                                            << "Los cuadros C3 a C9 forman un barco de 7 cuadros: " + Lengths
                                                   + "\nFaltan: un barco de 4 cuadros y un barco de 3 cuadros.";
        QTest::newRow("end to end in a column") << "A1-A5 C3-F3 G3-H3 C6-E6 J8-J10"
                                               << QStringList{"wrong length: C3 D3 E3 F3 G3 H3", "wrong ships: "}
                                               << "Los cuadros C3 a H3 forman un barco de 6 cuadros: " + Lengths
                                                      + "\nFaltan: un barco de 4 cuadros y un barco de 2 cuadros.";
        // Two parallel threes touching side by side make one 2 × 3 block of six cells, which is
        // not straight, so both threes count as missing.
        QTest::newRow("side by side, meant as two") << "A1-A5 C1-C3 D1-D3 F1-F4 H1-H2"
                                                   << QStringList{"not straight: C1 C2 C3 D1 D2 D3", "wrong ships: "}
                                                   << "El barco de C1 no está en línea recta.\n"
                                                      "Faltan: dos barcos de 3 cuadros.";
        // A bent shape of a ship's length counts as that ship: only its shape is wrong.
        QTest::newRow("an L of three") << "A1-A5 C1-C4 E2 F2-F3 I1-I3 I6-I7"
                                      << QStringList{"not straight: E2 F2 F3"}
                                      << "El barco de E2 no está en línea recta.";
        // E3 touches F3, making a bent four; it is named by E3 because row E comes before row F in
        // reading order.
        QTest::newRow("an L of four, named by its first cell") << "A1-A5 C1-C3 E3 F1-F3 I1-I3 I6-I7"
                                                              << QStringList{"not straight: E3 F1 F2 F3"}
                                                              << "El barco de E3 no está en línea recta.";
        // I8 and J9 touch only at a corner, so each is its own one-cell run with its own fault,
        // and the message uses the singular "cuadro".
        QTest::newRow("a diagonal pair") << "A1-A5 C1-C4 E1-E3 G1-G3 I8 J9"
                                        << QStringList{"wrong length: I8", "wrong length: J9", "wrong ships: "}
                                        << "El cuadro I8 forma un barco de 1 cuadro: " + Lengths
                                               + "\nEl cuadro J9 forma un barco de 1 cuadro: " + Lengths
                                               + "\nFaltan: un barco de 2 cuadros.";
        // Faults follow reading order by first cell, row by row: A10 (row 0) comes before B1 (row
        // 1), although B1-B2 is written first.
        QTest::newRow("every fault in reading order") << "B1-B2 C1 A10-F10 H1-H5"
                                                     << QStringList{"wrong length: A10 B10 C10 D10 E10 F10",
                                                                    "not straight: B1 B2 C1", "wrong ships: "}
                                                     << "Los cuadros A10 a F10 forman un barco de 6 cuadros: " + Lengths
                                                            + "\nEl barco de B1 no está en línea recta.\n"
                                                              "Faltan: un barco de 4 cuadros, un barco de 3 cuadros y "
                                                              "un barco de 2 cuadros.";

        // Every ship is straight with a legal length; the fault lists the cells of every ship of
        // the surplus length, both fours here, not just one of them.
        QTest::newRow("missing 2, extra 4") << "A1-A5 C1-C4 E1-E4 G1-G3 I1-I3"
                                           << QStringList{"wrong ships: C1 C2 C3 C4 E1 E2 E3 E4"}
                                           << "Faltan: un barco de 2 cuadros. Sobran: un barco de 4 cuadros.";
        // Lengths 5, 4, 4, 2, 2 against 5, 4, 3, 3, 2: the cells of both fours and both twos are
        // listed, and two threes are missing.
        QTest::newRow("17 cells, wrong ships") << "A1-A5 C1-C4 E1-E4 G1-G2 I1-I2"
                                              << QStringList{"wrong ships: C1 C2 C3 C4 E1 E2 E3 E4 G1 G2 I1 I2"}
                                              << "Faltan: dos barcos de 3 cuadros. "
                                                 "Sobran: un barco de 4 cuadros y un barco de 2 cuadros.";
        QTest::newRow("two carriers") << "A1-A5 C1-C5 E1-E3 G1-G2 I1-I2"
                                     << QStringList{"wrong ships: A1 A2 A3 A4 A5 C1 C2 C3 C4 C5 G1 G2 I1 I2"}
                                     << "Faltan: un barco de 4 cuadros y un barco de 3 cuadros. "
                                        "Sobran: un barco de 5 cuadros y un barco de 2 cuadros.";
        QTest::newRow("one ship short") << "A1-A5 C1-C4 E1-E3 G1-G3" << QStringList{"wrong ships: "}
                                       << "Faltan: un barco de 2 cuadros.";
        // SkipEmptyParts makes an empty string yield no parts, so the grid stays empty and every
        // ship is missing.
        QTest::newRow("empty board") << "" << QStringList{"wrong ships: "}
                                    << "Faltan: un barco de 5 cuadros, un barco de 4 cuadros, "
                                       "dos barcos de 3 cuadros y un barco de 2 cuadros.";
    }

    void fleets()
    {
        QFETCH(QString, fleet);
        QFETCH(QStringList, faults);
        QFETCH(QString, message);

        const FleetCheck check = checkFleet(drawn(fleet));
        QStringList seen;
        for (const FleetFault &fault : check.faults) {
            // Any problem other than the two named ones prints as "wrong ships", which is the only
            // third kind the rows expect.
            const char *problem = fault.problem == FleetProblem::NotStraight   ? "not straight"
                                  : fault.problem == FleetProblem::WrongLength ? "wrong length"
                                                                               : "wrong ships";
            seen << QStringLiteral("%1: %2").arg(QLatin1String(problem), names(fault.cells));
        }
        QCOMPARE(seen, faults);
        // valid() must agree with the fault list being empty, row by row.
        QCOMPARE(check.valid(), faults.isEmpty());
        QCOMPARE(fleetProblemText(check), message);
    }

    void resultNamesLengths()
    {
        // C3-C9 is one run of seven cells, and the fault carries that length.
        const FleetCheck run = checkFleet(drawn("A1-A5 C3-C9 E1-E3 G1-G2"));
        QCOMPARE(run.faults.front().length, 7);
        const FleetCheck ships = checkFleet(drawn("A1-A5 C1-C4 E1-E4 G1-G2 I1-I2"));
        // Lengths 5, 4, 4, 2, 2 leave 3 and 3 missing and 4 and 2 extra, each list in the order
        // shown.
        QCOMPARE(ships.faults.front().missing, std::vector<int>({3, 3}));
        QCOMPARE(ships.faults.front().extra, std::vector<int>({4, 2}));
    }
};

// No QApplication is created: the fleet check runs on plain data without widgets.
QTEST_APPLESS_MAIN(TestFleetCheck)
#include "test_fleetcheck.moc"
