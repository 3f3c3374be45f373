// SPDX-License-Identifier: GPL-3.0-or-later
// The window flow: the country window, "¡JUGAR!", new games and both ways the program ends.
#include "game/countrytable.h"
#include "ui/countrywindow.h"
#include "ui/boardlayout.h"
#include "ui/twips.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "testsupport.h"
#include "ui/sunkshiptracker.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <utility>

using Marking = std::function<void(Game &)>;
Q_DECLARE_METATYPE(Marking)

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

// Holds every wait until released: then the waits held so far end at once.
class HeldClock : public Activation::Clock
{
public:
    void callAfter(int, QObject *context, std::function<void()> call) override
    {
        m_held.append({context, std::move(call)});
    }
    qint64 nowMs() const override { return 0; } // stands still while it holds
    void release()
    {
        const auto held = std::exchange(m_held, {});
        for (const Held &wait : held) {
            if (wait.context)
                wait.call();
        }
    }

private:
    struct Held {
        QPointer<QObject> context;
        std::function<void()> call;
    };
    QList<Held> m_held;
};

// Counts the hides of some windows while it lives.
struct HideCount : QObject {
    explicit HideCount(const QList<QWidget *> &windows)
    {
        for (QWidget *w : windows)
            w->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Hide;
        return false;
    }
    int count = 0;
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
        using GameRun::GameRun;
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
        QCOMPARE(w->size(), Twips::rect(CountryLayout::Client).size());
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
        auto yes = answerNextMessage(QMessageBox::Yes); // ticks are marks: the player is asked first
        f.play();
        QVERIFY(answered(yes));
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

