// SPDX-License-Identifier: GPL-3.0-or-later
// The program's guard against input landing where it was not aimed: a held
// key, repeating as X11 repeats it, presses one control once, and nothing
// that the keyboard reaches while it is still down.
#include "ui/boardgrid.h"
#include "ui/inputguard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class TestInputGuard : public QObject
{
    Q_OBJECT

    // How X11 delivers a key held down: a press, then after the repeat delay
    // a release and press pair with one time stamp for each repeat, flagged
    // as repeats by Qt or not, then the real release. Each event goes where
    // Qt sends keys: to the control that has the focus at that moment.
    struct HeldKey {
        int key = Qt::Key_Space;
        quint64 time = 1000;
        void send(QEvent::Type type, bool repeat, quint64 at) const
        {
            QWidget *to = QApplication::focusWidget();
            QVERIFY(to);
            const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
            QKeyEvent event(type, key, Qt::NoModifier, text, repeat);
            event.setTimestamp(at);
            QApplication::sendEvent(to, &event);
        }
        void hold(const QList<bool> &flagged)
        {
            send(QEvent::KeyPress, false, time);
            time += 500;
            for (bool repeat : flagged) {
                send(QEvent::KeyRelease, repeat, time);
                send(QEvent::KeyPress, repeat, time);
                time += 33;
            }
            send(QEvent::KeyRelease, false, time);
        }
        // A new press after the release: a click of its own.
        void tap()
        {
            time += 120;
            send(QEvent::KeyPress, false, time);
            time += 80;
            send(QEvent::KeyRelease, false, time);
        }
    };

    // Two buttons; what the first one's click does to the keyboard is the case's.
    struct TwoButtons {
        QWidget window;
        QPushButton *first = new QPushButton(QStringLiteral("primero"), &window);
        QPushButton *second = new QPushButton(QStringLiteral("segundo"), &window);
        TwoButtons()
        {
            auto *layout = new QVBoxLayout(&window);
            layout->addWidget(first);
            layout->addWidget(second);
            window.show();
            QApplication::setActiveWindow(&window);
            first->setFocus(Qt::TabFocusReason);
        }
    };

    enum class OnClick { Stays, FocusMoves, Hides };

private Q_SLOTS:
    void initTestCase()
    {
        InputGuard::install();
    }

    void heldKeyPressesOneButtonOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QList<bool>>("flagged"); // per repeat pair
        QTest::addColumn<OnClick>("onClick");
        const QList<std::pair<const char *, QList<bool>>> repeats{
            {"no repeat", {}},
            {"none flagged", {false, false, false, false}},
            {"all flagged", {true, true, true}},
            {"some flagged", {true, false, true, false}},
            {"first unflagged", {false, true, true}},
        };
        const QList<std::pair<const char *, OnClick>> clicks{
            {"stays", OnClick::Stays}, {"focus moves", OnClick::FocusMoves}, {"hides", OnClick::Hides}};
        for (const auto &[repeatName, flagged] : repeats) {
            for (const auto &[clickName, onClick] : clicks) {
                QTest::addRow("Space, %s, %s", repeatName, clickName) << int(Qt::Key_Space) << flagged << onClick;
                QTest::addRow("Return, %s, %s", repeatName, clickName) << int(Qt::Key_Return) << flagged << onClick;
            }
        }
    }
    void heldKeyPressesOneButtonOnce()
    {
        QFETCH(int, key);
        QFETCH(QList<bool>, flagged);
        QFETCH(OnClick, onClick);
        TwoButtons f;
        // Return presses a button as Space does, as in a box.
        f.first->setAutoDefault(true);
        f.second->setAutoDefault(true);
        QSignalSpy first(f.first, &QPushButton::clicked);
        QSignalSpy second(f.second, &QPushButton::clicked);
        connect(f.first, &QPushButton::clicked, this, [&] {
            if (onClick == OnClick::FocusMoves)
                f.second->setFocus(Qt::OtherFocusReason);
            else if (onClick == OnClick::Hides)
                f.first->hide(); // Qt hands the focus on to the next control
        });

        HeldKey held{key};
        held.hold(flagged);
        QCOMPARE(first.count(), 1);
        QCOMPARE(second.count(), 0);

        // Once let go, the key is the player's again, wherever the focus is.
        QWidget *now = QApplication::focusWidget();
        const int before = (now == f.first ? first : second).count();
        held.tap();
        QCOMPARE((now == f.first ? first : second).count(), before + 1);
    }

    // "CONTINUAR" hides and hands the keyboard to the grid: the held Space
    // that pressed it draws no ship.
    void heldKeyThatPressedAButtonDrawsNoCell_data()
    {
        QTest::addColumn<QList<bool>>("flagged");
        QTest::newRow("none flagged") << QList<bool>{false, false, false};
        QTest::newRow("some flagged") << QList<bool>{true, false, true, false};
        QTest::newRow("all flagged") << QList<bool>{true, true};
    }
    void heldKeyThatPressedAButtonDrawsNoCell()
    {
        QFETCH(QList<bool>, flagged);
        QWidget window;
        window.resize(353, 433);
        auto *grid = new BoardGrid(&window);
        auto *button = new QPushButton(QStringLiteral("CONTINUAR"), &window);
        window.show();
        QApplication::setActiveWindow(&window);
        button->setFocus(Qt::TabFocusReason);
        connect(button, &QPushButton::clicked, this, [&] {
            button->hide();
            grid->setFocus(Qt::TabFocusReason);
        });
        QSignalSpy pressed(grid, &BoardGrid::cellPressed);
        QSignalSpy clicked(grid, &BoardGrid::cellClicked);

        HeldKey held;
        held.hold(flagged);
        QVERIFY(button->isHidden());
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(!grid->hasBorder(grid->cursorCell()));

        held.tap();
        QCOMPARE(clicked.count(), 1);
    }

    // A key pressed elsewhere and let go on a control does nothing there.
    void releaseAfterTheFocusMovedDoesNothing()
    {
        TwoButtons f;
        QSignalSpy first(f.first, &QPushButton::clicked);
        QSignalSpy second(f.second, &QPushButton::clicked);
        HeldKey held;
        held.send(QEvent::KeyPress, false, 1000);
        f.second->setFocus(Qt::MouseFocusReason); // a click moved the keyboard
        held.send(QEvent::KeyRelease, false, 1400);
        QCOMPARE(first.count(), 0);
        QCOMPARE(second.count(), 0);
        QVERIFY(!f.first->isDown());
    }

    // Keys that walk the focus repeat as they always did.
    void heldTabWalksOn()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QList<QPushButton *> buttons;
        for (int i = 0; i < 4; ++i)
            layout->addWidget(buttons.emplace_back(new QPushButton(QString::number(i), &window)));
        window.show();
        QApplication::setActiveWindow(&window);
        buttons[0]->setFocus(Qt::TabFocusReason);
        quint64 time = 1000;
        auto send = [&](QEvent::Type type, bool repeat) {
            QKeyEvent event(type, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), repeat);
            event.setTimestamp(time);
            QApplication::sendEvent(QApplication::focusWidget(), &event);
        };
        send(QEvent::KeyPress, false);
        for (int i = 0; i < 2; ++i) {
            time += 33;
            send(QEvent::KeyRelease, false);
            send(QEvent::KeyPress, false);
        }
        QCOMPARE(QApplication::focusWidget(), buttons[3]);
    }
};

QTEST_MAIN(TestInputGuard)
#include "test_inputguard.moc"
