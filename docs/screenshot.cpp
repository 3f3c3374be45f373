// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the help page's picture of both boards during a game from the
// program's own windows, drawn offscreen, so that it shows what this build
// shows: México against Estados Unidos, the fleet drawn, a few shots marked.
//   ondamar_screenshot OUTPUT.png
#include "app/bundledfonts.h"
#include "app/gameflow.h"
#include "app/helpservices.h"
#include "ui/boardgrid.h"
#include "ui/enemyboardwindow.h"
#include "ui/look.h"
#include "ui/ownboardwindow.h"

#include <QApplication>
#include <QPainter>
#include <QPushButton>

#include <cstdio>

namespace {

constexpr int Mexico = 4;
constexpr int UnitedStates = 1;
constexpr int Gap = 24; // between the boards, as on a desktop

CellAddress cell(char row, int column)
{
    return {row - 'A', column - 1};
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: ondamar_screenshot OUTPUT.png\n", stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loadBundledFonts();
    applyOndamarLook();

    HelpServices help;
    GameFlow flow(help);
    flow.newGame(Mexico, UnitedStates);
    auto *own = flow.existing<OwnBoardWindow>(WindowId::OwnBoard);
    auto *enemy = flow.existing<EnemyBoardWindow>(WindowId::EnemyBoard);
    if (!own || !enemy) {
        std::fputs("ondamar_screenshot: the boards did not open\n", stderr);
        return 1;
    }

    // The player's own moves: past the instructions, the fleet, "JUGAR".
    own->findChild<QPushButton *>(QStringLiteral("cmdContinue"))->click();
    const CellAddress fleet[] = {cell('A', 2), cell('A', 3), cell('A', 4), cell('A', 5), cell('A', 6),
                                 cell('C', 8), cell('D', 8), cell('E', 8), cell('F', 8),
                                 cell('E', 2), cell('E', 3), cell('E', 4),
                                 cell('H', 5), cell('I', 5), cell('J', 5),
                                 cell('J', 8), cell('J', 9)};
    for (CellAddress at : fleet)
        Q_EMIT own->grid()->cellClicked(at);
    own->gameButton()->click();
    // The opponent's shots: hits on ships, misses in the water.
    for (CellAddress at : {cell('A', 3), cell('C', 8), cell('E', 3), cell('B', 5), cell('G', 7), cell('I', 2)})
        Q_EMIT own->grid()->cellClicked(at);
    // The player's shots as the opponent answered them.
    for (CellAddress at : {cell('D', 5), cell('D', 6)})
        flow.game().enemyBoard().markAttack(at, PopupChoice::Positive);
    for (CellAddress at : {cell('D', 4), cell('D', 7), cell('B', 9), cell('F', 2), cell('H', 7)})
        flow.game().enemyBoard().markAttack(at, PopupChoice::Negative);

    const QPixmap left = own->grab();
    const QPixmap right = enemy->grab();
    QImage picture(left.width() + Gap + right.width(), qMax(left.height(), right.height()), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, left);
    painter.drawPixmap(left.width() + Gap, 0, right);
    painter.end();
    if (!picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "ondamar_screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
