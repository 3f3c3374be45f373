// SPDX-License-Identifier: GPL-3.0-or-later
#include "storminvariants.h"

#include "game/keptgame.h"
#include "game/rules.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QStringList>

#include <functional>

namespace {

// Copies the game's sunk flag for each ship index from 0 to SunkFlagCount-1, so that a snapshot
// and the current game can be compared array to array.
SunkTicks sunkTicks(const Game &game)
{
    SunkTicks ticks{};
    for (int ship = 0; ship < Game::SunkFlagCount; ++ship)
        ticks[ship] = game.shipSunk(ship);
    return ticks;
}

// Holds the warnings waiting to be reported. watchMessages adds to it, and the "warning" invariant
// removes one per check, so several warnings fail several successive events, one each.
QStringList warningsSeen;
// The handler that was installed before watchQtWarnings. watchMessages forwards every message to
// it, so watchQtWarnings must run before any message arrives.
QtMessageHandler testlibHandler = nullptr;

void watchMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // The offscreen platform's notes are dropped completely: they are neither counted nor
    // forwarded.
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return;
    // Debug and info messages only pass through. Warning, critical and fatal messages are also
    // queued for the "warning" invariant.
    if (type != QtDebugMsg && type != QtInfoMsg)
        warningsSeen << text;
    testlibHandler(type, context, text);
}

// Declared ahead of the table because several of its lambdas call it; it is defined after the
// table.
std::array<int, MarkCount> countMarks(const BoardWindow &board);

// What an invariant sees: the state before the event (none when other
// events ran while a box it opened was open) and whether it began a game.
struct Seen {
    std::optional<Before> before;
    // Set by the runner only when the event itself started a game and no other events ran while a
    // box was open.
    bool newGame = false;
};
using Invariant = std::pair<const char *, std::function<QString(const StormView &, const Seen &)>>;

