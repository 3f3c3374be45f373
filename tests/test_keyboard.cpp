// SPDX-License-Identifier: GPL-3.0-or-later
// Playing without a mouse: the grid's cursor, Space and Enter as clicks, the
// way Tab goes through the windows, and what a screen reader reads of them.
#include "ui/countrywindow.h"
#include "ui/look.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "ui/sunkshiptracker.h"
#include "testsupport.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(Mark)

#ifdef ONDAMAR_QPA_ACCESSIBILITY
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#endif

namespace {

QWidget *focused()
{
    return QApplication::focusWidget();
}

// A key pressed and released on whatever has the focus, as the player does.
void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = focused();
    QVERIFY2(target, "nothing has the focus");
    QTest::keyClick(target, k, modifiers);
}

// Answers the next pop-up menu with keys, as the player does.
void answerPopupWithKeys(const QList<Qt::Key> &keys)
{
    whenShown([] { return QApplication::activePopupWidget(); },
              [keys](QWidget *menu) {
                  for (Qt::Key k : keys)
                      QTest::keyClick(menu, k);
              });
}

// The accessibility events the program sends, with the name of what they
// are about (a cell's address for a cell).
struct Announcement {
    QAccessible::Event type;
    QString name;
};
QList<Announcement> announcements;

void recordAnnouncement(QAccessibleEvent *event)
{
    if (QAccessibleInterface *iface = event->accessibleInterface())
        announcements << Announcement{event->type(), iface->text(QAccessible::Name)};
}

QStringList namesOf(QAccessible::Event type)
{
    QStringList names;
    for (const Announcement &a : announcements) {
        if (a.type == type)
            names << a.name;
    }
    return names;
}

