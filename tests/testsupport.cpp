// SPDX-License-Identifier: GPL-3.0-or-later
#include "testsupport.h"

#include "game/fleet.h"
#include "ui/boardlayout.h"
#include "ui/twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

GameRun::GameRun()
{
    // Records each window the flow creates and each game it starts, from construction on.
    noteCreated();
}

// The same as the default run, but the flow waits by the given clock.
GameRun::GameRun(Activation::Clock &clock) : flow(help, clock)
{
    noteCreated();
}

void GameRun::noteCreated()
{
    // The flow is the context of both connections, so they last exactly as long as the flow and
    // never outlive this run.
    QObject::connect(&flow, &GameFlow::windowCreated, &flow,
                     [this](WindowId id) { created << id; });
    QObject::connect(&flow, &GameFlow::gameStarted, &flow, [this] { ++gamesStarted; });
}

GridWindow::GridWindow()
{
    // The window takes the board's client size, converted from twips, so that cell rectangles land
    // where they would on a board.
    window.resize(Twips::rect(BoardLayout::Client).size());
    window.show();
}

BothBoards::BothBoards(int ownCountry, int enemyCountry)
{
    game.setCountries(ownCountry, enemyCountry);
    // The enemy board is shown first so that the own board, shown last, ends up as the active
    // window.
    enemy = static_cast<EnemyBoardWindow *>(flow.show(WindowId::EnemyBoard));
    own = static_cast<OwnBoardWindow *>(flow.show(WindowId::OwnBoard));
}

void BothBoards::startPlay()
{
    ::startPlay(own);
    // The activation service parents its loan object, named "focusLoan", to the lent window and
    // deletes it when the loan ends. Waiting for it to vanish means the focus has been handed
    // back. The result of the wait is not checked.
    waitFor([this] { return !enemy->findChild<QObject *>(QStringLiteral("focusLoan")); });
}

QList<CellAddress> fleetCells()
{
    QList<CellAddress> cells;
    // Each ship goes on row 2 * ship from column 0. For example, ship 2, of length 3, gives cells
    // {4,0}, {4,1} and {4,2}.
    for (int ship = 0; ship < int(Fleet.size()); ++ship) {
        for (int column = 0; column < Fleet[ship].length; ++column)
            cells << CellAddress{2 * ship, column};
    }
    return cells;
}

void startPlay(OwnBoardWindow *own)
{
    // The order matters: past the instructions, then the fleet cells, then the game button.
    QTest::mouseClick(own->findChild<QPushButton *>(QStringLiteral("cmdContinue")), Qt::LeftButton);
    for (CellAddress at : fleetCells())
        clickCell(own->grid(), at);
    QTest::mouseClick(own->gameButton(), Qt::LeftButton);
}

void clickCell(BoardGrid *grid, CellAddress at, Qt::MouseButton button)
{
    // Press and release both go to the centre of the cell, in the grid's own coordinates.
    const QPoint centre = BoardGrid::cellRect(at).center();
    QTest::mousePress(grid, button, Qt::NoModifier, centre);
    QTest::mouseRelease(grid, button, Qt::NoModifier, centre);
}

namespace {

void pollUntilShown(const std::function<QWidget *()> &find, const std::function<void(QWidget *)> &act,
                    const std::function<bool()> &cancelled, int triesLeft)
{
    // Each attempt is a single-shot timer on qApp that schedules the next one. The lambda copies
    // the functions, so they outlive the caller's frame. When the tries run out, `act` never runs.
    QTimer::singleShot(10, qApp, [=] {
        // Cancellation is checked before the search, so a dropped request never touches the
        // window.
        if (cancelled && cancelled())
            return;
        if (QWidget *w = find(); w && w->isVisible()) {
            act(w);
            return;
        }
        if (triesLeft > 0)
            pollUntilShown(find, act, cancelled, triesLeft - 1);
    });
}

} // namespace

void whenShown(const std::function<QWidget *()> &find, const std::function<void(QWidget *)> &act,
               const std::function<bool()> &cancelled)
{
    // 300 retries plus the first try make 301 attempts 10 ms apart, about three seconds in all.
    pollUntilShown(find, act, cancelled, 300);
}

std::shared_ptr<MessageSeen> answerNextMessage(QMessageBox::StandardButton answer)
{
    auto seen = std::make_shared<MessageSeen>();
    // The poll keeps only a weak reference, so once the test lets go of its record, the pending
    // answer cancels itself.
    std::weak_ptr<MessageSeen> watch = seen;
    // Once the test has dropped its record, the answer is no longer wanted.
    whenShown([watch]() -> QWidget * {
                  return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
              },
              [watch, answer](QWidget *w) {
                  auto record = watch.lock();
                  if (!record)
                      return;
                  auto *box = static_cast<QMessageBox *>(w);
                  record->shown = true;
                  record->title = box->windowTitle();
                  record->text = box->text();
                  record->icon = box->icon();
                  for (QAbstractButton *b : box->buttons())
                      record->buttons << box->standardButton(b);
                  if (QPushButton *d = box->defaultButton())
                      record->defaultButton = box->standardButton(d);
                  // If the box has no such button, it is rejected instead. Either way the record
                  // is marked as answered.
                  QAbstractButton *button = box->button(answer);
                  if (button)
                      button->click();
                  else
                      box->reject();
                  record->answered = true;
              },
              [watch] { return watch.expired(); });
    return seen;
}

bool answered(const std::shared_ptr<MessageSeen> &seen, int ms)
{
    // Capturing by reference holds up because waitFor returns before `seen` can go out of scope.
    return waitFor([&] { return seen->answered; }, ms);
}

void chooseNextPopup(const QString &item, QStringList *seenItems, QPoint *shownAt)
{
    whenShown([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); },
              [=](QWidget *w) {
                  auto *menu = static_cast<QMenu *>(w);
                  if (seenItems) {
                      seenItems->clear();
                      for (QAction *a : menu->actions())
                          *seenItems << (a->isSeparator() ? QStringLiteral("-") : a->text());
                  }
                  if (shownAt)
                      *shownAt = menu->pos();
                  // An empty item means dismissing the menu, not choosing from it.
                  if (item.isEmpty()) {
                      QTest::keyClick(menu, Qt::Key_Escape);
                      return;
                  }
                  // The first action whose text matches exactly is clicked at its centre. With no
                  // match, the menu is closed, and seenItems has still been filled.
                  for (QAction *a : menu->actions()) {
                      if (a->text() == item) {
                          QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
                          return;
                      }
                  }
                  menu->close();
              });
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    return QTest::qWaitFor(done, ms);
}

void settle()
{
    // Events that events post, a few rounds deep.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        // Deferred deletions are not delivered by the plain sendPostedEvents() call, so they are
        // asked for by type.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool nothingOpens()
{
    settle();
    // Both checks run only after settle(), so a box or menu posted by the last step has had its
    // chance to open.
    return !QApplication::activeModalWidget() && !QApplication::activePopupWidget();
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // A window that those events closed (the splash, once the windows after
    // it are on the screen) goes too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
