// SPDX-License-Identifier: GPL-3.0-or-later
// The fleet check: drawn fleets, the verdict with the cells at fault, and the
// Spanish message built from it.
#include "game/fleetcheck.h"

#include <QStringList>
#include <QTest>

Q_DECLARE_METATYPE(FleetProblem)

namespace {

CellAddress parseCell(const QString &name)
{
    return {name.at(0).unicode() - u'A', name.mid(1).toInt() - 1};
}

// "A1-A5 C3 E2-G2": ship cells as straight ranges and single cells.
ShipCellGrid drawn(const QString &fleet)
{
    ShipCellGrid ships{};
    for (const QString &part : fleet.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList ends = part.split(u'-');
        const CellAddress from = parseCell(ends.first()), to = parseCell(ends.last());
        for (int row = from.row; row <= to.row; ++row) {
            for (int column = from.column; column <= to.column; ++column)
                ships[row * 10 + column] = true;
        }
    }
    return ships;
}

QString names(const std::vector<CellAddress> &cells)
{
    QStringList list;
    for (const CellAddress &cell : cells)
        list << cell.name();
    return list.join(u' ');
}

const QString Lengths = QStringLiteral("los barcos tienen 5, 4, 3, 3 y 2 cuadros.");

} // namespace

class TestFleetCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fleets_data()
    {
        QTest::addColumn<QString>("fleet");
        QTest::addColumn<FleetProblem>("problem");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("message");

        const auto valid = FleetProblem::None;
        QTest::newRow("rows from the left") << "A1-A5 C1-C4 E1-E3 G1-G3 I1-I2" << valid << "" << "";
        QTest::newRow("upright along the borders") << "A1-E1 A10-D10 H1-J1 H10-J10 J4-J5" << valid << "" << "";
        QTest::newRow("mixed, in the middle") << "B3-F3 D5-D8 F6-H6 H8-J8 J2-J3" << valid << "" << "";
        QTest::newRow("corner contact allowed") << "A1-A5 B6-E6 F7-F9 G10-I10 J8-J9" << valid << "" << "";

        QTest::newRow("17-cell block") << "A1-A9 B1-B8" << FleetProblem::NotStraight
                                      << "A1 A2 A3 A4 A5 A6 A7 A8 A9 B1 B2 B3 B4 B5 B6 B7 B8"
                                      << "El barco de A1 no está en línea recta.";
        QTest::newRow("end to end in a row") << "A1-A5 C3-C6 C7-C9 E1-E3 G1-G2" << FleetProblem::WrongLength
                                            << "C3 C4 C5 C6 C7 C8 C9"
                                            << "Los cuadros C3 a C9 forman un barco de 7 cuadros: " + Lengths;
        QTest::newRow("end to end in a column") << "A1-A5 C3-F3 G3-H3 C6-E6 J8-J10" << FleetProblem::WrongLength
                                               << "C3 D3 E3 F3 G3 H3"
                                               << "Los cuadros C3 a H3 forman un barco de 6 cuadros: " + Lengths;
        QTest::newRow("side by side") << "A1-A5 C1-C3 D1-D3 F1-F4 H1-H2" << FleetProblem::NotStraight
                                     << "C1 C2 C3 D1 D2 D3" << "El barco de C1 no está en línea recta.";
        QTest::newRow("L shape") << "A1-A5 C1-C4 E2 F2-F3 I1-I3 I6-I7" << FleetProblem::NotStraight << "E2 F2 F3"
                                << "El barco de E2 no está en línea recta.";
        QTest::newRow("L named by its first cell") << "A1-A5 C1-C4 E3 F1-F3 I1-I3 I6-I7" << FleetProblem::NotStraight
                                                  << "E3 F1 F2 F3" << "El barco de E3 no está en línea recta.";
        QTest::newRow("diagonal pair") << "A1-A5 C1-C4 E1-E3 G1-G3 I8 J9" << FleetProblem::WrongLength << "I8"
                                      << "El cuadro I8 forma un barco de 1 cuadro: " + Lengths;
        QTest::newRow("whole column at the border") << "A10-J10" << FleetProblem::WrongLength
                                                   << "A10 B10 C10 D10 E10 F10 G10 H10 I10 J10"
                                                   << "Los cuadros A10 a J10 forman un barco de 10 cuadros: " + Lengths;
        QTest::newRow("first problem in reading order") << "B1-B2 C1 A10-F10 H1-H5" << FleetProblem::WrongLength
                                                       << "A10 B10 C10 D10 E10 F10"
                                                       << "Los cuadros A10 a F10 forman un barco de 6 cuadros: " + Lengths;

        QTest::newRow("missing 2, extra 4") << "A1-A5 C1-C4 E1-E4 G1-G3 I1-I3" << FleetProblem::WrongShips
                                           << "C1 C2 C3 C4 E1 E2 E3 E4"
                                           << "Faltan: un barco de 2 cuadros. Sobran: un barco de 4 cuadros.";
        QTest::newRow("17 cells, wrong ships") << "A1-A5 C1-C4 E1-E4 G1-G2 I1-I2" << FleetProblem::WrongShips
                                              << "C1 C2 C3 C4 E1 E2 E3 E4 G1 G2 I1 I2"
                                              << "Faltan: dos barcos de 3 cuadros. "
                                                 "Sobran: un barco de 4 cuadros y un barco de 2 cuadros.";
        QTest::newRow("two carriers") << "A1-A5 C1-C5 E1-E3 G1-G2 I1-I2" << FleetProblem::WrongShips
                                     << "A1 A2 A3 A4 A5 C1 C2 C3 C4 C5 G1 G2 I1 I2"
                                     << "Faltan: un barco de 4 cuadros y un barco de 3 cuadros. "
                                        "Sobran: un barco de 5 cuadros y un barco de 2 cuadros.";
        QTest::newRow("one ship short") << "A1-A5 C1-C4 E1-E3 G1-G3" << FleetProblem::WrongShips << ""
                                       << "Faltan: un barco de 2 cuadros.";
        QTest::newRow("empty board") << "" << FleetProblem::WrongShips << ""
                                    << "Faltan: un barco de 5 cuadros, un barco de 4 cuadros, "
                                       "dos barcos de 3 cuadros y un barco de 2 cuadros.";
    }

    void fleets()
    {
        QFETCH(QString, fleet);
        QFETCH(FleetProblem, problem);
        QFETCH(QString, cells);
        QFETCH(QString, message);

        const FleetCheck check = checkFleet(drawn(fleet));
        QCOMPARE(check.problem, problem);
        QCOMPARE(check.valid(), problem == FleetProblem::None);
        QCOMPARE(names(check.cells), cells);
        QCOMPARE(fleetProblemText(check), message);
    }

    void resultNamesLengths()
    {
        const FleetCheck run = checkFleet(drawn("A1-A5 C3-C9 E1-E3 G1-G2"));
        QCOMPARE(run.length, 7);
        const FleetCheck ships = checkFleet(drawn("A1-A5 C1-C4 E1-E4 G1-G2 I1-I2"));
        QCOMPARE(ships.missing, std::vector<int>({3, 3}));
        QCOMPARE(ships.extra, std::vector<int>({4, 2}));
    }
};

QTEST_APPLESS_MAIN(TestFleetCheck)
#include "test_fleetcheck.moc"
