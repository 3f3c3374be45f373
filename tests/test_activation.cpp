// SPDX-License-Identifier: GPL-3.0-or-later
// The activation service, driven by a fake window system and a fake clock:
// what it raises and activates, and when, as the window manager's reports
// come in. Nothing here waits for real time.
#include "ui/activation.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <algorithm>

namespace {

// Records what is asked of it; the tests say where the keyboard is.
class FakeWindowSystem : public Activation::WindowSystem
{
public:
    void raise(QWidget *window) override { calls << QStringLiteral("raise ") + window->objectName(); }
    void activate(QWidget *window) override { calls << QStringLiteral("activate ") + window->objectName(); }
    bool hasKeyboard(QWidget *window) const override { return window == keyboard; }
    // As on X11: the server's reports, not Qt's activation.
    bool reportsFocus() const override { return true; }

    QStringList calls;
    QPointer<QWidget> keyboard;
};

class FakeClock : public Activation::Clock
{
public:
    void callAfter(int ms, QObject *context, std::function<void()> call) override
    {
        m_pending.append({m_now + ms, m_order++, context, std::move(call)});
    }

    // Runs what falls due within `ms`, in time order.
    void advance(int ms)
    {
        const qint64 until = m_now + ms;
        for (;;) {
            settle();
            m_pending.removeIf([](const Pending &p) { return p.context.isNull(); });
            const auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending &a, const Pending &b) {
                return std::pair(a.due, a.order) < std::pair(b.due, b.order);
            });
            if (next == m_pending.end() || next->due > until)
                break;
            const Pending due = *next;
            m_pending.erase(next);
            m_now = due.due;
            due.call();
        }
        m_now = until;
    }

    // What the event loop would do next: queued calls, then deletions.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    struct Pending {
        qint64 due;
        int order;
        QPointer<QObject> context;
        std::function<void()> call;
    };
    QList<Pending> m_pending;
    qint64 m_now = 0;
    int m_order = 0;
};

QWidget *window(QObject *owner, const char *name)
{
    auto *w = new QWidget;
    w->setObjectName(QLatin1String(name));
    w->resize(200, 100);
    QObject::connect(owner, &QObject::destroyed, w, &QObject::deleteLater);
    return w;
}

} // namespace

class TestActivation : public QObject
{
    Q_OBJECT

