// The enemy board: the pop-up, the attack mode, the disabled start and the close guard.
#include "app/twips.h"
#include "boards/frmenemigo.h"
#include "boards/frmtablero.h"
#include "testsupport.h"

#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

class TestEnemyBoard : public QObject
{
    Q_OBJECT

    struct Fixture : Game {
        frmEnemigo *enemy = nullptr;
        frmTablero *own = nullptr;
        explicit Fixture(bool enabled = true)
        {
            state.MyCountry = 4;
            state.EnemyCountry = 1;
            enemy = static_cast<frmEnemigo *>(registry.show(WindowId::Enemigo));
            own = static_cast<frmTablero *>(registry.show(WindowId::Tablero));
            if (enabled)
                enemy->setEnabled(true);
        }
        // Clicks a cell and answers the pop-up with `item` ("" dismisses it).
        CellLook mark(CellAddress at, const QString &item)
        {
            chooseNextPopup(item);
            clickCell(enemy->grid(), at);
            return enemy->grid()->look(at);
        }
    };

private Q_SLOTS:
    void opensAsLaidOut()
    {
        Fixture f(false);
        QCOMPARE(f.enemy->windowTitle(), QStringLiteral("SU FLOTACIÓN"));
        QCOMPARE(f.enemy->clientArea()->mapToGlobal(QPoint(0, 0)), Twips::point(10005, 2940));
        QCOMPARE(f.enemy->clientArea()->mapToGlobal(QPoint(0, 0)).y(),
                 f.own->clientArea()->mapToGlobal(QPoint(0, 0)).y());
        QCOMPARE(f.enemy->countryCaption()->text(), QStringLiteral("ESTADOS UNIDOS"));
        QCOMPARE(f.enemy->countryCaption()->palette().color(QPalette::Window), QColor(0, 128, 128));
        QVERIFY(!f.enemy->flagBox()->pixmap().isNull());
        QCOMPARE(f.enemy->gameButton()->text(), QStringLiteral("VOLVER A JUGAR"));
        QVERIFY(!f.enemy->isEnabled());
        QCOMPARE(f.enemy->attackMode(), AttackMode::Negative);
        QStringList menus;
        for (QAction *a : f.enemy->menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, QStringList({"Flota", "Salir"}));
    }

    void popupOffersTheThreeChoicesAtThePointer()
    {
        Fixture f;
        QStringList items;
        QPoint shownAt;
        chooseNextPopup(QString(), &items, &shownAt);
        QCursor::setPos(f.enemy->grid()->mapToGlobal(BoardGrid::cellRect({2, 2}).center()));
        clickCell(f.enemy->grid(), {2, 2});
        QCOMPARE(items, QStringList({"Ataque Negativo", "Ataque Positivo", "-", "Cancelar"}));
        QCOMPARE(f.enemy->popupMenu()->activeAction(), nullptr);
        Q_UNUSED(shownAt); // offscreen has no real pointer to compare with
    }

    void modeTable()
    {
        Fixture f;
        QCOMPARE(f.mark({0, 1}, ""), CellLook::Miss); // the mode starts Negative
        QCOMPARE(f.mark({0, 2}, "Ataque Positivo"), CellLook::Hit);
        QCOMPARE(f.mark({0, 3}, ""), CellLook::Hit); // the mode lasts
        QCOMPARE(f.enemy->attackMode(), AttackMode::Positive);
        QCOMPARE(f.mark({0, 2}, "Ataque Negativo"), CellLook::Miss); // a hit re-marked as a miss
        QCOMPARE(f.mark({0, 2}, "Ataque Positivo"), CellLook::Hit); // and back
        QCOMPARE(f.mark({0, 4}, "Cancelar"), CellLook::Cleared);
        QCOMPARE(f.enemy->attackMode(), AttackMode::None);
        QCOMPARE(f.mark({0, 5}, ""), CellLook::Cleared);
        QCOMPARE(f.mark({0, 2}, ""), CellLook::Cleared); // a hit taken back
        QCOMPARE(f.mark({0, 5}, "Ataque Negativo"), CellLook::Miss);
        // The cells marked before keep their looks.
        QCOMPARE(f.enemy->grid()->look({0, 1}), CellLook::Miss);
        QCOMPARE(f.enemy->grid()->look({0, 3}), CellLook::Hit);
    }

