// SPDX-License-Identifier: GPL-3.0-or-later
// The window flow: the country window, "¡JUGAR!", new games and both ways the program ends.
#include "game/countrytable.h"
#include "ui/countrywindow.h"
#include "ui/twips.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "testsupport.h"
#include "ui/sunkshiptracker.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>

// The windows that became active, in order.
class ActivationLog : public QObject
{
public:
    explicit ActivationLog(const QList<QWidget *> &windows)
    {
        for (QWidget *window : windows)
            window->installEventFilter(this);
    }
    QList<QObject *> activated;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate)
            activated.append(watched);
        return false;
    }
};

// Counts the timer events the whole program receives while it lives.
class TimerLog : public QObject
{
public:
    TimerLog() { qApp->installEventFilter(this); }
    int fired = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            ++fired;
        return false;
    }
};

// Whether a window still lends the keyboard to another and waits to have it
// back: the loan's timers live and die with it.
bool focusLoanAlive()
{
    const QList<QWidget *> widgets = QApplication::allWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [](QWidget *widget) {
        return widget->findChild<QObject *>(QStringLiteral("focusLoan"), Qt::FindDirectChildrenOnly);
    });
}

class TestFlow : public QObject
{
    Q_OBJECT

    struct Fixture : GameRun {
        CountryWindow *country() { return flow.existing<CountryWindow>(WindowId::Country); }
        OwnBoardWindow *own() { return flow.existing<OwnBoardWindow>(WindowId::OwnBoard); }
        EnemyBoardWindow *enemy() { return flow.existing<EnemyBoardWindow>(WindowId::EnemyBoard); }
        CountryWindow *openCountry() { return static_cast<CountryWindow *>(flow.show(WindowId::Country)); }
        void play(int mine = -1, int theirs = -1)
        {
            CountryWindow *window = country();
            if (mine >= 0)
                window->ownList()->setCurrentIndex(mine);
            if (theirs >= 0)
                window->enemyList()->setCurrentIndex(theirs);
            QTest::mouseClick(window->playButton(), Qt::LeftButton);
            flushDeletes();
        }
        void startPlayOnOwnBoard() { startPlay(own()); }
        int openCount() const
        {
            int open = 0;
            for (int id = 0; id < WindowCount; ++id)
                open += flow.existing(WindowId(id)) && flow.existing(WindowId(id))->isVisible();
            return open;
        }
    };

private Q_SLOTS:
    void countryWindowAsLaidOut()
    {
        Fixture f;
        CountryWindow *w = f.openCountry();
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
                QCOMPARE(list->itemText(i), countryTable()[i].listText);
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
        QCOMPARE(f.created, QList<WindowId>({WindowId::EnemyBoard, WindowId::OwnBoard}));
        QCOMPARE(f.game.ownCountry(), 4);
        QCOMPARE(f.game.enemyCountry(), 1);
        QCOMPARE(f.own()->countryCaption()->text(), QStringLiteral("MÉXICO"));
        QCOMPARE(f.enemy()->countryCaption()->text(), QStringLiteral("ESTADOS UNIDOS"));
        QVERIFY(!f.country());
        QCOMPARE(f.openCount(), 2);
        QVERIFY(f.own()->isVisible() && f.enemy()->isVisible());
        QVERIFY(!f.enemy()->isEnabled());
        QCOMPARE(QApplication::activeWindow(), f.own());
        QCOMPARE(f.ended.count(), 0);
    }

