// SPDX-License-Identifier: GPL-3.0-or-later
// What both boards share, one row per board: the window as laid out, and
// "Salir", which asks before the game ends.
#include "ui/twips.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "testsupport.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

Q_DECLARE_METATYPE(BoardSide)

class TestBoards : public QObject
{
    Q_OBJECT

    // Both boards as a new game opens them: CHINA against ESTADOS UNIDOS.
    struct Fixture : BothBoards {
        Fixture() : BothBoards(0, 1) {}
        BoardWindow *board(BoardSide side) const
        {
            return side == BoardSide::Own ? static_cast<BoardWindow *>(own) : enemy;
        }
    };

private Q_SLOTS:
    void opensAsLaidOut_data()
    {
        QTest::addColumn<BoardSide>("side");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QPoint>("clientOrigin"); // twips
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("menus");
        QTest::newRow("own") << BoardSide::Own << "MI FLOTACIÓN" << QPoint(4365, 2940) << "CHINA" << "JUGAR"
                             << QStringList({"Flota", "Ayuda", "Salir"});
        QTest::newRow("enemy") << BoardSide::Enemy << "SU FLOTACIÓN" << QPoint(10005, 2940) << "ESTADOS UNIDOS"
                               << "VOLVER A JUGAR" << QStringList({"Flota", "Salir"});
    }

    void opensAsLaidOut()
    {
        QFETCH(BoardSide, side);
        QFETCH(QString, title);
        QFETCH(QPoint, clientOrigin);
        QFETCH(QString, country);
        QFETCH(QString, button);
        QFETCH(QStringList, menus);
        Fixture f;
        BoardWindow *board = f.board(side);
        QCOMPARE(board->windowTitle(), title);
        QCOMPARE(board->clientArea()->size(), Twips::size(5295, 6495));
        QCOMPARE(board->clientArea()->mapToGlobal(QPoint(0, 0)), Twips::point(clientOrigin.x(), clientOrigin.y()));
        QVERIFY(!(board->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(board->minimumSize(), board->maximumSize());
        QCOMPARE(board->countryCaption()->text(), country);
        QVERIFY(!board->flagBox()->pixmap().isNull());
        QCOMPARE(board->gameButton()->text(), button);
        QVERIFY(!board->gameButton()->isEnabled()); // before play, on either board
        QStringList shown;
        for (QAction *a : board->menuBar()->actions())
            shown << a->text();
        QCOMPARE(shown, menus);
    }

    // The same question from either board's "Salir": "No" (the default a
    // reflexive key gives is the box's own, tested with the close question)
    // keeps the game, "Sí" ends it.
    void salirAsksBeforeTheGameEnds_data()
    {
        QTest::addColumn<BoardSide>("side");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<int>("ends");
        QTest::newRow("own, No") << BoardSide::Own << QMessageBox::No << 0;
        QTest::newRow("own, Sí") << BoardSide::Own << QMessageBox::Yes << 1;
        QTest::newRow("enemy, No") << BoardSide::Enemy << QMessageBox::No << 0;
        QTest::newRow("enemy, Sí") << BoardSide::Enemy << QMessageBox::Yes << 1;
    }

    void salirAsksBeforeTheGameEnds()
    {
        QFETCH(BoardSide, side);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(int, ends);
        Fixture f;
        auto seen = answerNextMessage(answer);
        f.board(side)->quitAction()->trigger();
        QVERIFY(answered(seen));
        QCOMPARE(seen->title, QStringLiteral("Ondamar"));
        QCOMPARE(seen->text, QStringLiteral("Si cierra la ventana principal se cerrará todo el juego, ¿Está seguro?"));
        QCOMPARE(seen->icon, QMessageBox::Question);
        QCOMPARE(f.ended.count(), ends);
    }
};

QTEST_MAIN(TestBoards)
#include "test_boards.moc"
