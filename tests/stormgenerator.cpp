// SPDX-License-Identifier: GPL-3.0-or-later
#include "stormgenerator.h"

#include "game/rules.h"

#include <QCheckBox>
#include <QPushButton>

#include <array>
#include <functional>

// These are the names shown in the report. The "?" case covers a value outside the enum, such as
// one read back from a file.
const char *windowName(WindowId id)
{
    switch (id) {
    case WindowId::Splash: return "frmInicio";
    case WindowId::Country: return "frmCountry";
    case WindowId::OwnBoard: return "frmTablero";
    case WindowId::EnemyBoard: return "frmEnemigo";
    case WindowId::Tracker: return "frmShips";
    }
    return "?";
}

const char *buttonName(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return "left";
    case Qt::RightButton: return "right";
    case Qt::MiddleButton: return "middle";
    default: return "other";
    }
}

// random.below(0) gives 0, so an empty rect yields its top-left corner. For a 10x5 rect at (3, 4),
// x falls in 3 to 12 and y in 4 to 8.
QPoint StormGenerator::randomPointIn(const QRect &r) const
{
    return QPoint(r.left() + random.below(r.width()), r.top() + random.below(r.height()));
}

// For example, randomButton(60) gives left 60% of the time, and right and middle 20% each.
Qt::MouseButton StormGenerator::randomButton(int leftPercent) const
{
    if (random.percent(leftPercent))
        return Qt::LeftButton;
    return random.percent(50) ? Qt::RightButton : Qt::MiddleButton;
}

// A cell of a board, in placement steered towards a full fleet now and then.
CellAddress StormGenerator::pickCell(BoardWindow *board) const
{
    // Steering applies only to the own board before play, on three picks in four. Below FleetCells
    // ships the candidates are water cells. At exactly FleetCells every cell is a candidate. Above
    // it, only ship cells are.
    OwnBoardWindow *mine = qobject_cast<OwnBoardWindow *>(board);
    if (mine && !mine->playing() && random.percent(75)) {
        const int ships = mine->shipCount();
        const Mark wanted = ships < FleetCells ? Mark::Water : Mark::Ship;
        QList<CellAddress> candidates;
        for (int row = 0; row < 10; ++row) {
            for (int column = 0; column < 10; ++column) {
                if (ships == FleetCells || mine->grid()->mark({row, column}) == wanted)
                    candidates << CellAddress{row, column};
            }
        }
        // An empty candidate list falls through to a uniform pick over the 10x10 grid.
        if (!candidates.isEmpty())
            return candidates[random.below(int(candidates.size()))];
    }
    return CellAddress{random.below(10), random.below(10)};
}

StormEvent StormGenerator::mouseOn(StormEvent::Kind kind, WindowId id, QWidget *widget, QPoint local, Qt::MouseButton button,
                   const QString &what) const
{
    StormEvent e;
    e.kind = kind;
    e.window = id;
    // The point is stored in window coordinates, so a replay hits the same place even if the
    // widget moves inside its window.
    e.at = inWindow(widget, local);
    e.button = button;
    e.what = what;
    return e;
}

StormEvent StormGenerator::cellEvent(StormEvent::Kind kind, WindowId id, Qt::MouseButton button) const
{
    // The static_cast needs id to name a board window. nextEvent passes only OwnBoard and
    // EnemyBoard.
    auto *board = static_cast<BoardWindow *>(window(id));
    const CellAddress cell = pickCell(board);
    const QRect r = BoardGrid::cellRect(cell);
    const char *verb = kind == StormEvent::Press ? "press" : kind == StormEvent::DoubleClick ? "double-click" : "click";
    // The cell is shrunk by one pixel on each side, so the point stays at least a pixel away from
    // the cell's edge.
    return mouseOn(kind, id, board->grid(), randomPointIn(r.adjusted(1, 1, -1, -1)), button,
                   QStringLiteral("%1 %2 on %3 cell %4").arg(verb, buttonName(button), windowName(id), cell.name()));
}

StormEvent StormGenerator::anywhere(StormEvent::Kind kind, WindowId id, Qt::MouseButton button) const
{
    QWidget *w = window(id);
    const QPoint at = randomPointIn(w->rect());
    QString where = QStringLiteral("(%1, %2)").arg(at.x()).arg(at.y());
    if (auto *board = qobject_cast<BoardWindow *>(w)) {
        // The point is mapped from window to grid coordinates. A cell name is added only when the
        // point lands on a cell.
        if (auto cell = BoardGrid::cellAt(board->grid()->mapFrom(w, at)))
            where += QStringLiteral(", cell %1").arg(cell->name());
    }
    const char *verb = kind == StormEvent::Press ? "press" : "click";
    return mouseOn(kind, id, w, at, button, QStringLiteral("%1 %2 on %3 at %4").arg(verb, buttonName(button), windowName(id), where));
}