    void jugarLendsTheFocusToTheEnemyBoard()
    {
        // The enemy board is enabled and activated; then the own board takes
        // the focus back and stays the active window.
        Fixture f;
        f.openCountry();
        f.play();
        QTRY_COMPARE(QApplication::activeWindow(), f.own());
        // Until play the window system is told that the enemy board takes no focus.
        QVERIFY(f.enemy()->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        ActivationLog log({f.own(), f.enemy()});
        f.startPlayOnOwnBoard();
        QVERIFY(f.enemy()->isEnabled());
        QVERIFY(!f.enemy()->windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(!f.enemy()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QTRY_COMPARE(log.activated, QList<QObject *>({f.enemy(), f.own()}));
        // Play is quiet: nothing of the loan is left to wake the program,
        // not even its time limit of a few seconds, which finds nothing to do.
        TimerLog timers;
        QTRY_VERIFY(!focusLoanAlive());
        QCOMPARE(QApplication::activeWindow(), f.own());
        QCOMPARE(log.activated.size(), 2);
        QCOMPARE(timers.fired, 0);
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
        for (int ship = 0; ship < Game::SunkFlagCount; ++ship)
            f.game.setShipSunk(ship, true);
        f.openCountry();
        f.play();
        for (int ship = 0; ship < Game::SunkFlagCount; ++ship)
            QVERIFY(!f.game.shipSunk(ship));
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
        f.flow.show(WindowId::Tracker);
        QTest::mouseClick(f.enemy()->gameButton(), Qt::LeftButton); // reopens the country window
        QVERIFY(f.country());
        QCOMPARE(f.openCount(), 4);

        auto no = answerNextMessage(QMessageBox::No);
        QVERIFY(!f.own()->close());
        QVERIFY(answered(no));
        QCOMPARE(f.openCount(), 4);

        auto yes = answerNextMessage(QMessageBox::Yes);
        f.own()->close();
        QVERIFY(answered(yes));
        QCOMPARE(f.ended.count(), 1);
        flushDeletes();
        QCOMPARE(f.openCount(), 0);
        // No other window's close step ran: no warning.
        QVERIFY(!QApplication::activeModalWidget());
    }

    void volverAJugarStartsASecondGame()
    {
        Fixture f;
        f.openCountry();
        f.play(0, 2);
        f.startPlayOnOwnBoard();
        chooseNextPopup("Ataque Positivo");
        clickCell(f.enemy()->grid(), {5, 4});
        QCOMPARE(f.enemy()->grid()->mark({5, 4}), Mark::Hit);
        f.flow.show(WindowId::Tracker);
        f.flow.existing<SunkShipTracker>(WindowId::Tracker)->checkBox(6)->setChecked(true);
        f.flow.existing(WindowId::Tracker)->close();
        QVERIFY(f.game.shipSunk(6));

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
        QCOMPARE(f.enemy()->grid()->mark({5, 4}), Mark::Hit);
        QVERIFY(f.own()->playing());

        // Its "¡JUGAR!" starts a new game: both boards as at their first creation.
        QTest::mouseClick(f.enemy()->gameButton(), Qt::LeftButton);
        f.flow.show(WindowId::Tracker);
        f.play(6, 7);
        QCOMPARE(f.openCount(), 3); // both boards and the tracker
        QCOMPARE(f.own()->countryCaption()->text(), QStringLiteral("ITALIA"));
        QCOMPARE(f.enemy()->countryCaption()->text(), QStringLiteral("FRANCIA"));
        QVERIFY(!f.own()->playing());
        QCOMPARE(f.own()->shipCount(), 0);
        QVERIFY(f.own()->instructionsPanel()->isVisible());
        QVERIFY(!f.enemy()->isEnabled());
        QCOMPARE(f.enemy()->attackMode(), AttackMode::Negative);
        for (int row = 0; row < 10; ++row) {
            for (int column = 0; column < 10; ++column) {
                QCOMPARE(f.own()->grid()->mark({row, column}), Mark::Water);
                QCOMPARE(f.enemy()->grid()->mark({row, column}), Mark::Water);
            }
        }
        // The open tracker shows the cleared ticks and never writes the old ones back.
        auto *tracker = f.flow.existing<SunkShipTracker>(WindowId::Tracker);
        QVERIFY(!tracker->checkBox(6)->isChecked());
        tracker->close();
        QVERIFY(!f.game.shipSunk(6));

        // And the second game plays like the first.
        f.startPlayOnOwnBoard();
        QVERIFY(f.enemy()->isEnabled());
        QCOMPARE(f.ended.count(), 0);
    }

    void newGameWithTheTrackerOpen_data()
    {
        // Whether the tracker is activated only once the raise's hand-back has
        // ended.
        QTest::addColumn<bool>("afterTheHandBack");
        QTest::addColumn<bool>("ownBoardActive");
        // xfwm4 gives the focus to a raised window: the own board takes it back.
        QTest::newRow("window manager focuses the raised tracker") << false << true;
        // The player's own click on the tracker, a moment later, stands.
        QTest::newRow("player clicks the tracker") << true << false;
    }

    void newGameWithTheTrackerOpen()
    {
        QFETCH(bool, afterTheHandBack);
        QFETCH(bool, ownBoardActive);
        Fixture f;
        f.openCountry();
        f.play();
        auto *tracker = static_cast<SunkShipTracker *>(f.flow.show(WindowId::Tracker));
        f.openCountry();
        f.play(); // the tracker is raised over the fresh enemy board
        QTRY_VERIFY(f.enemy()->windowHandle()->isExposed());
        QCoreApplication::processEvents();
        if (afterTheHandBack)
            QTRY_VERIFY(!focusLoanAlive());
        tracker->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), ownBoardActive ? static_cast<QWidget *>(f.own()) : tracker);
        // Nothing left to change it.
        QTRY_VERIFY(!focusLoanAlive());
        QCOMPARE(QApplication::activeWindow(), ownBoardActive ? static_cast<QWidget *>(f.own()) : tracker);
    }

    void volverAJugarWithTheCountryWindowOpenOnlyRaisesIt()
    {
        Fixture f;
        f.openCountry();
        f.play();
        f.startPlayOnOwnBoard();
        QTest::mouseClick(f.enemy()->gameButton(), Qt::LeftButton);
        f.country()->ownList()->setCurrentIndex(7);
        CountryWindow *first = f.country();
        QTest::mouseClick(f.enemy()->gameButton(), Qt::LeftButton);
        QCOMPARE(f.country(), first);
        QCOMPARE(f.country()->ownList()->currentIndex(), 7);
    }

    // The About box blocks only the own board: a new game or "Salir" from
    // another window takes its owner away while it is open.
    void aboutBoxOpenWhileTheGameGoesOn_data()
    {
        QTest::addColumn<bool>("newGame"); // else "Salir" on the enemy board, answered Yes
        QTest::newRow("new game") << true;
        QTest::newRow("Salir") << false;
    }
    void aboutBoxOpenWhileTheGameGoesOn()
    {
        QFETCH(bool, newGame);
        Fixture f;
        f.openCountry();
        f.play();
        f.startPlayOnOwnBoard();
        QTest::mouseClick(f.enemy()->gameButton(), Qt::LeftButton); // "VOLVER A JUGAR"
        QPointer<OwnBoardWindow> oldOwn = f.own();
        oldOwn->aboutAction()->trigger();
        QPointer<QWidget> about = QApplication::activeModalWidget();
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->parentWidget(), oldOwn.data());

        if (newGame) {
            QTest::mouseClick(f.country()->playButton(), Qt::LeftButton);
            flushDeletes();
            QVERIFY(!oldOwn);
            QVERIFY(!about);
            QVERIFY(f.own() && f.own()->isVisible());
            QVERIFY(!f.own()->playing());
            QCOMPARE(f.ended.count(), 0);
        } else {
            auto yes = answerNextMessage(QMessageBox::Yes);
            f.enemy()->quitAction()->trigger();
            QVERIFY(answered(yes));
            flushDeletes();
            QCOMPARE(f.ended.count(), 1);
            QVERIFY(!oldOwn);
            QVERIFY(!about);
        }
    }

