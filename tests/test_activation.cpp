// SPDX-License-Identifier: GPL-3.0-or-later
// The activation service, driven by a fake window system and a fake clock:
// what it raises and activates, and when, as the window manager's reports
// and the player's hand come in; and the answers to the window managers'
// ways. Nothing here waits for real time.
#include "ui/activation.h"
#include "ui/windowmanagerworkarounds.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QSet>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace {

// Records what is asked of it; the tests say where the keyboard is and
// what the window system's clock reads.
class FakeWindowSystem : public Activation::WindowSystem
{
public:
    void raise(QWidget *window) override { calls << QStringLiteral("raise ") + window->objectName(); }
    void activate(QWidget *window) override
    {
        calls << QStringLiteral("activate ") + window->objectName();
        if (asked)
            asked(window); // as the X server shows the request on its way
    }
    bool hasKeyboard(QWidget *window) const override { return window == keyboard; }
    bool isOnScreen(QWidget *window) const override { return onScreen.contains(window); }
    // As on X11: the server's reports, not Qt's activation.
    bool reportsFocus() const override { return true; }
    quint32 now() const override { return time; }

    QStringList calls;
    QPointer<QWidget> keyboard;
    QSet<const QWidget *> onScreen;
    quint32 time = 100000;
    std::function<void(QWidget *)> asked;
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

    qint64 nowMs() const override { return m_now; }
    qsizetype waiting() const
    {
        return std::count_if(m_pending.cbegin(), m_pending.cend(), [](const Pending &p) { return !p.context.isNull(); });
    }

    // What the event loop would do next: queued calls and the calls they
    // queue, then deletions.
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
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

// The window system, the clock and the service, driven by the steps a row
// names:
//   focus:W     the server's report that W has the keyboard (FocusIn)
//   qt:W        Qt's own, early word that W is active
//   keyboard:W  where the server's focus is, unreported
//   wait:N      N ms go by, on the clock and on the window system's clock
//   click:W     the player clicks W: his hand, then the window manager
//               gives W the keyboard and says so
//   hand        the player's hand alone (a click on the way, its focus to come)
//   key         a key the window manager acted on, at the time an ask of
//               ours may have been stamped with too
//   ask:W       an ask for W of the program's own, not the service's (Qt
//               activating a dialog it has just shown)
//   stale:W     such an ask, stamped before the player's latest input and
//               heard of only now
//   onscreen:W  W is on the screen, by the server's word, unreported
//   offscreen:W W has left the screen (minimised), unreported
//   map:W       the server's report that W has come on the screen (MapNotify)
//   show:W      the program shows W
// Steps joined by "+" come in one batch, before the event loop runs again.
struct Desk {
    FakeWindowSystem system;
    FakeClock clock;
    Activation service{system, clock};
    QHash<QString, QWidget *> named;

    Desk()
    {
        system.asked = [this](QWidget *window) { service.activationAsked(window, system.time); };
    }

    int asksFor(const QString &name) const { return int(system.calls.count(QStringLiteral("activate ") + name)); }

    void run(const QStringList &steps)
    {
        for (const QString &batch : steps) {
            for (const QString &step : batch.split(u'+'))
                one(step);
            FakeClock::settle();
        }
    }

private:
    void one(const QString &step)
    {
        const QString what = step.section(u':', 0, 0);
        const QString arg = step.section(u':', 1);
        QWidget *w = named.value(arg);
        if (what == u"focus") {
            service.windowFocused(w);
        } else if (what == u"qt") {
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(w, &activate);
        } else if (what == u"keyboard") {
            system.keyboard = w;
        } else if (what == u"wait") {
            system.time += quint32(arg.toInt());
            clock.advance(arg.toInt());
        } else if (what == u"ask") {
            service.activationAsked(w, system.time);
        } else if (what == u"stale") {
            service.activationAsked(w, system.time - 2);
        } else if (what == u"onscreen") {
            system.onScreen.insert(w);
        } else if (what == u"offscreen") {
            system.onScreen.remove(w);
        } else if (what == u"map") {
            service.windowMapped(w);
        } else if (what == u"show") {
            w->show();
        } else if (what == u"hand") {
            service.playerInput(++system.time);
            service.playerClicked(system.time);
        } else if (what == u"key") {
            service.playerInput(++system.time);
        } else if (what == u"click") {
            service.playerInput(++system.time);
            service.playerClicked(system.time);
            system.keyboard = w;
            service.windowFocused(w);
        } else {
            QFAIL(qPrintable(QStringLiteral("no such step: ") + step));
        }
    }
};

// Reports a window's map from within its show.
class MapWithinShow : public QObject
{
public:
    MapWithinShow(Desk &desk, QWidget *window) : m_desk(desk) { window->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *window = static_cast<QWidget *>(watched);
            m_desk.system.onScreen.insert(window);
            m_desk.service.windowMapped(window);
        }
        return false;
    }

private:
    Desk &m_desk;
};

} // namespace