StormEvent StormGenerator::clickOn(WindowId id, QWidget *control, const QString &what) const
{
    // The click goes to the control's centre, with the left button.
    return mouseOn(StormEvent::Click, id, control, control->rect().center(), Qt::LeftButton, QStringLiteral("click ") + what);
}

StormEvent StormGenerator::menuEntry(WindowId id, const QString &entry, const QString &text) const
{
    StormEvent e;
    e.kind = StormEvent::MenuBar;
    e.window = id;
    e.target = entry;
    e.what = QStringLiteral("menu \"%1\" on %2").arg(text, windowName(id));
    return e;
}

StormEvent StormGenerator::closeRequest(WindowId id) const
{
    StormEvent e;
    e.kind = StormEvent::Close;
    e.window = id;
    e.what = QStringLiteral("close %1").arg(windowName(id));
    return e;
}

StormEvent StormGenerator::keyOn(WindowId id) const
{
    // Each key comes with the name used in the report. value carries the Qt::Key code.
    static const std::array<std::pair<Qt::Key, const char *>, 8> keys{{
        {Qt::Key_Space, "Space"}, {Qt::Key_Return, "Return"}, {Qt::Key_Tab, "Tab"}, {Qt::Key_Backtab, "Shift+Tab"},
        {Qt::Key_Up, "Up"}, {Qt::Key_Down, "Down"}, {Qt::Key_Escape, "Esc"}, {Qt::Key_F1, "F1"},
    }};
    const auto &[key, name] = keys[random.below(int(keys.size()))];
    StormEvent e;
    e.kind = StormEvent::Key;
    e.window = id;
    e.value = key;
    e.what = QStringLiteral("key %1 on %2").arg(name, windowName(id));
    return e;
}

