// The window flow: the country window, "¡JUGAR!", new games and both ways the program ends.
#include "app/countrytable.h"
#include "app/frmcountry.h"
#include "app/twips.h"
#include "boards/frmenemigo.h"
#include "boards/frmtablero.h"
#include "testsupport.h"
#include "tracker/frmships.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

class TestFlow : public QObject
{
    Q_OBJECT

    struct Fixture : Game {
        frmCountry *country() { return registry.existing<frmCountry>(WindowId::Country); }
        frmTablero *own() { return registry.existing<frmTablero>(WindowId::Tablero); }
        frmEnemigo *enemy() { return registry.existing<frmEnemigo>(WindowId::Enemigo); }
        frmCountry *openCountry() { return static_cast<frmCountry *>(registry.show(WindowId::Country)); }
        void play(int mine = -1, int theirs = -1)
        {
            frmCountry *window = country();
            if (mine >= 0)
                window->ownList()->setCurrentIndex(mine);
            if (theirs >= 0)
                window->enemyList()->setCurrentIndex(theirs);
            QTest::mouseClick(window->playButton(), Qt::LeftButton);
            flushDeletes();
        }
        void startPlayOnOwnBoard()
        {
            QTest::mouseClick(own()->findChild<QPushButton *>("cmdContinue"), Qt::LeftButton);
            for (CellAddress at : validFleetCells())
                clickCell(own()->grid(), at);
            QTest::mouseClick(own()->gameButton(), Qt::LeftButton);
        }
    };

private Q_SLOTS:
    void countryWindowAsLaidOut()
    {
        Fixture f;
        frmCountry *w = f.openCountry();
        QCOMPARE(w->windowTitle(), QStringLiteral("ONDAMAR"));
        QCOMPARE(w->size(), Twips::size(4230, 3510));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(qAbs(w->geometry().center().x() - screen.center().x()) <= 1);
        QCOMPARE(w->playButton()->text(), QStringLiteral("¡JUGAR!"));
        QCOMPARE(w->findChild<QLabel *>("Label1")->text(), QStringLiteral("ESCOGE TU PAÍS:"));
        QCOMPARE(w->findChild<QLabel *>("Label2")->text(), QStringLiteral("ESCOGE EL PAÍS CONTRICANTE:"));
        for (QComboBox *list : {w->ownList(), w->enemyList()}) {
            QVERIFY(!list->isEditable());
            QCOMPARE(list->count(), CountryCount);
            for (int i = 0; i < CountryCount; ++i)
                QCOMPARE(list->itemText(i), CountryTable()[i].listText);
        }
        QCOMPARE(w->ownList()->currentText(), QStringLiteral("México"));
        QCOMPARE(w->enemyList()->currentText(), QStringLiteral("Estados Unidos"));
        QApplication::setActiveWindow(w);
        QCOMPARE(w->focusWidget(), w->playButton());
        QCOMPARE(w->playButton()->nextInFocusChain(), w->ownList());
    }

    void firstJugarBringsUpBothBoards()
    {
        Fixture f;
        f.openCountry();
        f.created.clear();
        QTest::keyClick(f.country()->playButton(), Qt::Key_Space); // the focused button, from the keyboard
        flushDeletes();
        QCOMPARE(f.created, QList<WindowId>({WindowId::Enemigo, WindowId::Tablero}));
        QCOMPARE(f.state.MyCountry, 4);
        QCOMPARE(f.state.EnemyCountry, 1);
        QCOMPARE(f.own()->countryCaption()->text(), QStringLiteral("MÉXICO"));
        QCOMPARE(f.enemy()->countryCaption()->text(), QStringLiteral("ESTADOS UNIDOS"));
        QVERIFY(!f.country());
        QCOMPARE(f.registry.openCount(), 2);
        QVERIFY(f.own()->isVisible() && f.enemy()->isVisible());
        QVERIFY(!f.enemy()->isEnabled());
        QCOMPARE(QApplication::activeWindow(), f.own());
        QCOMPARE(f.ended.count(), 0);
    }

    void sameCountryTwice()
    {
        Fixture f;
        f.openCountry();
        f.play(8, 8);
        QCOMPARE(f.own()->countryCaption()->text(), QStringLiteral("JAPÓN"));
        QCOMPARE(f.enemy()->countryCaption()->text(), QStringLiteral("JAPÓN"));
    }

    void jugarClearsTheSunkFlags()
    {
        Fixture f;
        f.state.sunk.fill(true);
        f.openCountry();
        f.play();
        for (int n = 1; n <= 10; ++n)
            QVERIFY(!f.state.ShipSunk(n));
    }

    void closingTheOnlyCountryWindowEndsTheProgram()
    {
        Fixture f;
        f.openCountry()->close();
        QCOMPARE(f.ended.count(), 1);
    }