    struct Fixture {
        FakeWindowSystem system;
        FakeClock clock;
        Activation service{system, clock};
        std::unique_ptr<QWidget> lent{new QWidget};
        std::unique_ptr<QWidget> owner{new QWidget};
        Fixture()
        {
            lent->setObjectName(QStringLiteral("lent"));
            owner->setObjectName(QStringLiteral("owner"));
        }
        bool loanOpen() const { return lent->findChild<QObject *>(QStringLiteral("focusLoan")) != nullptr; }
        int asksForOwner() const { return int(system.calls.count(QStringLiteral("activate owner"))); }
        // One step of the window system or the clock, as a row names it.
        void step(const QString &step)
        {
            const QString what = step.section(QLatin1Char(':'), 0, 0);
            const QString arg = step.section(QLatin1Char(':'), 1);
            QWidget *named = arg == QLatin1String("lent") ? lent.get() : owner.get();
            if (what == QLatin1String("focus")) { // the server's FocusIn
                service.windowFocused(named);
            } else if (what == QLatin1String("qt")) { // Qt's own, early word
                QEvent activate(QEvent::WindowActivate);
                QApplication::sendEvent(named, &activate);
            } else if (what == QLatin1String("keyboard")) {
                system.keyboard = named;
            } else if (what == QLatin1String("wait")) {
                clock.advance(arg.toInt());
            }
            FakeClock::settle();
        }
    };

private Q_SLOTS:
    // The loan after "JUGAR": the enemy board has the keyboard for a moment,
    // and the own board gets it back once the window manager has really
    // given it to the enemy board.
    void focusLoan_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("asks");      // for the owner, after the lending
        QTest::addColumn<bool>("stillOpen"); // the loan, at the end
        const QString retry = QStringLiteral("wait:%1").arg(Activation::LoanRetryMs);
        const QString whole = QStringLiteral("wait:%1").arg(Activation::LoanMs);
        QTest::newRow("nothing yet") << QStringList{} << 0 << true;
        QTest::newRow("server focus on the lent window asks back") << QStringList{"focus:lent"} << 1 << true;
        QTest::newRow("Qt's early word is no answer")
            << QStringList{"qt:lent", QStringLiteral("wait:%1").arg(Activation::LoanRetryMs * 2)} << 0 << true;
        QTest::newRow("the owner's focus before the ask is no answer")
            << QStringList{"focus:owner", "focus:lent"} << 1 << true;
        QTest::newRow("the owner's focus after the ask ends it")
            << QStringList{"focus:lent", "focus:owner", whole} << 1 << false;
        QTest::newRow("asks again until the owner has the keyboard")
            << QStringList{"focus:lent", retry, retry, "keyboard:owner", retry, whole} << 3 << false;
        QTest::newRow("unanswered, asks once more at its end") << QStringList{whole} << 1 << false;
        QTest::newRow("unanswered, with the owner already back, asks nothing")
            << QStringList{"keyboard:owner", whole} << 0 << false;
        QTest::newRow("not over a moment before its end")
            << QStringList{QStringLiteral("wait:%1").arg(Activation::LoanMs - 1)} << 0 << true;
        QTest::newRow("after its end, the lent window's focus is the player's")
            << QStringList{whole, "focus:lent", retry} << 1 << false;
    }
    void focusLoan()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, asks);
        QFETCH(bool, stillOpen);
        Fixture f;
        f.service.lendFocus(f.lent.get(), f.owner.get());
        QCOMPARE(f.system.calls, QStringList{"activate lent"});
        for (const QString &step : std::as_const(steps))
            f.step(step);
        QCOMPARE(f.asksForOwner(), asks);
        QCOMPARE(f.loanOpen(), stillOpen);
    }

    // The owner gone before the loan answers: nothing is asked for it.
    void loanForAnOwnerGone()
    {
        Fixture f;
        f.service.lendFocus(f.lent.get(), f.owner.get());
        f.owner.reset();
        f.step(QStringLiteral("focus:lent"));
        QVERIFY(!f.loanOpen());
        f.clock.advance(Activation::LoanMs);
        QCOMPARE(f.system.calls, QStringList{"activate lent"});
    }

    // The windows stand in their order, the active one is activated, and for
    // a moment the window raised last (which xfwm4 focuses) hands the
    // keyboard back.
    void standingOrder_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("asks"); // for the active window, after the raises
        const QString answer = QStringLiteral("wait:%1").arg(Activation::WindowManagerAnswerMs);
        // Unanswered, the hand-back asks once more as its moment ends.
        QTest::newRow("no answer from the window manager") << QStringList{} << 1;
        QTest::newRow("the window raised last focused at once") << QStringList{"focus:dialog"} << 2;
        QTest::newRow("handed back") << QStringList{"focus:dialog", "focus:active"} << 1;
        QTest::newRow("its focus after the moment is the player's") << QStringList{answer, "focus:dialog"} << 1;
        QTest::newRow("another window's focus is not the answer") << QStringList{"focus:other"} << 1;
        QTest::newRow("still with the window raised last at the end, asks once more")
            << QStringList{"focus:dialog", "keyboard:dialog"} << 2;
        // Its end may come late, after the player's next click.
        QTest::newRow("the player's window keeps the keyboard") << QStringList{"keyboard:other"} << 0;
        QTest::newRow("the active window already has it") << QStringList{"keyboard:active"} << 0;
    }
    void standingOrder()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, asks);
        FakeWindowSystem system;
        FakeClock clock;
        Activation service(system, clock);
        QObject scope;
        // Made against their order.
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("dialog"));
        QWidget *noFocus = window(&scope, "noFocus");
        noFocus->setWindowFlag(Qt::WindowDoesNotAcceptFocus);
        QWidget *active = window(&scope, "active");
        QWidget *other = window(&scope, "other");
        window(&scope, "hidden");
        for (QWidget *w : {static_cast<QWidget *>(&dialog), noFocus, active, other})
            w->show();

        service.raiseInStandingOrder(active);
        QCOMPARE(system.calls.size(), 4);
        QCOMPARE(system.calls.last(), QStringLiteral("activate active"));
        QCOMPARE(system.calls.at(2), QStringLiteral("raise dialog")); // over the plain windows
        QVERIFY(!system.calls.contains(QStringLiteral("raise noFocus")));
        QVERIFY(!system.calls.contains(QStringLiteral("raise hidden")));
        system.calls.clear();

        const QHash<QString, QWidget *> named{{"dialog", &dialog}, {"active", active}, {"other", other}};
        for (const QString &step : std::as_const(steps)) {
            const QString arg = step.section(QLatin1Char(':'), 1);
            if (step.startsWith(QLatin1String("wait:")))
                clock.advance(arg.toInt());
            else if (step.startsWith(QLatin1String("keyboard:")))
                system.keyboard = named.value(arg);
            else
                service.windowFocused(named.value(arg));
            FakeClock::settle();
        }
        // Later it asks nothing more.
        clock.advance(Activation::WindowManagerAnswerMs + Activation::LoanMs);
        FakeClock::settle();
        QCOMPARE(int(system.calls.count(QStringLiteral("activate active"))), asks);
        QVERIFY(!system.calls.contains(QStringLiteral("activate dialog")));
        QVERIFY(!system.calls.contains(QStringLiteral("raise dialog")));
    }

    // A box keeps the keyboard: an activation of a window it blocks brings
    // the box back, and a box minimised by the window manager comes straight back.
    void openBoxKeepsTheKeyboard()
    {
        FakeWindowSystem system;
        FakeClock clock;
        Activation service(system, clock);
        QWidget owner;
        owner.setObjectName(QStringLiteral("owner"));
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        auto *box = new QDialog(&owner);
        box->setObjectName(QStringLiteral("box"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
        FakeClock::settle();
        system.calls.clear();

        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&owner, &activate);
        FakeClock::settle();
        QCOMPARE(system.calls, (QStringList{"raise box", "activate box"}));

        system.calls.clear();
        box->setWindowState(Qt::WindowMinimized);
        FakeClock::settle();
        QVERIFY(!box->isMinimized());
        QCOMPARE(system.calls, (QStringList{"raise box", "activate box"}));

        // Closed, it blocks nothing.
        box->close();
        FakeClock::settle();
        system.calls.clear();
        QApplication::sendEvent(&owner, &activate);
        FakeClock::settle();
        QCOMPARE(system.calls, QStringList{});
    }

    // A press on a disabled window, which the window manager may raise all
    // the same: the windows go back in their order, the active one stays.
    void pressOnADisabledWindow_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("disabled") << false;
        QTest::newRow("enabled") << true;
    }
    void pressOnADisabledWindow()
    {
        QFETCH(bool, enabled);
        FakeWindowSystem system;
        FakeClock clock;
        Activation service(system, clock);
        QWidget board;
        board.setObjectName(QStringLiteral("board"));
        board.setEnabled(enabled);
        board.show();
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        FakeClock::settle();
        system.calls.clear();

        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), board.mapToGlobal(QPointF(5, 5)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(board.windowHandle(), &press);
        FakeClock::settle();
        QCOMPARE(system.calls.contains(QStringLiteral("raise board")), !enabled);
    }

    // Shown in front: restored, raised and active; a window that takes no
    // focus is only raised.
    void showInFront_data()
    {
        QTest::addColumn<bool>("takesFocus");
        QTest::newRow("takes focus") << true;
        QTest::newRow("takes no focus") << false;
    }
    void showInFront()
    {
        QFETCH(bool, takesFocus);
        FakeWindowSystem system;
        FakeClock clock;
        Activation service(system, clock);
        QWidget w;
        w.setObjectName(QStringLiteral("w"));
        w.setWindowFlag(Qt::WindowDoesNotAcceptFocus, !takesFocus);
        w.showMinimized();
        QTRY_VERIFY(w.isMinimized());
        system.calls.clear();
        service.showInFront(&w);
        QVERIFY(w.isVisible());
        QVERIFY(!w.isMinimized());
        const QStringList expected = takesFocus ? QStringList{"raise w", "activate w"} : QStringList{"raise w"};
        QCOMPARE(system.calls, expected);
    }
};

QTEST_MAIN(TestActivation)
#include "test_activation.moc"
