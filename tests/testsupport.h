// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the widget tests share: a fresh game, real clicks on cells, and
// answers for the modal message boxes and pop-up menus the program opens.
#include "game/fleet.h"
#include "game/game.h"
#include "app/gameflow.h"
#include "ui/boardgrid.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "app/helpservices.h"
#include "app/helppage.h"

#include <QList>
#include <QMessageBox>
#include <QSignalSpy>
#include <QString>
#include <QUrl>
#include <functional>

// Help services that say online or offline and record open requests. The
// help page is a hosted copy on the web unless a test clears `hostedPage`,
// so that the network question and its message stay in play; `programDir`
// stands for the running program's folder.
class FakeHelp : public HelpServices
{
public:
    std::optional<bool> online = true;
    bool canOpen = true;
    QList<QUrl> opened;
    QString hostedPage = QStringLiteral("https://help.example/ondamar-help.html");
    QString programDir;

    std::optional<bool> networkAlive() override { return online; }
    QUrl helpPage() override { return helpPageAddress(hostedPage, programDir); }
    bool openUrl(const QUrl &url) override
    {
        if (!canOpen)
            return false;
        opened << url;
        return true;
    }
};

// One run of the program's state: every test starts from a fresh one.
struct GameRun {
    FakeHelp help;
    GameFlow flow{help};
    Game &game = flow.game();
    QSignalSpy ended{&flow, &GameFlow::programEnded};
    QList<WindowId> created;
    // New games started ("¡JUGAR!") since the count was last cleared.
    int gamesStarted = 0;

    GameRun();
    // The windows' hand-backs wait by `clock`.
    explicit GameRun(Activation::Clock &clock);

private:
    void noteCreated();
};

// On an own board: "CONTINUAR", the fleet drawn (fleetCells()), "JUGAR".
void startPlay(OwnBoardWindow *own);

// Both boards up as after "¡JUGAR!": the enemy board shown first, then the
// own board, which is active and still shows its instructions. The enemy
// board stays disabled until play starts.
struct BothBoards : GameRun {
    EnemyBoardWindow *enemy = nullptr;
    OwnBoardWindow *own = nullptr;

    explicit BothBoards(int ownCountry = 0, int enemyCountry = 0);
    // Past the instructions, the fleet drawn and "JUGAR" pressed, all by mouse;
    // back once the enemy board has handed the focus back to the own board.
    void startPlay();
};

// A grid alone in a window of a board's client size, shown, as a board holds it.
struct GridWindow {
    QWidget window;
    BoardGrid *grid = new BoardGrid(&window);

    GridWindow();
    // A cell's rectangle in the window's (client area's) pixels.
    QRect inWindow(CellAddress at) const { return BoardGrid::cellRect(at).translated(grid->pos()); }
};

// The fleet the tests draw: ships of 5, 4, 3, 3 and 2 cells on rows A, C, E,
// G and I, each from column 1.
QList<CellAddress> fleetCells();

// A real press and release over a cell.
void clickCell(BoardGrid *grid, CellAddress at, Qt::MouseButton button = Qt::LeftButton);

// What a modal message box showed, and the button pressed to close it.
struct MessageSeen {
    bool shown = false;
    bool answered = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Arms an answer for the next message box that opens: it records the box and
// presses `answer`. Returns the record, filled once the box has been seen.
std::shared_ptr<MessageSeen> answerNextMessage(QMessageBox::StandardButton answer);

// Waits until the armed answer has been given (the program's boxes return at
// once and are answered later); false if no box came in `ms`.
bool answered(const std::shared_ptr<MessageSeen> &seen, int ms = 3000);

// Arms a choice for the next pop-up menu: clicks the item with that text, or
// dismisses the menu with Esc when `item` is empty. `seenItems` receives the
// menu's items (separators as "-") when given.
void chooseNextPopup(const QString &item, QStringList *seenItems = nullptr, QPoint *shownAt = nullptr);

// Runs `act` once on what `find` returns, as soon as it is shown: polls
// every 10 ms for about three seconds, and gives up early once `cancelled`
// holds. For the windows the program opens with a nested event loop, where
// the test must act from within that loop.
void whenShown(const std::function<QWidget *()> &find, const std::function<void(QWidget *)> &act,
               const std::function<bool()> &cancelled = {});

// Processes events until `done` holds or the time runs out.
bool waitFor(const std::function<bool()> &done, int ms = 3000);

// Runs what the event loop has to run now (posted events and deletions,
// timers aside), so that a step has brought about all it brings at once:
// then "nothing happened" is a fact, not a guess about time.
void settle();
// No box or pop-up is open once the events of the moment have run.
bool nothingOpens();

// Deletes what deleteLater left behind.
void flushDeletes();