    // Show brings back a window the player has minimised.
    void showRestoresAMinimisedWindow_data()
    {
        QTest::addColumn<bool>("country"); // else the tracker
        QTest::newRow("country window, by \"VOLVER A JUGAR\"") << true;
        QTest::newRow("tracker, by \"Flota\"") << false;
    }
    void showRestoresAMinimisedWindow()
    {
        QFETCH(bool, country);
        Fixture f;
        f.openCountry();
        f.play();
        f.startPlayOnOwnBoard();
        QWidget *window = country ? (QTest::mouseClick(f.enemy()->gameButton(), Qt::LeftButton), f.country())
                                  : f.flow.show(WindowId::Tracker);
        window->showMinimized();
        QVERIFY(waitFor([&] { return window->isMinimized(); }));
        if (country)
            QTest::mouseClick(f.enemy()->gameButton(), Qt::LeftButton);
        else
            f.enemy()->fleetAction()->trigger();
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMinimized());
    }

    void windowsStayOnASmallScreen()
    {
        // Offscreen's screen is 800 × 600: the enemy board and the tracker
        // would stick out to the right at their fixed places.
        Fixture f;
        f.openCountry();
        f.play();
        f.flow.show(WindowId::Tracker);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        for (WindowId id : {WindowId::OwnBoard, WindowId::EnemyBoard, WindowId::Tracker}) {
            QWidget *w = f.flow.existing(id);
            QVERIFY2(screen.contains(w->geometry()), qPrintable(QStringLiteral("window %1").arg(int(id))));
        }
        if (screen.width() >= Twips::px(10005 + 5295))
            QCOMPARE(f.enemy()->clientArea()->mapToGlobal(QPoint()), Twips::point(10005, 2940));
    }
};

QTEST_MAIN(TestFlow)
#include "test_flow.moc"