// The program's invariants, checked in this order after every event; each
// gives why it is broken, or nothing.
const QList<Invariant> &invariants()
{
    // Built once, on the first call. Order matters, because invariantsBroken reports only the
    // first one broken: a queued Qt warning is reported before any state check.
    static const QList<Invariant> table{
        {"warning", [](const StormView &, const Seen &) -> QString {
             // takeFirst consumes the warning, so the same text is not reported twice.
             return warningsSeen.isEmpty() ? QString() : QStringLiteral("Qt said \"%1\"").arg(warningsSeen.takeFirst());
         }},
        // No box or pop-up stays open after an event, but those the storm leaves open.
        {"modal", [](const StormView &s, const Seen &) -> QString {
             if (QApplication::activePopupWidget())
                 return QStringLiteral("a pop-up stayed open");
             for (QWidget *w : QApplication::topLevelWidgets()) {
                 // Boxes the responder keeps open on purpose are allowed, because events run while
                 // they stay open.
                 if (w->isVisible() && w->isModal() && !s.responder.isLeftOpen(w))
                     return QStringLiteral("\"%1\" stayed open").arg(w->windowTitle());
             }
             return {};
         }},
        // Each window at most once, the flow knows it, and no board without the other.
        {"windows", [](const StormView &s, const Seen &) -> QString {
             // Indexed by WindowId: the i-th name must be the class of the window that WindowId(i)
             // names in the flow.
             static const std::array<const char *, WindowCount> classes{
                 "SplashWindow", "CountryWindow", "OwnBoardWindow", "EnemyBoardWindow", "SunkShipTracker"};
             for (int i = 0; i < WindowCount; ++i) {
                 QList<QWidget *> found;
                 for (QWidget *w : QApplication::topLevelWidgets()) {
                     if (w->inherits(classes[i]))
                         found << w;
                 }
                 QWidget *known = s.run.flow.existing(WindowId(i));
                 if (found.size() > 1)
                     return QStringLiteral("%1 exists %2 times").arg(classes[i]).arg(found.size());
                 // Exactly one window of this class exists, but it is not the one the flow holds.
                 if (found.size() == 1 && found.first() != known)
                     return QStringLiteral("a %1 lives that the flow does not know").arg(classes[i]);
                 // The flow holds a window of this class, but that window is not visible.
                 if (known && !known->isVisible())
                     return QStringLiteral("%1 exists but is hidden").arg(classes[i]);
             }
             if (bool(s.own()) != bool(s.enemy()))
                 return QStringLiteral("one board exists without the other");
             return {};
         }},
        {"end", [](const StormView &s, const Seen &) -> QString {
             const GameRun &g = s.run;
             // ended has one entry for each time the program reported its end; more than one means
             // it ended twice.
             if (g.ended.count() > 1)
                 return QStringLiteral("the program ended %1 times").arg(g.ended.count());
             if (g.flow.hasEnded() && !s.existingWindows().isEmpty())
                 return QStringLiteral("windows are left after the end");
             if (!g.flow.hasEnded() && s.existingWindows().isEmpty())
                 return QStringLiteral("no window is left, yet the program goes on");
             return {};
         }},
        // The sunk ticks are the open tracker's boxes; they change only
        // by a tick in the tracker or a new game.
        {"flags", [](const StormView &s, const Seen &seen) -> QString {
             const GameRun &g = s.run;
             // Without a before state, this event's changes are mixed with those of the events run
             // while a box was open, so nothing can be compared.
             if (!seen.before)
                 return {};
             const SunkTicks now = sunkTicks(g.game);
             // A new game must clear every tick, whether or not the tracker is open.
             if (seen.newGame) {
                 for (int ship = 0; ship < Game::SunkFlagCount; ++ship) {
                     if (now[ship])
                         return QStringLiteral("sunk tick %1 is still set after \"¡JUGAR!\"").arg(ship);
                 }
             } else if (SunkShipTracker *t = s.tracker()) {
                 for (int ship = 0; ship < Game::SunkFlagCount; ++ship) {
                     if (t->checkBox(ship)->isChecked() != now[ship])
                         return QStringLiteral("Check%1 differs from the game's sunk tick").arg(ship + 1);
                 }
             } else if (seen.before->trackerOpen && !g.flow.hasEnded()) {
                 if (now != seen.before->ticks)
                     return QStringLiteral("the game lost ticks as the tracker closed");
             } else if (now != seen.before->flags) {
                 return QStringLiteral("the sunk ticks changed without the tracker or a new game");
             }
             return {};
         }},
        // The game on screen, written as it is kept and read back, is the same game.
        {"kept", [](const StormView &s, const Seen &) -> QString {
             const Game &game = s.run.flow.game();
             // Reachability is checked first, because an unreachable state might still write and
             // read back unchanged.
             if (const QString why = whyImpossible(game.state()); !why.isEmpty())
                 return QStringLiteral("the game is one play cannot reach: %1").arg(why);
             GameState back;
             // A round trip: the game is written as kept, then read into a fresh state, which must
             // be accepted and equal the on-screen state.
             const KeptGame::Refusal refusal = KeptGame::read(KeptGame::write(game), back);
             if (refusal != KeptGame::Refusal::None)
                 return QStringLiteral("the kept game is refused: %1").arg(KeptGame::reasonText(refusal));
             if (!(back == game.state()))
                 return QStringLiteral("the kept game reads back as another game");
             return {};
         }},
        // With every button up, no cell keeps the press border.
        {"border", [](const StormView &s, const Seen &) -> QString {
             for (BoardWindow *board : {static_cast<BoardWindow *>(s.own()), static_cast<BoardWindow *>(s.enemy())}) {
                 // Checked only while s.held says no mouse button is down, and only for boards
                 // that exist. Each board is 10 by 10.
                 for (int row = 0; board && s.held == Qt::NoButton && row < 10; ++row) {
                     for (int column = 0; column < 10; ++column) {
                         const CellAddress at{row, column};
                         if (board->grid()->hasBorder(at))
                             return QStringLiteral("%1 cell %2 keeps its border with every button up")
                                 .arg(board->objectName(), at.name());
                     }
                 }
             }
             return {};
         }},
        {"own looks", [](const StormView &s, const Seen &) -> QString {
             const OwnBoardWindow *mine = s.own();
             if (!mine)
                 return {};
             const auto looks = countMarks(*mine);
             const int ships = looks[int(Mark::Ship)], hits = looks[int(Mark::Hit)];
             // Cleared is a mark of the enemy board only; the own board never shows it.
             if (looks[int(Mark::Cleared)])
                 return QStringLiteral("a cell of the own board is neither Water, Ship, Miss nor Hit");
             if (!mine->playing() && (looks[int(Mark::Miss)] || hits))
                 return QStringLiteral("a Miss or Hit on the own board before play");
             // In play, each fleet cell is shown either as Ship or, once hit, as Hit; together
             // they must count FleetCells.
             if (mine->playing() && ships + hits != FleetCells)
                 return QStringLiteral("%1 Ship and %2 Hit cells in play").arg(ships).arg(hits);
             // The instructions panel may show only while nothing is placed and play has not
             // begun.
             if (mine->instructionsPanel()->isVisible() && (mine->playing() || ships))
                 return QStringLiteral("a cell changed under the instructions panel");
             return {};
         }},
        {"ShipCells", [](const StormView &s, const Seen &) -> QString {
             const OwnBoardWindow *mine = s.own();
             if (!mine)
                 return {};
             const int ships = countMarks(*mine)[int(Mark::Ship)];
             // While placing, shipCount must equal the Ship marks. In play it must stay at
             // FleetCells, even as hits turn Ship cells into Hit.
             if (!mine->playing() && mine->shipCount() != ships)
                 return QStringLiteral("ShipCells is %1 but %2 cells are Ship").arg(mine->shipCount()).arg(ships);
             if (mine->playing() && mine->shipCount() != FleetCells)
                 return QStringLiteral("ShipCells is %1 in play").arg(mine->shipCount());
             return {};
         }},
        {"JUGAR", [](const StormView &s, const Seen &) -> QString {
             const OwnBoardWindow *mine = s.own();
             if (!mine || mine->playing())
                 return {};
             const int ships = countMarks(*mine)[int(Mark::Ship)];
             // Before play, "JUGAR" is enabled exactly when the placed Ship cells reach
             // FleetCells, neither fewer nor more.
             if (mine->gameButton()->isEnabled() != (ships == FleetCells))
                 return QStringLiteral("\"JUGAR\" is %1 at %2 ship cells")
                     .arg(mine->gameButton()->isEnabled() ? "enabled" : "disabled")
                     .arg(ships);
             return {};
         }},
        {"new game", [](const StormView &s, const Seen &seen) -> QString {
             const OwnBoardWindow *mine = s.own();
             // After "¡JUGAR!" the own board must be back to placing, with no ships and the
             // instructions panel shown.
             if (mine && seen.newGame && (mine->playing() || mine->shipCount() || !mine->instructionsPanel()->isVisible()))
                 return QStringLiteral("the own board did not start afresh");
             return {};
         }},
        {"enemy looks", [](const StormView &s, const Seen &) -> QString {
             const EnemyBoardWindow *theirs = s.enemy();
             if (!theirs)
                 return {};
             const auto looks = countMarks(*theirs);
             // The enemy's ships stay hidden: no enemy cell may be marked Ship.
             if (looks[int(Mark::Ship)])
                 return QStringLiteral("an enemy cell is neither Water, Miss, Hit nor Cleared");
             // All 100 cells must be Water while the enemy board is disabled.
             if (!theirs->isEnabled() && looks[int(Mark::Water)] != 100)
                 return QStringLiteral("the disabled enemy board has marks");
             return {};
         }},
        {"enemy enabled", [](const StormView &s, const Seen &) -> QString {
             const OwnBoardWindow *mine = s.own();
             const EnemyBoardWindow *theirs = s.enemy();
             // The enemy board is enabled exactly while the own board plays.
             if (mine && theirs && theirs->isEnabled() != mine->playing())
                 return QStringLiteral("the enemy board is %1 while the own board %2")
                     .arg(theirs->isEnabled() ? "enabled" : "disabled", mine->playing() ? "plays" : "places its fleet");
             return {};
         }},
    };
    return table;
}

