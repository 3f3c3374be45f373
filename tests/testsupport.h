#pragma once
// What the widget tests share: a fresh game, real clicks on cells, and
// answers for the modal message boxes and pop-up menus the program opens.
#include "app/gamestate.h"
#include "app/windowregistry.h"
#include "boards/boardgrid.h"
#include "help/helpservices.h"

#include <QList>
#include <QMessageBox>
#include <QSignalSpy>
#include <QString>
#include <QUrl>
#include <functional>

// Help services that say online or offline and record open requests.
class FakeHelp : public HelpServices
{
public:
    std::optional<bool> online = true;
    bool canOpen = true;
    QList<QUrl> opened;

    std::optional<bool> networkAlive() override { return online; }
    bool openUrl(const QUrl &url) override
    {
        if (!canOpen)
            return false;
        opened << url;
        return true;
    }
};

// One run of the program's state: every test starts from a fresh one.
struct Game {
    GameState state;
    FakeHelp help;
    WindowRegistry registry{state, help};
    QSignalSpy ended{&registry, &WindowRegistry::programEnded};
    QList<WindowId> created;

    Game();
};

// A real press and release over a cell.
void clickCell(BoardGrid *grid, CellAddress at, Qt::MouseButton button = Qt::LeftButton);

// A fleet that keeps the rules: the ships from column 1 in rows A, C, E, G and I.
QList<CellAddress> validFleetCells();

// What a modal message box showed, and the button pressed to close it.
struct MessageSeen {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Arms an answer for the next message box that opens: it records the box and
// presses `answer`. Returns the record, filled once the box has been seen.
std::shared_ptr<MessageSeen> answerNextMessage(QMessageBox::StandardButton answer);

// Arms a choice for the next pop-up menu: clicks the item with that text, or
// dismisses the menu with Esc when `item` is empty. `seenItems` receives the
// menu's items (separators as "-") when given.
void chooseNextPopup(const QString &item, QStringList *seenItems = nullptr, QPoint *shownAt = nullptr);

// Processes events until `done` holds or the time runs out.
bool waitFor(const std::function<bool()> &done, int ms = 3000);

// Deletes what deleteLater left behind.
void flushDeletes();