class TestActivation : public QObject
{
    Q_OBJECT

    // A loan from `lent` to `owner`, as after "JUGAR".
    struct LoanDesk : Desk {
        std::unique_ptr<QWidget> lent{new QWidget};
        std::unique_ptr<QWidget> owner{new QWidget};
        std::unique_ptr<QWidget> other{new QWidget};
        LoanDesk()
        {
            for (auto *w : {lent.get(), owner.get(), other.get()}) {
                w->setObjectName(w == lent.get() ? QStringLiteral("lent") : w == owner.get() ? QStringLiteral("owner") : QStringLiteral("other"));
                named.insert(w->objectName(), w);
            }
        }
        bool loanOpen() const { return lent->findChild<QObject *>(QStringLiteral("focusLoan")) != nullptr; }
    };

private Q_SLOTS:
    // The loan after "JUGAR": the enemy board has the keyboard for a moment,
    // and the own board gets it back once the window manager has really
    // given it to the enemy board; never once the player has put the
    // keyboard somewhere himself, however late the loan's steps come.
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
        // The player's click meets a hand-back that comes late.
        QTest::newRow("a click on the lent window before its focus is heard")
            << QStringList{"click:lent+focus:lent", whole} << 0 << false;
        QTest::newRow("a click on the way as the lending's focus comes")
            << QStringList{"focus:lent+hand", "keyboard:lent", whole} << 0 << false;
        QTest::newRow("a click elsewhere between two asks")
            << QStringList{"focus:lent", retry, "click:other", retry, whole} << 2 << false;
        QTest::newRow("a click on the lent window while it waits for the owner")
            << QStringList{"focus:lent", "click:lent", retry, whole} << 1 << false;
        QTest::newRow("a click on the lent window, and no answer till its end")
            << QStringList{"click:lent", whole} << 0 << false;
        QTest::newRow("a click elsewhere, and no answer till its end")
            << QStringList{"wait:1000", "click:other", whole} << 0 << false;
    }
    void focusLoan()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, asks);
        QFETCH(bool, stillOpen);
        LoanDesk d;
        d.service.lendFocus(d.lent.get(), d.owner.get());
        QCOMPARE(d.system.calls, QStringList{"activate lent"});
        d.run(steps);
        QCOMPARE(d.asksFor(QStringLiteral("owner")), asks);
        QCOMPARE(d.loanOpen(), stillOpen);
    }

    // The window manager carries out an ask of the program's after the
    // player's click, which it should have refused as the older: the
    // keyboard goes back where his click put it. Only then.
    void aLateAskGivesWayToThePlayer_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("calls"); // after the ask
        const QString expired = QStringLiteral("wait:%1").arg(Activation::LoanMs);
        QTest::newRow("carried out after his click elsewhere")
            << QStringList{"ask:owner", "click:other", "focus:owner"} << QStringList{"activate other"};
        QTest::newRow("after two clicks, to the last one's window")
            << QStringList{"ask:owner", "click:other", "click:lent", "focus:owner"} << QStringList{"activate lent"};
        QTest::newRow("carried out before his click") << QStringList{"ask:owner", "focus:owner", "click:other"} << QStringList{};
        QTest::newRow("his click on the window asked for") << QStringList{"ask:owner", "click:owner"} << QStringList{};
        QTest::newRow("his hand on its way as it is carried out")
            << QStringList{"ask:owner", "click:other", "hand", "focus:owner"} << QStringList{};
        QTest::newRow("his click gave the keyboard to none of ours")
            << QStringList{"ask:owner", "hand", "focus:owner"} << QStringList{};
        QTest::newRow("another focus, not his doing") << QStringList{"ask:owner", "focus:other", "focus:owner"} << QStringList{};
        QTest::newRow("stamped before his click, heard of after it")
            << QStringList{"click:other", "stale:owner", "focus:owner"} << QStringList{"activate other"};
        QTest::newRow("a key, not a click, before another focus")
            << QStringList{"ask:owner", "key", "focus:other", "focus:owner"} << QStringList{};
        QTest::newRow("carried out too late to be this ask")
            << QStringList{"ask:owner", "click:other", expired, "focus:owner"} << QStringList{};
    }
    void aLateAskGivesWayToThePlayer()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, calls);
        LoanDesk d;
        d.run(steps);
        QCOMPARE(d.system.calls, calls);
    }

    // An ask heard of sets no timer: a program that waits for the player
    // wakes for nothing.
    void anAskWakesNothingLater()
    {
        LoanDesk d;
        d.run({"ask:owner", "stale:other"});
        QCOMPARE(d.clock.waiting(), 0);
    }

    // The same for the loan's own ask, carried out after the player's click.
    void aLoansLateAskGivesWayToThePlayer()
    {
        LoanDesk d;
        d.service.lendFocus(d.lent.get(), d.owner.get());
        d.run({QStringLiteral("wait:%1").arg(Activation::LoanMs)}); // unanswered: asks once more, and ends
        QCOMPARE(d.system.calls, QStringList({"activate lent", "activate owner"}));
        d.run({"click:other", "focus:owner"});
        QCOMPARE(d.system.calls, QStringList({"activate lent", "activate owner", "activate other"}));
    }

    // A click the player made before the loan began is no choice against it.
    void aClickBeforeTheLoanDoesNotStopIt()
    {
        LoanDesk d;
        d.run({"hand", "wait:10"});
        d.service.lendFocus(d.lent.get(), d.owner.get());
        d.run({"focus:lent"});
        QCOMPARE(d.asksFor(QStringLiteral("owner")), 1);
    }

    // The owner gone before the loan answers: nothing is asked for it.
    void loanForAnOwnerGone()
    {
        LoanDesk d;
        d.service.lendFocus(d.lent.get(), d.owner.get());
        d.owner.reset();
        d.named.remove(QStringLiteral("owner"));
        d.run({"focus:lent"});
        QVERIFY(!d.loanOpen());
        d.clock.advance(Activation::LoanMs);
        QCOMPARE(d.system.calls, QStringList{"activate lent"});
    }

    // The windows stand in their order, the active one is activated, and for
    // a moment the window raised last (which xfwm4 focuses) hands the
    // keyboard back; never once the player has put it somewhere himself.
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
        QTest::newRow("a click on the window raised last keeps it there") << QStringList{"click:dialog"} << 0;
        QTest::newRow("a click on it as xfwm4 focuses it") << QStringList{"focus:dialog+click:dialog"} << 0;
        QTest::newRow("a click on the way, its focus heard after the moment")
            << QStringList{"hand", answer, "focus:dialog"} << 0;
    }
    void standingOrder()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, asks);
        Desk d;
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
        d.named = {{"dialog", &dialog}, {"active", active}, {"other", other}};

        d.service.raiseInStandingOrder(active);
        QCOMPARE(d.system.calls.size(), 4);
        QCOMPARE(d.system.calls.last(), QStringLiteral("activate active"));
        QCOMPARE(d.system.calls.at(2), QStringLiteral("raise dialog")); // over the plain windows
        QVERIFY(!d.system.calls.contains(QStringLiteral("raise noFocus")));
        QVERIFY(!d.system.calls.contains(QStringLiteral("raise hidden")));
        d.system.calls.clear();

        d.run(steps);
        // Later it asks nothing more.
        d.run({QStringLiteral("wait:%1").arg(Activation::WindowManagerAnswerMs + Activation::LoanMs)});
        QCOMPARE(d.asksFor(QStringLiteral("active")), asks);
        QVERIFY(!d.system.calls.contains(QStringLiteral("activate dialog")));
        QVERIFY(!d.system.calls.contains(QStringLiteral("raise dialog")));
    }

    // Asked for a window that a box blocks, the service asks for the box:
    // the window manager would give the blocked window the keyboard first,
    // and a key the player typed then would go to it.
    void aBlockedWindowsBoxIsAskedFor_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("shown in front") << QStringLiteral("show");
        QTest::newRow("in the standing order") << QStringLiteral("order");
        QTest::newRow("the owner of a loan") << QStringLiteral("loan");
    }
    void aBlockedWindowsBoxIsAskedFor()
    {
        QFETCH(QString, how);
        Desk d;
        QObject scope;
        QWidget *owner = window(&scope, "owner");
        QWidget *other = window(&scope, "other");
        for (QWidget *w : {owner, other}) {
            w->show();
            d.system.onScreen.insert(w);
        }
        auto *box = new QDialog(owner);
        box->setObjectName(QStringLiteral("box"));
        box->setWindowModality(Qt::WindowModal);
        box->show();
        d.system.onScreen.insert(box);
        d.named = {{"owner", owner}, {"other", other}, {"box", box}};
        FakeClock::settle();
        d.system.calls.clear();

        if (how == u"show") {
            d.service.showInFront(owner);
            QCOMPARE(d.system.calls, (QStringList{"raise owner", "raise box", "activate box"}));
        } else if (how == u"order") {
            d.service.raiseInStandingOrder(owner);
            QCOMPARE(d.system.calls.last(), QStringLiteral("activate box"));
            QCOMPARE(d.system.calls.filter(QStringLiteral("raise")).last(), QStringLiteral("raise box"));
        } else {
            d.service.lendFocus(other, owner);
            d.run({"focus:other"});
            QCOMPARE(d.system.calls, (QStringList{"activate other", "activate box"}));
        }
        d.run({QStringLiteral("wait:%1").arg(Activation::LoanMs)});
        QCOMPARE(d.asksFor(QStringLiteral("owner")), 0);
    }

    // A box keeps the keyboard: an activation of a window it blocks brings
    // the box back, and a box minimised by the window manager comes straight back.
    void openBoxKeepsTheKeyboard()
    {
        FakeWindowSystem system;
        FakeClock clock;
        Activation service(system, clock);
        WindowManagerWorkarounds workarounds(service);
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
        system.keyboard = &owner;
        QApplication::sendEvent(&owner, &activate);
        FakeClock::settle();
        QCOMPARE(system.calls, (QStringList{"raise box", "activate box"}));
        // The ask dropped (xfwm4 stamps its own focus change of the owner
        // later): asked again until the box has the keyboard, then no more.
        clock.advance(Activation::LoanRetryMs);
        QCOMPARE(system.calls, (QStringList{"raise box", "activate box", "activate box"}));
        system.keyboard = box;
        clock.advance(Activation::LoanMs);
        QCOMPARE(system.calls, (QStringList{"raise box", "activate box", "activate box"}));

        // Answered meanwhile, the box is asked for no more.
        system.calls.clear();
        system.keyboard = &owner;
        QApplication::sendEvent(&owner, &activate);
        FakeClock::settle();
        QCOMPARE(system.calls, (QStringList{"raise box", "activate box"}));
        box->hide();
        clock.advance(Activation::LoanMs);
        QCOMPARE(system.calls, (QStringList{"raise box", "activate box"}));
        box->show();
        FakeClock::settle();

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
        WindowManagerWorkarounds workarounds(service);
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

    // Shown in front: restored, raised and active. A window already on the
    // screen is asked for at once; one that was not, once it is, and only if
    // it still needs the keyboard then: Qt would send its own ask however
    // late the window came, over a minimise or a focus that came meanwhile.
    // A window that takes no focus is only raised.
    void showInFront_data()
    {
        QTest::addColumn<bool>("takesFocus");
        QTest::addColumn<bool>("onScreen"); // before it is shown
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("asks");
        const QString mapped = QStringLiteral("onscreen:w+map:w");
        QTest::newRow("on the screen: asked for at once") << true << true << QStringList{} << 1;
        QTest::newRow("takes no focus") << false << false << QStringList{mapped} << 0;
        QTest::newRow("not on the screen: nothing till it is") << true << false << QStringList{"wait:5000"} << 0;
        QTest::newRow("asked for once on the screen") << true << false << QStringList{mapped} << 1;
        QTest::newRow("a second map asks nothing") << true << false << QStringList{mapped, "map:w"} << 1;
        QTest::newRow("another window's map is not its own") << true << false << QStringList{"map:other", mapped} << 1;
        QTest::newRow("given the keyboard as it was mapped")
            << true << false << QStringList{"onscreen:w+keyboard:w+map:w"} << 0;
        QTest::newRow("focused before its map is heard") << true << false << QStringList{"focus:w", mapped} << 0;
        QTest::newRow("off the screen again when its map is heard") << true << false << QStringList{"map:w"} << 0;
        QTest::newRow("the player's hand before its map") << true << false << QStringList{"hand", mapped} << 0;
        QTest::newRow("another window's focus meanwhile")
            << true << false << QStringList{"focus:other+keyboard:other", mapped} << 1;
        QTest::newRow("another window shown meanwhile") << true << false << QStringList{"show:other", mapped} << 0;
        // An ask the X server refused (the window manager's own focus change
        // came after it, stamped later): asked again until it has the keyboard.
        const QString retry = QStringLiteral("wait:%1").arg(Activation::LoanRetryMs);
        const QString whole = QStringLiteral("wait:%1").arg(Activation::LoanMs);
        QTest::newRow("asked again until it has the keyboard")
            << true << true << QStringList{retry, retry, "keyboard:w", retry, whole} << 3;
        QTest::newRow("asked again once mapped too") << true << false << QStringList{mapped, retry, "focus:w", whole} << 2;
        QTest::newRow("not once it has had the keyboard") << true << true << QStringList{"focus:w", "keyboard:other", whole} << 1;
        QTest::newRow("not after the player's hand") << true << true << QStringList{"hand", whole} << 1;
        QTest::newRow("not once minimised") << true << true << QStringList{retry, "offscreen:w", whole} << 2;
        QTest::newRow("not once another window is shown") << true << true << QStringList{"show:other", whole} << 1;
        QTest::newRow("for its time at most")
            << true << true << QStringList{whole, whole} << Activation::LoanMs / Activation::LoanRetryMs;
    }
    void showInFront()
    {
        QFETCH(bool, takesFocus);
        QFETCH(bool, onScreen);
        QFETCH(QStringList, steps);
        QFETCH(int, asks);
        Desk d;
        QObject scope;
        QWidget *w = window(&scope, "w");
        QWidget *other = window(&scope, "other");
        d.named = {{"w", w}, {"other", other}};
        w->setWindowFlag(Qt::WindowDoesNotAcceptFocus, !takesFocus);
        if (onScreen) {
            w->show();
            d.system.onScreen.insert(w);
        } else {
            w->showMinimized();
            QTRY_VERIFY(w->isMinimized());
        }
        d.service.showInFront(w);
        QVERIFY(w->isVisible());
        QVERIFY(!w->isMinimized());
        QCOMPARE(d.system.calls.value(0), QStringLiteral("raise w"));
        d.run(steps);
        QCOMPARE(d.asksFor(QStringLiteral("w")), asks);
        if (asks == 0)
            QCOMPARE(d.clock.waiting(), 0); // the wait for the map sets no timer
    }

    // A window can come on the screen within its own show (Qt waits there
    // for the first window's map): it is asked for all the same.
    void mappedWithinItsShow()
    {
        Desk d;
        QObject scope;
        QWidget *w = window(&scope, "w");
        MapWithinShow mapper(d, w);
        d.service.showInFront(w);
        QCOMPARE(d.asksFor(QStringLiteral("w")), 1);
    }
};

QTEST_MAIN(TestActivation)
#include "test_activation.moc"