// Tallies the board's 100 cells in reading order, using each Mark value as an index, so every Mark
// must be below MarkCount.
std::array<int, MarkCount> countMarks(const BoardWindow &board)
{
    std::array<int, MarkCount> marks{};
    for (int i = 0; i < 100; ++i)
        ++marks[int(board.grid()->mark(CellAddress::fromReadingOrder(i)))];
    return marks;
}

} // namespace

// Without an own board, playing stays false. Without a tracker, trackerOpen stays false and ticks
// stays all false.
Before snapshot(const StormView &view)
{
    Before b;
    b.playing = view.own() && view.own()->playing();
    b.flags = sunkTicks(view.run.game);
    if (SunkShipTracker *t = view.tracker()) {
        b.trackerOpen = true;
        for (int ship = 0; ship < Game::SunkFlagCount; ++ship)
            b.ticks[ship] = t->checkBox(ship)->isChecked();
    }
    return b;
}

void watchQtWarnings()
{
    // The previous handler is kept so that watchMessages can pass every message on to it.
    testlibHandler = qInstallMessageHandler(watchMessages);
}

void forgetQtWarnings()
{
    // Called at the start of each run, so that warnings left from an earlier run or replay do not
    // fail the first event.
    warningsSeen.clear();
}

// Checks the invariants in table order and stops at the first that gives a reason. check is
// written only on failure and is left as it was when everything holds.
QString invariantsBroken(const StormView &view, const std::optional<Before> &before, bool newGame, QString &check)
{
    const Seen seen{before, newGame};
    for (const auto &[name, broken] : invariants()) {
        const QString why = broken(view, seen);
        if (!why.isEmpty()) {
            check = QString::fromLatin1(name);
            // For example: "flags: sunk tick 2 is still set after \"¡JUGAR!\"".
            return QStringLiteral("%1: %2").arg(check, why);
        }
    }
    return {};
}