QAccessibleInterface *accessibleOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// A pixel of the cursor's frame on a cell: white while it shows.
bool frameSeenOn(BoardGrid *grid, CellAddress at)
{
    const QImage image = grid->grab().toImage();
    const QRect r = BoardGrid::cellRect(at);
    return QColor(image.pixel(r.left() + 4, r.center().y())) == QColor(Qt::white);
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

    // Both boards as after "¡JUGAR!", the fleet placed and play started by mouse.
    struct Playing : BothBoards {
        Playing() : BothBoards(0, 5) { startPlay(); }
    };

    // A grid alone in a window, with the focus.
    struct LoneGrid : GridWindow {
        LoneGrid()
        {
            QApplication::setActiveWindow(&window);
            grid->setFocus(Qt::TabFocusReason);
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        applyOndamarLook(); // as the program starts
#ifdef ONDAMAR_QPA_ACCESSIBILITY
        // What a screen reader's arrival does: switch Qt's accessibility on.
        QAccessible::installUpdateHandler(recordAnnouncement);
        QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
#endif
    }

    void init()
    {
        announcements.clear();
    }

    // From the country window to the first shot with keys only: the focus
    // goes where the player needs it at every step.
    void placementAndJugarWithKeysOnly()
    {
        GameRun g;
        QWidget *country = g.flow.show(WindowId::Country);
        QVERIFY(QTest::qWaitForWindowActive(country));
        QCOMPARE(focused()->objectName(), QStringLiteral("cmdGO"));
        key(Qt::Key_Space);

        auto *own = g.flow.existing<OwnBoardWindow>(WindowId::OwnBoard);
        QVERIFY(own);
        QVERIFY(QTest::qWaitForWindowActive(own));
        QCOMPARE(focused()->objectName(), QStringLiteral("cmdContinue"));
        key(Qt::Key_Space);
        QVERIFY(!own->instructionsPanel()->isVisible());
        BoardGrid *grid = own->grid();
        QCOMPARE(focused(), grid);
        QVERIFY(grid->showsFocusFrame());
        QCOMPARE(grid->cursorCell(), CellAddress({0, 0}));

        // Each ship from column 1, then two rows down for the next.
        for (const ShipType &ship : Fleet) {
            key(Qt::Key_Home);
            for (int i = 0; i < ship.length; ++i) {
                if (i > 0)
                    key(Qt::Key_Right);
                key(Qt::Key_Space);
            }
            key(Qt::Key_Down);
            key(Qt::Key_Down);
        }
        QCOMPARE(own->shipCount(), 17);
        for (int row = 0; row < 10; ++row) {
            for (int column = 0; column < 10; ++column) {
                const CellAddress at{row, column};
                QCOMPARE(grid->mark(at), fleetCells().contains(at) ? Mark::Ship : Mark::Water);
            }
        }

        // Tab passes the hidden "CONTINUAR" and reaches "JUGAR".
        key(Qt::Key_Tab);
        QCOMPARE(focused(), own->gameButton());
        key(Qt::Key_Space);
        QVERIFY(own->playing());
        QVERIFY(g.flow.existing(WindowId::EnemyBoard)->isEnabled());
        // "JUGAR" disables itself and hands the focus back to the grid.
        QCOMPARE(focused(), grid);
        QVERIFY(grid->showsFocusFrame());
    }

    // Alt alone takes the keyboard to the menu bar: "Flota" and "Salir" need no mouse.
    void menuBarWithKeysOnly()
    {
        Playing p;
        QApplication::setActiveWindow(p.own);
        QVERIFY(QTest::qWaitForWindowActive(p.own));
        auto alt = [] {
            QTest::keyPress(focused(), Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(focused(), Qt::Key_Alt, Qt::NoModifier);
        };
        alt();
        QCOMPARE(p.own->menuBar()->activeAction(), p.own->fleetAction());
        key(Qt::Key_Return);
        QVERIFY(p.flow.existing(WindowId::Tracker));

        QApplication::setActiveWindow(p.enemy);
        QVERIFY(QTest::qWaitForWindowActive(p.enemy));
        alt();
        key(Qt::Key_Right);
        QCOMPARE(p.enemy->menuBar()->activeAction(), p.enemy->quitAction());
        auto seen = answerNextMessage(QMessageBox::No);
        key(Qt::Key_Return);
        QVERIFY(waitFor([&] { return seen->shown; }));
        QCOMPARE(seen->text, QStringLiteral("Si cierra la ventana principal se cerrará todo el juego, ¿Está seguro?"));
        QCOMPARE(p.ended.count(), 0);
    }

    // A board brought to the front gives the keyboard to its grid, wherever
    // it was left before: the board's button takes it only when the player
    // moves it there, and a reflexive Space acts on a cell, never on it.
    void aBoardBroughtToTheFrontGivesTheKeyboardToItsGrid_data()
    {
        QTest::addColumn<bool>("enemyBoard");
        QTest::newRow("own board") << false;
        QTest::newRow("enemy board") << true;
    }
    void aBoardBroughtToTheFrontGivesTheKeyboardToItsGrid()
    {
        QFETCH(bool, enemyBoard);
        Playing p;
        BoardWindow *board = enemyBoard ? static_cast<BoardWindow *>(p.enemy) : p.own;
        BoardWindow *other = enemyBoard ? static_cast<BoardWindow *>(p.own) : p.enemy;
        if (!enemyBoard)
            clickCell(p.own->grid(), {9, 9}); // in play a click turns "JUGAR" on again
        board->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(board));
        QCOMPARE(focused(), board->grid());
        key(Qt::Key_Tab); // the player takes it to the button
        QCOMPARE(focused(), board->gameButton());
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other));
        board->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(board));
        QCOMPARE(focused(), board->grid());
        const GameState before = p.game.state();
        if (enemyBoard)
            chooseNextPopup(QStringLiteral("Ataque Positivo"));
        key(Qt::Key_Space);
        flushDeletes();
        QVERIFY(!p.flow.existing(WindowId::Country));
        QVERIFY(p.game.state() != before); // a cell took it
    }

    void marksOnBothBoardsWithKeysOnly()
    {
        Playing p;
        QVERIFY(QTest::qWaitForWindowActive(p.own));
        BoardGrid *own = p.own->grid();
        QCOMPARE(focused(), own);
        QVERIFY(!own->showsFocusFrame()); // the mouse pressed "JUGAR"
        key(Qt::Key_Home, Qt::ControlModifier);
        QVERIFY(own->showsFocusFrame());
        key(Qt::Key_Space);
        QCOMPARE(own->mark({0, 0}), Mark::Hit);
        key(Qt::Key_End, Qt::ControlModifier);
        key(Qt::Key_Return);
        QCOMPARE(own->mark({9, 9}), Mark::Miss);
        key(Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(own->mark({9, 9}), Mark::Water);

        // The enemy board brought to the front: the keyboard on its grid at
        // once, where the arrow keys move a cursor that shows.
        p.enemy->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(p.enemy));
        BoardGrid *enemy = p.enemy->grid();
        QCOMPARE(focused(), enemy);
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right})
            key(k);
        QVERIFY(enemy->showsFocusFrame());
        const CellAddress c3{2, 2};
        QCOMPARE(enemy->cursorCell(), c3);

        // The pop-up opens on the cell, not at the pointer.
        QPoint shownAt;
        chooseNextPopup(QStringLiteral("Ataque Positivo"), nullptr, &shownAt);
        key(Qt::Key_Space);
        QCOMPARE(enemy->mark(c3), Mark::Hit);
        QVERIFY(QRect(enemy->mapToGlobal(BoardGrid::cellRect(c3).topLeft()), BoardGrid::cellRect(c3).size())
                    .contains(shownAt));
        QCOMPARE(focused(), enemy);

        // Answered with keys: Enter opens it, Down and Enter choose "Ataque
        // Negativo"; the Enter that closes the menu clicks nothing more.
        QSignalSpy clicks(enemy, &BoardGrid::cellClicked);
        key(Qt::Key_Right);
        answerPopupWithKeys({Qt::Key_Down, Qt::Key_Return});
        key(Qt::Key_Return);
        QCOMPARE(enemy->mark({2, 3}), Mark::Miss);
        QCOMPARE(p.enemy->attackMode(), AttackMode::Negative);
        settle();
        QCOMPARE(clicks.count(), 1);
        QVERIFY(!QApplication::activePopupWidget());

        // Esc leaves the mode; the cell is marked all the same.
        key(Qt::Key_Right);
        chooseNextPopup(QString());
        key(Qt::Key_Space);
        QCOMPARE(enemy->mark({2, 4}), Mark::Miss);
        QCOMPARE(p.own->grid()->mark({0, 0}), Mark::Hit); // the own board keeps its marks
    }

    void cursorMoves_data()
    {
        QTest::addColumn<CellAddress>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("control");
        QTest::addColumn<CellAddress>("to");

        const auto cell = [](char row, int column) { return CellAddress{row - 'A', column - 1}; };
        QTest::newRow("left stops at column 1") << cell('A', 1) << int(Qt::Key_Left) << false << cell('A', 1);
        QTest::newRow("up stops at row A") << cell('A', 1) << int(Qt::Key_Up) << false << cell('A', 1);
        QTest::newRow("right stops at column 10") << cell('A', 10) << int(Qt::Key_Right) << false << cell('A', 10);
        QTest::newRow("down stops at row J") << cell('J', 4) << int(Qt::Key_Down) << false << cell('J', 4);
        QTest::newRow("right from 9 reaches 10") << cell('A', 9) << int(Qt::Key_Right) << false << cell('A', 10);
        QTest::newRow("left from 10 reaches 9") << cell('A', 10) << int(Qt::Key_Left) << false << cell('A', 9);
        QTest::newRow("down in column 10") << cell('A', 10) << int(Qt::Key_Down) << false << cell('B', 10);
        QTest::newRow("up") << cell('E', 7) << int(Qt::Key_Up) << false << cell('D', 7);
        QTest::newRow("home: column 1 of the row") << cell('E', 7) << int(Qt::Key_Home) << false << cell('E', 1);
        QTest::newRow("end: column 10 of the row") << cell('E', 7) << int(Qt::Key_End) << false << cell('E', 10);
        QTest::newRow("ctrl+home: A1") << cell('E', 7) << int(Qt::Key_Home) << true << cell('A', 1);
        QTest::newRow("ctrl+end: J10") << cell('E', 7) << int(Qt::Key_End) << true << cell('J', 10);
        QTest::newRow("ctrl+arrow does not move") << cell('E', 7) << int(Qt::Key_Right) << true << cell('E', 7);
    }
    void cursorMoves()
    {
        QFETCH(CellAddress, from);
        QFETCH(int, key);
        QFETCH(bool, control);
        QFETCH(CellAddress, to);
        LoneGrid f;
        f.grid->setCursorCell(from);
        QTest::keyClick(f.grid, Qt::Key(key), control ? Qt::ControlModifier : Qt::NoModifier);
        QCOMPARE(f.grid->cursorCell(), to);
        for (int row = 0; row < 10; ++row) {
            for (int column = 0; column < 10; ++column)
                QCOMPARE(f.grid->mark({row, column}), Mark::Water); // moving marks nothing
        }
    }

    void clickKeysActLikeTheMouse_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
        QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }
    void clickKeysActLikeTheMouse()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        LoneGrid f;
        const CellAddress at{3, 9};
        f.grid->setCursorCell(at);
        QSignalSpy pressed(f.grid, &BoardGrid::cellPressed);
        QSignalSpy released(f.grid, &BoardGrid::cellReleased);
        QSignalSpy clicked(f.grid, &BoardGrid::cellClicked);
        bool borderDuringClick = true;
        connect(f.grid, &BoardGrid::cellClicked, this, [&](CellAddress a) { borderDuringClick = f.grid->hasBorder(a); });

        QTest::keyPress(f.grid, Qt::Key(key), modifiers);
        QVERIFY(f.grid->hasBorder(at));
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(clicked.count(), 0);
        QTest::keyClick(f.grid, Qt::Key_Down); // the held cell keeps the cursor
        QCOMPARE(f.grid->cursorCell(), at);
        QTest::keyRelease(f.grid, Qt::Key(key), modifiers);
        QVERIFY(!f.grid->hasBorder(at));
        QCOMPARE(released.count(), 1);
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).value<CellAddress>(), at);
        QVERIFY(!borderDuringClick);
        QCOMPARE(f.grid->mark(at), Mark::Water); // the border is no look

        // Held down, the key repeats: still one click.
        const auto text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
        QKeyEvent first(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(f.grid, &first);
        for (int i = 0; i < 3; ++i) {
            QKeyEvent up(QEvent::KeyRelease, key, modifiers, text, true);
            QKeyEvent down(QEvent::KeyPress, key, modifiers, text, true);
            QApplication::sendEvent(f.grid, &up);
            QApplication::sendEvent(f.grid, &down);
        }
        QKeyEvent last(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(f.grid, &last);
        QCOMPARE(clicked.count(), 2);
    }

    // On X11 a held key repeats as release and press pairs that share one
    // time stamp, and Qt leaves some of them unflagged: a held key is still
    // one click, and a second real press is a second one.
    void heldKeyClicksOnceWhateverTheRepeatFlags_data()
    {
        QTest::addColumn<QList<bool>>("flagged"); // per repeat pair
        QTest::newRow("none flagged") << QList<bool>{false, false, false};
        QTest::newRow("some flagged") << QList<bool>{true, false, true, false};
        QTest::newRow("first flagged") << QList<bool>{true, false};
    }
    void heldKeyClicksOnceWhateverTheRepeatFlags()
    {
        QFETCH(QList<bool>, flagged);
        LoneGrid f;
        QSignalSpy clicked(f.grid, &BoardGrid::cellClicked);
        quint64 time = 1000;
        auto send = [&](QEvent::Type type, bool repeat, quint64 at) {
            QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeat);
            event.setTimestamp(at);
            QApplication::sendEvent(f.grid, &event);
        };
        send(QEvent::KeyPress, false, time);
        time += 500; // the repeat delay
        for (bool repeat : flagged) {
            send(QEvent::KeyRelease, repeat, time);
            send(QEvent::KeyPress, repeat, time);
            time += 33;
        }
        send(QEvent::KeyRelease, false, time);
        QCOMPARE(clicked.count(), 1);
        QVERIFY(!f.grid->hasBorder(f.grid->cursorCell()));

        send(QEvent::KeyPress, false, time + 120);
        send(QEvent::KeyRelease, false, time + 200);
        QCOMPARE(clicked.count(), 2);
    }

    void keyLetGoElsewhereClicksNothing()
    {
        LoneGrid f;
        QPushButton other(QStringLiteral("otro"), &f.window);
        other.show();
        QSignalSpy clicked(f.grid, &BoardGrid::cellClicked);
        QTest::keyPress(f.grid, Qt::Key_Space);
        QVERIFY(f.grid->hasBorder({0, 0}));
        other.setFocus(Qt::TabFocusReason);
        QVERIFY(!f.grid->hasBorder({0, 0}));
        QTest::keyRelease(f.grid, Qt::Key_Space);
        QCOMPARE(clicked.count(), 0);
    }

    // The mouse player sees the windows as they always were.
    void mouseNeverShowsTheFrame()
    {
        GameRun g;
        auto *own = static_cast<OwnBoardWindow *>(g.flow.show(WindowId::OwnBoard));
        QVERIFY(QTest::qWaitForWindowActive(own));
        BoardGrid *grid = own->grid();
        const QImage before = grid->grab().toImage();

        // "CONTINUAR" hides itself, and the focus moves on to the grid.
        QTest::mouseClick(own->findChild<QPushButton *>(QStringLiteral("cmdContinue")), Qt::LeftButton);
        QCOMPARE(focused(), grid);
        QVERIFY(!grid->showsFocusFrame());
        QCOMPARE(grid->grab().toImage(), before);

        clickCell(grid, {4, 3});
        QVERIFY(!grid->showsFocusFrame());
        QVERIFY(!frameSeenOn(grid, {4, 3}));

        // A key shows the cursor where the mouse clicked last; the next click hides it.
        key(Qt::Key_Left);
        QVERIFY(grid->showsFocusFrame());
        QCOMPARE(grid->cursorCell(), CellAddress({4, 2}));
        QVERIFY(frameSeenOn(grid, {4, 2}));
        clickCell(grid, {6, 5});
        QVERIFY(!grid->showsFocusFrame());
        QVERIFY(!frameSeenOn(grid, {6, 5}));
        QVERIFY(!frameSeenOn(grid, {4, 2}));
        QCOMPARE(grid->mark({6, 5}), Mark::Ship);

        // Tab back into the grid shows it again.
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        QCOMPARE(focused(), grid);
        QVERIFY(grid->showsFocusFrame());
    }

    void cellsReadAsATable()
    {
        GameRun g;
        g.game.setCountries(2, 0);
        auto *own = static_cast<OwnBoardWindow *>(g.flow.show(WindowId::OwnBoard));
        QAccessibleInterface *table = accessibleOf(own->grid());
        QVERIFY(table);
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("MI FLOTACIÓN"));
        QAccessibleTableInterface *cells = table->tableInterface();
        QVERIFY(cells);
        QCOMPARE(cells->rowCount(), 10);
        QCOMPARE(cells->columnCount(), 10);
        QCOMPARE(table->childCount(), 100);
        QCOMPARE(cells->rowDescription(9), QStringLiteral("J"));
        QCOMPARE(cells->columnDescription(9), QStringLiteral("10"));

        const QList<std::pair<QPoint, QString>> corners{
            {{0, 0}, "A1"}, {{9, 0}, "A10"}, {{0, 9}, "J1"}, {{9, 9}, "J10"}, {{6, 4}, "E7"}};
        for (const auto &[place, name] : corners) {
            QAccessibleInterface *cell = cells->cellAt(place.y(), place.x());
            QVERIFY(cell);
            QCOMPARE(cell->role(), QAccessible::Cell);
            QCOMPARE(cell->text(QAccessible::Name), name);
            QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("agua"));
            QCOMPARE(cell->parent(), table);
            QCOMPARE(cell->tableCellInterface()->rowIndex(), place.y());
            QCOMPARE(cell->tableCellInterface()->columnIndex(), place.x());
            QCOMPARE(table->indexOfChild(cell), place.y() * 10 + place.x());
            QCOMPARE(table->child(place.y() * 10 + place.x()), cell);
            QCOMPARE(table->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
        }
        // Where the grid really draws A10.
        QAccessibleInterface *a10 = cells->cellAt(0, 9);
        const QRect drawn = BoardGrid::cellRect({0, 9});
        QCOMPARE(a10->rect(), QRect(own->grid()->mapToGlobal(drawn.topLeft()), drawn.size()));

        // The rest of the window reads as it shows.
        QCOMPARE(accessibleOf(own)->text(QAccessible::Name), QStringLiteral("MI FLOTACIÓN"));
        QCOMPARE(accessibleOf(own->gameButton())->text(QAccessible::Name), QStringLiteral("JUGAR"));
        QCOMPARE(accessibleOf(own->findChild<QPushButton *>(QStringLiteral("cmdContinue")))->text(QAccessible::Name),
                 QStringLiteral("CONTINUAR"));
        QCOMPARE(accessibleOf(own->flagBox())->text(QAccessible::Name), QStringLiteral("RUSIA"));
        QCOMPARE(accessibleOf(own->countryCaption())->text(QAccessible::Name), QStringLiteral("RUSIA"));
    }

    void cellStatesInSpanish_data()
    {
        QTest::addColumn<Mark>("look");
        QTest::addColumn<QString>("text");
        QTest::newRow("Ship") << Mark::Ship << "barco";
        QTest::newRow("Miss") << Mark::Miss << "agua marcada";
        QTest::newRow("Hit") << Mark::Hit << "tocado";
        QTest::newRow("Cleared") << Mark::Cleared << "borrado";
    }
    void cellStatesInSpanish()
    {
        QFETCH(Mark, look);
        QFETCH(QString, text);
        LoneGrid f;
        QAccessibleInterface *j10 = accessibleOf(f.grid)->tableInterface()->cellAt(9, 9);
        announcements.clear();
        f.grid->model()->setMark({9, 9}, look);
        QCOMPARE(j10->text(QAccessible::Description), text);
        QCOMPARE(j10->text(QAccessible::Value), text);
        f.grid->model()->setMark({9, 9}, Mark::Water);
        QCOMPARE(j10->text(QAccessible::Description), QStringLiteral("agua"));
#ifdef ONDAMAR_QPA_ACCESSIBILITY
        QCOMPARE(namesOf(QAccessible::DescriptionChanged), QStringList({"J10", "J10"}));
#endif
    }

    void focusFollowsTheCursor()
    {
        LoneGrid f;
        QPushButton before(QStringLiteral("antes"), &f.window);
        before.show();
        before.setFocus();
        QAccessibleInterface *table = accessibleOf(f.grid);
        QCOMPARE(table->focusChild(), nullptr);
        announcements.clear();
        QTest::keyClick(&before, Qt::Key_Tab);
        QCOMPARE(focused(), f.grid);
        QCoreApplication::processEvents();
        QCOMPARE(table->focusChild()->text(QAccessible::Name), QStringLiteral("A1"));
        QVERIFY(table->focusChild()->state().focused);
#ifdef ONDAMAR_QPA_ACCESSIBILITY
        // The cell comes last, after the grid itself.
        QVERIFY(!namesOf(QAccessible::Focus).isEmpty());
        QCOMPARE(namesOf(QAccessible::Focus).last(), QStringLiteral("A1"));
#endif
        announcements.clear();
        QTest::keyClick(f.grid, Qt::Key_End);
        QTest::keyClick(f.grid, Qt::Key_Down);
        QCOMPARE(table->focusChild()->text(QAccessible::Name), QStringLiteral("B10"));
        QVERIFY(!table->tableInterface()->cellAt(0, 0)->state().focused);
#ifdef ONDAMAR_QPA_ACCESSIBILITY
        QCOMPARE(namesOf(QAccessible::Focus), QStringList({"A10", "B10"}));
#else
        QSKIP("Qt's accessibility cannot be switched on here: the announcements go unchecked");
#endif
    }

    void otherWindowsReadAsTheyShow()
    {
        GameRun g;
        auto *country = static_cast<CountryWindow *>(g.flow.show(WindowId::Country));
        QCOMPARE(accessibleOf(country)->text(QAccessible::Name), QStringLiteral("ONDAMAR"));
        QCOMPARE(accessibleOf(country->playButton())->text(QAccessible::Name), QStringLiteral("¡JUGAR!"));
        // A list is labelled by its heading and reads out its country.
        for (auto [list, heading] : {std::pair(country->ownList(), "ESCOGE TU PAÍS:"),
                                     std::pair(country->enemyList(), "ESCOGE EL PAÍS CONTRICANTE:")}) {
            QAccessibleInterface *iface = accessibleOf(list);
            QStringList labels;
            for (const auto &[label, relation] : iface->relations(QAccessible::Label))
                labels << label->text(QAccessible::Name);
            QCOMPARE(labels, QStringList{QString::fromUtf8(heading)});
            QCOMPARE(iface->text(QAccessible::Value), list->currentText());
        }
        QCOMPARE(accessibleOf(country->ownList())->text(QAccessible::Value), QStringLiteral("México"));

        auto *enemy = static_cast<EnemyBoardWindow *>(g.flow.show(WindowId::EnemyBoard));
        QCOMPARE(accessibleOf(enemy->gameButton())->text(QAccessible::Name), QStringLiteral("VOLVER A JUGAR"));
        QCOMPARE(accessibleOf(enemy->grid())->text(QAccessible::Name), QStringLiteral("SU FLOTACIÓN"));

        auto *ships = static_cast<SunkShipTracker *>(g.flow.show(WindowId::Tracker));
        QCOMPARE(accessibleOf(ships)->text(QAccessible::Name), QStringLiteral("BARCOS Y NAVES"));
        QAccessibleInterface *carrier = accessibleOf(ships->checkBox(5));
        QCOMPARE(carrier->text(QAccessible::Name), QStringLiteral("(5) Portaaviones"));
        QCOMPARE(carrier->text(QAccessible::Description), QStringLiteral("SU FLOTACIÓN"));
        QCOMPARE(accessibleOf(ships->checkBox(0))->text(QAccessible::Description), QStringLiteral("MI FLOTACIÓN"));
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