    void ownBoardNoAndYesWithEverythingOpen()
    {
        Fixture f;
        f.openCountry();
        f.play();
        f.startPlayOnOwnBoard();
        f.registry.show(WindowId::Ships);
        QTest::mouseClick(f.enemy()->gameButton(), Qt::LeftButton); // reopens the country window
        QVERIFY(f.country());
        QCOMPARE(f.registry.openCount(), 4);

        auto no = answerNextMessage(QMessageBox::No);
        QVERIFY(!f.own()->close());
        QVERIFY(no->shown);
        QCOMPARE(f.registry.openCount(), 4);

        f.registry.existing<frmShips>(WindowId::Ships)->checkBox(1)->setChecked(true);
        auto yes = answerNextMessage(QMessageBox::Yes);
        f.own()->close();
        QVERIFY(yes->shown);
        QCOMPARE(f.ended.count(), 1);
        flushDeletes();
        QCOMPARE(f.registry.openCount(), 0);
        // No other window's close step ran: no warning, and the tracker did not save.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!f.state.ShipSunk(1));
    }

    void volverAJugarStartsASecondGame()
    {
        Fixture f;
        f.openCountry();
        f.play(0, 2);
        f.startPlayOnOwnBoard();
        chooseNextPopup("Ataque Positivo");
        clickCell(f.enemy()->grid(), {5, 5});
        QCOMPARE(f.enemy()->grid()->look({5, 5}), CellLook::Hit);
        f.registry.show(WindowId::Ships);
        f.registry.existing<frmShips>(WindowId::Ships)->checkBox(7)->setChecked(true);
        f.registry.unload(WindowId::Ships);
        QVERIFY(f.state.ShipSunk(7));

        // No warning on this path; the country window opens anew with its preselection.
        QTest::mouseClick(f.enemy()->gameButton(), Qt::LeftButton);
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(f.country());
        QCOMPARE(f.country()->ownList()->currentIndex(), 4);
        QCOMPARE(f.country()->enemyList()->currentIndex(), 1);
        QVERIFY(f.enemy()->isVisible());

        // Closing it changes nothing: the game goes on.
        f.country()->close();
        flushDeletes();
        QVERIFY(!f.country());
        QCOMPARE(f.ended.count(), 0);
        QCOMPARE(f.enemy()->grid()->look({5, 5}), CellLook::Hit);
        QVERIFY(f.own()->playing());

        // Its "¡JUGAR!" starts a new game: both boards as at their first creation.
        QTest::mouseClick(f.enemy()->gameButton(), Qt::LeftButton);
        f.registry.show(WindowId::Ships);
        f.play(6, 7);
        QCOMPARE(f.registry.openCount(), 3); // both boards and the tracker
        QCOMPARE(f.own()->countryCaption()->text(), QStringLiteral("ITALIA"));
        QCOMPARE(f.enemy()->countryCaption()->text(), QStringLiteral("FRANCIA"));
        QVERIFY(!f.own()->playing());
        QCOMPARE(f.own()->shipCells(), 0);
        QVERIFY(f.own()->instructionsPanel()->isVisible());
        QVERIFY(!f.enemy()->isEnabled());
        QCOMPARE(f.enemy()->attackMode(), AttackMode::Negative);
        for (int row = 0; row < 10; ++row) {
            for (int index = 0; index < 10; ++index) {
                QCOMPARE(f.own()->grid()->look({row, index}), CellLook::Water);
                QCOMPARE(f.enemy()->grid()->look({row, index}), CellLook::Water);
            }
        }
        // The open tracker shows the cleared flags and never writes the old ticks back.
        auto *tracker = f.registry.existing<frmShips>(WindowId::Ships);
        QVERIFY(!tracker->checkBox(7)->isChecked());
        f.registry.unload(WindowId::Ships);
        QVERIFY(!f.state.ShipSunk(7));

        // And the second game plays like the first.
        f.startPlayOnOwnBoard();
        QVERIFY(f.enemy()->isEnabled());
        QCOMPARE(f.ended.count(), 0);
    }

    void volverAJugarWithTheCountryWindowOpenOnlyRaisesIt()
    {
        Fixture f;
        f.openCountry();
        f.play();
        f.startPlayOnOwnBoard();
        QTest::mouseClick(f.enemy()->gameButton(), Qt::LeftButton);
        f.country()->ownList()->setCurrentIndex(7);
        frmCountry *first = f.country();
        QTest::mouseClick(f.enemy()->gameButton(), Qt::LeftButton);
        QCOMPARE(f.country(), first);
        QCOMPARE(f.country()->ownList()->currentIndex(), 7);
    }

    void windowsStayOnASmallScreen()
    {
        // Offscreen's screen is 800 × 600: the enemy board and the tracker
        // would stick out to the right at their fixed places.
        Fixture f;
        f.openCountry();
        f.play();
        f.registry.show(WindowId::Ships);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        for (WindowId id : {WindowId::Tablero, WindowId::Enemigo, WindowId::Ships}) {
            QWidget *w = f.registry.existing(id);
            QVERIFY2(screen.contains(w->geometry()), qPrintable(QStringLiteral("window %1").arg(int(id))));
        }
        if (screen.width() >= Twips::px(10005 + 5295))
            QCOMPARE(f.enemy()->clientArea()->mapToGlobal(QPoint()), Twips::point(10005, 2940));
    }
};

QTEST_MAIN(TestFlow)
#include "test_flow.moc"