StormEvent StormGenerator::nextEvent()
{
    // Weighted choices among what makes sense now; a replay may run them in other states.
    QList<std::pair<int, std::function<StormEvent()>>> options;
    // A maker runs only if its option is picked, so only the chosen event draws random numbers.
    auto add = [&](int weight, std::function<StormEvent()> make) { options.append({weight, std::move(make)}); };
    const QList<WindowId> open = m_view.existingWindows();
    // This is called only from options added when open is non-empty.
    auto anyOpen = [&] { return open[random.below(int(open.size()))]; };

    // A release is offered only while a button is held. Half of releases go at the press point;
    // the rest go anywhere from (-30, -30) to (349, 469), which may be outside every window.
    if (m_view.held != Qt::NoButton) {
        add(40, [&] {
            QList<Qt::MouseButton> held;
            for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
                if (m_view.held & b)
                    held << b;
            }
            StormEvent e;
            e.kind = StormEvent::Release;
            e.button = held[random.below(int(held.size()))];
            e.at = random.percent(50) ? m_view.pressedAt : QPoint(random.below(380) - 30, random.below(500) - 30);
            e.what = QStringLiteral("release %1 at (%2, %3)").arg(buttonName(e.button)).arg(e.at.x()).arg(e.at.y());
            return e;
        });
    }
    if (window(WindowId::Splash)) {
        add(60, [&] {
            StormEvent e;
            e.kind = StormEvent::SplashTicks;
            e.window = WindowId::Splash;
            // Between 1 and 20 ticks.
            e.value = 1 + random.below(20);
            e.what = QStringLiteral("%1 splash ticks").arg(e.value);
            return e;
        });
        add(4, [&] { return anywhere(StormEvent::Click, WindowId::Splash, randomButton(60)); });
        add(1, [&] { return closeRequest(WindowId::Splash); });
    }
    if (OwnBoardWindow *mine = own()) {
        const bool instructions = mine->instructionsPanel()->isVisible();
        if (instructions)
            add(25, [&, mine] { return clickOn(WindowId::OwnBoard, mine->findChild<QPushButton *>("cmdContinue"), "\"CONTINUAR\""); });
        add(35, [&] { return cellEvent(StormEvent::Click, WindowId::OwnBoard, randomButton(90)); });
        add(2, [&] { return cellEvent(StormEvent::DoubleClick, WindowId::OwnBoard, Qt::LeftButton); });
        // JUGAR is likely (30) when placement is done with exactly FleetCells ships. Otherwise it
        // stays at 3, so it is still tried in other states.
        add(!mine->playing() && mine->shipCount() == FleetCells ? 30 : 3,
            [&, mine] { return clickOn(WindowId::OwnBoard, mine->gameButton(), "\"JUGAR\""); });
        add(5, [&] { return cellEvent(StormEvent::Press, WindowId::OwnBoard, randomButton(60)); });
        add(2, [&] { return anywhere(StormEvent::Press, WindowId::OwnBoard, randomButton(60)); });
        add(3, [&] { return menuEntry(WindowId::OwnBoard, "mnuMenuShips", "Flota"); });
        add(3, [&] { return menuEntry(WindowId::OwnBoard, "mnuAyuda", "Ayuda"); });
        add(1, [&] { return menuEntry(WindowId::OwnBoard, "mnuSalir", "Salir"); });
        add(2, [&] { return closeRequest(WindowId::OwnBoard); });
    }
    if (EnemyBoardWindow *theirs = enemy()) {
        // Clicks on the enemy board are weighted 15 while the window is enabled and 3 otherwise.
        add(theirs->isEnabled() ? 15 : 3, [&] { return cellEvent(StormEvent::Click, WindowId::EnemyBoard, randomButton(90)); });
        add(1, [&] { return cellEvent(StormEvent::DoubleClick, WindowId::EnemyBoard, Qt::LeftButton); });
        add(3, [&] { return cellEvent(StormEvent::Press, WindowId::EnemyBoard, randomButton(60)); });
        add(2, [&, theirs] { return clickOn(WindowId::EnemyBoard, theirs->gameButton(), "\"VOLVER A JUGAR\""); });
        add(2, [&] { return menuEntry(WindowId::EnemyBoard, "mnuMenuShips", "Flota"); });
        add(1, [&] { return menuEntry(WindowId::EnemyBoard, "mnuSalir", "Salir"); });
        add(2, [&] { return closeRequest(WindowId::EnemyBoard); });
    }
    if (CountryWindow *choice = country()) {
        add(15, [&, choice] { return clickOn(WindowId::Country, choice->playButton(), "\"¡JUGAR!\""); });
        add(8, [&] {
            StormEvent e;
            e.kind = StormEvent::PickCountry;
            e.window = WindowId::Country;
            e.target = random.percent(50) ? "cboCountry1" : "cboCountry2";
            // The entry index runs from 0 to 8, in one of the two lists chosen at random.
            e.value = random.below(9);
            e.what = QStringLiteral("pick entry %1 of %2").arg(e.value).arg(e.target);
            return e;
        });
        add(2, [&] { return closeRequest(WindowId::Country); });
    }
    if (SunkShipTracker *ticks = tracker()) {
        add(10, [&, ticks] {
            // Ships 0 to 9 are reported as Check1 to Check10. The click lands 8 pixels in from the
            // box's left edge, at half its height.
            const int ship = random.below(10);
            QCheckBox *box = ticks->checkBox(ship);
            return mouseOn(StormEvent::Click, WindowId::Tracker, box, QPoint(8, box->height() / 2), Qt::LeftButton,
                           QStringLiteral("click Check%1 of frmShips").arg(ship + 1));
        });
        add(4, [&] { return closeRequest(WindowId::Tracker); });
    }
    if (!open.isEmpty()) {
        add(4, [&] { return keyOn(anyOpen()); });
        add(4, [&] { return anywhere(StormEvent::Click, anyOpen(), randomButton(70)); });
    }

    // pick falls in 0 to total-1, and the walk subtracts each weight in turn. With weights 40 and
    // 60, a pick of 55 skips the first option, leaves 15 and takes the second.
    int total = 0;
    for (const auto &option : options)
        total += option.first;
    int pick = random.below(total);
    for (const auto &option : options) {
        if (pick < option.first) {
            StormEvent e = option.second();
            // answer is drawn after the event, so the same seed gives the same answers to the
            // boxes the event opens.
            e.answer = random.next();
            return e;
        }
        pick -= option.first;
    }
    // This is reached only when no option was added: total is 0, below(0) gives 0, and the loop
    // takes nothing. The idle event is a SplashTicks with value 0.
    StormEvent idle;
    idle.kind = StormEvent::SplashTicks;
    idle.what = QStringLiteral("nothing");
    return idle;
}