        // Its "¡JUGAR!" starts a new game, once the player has said so: both
        // boards as at their first creation, the same windows, never hidden.
        QTest::mouseClick(f.enemy()->gameButton(), Qt::LeftButton);
        f.flow.show(WindowId::Tracker);
        const QPointer<OwnBoardWindow> own = f.own();
        const QPointer<EnemyBoardWindow> enemy = f.enemy();
        HideCount hides({own, enemy});
        auto yes = answerNextMessage(QMessageBox::Yes);
        f.play(6, 7);
        QVERIFY(answered(yes));
        flushDeletes();
        QCOMPARE(f.own(), own.data());
        QCOMPARE(f.enemy(), enemy.data());
        QCOMPARE(hides.count, 0);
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
        // The hand-back's moment ends when the test says, however slow the machine.
        HeldClock clock;
        Fixture f(clock);
        f.openCountry();
        f.play();
        auto *tracker = static_cast<SunkShipTracker *>(f.flow.show(WindowId::Tracker));
        f.openCountry();
        f.play(); // the tracker is raised over the fresh enemy board
        QTRY_VERIFY(f.enemy()->windowHandle()->isExposed());
        QTRY_VERIFY(focusLoanAlive());
        if (afterTheHandBack)
            clock.release();
        QSignalSpy focusMoved(qApp, &QGuiApplication::focusWindowChanged);
        tracker->activateWindow();
        QTRY_VERIFY(std::any_of(focusMoved.cbegin(), focusMoved.cend(), [tracker](const QList<QVariant> &moved) {
            return moved.value(0).value<QWindow *>() == tracker->windowHandle();
        }));
        QTRY_COMPARE(QApplication::activeWindow(), ownBoardActive ? static_cast<QWidget *>(f.own()) : tracker);
        // Nothing left to change it.
        clock.release();
        QTRY_VERIFY(!focusLoanAlive());
        QCOMPARE(QApplication::activeWindow(), ownBoardActive ? static_cast<QWidget *>(f.own()) : tracker);
    }

    // "¡JUGAR!" over a game with any mark asks before anything is cleared;
    // what a hand does by habit (Return, Space, Escape) keeps the game, and
    // so does "No": both boards as they were, the country window gone.
    // Nothing is asked when there is nothing to lose.
    void aNewGameOverAMarkedGameAsksFirst_data()
    {
        QTest::addColumn<Marking>("marking");
        QTest::addColumn<QString>("answer"); // a key, or the button clicked
        QTest::addColumn<bool>("asked");
        const Marking nothing = [](Game &) {};
        const Marking shipDrawn = [](Game &game) {
            game.closeInstructions();
            game.ownBoard().click({2, 3});
        };
        const Marking shotMarked = [](Game &game) { game.enemyBoard().markAttack({4, 4}, PopupChoice::Negative); };
        const Marking sunkTicked = [](Game &game) { game.setShipSunk(7, true); };
        QTest::newRow("nothing marked") << nothing << QString() << false;
        QTest::newRow("past the instructions") << Marking([](Game &game) { game.closeInstructions(); }) << QString() << false;
        QTest::newRow("an attack taken back") << Marking([](Game &game) {
            game.enemyBoard().markAttack({1, 1}, PopupChoice::Cancel);
        }) << QString() << false;
        QTest::newRow("a ship, Return") << shipDrawn << QStringLiteral("Return") << true;
        QTest::newRow("a ship, Space") << shipDrawn << QStringLiteral("Space") << true;
        QTest::newRow("a shot, Escape") << shotMarked << QStringLiteral("Escape") << true;
        QTest::newRow("a tick, No") << sunkTicked << QStringLiteral("No") << true;
        QTest::newRow("a shot, Sí") << shotMarked << QStringLiteral("Yes") << true;
    }
    void aNewGameOverAMarkedGameAsksFirst()
    {
        QFETCH(Marking, marking);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        Fixture f;
        f.openCountry();
        f.play(0, 2);
        marking(f.game);
        const GameState before = f.game.state();
        QPointer<OwnBoardWindow> own = f.own();
        QPointer<EnemyBoardWindow> enemy = f.enemy();
        f.openCountry(); // as "VOLVER A JUGAR" does, once in play
        f.country()->ownList()->setCurrentIndex(6);
        QTest::mouseClick(f.country()->playButton(), Qt::LeftButton);
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QCOMPARE(box != nullptr, asked);
        if (box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Ondamar"));
            QCOMPARE(box->text(), QStringLiteral("Si empieza una partida nueva se borrarán todas las marcas de la "
                                                 "partida en curso, ¿Está seguro?"));
            QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
            QCOMPARE(f.game.state(), before); // nothing cleared while it asks
            const QMap<QString, Qt::Key> keys{{QStringLiteral("Return"), Qt::Key_Return},
                                              {QStringLiteral("Space"), Qt::Key_Space},
                                              {QStringLiteral("Escape"), Qt::Key_Escape}};
            if (keys.contains(answer)) {
                QWidget *focused = box->focusWidget() ? box->focusWidget() : box;
                QTest::keyPress(focused, keys.value(answer));
                QTest::keyRelease(focused, keys.value(answer));
            } else {
                box->button(answer == QLatin1String("Yes") ? QMessageBox::Yes : QMessageBox::No)->click();
            }
        }
        flushDeletes();
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!f.country());
        const bool kept = asked && answer != QLatin1String("Yes");
        if (kept) {
            QCOMPARE(f.game.state(), before);
            QVERIFY(own && enemy && own == f.own() && enemy == f.enemy()); // the same boards, as they were
            QTRY_COMPARE(QApplication::activeWindow(), f.own());
        } else {
            QVERIFY(!f.game.state().hasMarks());
            QCOMPARE(f.game.ownCountry(), 6);
            QCOMPARE(f.game.phase(), Phase::Instructions);
        }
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
            // The board stays, showing the new game, and the box with it.
            auto yes = answerNextMessage(QMessageBox::Yes);
            QTest::mouseClick(f.country()->playButton(), Qt::LeftButton);
            QVERIFY(answered(yes));
            flushDeletes();
            QCOMPARE(f.own(), oldOwn.data());
            QVERIFY(about && about->isVisible());
            QVERIFY(f.own()->isVisible());
            QVERIFY(!f.own()->playing());
            QCOMPARE(f.ended.count(), 0);
            about->close();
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