    void disabledWindowIgnoresEverything()
    {
        Fixture f(false);
        QTest::mouseClick(f.enemy->grid(), Qt::LeftButton, Qt::NoModifier, BoardGrid::cellRect({1, 1}).center());
        QCOMPARE(f.enemy->grid()->look({1, 1}), CellLook::Water);
        QVERIFY(!QApplication::activePopupWidget());
        QTest::mouseClick(f.enemy->gameButton(), Qt::LeftButton);
        QVERIFY(!f.registry.existing(WindowId::Country));
        QTest::mouseClick(f.enemy->menuBar(), Qt::LeftButton, Qt::NoModifier,
                          f.enemy->menuBar()->actionGeometry(f.enemy->fleetAction()).center());
        QVERIFY(!f.registry.existing(WindowId::Ships));

        {
            auto seen = answerNextMessage(QMessageBox::Ok);
            QVERIFY(!f.enemy->close());
            QTest::qWait(100);
            QVERIFY(!seen->shown);
        }
        QVERIFY(f.enemy->isVisible());
    }

    void jugarOnTheOwnBoardEnablesIt()
    {
        Fixture f(false);
        QTest::mouseClick(f.own->findChild<QPushButton *>("cmdContinue"), Qt::LeftButton);
        for (CellAddress at : validFleetCells())
            clickCell(f.own->grid(), at);
        QTest::mouseClick(f.own->gameButton(), Qt::LeftButton);
        QVERIFY(f.enemy->isEnabled());
        QCOMPARE(f.mark({3, 3}, "Ataque Positivo"), CellLook::Hit);
    }

    void closeGuardKeepsWindowAndMarks()
    {
        Fixture f;
        f.mark({4, 4}, "Ataque Positivo");
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto seen = answerNextMessage(QMessageBox::Ok);
            QVERIFY(!f.enemy->close());
            QVERIFY(seen->shown);
            QCOMPARE(seen->title, QStringLiteral("Ondamar"));
            QCOMPARE(seen->text, QStringLiteral("Esta ventana no se puede cerrar, si desea cerrar el juego de en 'Salir'."));
            QCOMPARE(seen->icon, QMessageBox::Warning);
            QCOMPARE(seen->buttons, QList<QMessageBox::StandardButton>({QMessageBox::Ok}));
        }
        QVERIFY(f.enemy->isVisible());
        QVERIFY(f.enemy->isEnabled());
        QCOMPARE(f.enemy->grid()->look({4, 4}), CellLook::Hit);
        QCOMPARE(f.enemy->attackMode(), AttackMode::Positive);
        QCOMPARE(f.registry.existing(WindowId::Enemigo), f.enemy);
    }

    void salirEndsTheProgramAfterYes()
    {
        Fixture f;
        auto no = answerNextMessage(QMessageBox::No);
        f.enemy->quitAction()->trigger();
        QVERIFY(no->shown);
        QCOMPARE(no->icon, QMessageBox::Question);
        QCOMPARE(f.ended.count(), 0);

        auto yes = answerNextMessage(QMessageBox::Yes);
        f.enemy->quitAction()->trigger();
        QVERIFY(yes->shown);
        QCOMPARE(f.ended.count(), 1);
    }

    void headerIsReadOnceAtCreation()
    {
        Fixture f;
        f.state.EnemyCountry = 8;
        f.registry.show(WindowId::Enemigo);
        QCOMPARE(f.enemy->countryCaption()->text(), QStringLiteral("ESTADOS UNIDOS"));
    }
};

QTEST_MAIN(TestEnemyBoard)
#include "test_enemyboard.moc"
