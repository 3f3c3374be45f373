// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program as a player meets it: the real ondamar under Xvfb with
// openbox, played through two games with real pointer and key events, and
// judged from screenshots and window geometry.
//
// Usage: test_endtoend PROGRAM [Qt Test options]
#include "ui/boardlayout.h"
#include "ui/twips.h"
#include "boardonscreen.h"
#include "desktop.h"
#include "gameonscreen.h"
#include "menulook.h"
#include "e2erun.h"
#include "xsession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

using namespace GameOnScreen;

namespace {

QSize screenSize() { return e2eScreenSize(); }
int scale() { return e2eScale(); }

QPoint designedPoint(QPoint twips)
{
    return scaled(twips, scale());
}

QRect keptOnScreen(QRect r)
{
    const QRect screen(QPoint(), screenSize());
    r.moveRight(std::min(r.right(), screen.right()));
    r.moveBottom(std::min(r.bottom(), screen.bottom()));
    r.moveLeft(std::max(r.left(), 0));
    r.moveTop(std::max(r.top(), 0));
    return r;
}


// A point of a flag, as a share of the flag box, and the colour it shows.
struct FlagProbe {
    double x, y;
    QColor colour;
};
using FlagLook = QList<FlagProbe>;

const FlagLook Japon{{0.5, 0.5, QColor(0xBC, 0x00, 0x2D)}, {0.1, 0.5, Qt::white}, {0.9, 0.15, Qt::white}};
const FlagLook Alemania{{0.5, 0.15, Qt::black}, {0.5, 0.5, QColor(0xDD, 0x00, 0x00)}, {0.5, 0.85, QColor(0xFF, 0xCE, 0x00)}};
const FlagLook Mexico{{0.15, 0.5, QColor(0x00, 0x68, 0x47)}, {0.5, 0.12, Qt::white}, {0.85, 0.5, QColor(0xCE, 0x11, 0x26)}};

// The fleet of the first game: the five ships, one touching each edge of the grid.
const QList<Cell> Fleet{
    {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5},  // Portaaviones, A1-A5
    {2, 3}, {2, 4}, {2, 5}, {2, 6},          // Acorazado, C3-C6
    {4, 10}, {5, 10}, {6, 10},               // Submarino, E10-G10
    {4, 1}, {5, 1}, {6, 1},                  // Submarino, E1-G1
    {9, 8}, {9, 9},                          // Destructor, J8-J9
};

QRect trackerBoxRect(int n)
{
    return GameOnScreen::trackerBoxRect(n, scale());
}

QImage trackerBox(const QImage &shot, const QRect &trackerArea, int n)
{
    return shot.copy(trackerBoxRect(n).translated(trackerArea.topLeft()));
}

// The program's light look, whatever the desktop's theme: a face or
// background of the standard widgets is light.
QString expectLight(const QImage &shot, QPoint at, const QString &what)
{
    const QRgb p = shot.pixel(at);
    if (qRed(p) >= 200 && qGreen(p) >= 200 && qBlue(p) >= 200)
        return {};
    return QStringLiteral("%1 is %2 at (%3,%4), expected light").arg(what, describe(p)).arg(at.x()).arg(at.y());
}

} // namespace


class EndToEnd : public QObject
{
    Q_OBJECT
public:
    explicit EndToEnd(QString program) : m_programPath(std::move(program)) {}

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void splashIsCentredAndBorderless();
    void countriesAreChosenWithTheKeyboard();
    void boardsStandSideBySide();
    void instructionsGiveWayToTheGrid();
    void fleetOfSeventeenShipCells();
    void wrongFleetIsQuestionedFirst();
    void jugarStartsPlay();
    void ownBoardMarksShots();
    void enemyBoardMarksThroughEveryPopupChoice();
    void aBoardBroughtToTheFrontTakesTheArrowKeys();
    void trackerOpensFromBothBoards();
    void enemyBoardRefusesToClose();
    void volverAJugarStartsAFreshGame();
    void ownBoardCloseAsksFirst();
    void playsAgain();
    void heldSpacePressesOnce_data();
    void heldSpacePressesOnce();
    void menuWalkShowsTheEntry();
    void helpLeavesTheProgramsOutputAlone();
    void secondStartKeepsTheOrder();
    void aboutBoxKeepsTheKeyboard();
    void salirWithTheAboutBoxOpenEndsCleanly();

    void cleanupTestCase();

private:
    // The screen judged until it passes or the look's time is up (a window
    // can be on the screen before its first paint); the last problem otherwise.
    QString settledLook(const std::function<QString(const QImage &)> &judge) const;
    QString expectLooks(const BoardOnScreen &board, const QString &name, const Marks &marks) const;
    QString expectAllSea(const BoardOnScreen &board, const QString &name) const;
    QString expectBoard(const QString &title, BoardOnScreen *board) const;
    QString expectBoardsPlaced();
    // New boards in place of these two, found and measured.
    QString expectNewGameInPlace(XWindow own, XWindow enemy);
    QString boardsPlacedProblem() const;
    QRect frameOf(const BoardOnScreen &board) const;
    QString expectHeader(const BoardOnScreen &board, const QString &name, const QColor &caption,
                         const FlagLook &flag) const;
    QString expectCentred(XWindow window, QSize twips, const QString &name) const;
    QString expectButtonEnabled(const BoardOnScreen &board, bool enabled) const;
    QString expectBlackLattice(const BoardOnScreen &board, const QString &name) const;
    QString blackLatticeProblem(const QImage &shot, const BoardOnScreen &board, const QString &name) const;
    QString expectNoReaction(const BoardOnScreen &enemy) const;
    QString openPopup(const BoardOnScreen &board, const Cell &cell, XWindow *menu, QRect *popup) const;
    QString markEnemyCell(const Cell &cell, const QString &choice, Look expected);
    QString activateByTitleBar(XWindow window) const;
    QString closeWithAltF4(XWindow window, bool expectMessage, XWindow *message) const;
    QString openTracker(const BoardOnScreen &from, XWindow *tracker) const;
    QString openAboutBox(XWindow *about) const;
    QString expectAbove(XWindow upper, XWindow lower) const;
    QString expectUnticked(XWindow tracker, const QString &problem) const;
    QString expectNoMinimise(XWindow box, const QString &name) const;
    QString expectWindows(const QList<XWindow> &wanted, const QString &after) const;
    QString closeByTitleBar(XWindow window) const;
    QString playFleet();

    QString m_programPath;
    QProcess m_program;
    Desktop m_desktop;
    QImage m_sea;
    BoardOnScreen m_own, m_enemy;
    Marks m_ownMarks, m_enemyMarks;
    QList<QImage> m_untickedBoxes;
    QImage m_disabledEnemy;
    // The pop-up's item that marks the attack mode: "Ataque Negativo" at first.
    int m_markedItem = 0;
    // A stand-in for the desktop's opener of web pages, which talks on stderr.
    QTemporaryDir m_browserDir;
    bool m_broken = false;
};

void EndToEnd::initTestCase()
{
    m_sea = QImage(QStringLiteral(ONDAMAR_ASSETS_DIR "/sea.png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!m_sea.isNull(), "cannot read the sea picture " ONDAMAR_ASSETS_DIR "/sea.png");
    // Qt draws the picture scaled up pixel by pixel.
    m_sea = m_sea.scaled(m_sea.size() * scale());

    m_program.setProgram(m_programPath);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (scale() != 1)
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale()));
    // A dark desktop, as qt6ct sets one up: its platform theme, and its
    // configuration in the folder the run names, choosing a dark colour scheme.
    if (const QString dark = qEnvironmentVariable("ONDAMAR_E2E_DARK_CONFIG"); !dark.isEmpty()) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("qt6ct"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dark);
    }
    // A dark GTK desktop: Qt's GTK platform theme with Adwaita's dark variant,
    // GTK's settings in the folder the run names.
    if (const QString gtk = qEnvironmentVariable("ONDAMAR_E2E_GTK_DARK_CONFIG"); !gtk.isEmpty()) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("gtk3"));
        environment.insert(QStringLiteral("GTK_THEME"), QStringLiteral("Adwaita:dark"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), gtk);
    }
    // F1 opens the help page through xdg-open: this one writes to stderr, as
    // browsers do, and leaves the address it was given in a file.
    QVERIFY(m_browserDir.isValid());
    QFile opener(m_browserDir.filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write(QStringLiteral("#!/bin/sh\necho \"Gtk-Message: the browser talks\" >&2\n"
                                "echo \"$1\" > \"%1\"\n").arg(m_browserDir.filePath(QStringLiteral("opened"))).toUtf8());
    opener.close();
    opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("PATH"), m_browserDir.path() + u':' + environment.value(QStringLiteral("PATH")));
    const QString problem = startProgram(m_program, environment, m_desktop);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void EndToEnd::init()
{
    if (m_broken)
        QSKIP("an earlier step failed, so the game cannot go on");
}

void EndToEnd::cleanup()
{
    if (!QTest::currentTestFailed())
        return;
    m_broken = true;
    saveFailureScreen(m_desktop, QStringLiteral("e2e"), &m_program);
}

// ---- checks ------------------------------------------------------------------------------------

QString EndToEnd::expectLooks(const BoardOnScreen &board, const QString &name, const Marks &marks) const
{
    return GameOnScreen::expectLooks(m_desktop, board, name, marks, m_sea);
}

// The same two boards, where they stood, for the new game.
QString EndToEnd::expectNewGameInPlace(XWindow own, XWindow enemy)
{
    if (m_desktop.find(OwnTitle) != own || m_desktop.find(EnemyTitle) != enemy)
        return QStringLiteral("a new game made new boards instead of showing itself on the boards that stood");
    if (const QString problem = expectBoard(OwnTitle, &m_own); !problem.isEmpty())
        return problem;
    return expectBoard(EnemyTitle, &m_enemy);
}

QString EndToEnd::expectAllSea(const BoardOnScreen &board, const QString &name) const
{
    Marks sea;
    for (int row = 0; row < 10; ++row) {
        for (int column = 1; column <= 10; ++column)
            sea[{row, column}] = Look::Sea;
    }
    return expectLooks(board, name, sea);
}

QString EndToEnd::expectBoard(const QString &title, BoardOnScreen *board) const
{
    const auto window = m_desktop.find(title);
    if (!window)
        return QStringLiteral("no window \"%1\"").arg(title);
    const QRect client = m_desktop.clientRect(*window);
    *board = BoardOnScreen(*window, client, scale());
    const QRect area = board->clientArea();
    if (client.width() != area.width() || board->menuBar().height() <= 0)
        return QStringLiteral("\"%1\": window %2x%3, expected a client area of %4x%5 below a menu bar")
            .arg(title).arg(client.width()).arg(client.height()).arg(area.width()).arg(area.height());
    return {};
}

QRect EndToEnd::frameOf(const BoardOnScreen &board) const
{
    return board.ownArea().marginsAdded(m_desktop.frameExtents(board.window()));
}

// The program places fresh boards once more when the window manager has
// framed them: their places are read again until they hold, or the time is up.
QString EndToEnd::expectBoardsPlaced()
{
    QString problem;
    Desktop::waitUntil(
        [&] {
            problem = expectBoard(OwnTitle, &m_own);
            if (problem.isEmpty())
                problem = expectBoard(EnemyTitle, &m_enemy);
            if (problem.isEmpty())
                problem = boardsPlacedProblem();
            return problem.isEmpty();
        },
        LookTimeoutMs);
    return problem;
}

// The boards as one unit: at their designed places when the pair fits there;
// else shifted together onto the screen; on a screen too narrow for the pair,
// the enemy board's header and grid on the screen and the two apart.
QString EndToEnd::boardsPlacedProblem() const
{
    const QRect screen(QPoint(), screenSize());
    const QRect own = frameOf(m_own), enemy = frameOf(m_enemy);
    const QPoint ownDesigned = designedPoint(OwnBoardPlace), enemyDesigned = designedPoint(EnemyBoardPlace);
    const QPoint ownOffset = m_own.clientArea().topLeft() - own.topLeft();
    const QRect designedPair = QRect(ownDesigned - ownOffset, own.size()).united(QRect(enemyDesigned - ownOffset, enemy.size()));
    const QString boards = QStringLiteral("own board %1, enemy board %2 on %3x%4")
                               .arg(where(own), where(enemy)).arg(screen.width()).arg(screen.height());
    if (own.topLeft() == enemy.topLeft())
        return QStringLiteral("both boards at one place: ") + boards;
    if (screen.contains(designedPair)) {
        if (m_own.clientArea().topLeft() != ownDesigned || m_enemy.clientArea().topLeft() != enemyDesigned)
            return QStringLiteral("the boards are not at their designed places: ") + boards;
        return {};
    }
    if (designedPair.width() <= screen.width()) {
        if (own.top() != enemy.top() || own.right() >= enemy.left()
            || enemy.left() - own.left() != enemyDesigned.x() - ownDesigned.x())
            return QStringLiteral("the boards do not stand side by side as designed: ") + boards;
        // Frames in device pixels round to the scaled layout's pixels.
        const QPoint off = keptOnScreen(designedPair).topLeft() - own.united(enemy).topLeft();
        if (qAbs(off.x()) > scale() + 1 || qAbs(off.y()) > scale() + 1)
            return QStringLiteral("the pair is not shifted just onto the screen: ") + boards;
        return {};
    }
    const QRect enemyGrid = m_enemy.cell(0, 1).united(m_enemy.cell(9, 10));
    if (!screen.contains(own.topLeft()) || !screen.contains(enemy.topLeft()) || !screen.contains(enemyGrid)
        || !screen.contains(m_enemy.caption()))
        return QStringLiteral("the enemy board's header and grid are not all on the screen: ") + boards;
    return {};
}

QString EndToEnd::expectHeader(const BoardOnScreen &board, const QString &name, const QColor &caption,
                               const FlagLook &flag) const
{
    QString problem;
    Desktop::waitUntil(
        [&] {
            const QImage shot = m_desktop.screenshot();
            // The caption's background, clear of its centred text and its outline.
            const QRect text = board.caption().adjusted(4, 4, -4, -4);
            for (const QPoint at : {text.topLeft(), text.topRight(), text.bottomLeft(), text.bottomRight()}) {
                if (!sameColour(shot.pixel(at), caption)) {
                    problem = QStringLiteral("%1: caption background %2 at (%3,%4), expected %5")
                                  .arg(name, describe(shot.pixel(at))).arg(at.x()).arg(at.y())
                                  .arg(describe(caption.rgb()));
                    return false;
                }
            }
            const QRect box = board.flagBox().adjusted(2, 2, -2, -2);
            const double sea = seaShare(shot, box, board.clientArea().topLeft(), m_sea);
            if (sea > 0.2) {
                problem = QStringLiteral("%1: the flag box shows the sea (%2 % of it)").arg(name).arg(int(sea * 100));
                return false;
            }
            for (const FlagProbe &probe : flag) {
                const QPoint at(box.left() + int(probe.x * box.width()), box.top() + int(probe.y * box.height()));
                if (!sameColour(shot.pixel(at), probe.colour, 40)) {
                    problem = QStringLiteral("%1: flag shows %2 at (%3,%4), expected about %5")
                                  .arg(name, describe(shot.pixel(at))).arg(at.x()).arg(at.y())
                                  .arg(describe(probe.colour.rgb()));
                    return false;
                }
            }
            problem.clear();
            return true;
        },
        LookTimeoutMs);
    return problem;
}

QString EndToEnd::expectCentred(XWindow window, QSize twips, const QString &name) const
{
    const QRect client = m_desktop.clientRect(window);
    const QSize size = scaled(twips, scale());
    if (client.size() != size)
        return QStringLiteral("%1: client area %2x%3, expected %4x%5")
            .arg(name).arg(client.width()).arg(client.height()).arg(size.width()).arg(size.height());
    const QPoint centred((screenSize().width() - size.width()) / 2, (screenSize().height() - size.height()) / 2);
    const QPoint off = client.topLeft() - centred;
    if (qAbs(off.x()) > 1 || qAbs(off.y()) > 1)
        return QStringLiteral("%1: client area at (%2,%3), not centred at (%4,%5)")
            .arg(name).arg(client.left()).arg(client.top()).arg(centred.x()).arg(centred.y());
    return {};
}

QString EndToEnd::expectButtonEnabled(const BoardOnScreen &board, bool enabled) const
{
    // Enabled or not, the button's face is flat white: a column near its left
    // edge, from just inside its top edge to just inside its bottom edge.
    const QRect button = board.gameButton();
    const QString face = settledLook([&](const QImage &shot) {
        for (int y = button.top() + 2 * scale(); y <= button.bottom() - 2 * scale(); ++y) {
            const QPoint at(button.left() + 5 * scale(), y);
            if (!sameColour(shot.pixel(at), Qt::white))
                return QStringLiteral("the board button's face is %1 at (%2,%3), expected flat white")
                    .arg(describe(shot.pixel(at))).arg(at.x()).arg(at.y());
        }
        return QString();
    });
    if (!face.isEmpty())
        return face;
    // An enabled button writes its caption in black; a disabled one in grey.
    int dark = 0;
    const QRect caption = button.adjusted(3, 3, -3, -3);
    const bool ok = Desktop::waitUntil(
        [&] {
            dark = darkPixels(m_desktop.screenshot(), caption);
            return (dark > 20) == enabled;
        },
        LookTimeoutMs);
    if (ok)
        return {};
    return QStringLiteral("the board button should be %1 (%2 black pixels in its caption)")
        .arg(enabled ? QStringLiteral("enabled") : QStringLiteral("disabled"))
        .arg(dark);
}

// The grid's lines and its column numbers and row letters are black, whatever
// the desktop's colours.
QString EndToEnd::expectBlackLattice(const BoardOnScreen &board, const QString &name) const
{
    return settledLook([&](const QImage &shot) { return blackLatticeProblem(shot, board, name); });
}

QString EndToEnd::blackLatticeProblem(const QImage &shot, const BoardOnScreen &board, const QString &name) const
{
    for (const Cell &cell : {Cell{0, 1}, Cell{4, 6}, Cell{9, 10}}) {
        if (const QString problem = expectBlackOutline(shot, board.cell(cell.first, cell.second)); !problem.isEmpty())
            return QStringLiteral("%1, cell %2: %3").arg(name, cellName(cell), problem);
    }
    // Column 1's number and row A's letter, each between its lines.
    const QRect a1 = board.cell(0, 1), grid = board.grid();
    const int pitch = board.cell(1, 2).left() - a1.left(), clear = 2 * scale();
    const QRect columnHeader(QPoint(a1.left() + clear, grid.top() + clear),
                             QPoint(a1.left() + pitch - clear, a1.top() - clear));
    const QRect rowLabel(QPoint(grid.left() + clear, a1.top() + clear),
                         QPoint(a1.left() - clear, a1.top() + pitch - clear));
    for (const QRect &header : {columnHeader, rowLabel}) {
        if (const int dark = darkPixels(shot, header); dark < 4)
            return QStringLiteral("%1: the header %2 has %3 black pixels, expected black text")
                .arg(name, where(header)).arg(dark);
    }
    return {};
}

QString EndToEnd::expectNoReaction(const BoardOnScreen &enemy) const
{
    // A disabled enemy board: a click on a cell opens no pop-up and paints
    // nothing; the active window stays active, the own board over the enemy board.
    QList<XWindow> before = m_desktop.windows();
    const XWindow active = m_desktop.activeWindow();
    m_desktop.click(enemy.cellCentre(0, 1));
    QTest::qWait(QuietMs);
    QList<XWindow> after = m_desktop.windows();
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    if (after != before)
        return QStringLiteral("a click on the disabled enemy board opened a window");
    if (m_desktop.activeWindow() != active)
        return QStringLiteral("a click on the disabled enemy board made \"%1\" active instead of \"%2\"")
            .arg(m_desktop.title(m_desktop.activeWindow()), m_desktop.title(active));
    if (const QString problem = expectAbove(m_own.window(), enemy.window()); !problem.isEmpty())
        return QStringLiteral("after a click on the disabled enemy board: ") + problem;
    return expectLooks(enemy, QStringLiteral("disabled enemy board"), {{{0, 1}, Look::Sea}});
}

// ---- actions -----------------------------------------------------------------------------------

QString EndToEnd::openPopup(const BoardOnScreen &board, const Cell &cell, XWindow *menu, QRect *popup) const
{
    const QList<XWindow> before = m_desktop.windows();
    const QPoint at = board.cellCentre(cell.first, cell.second);
    m_desktop.click(at);
    *menu = 0;
    if (!Desktop::waitUntil(
            [&] {
                for (XWindow window : m_desktop.windows()) {
                    if (!before.contains(window))
                        *menu = window;
                }
                return *menu != 0;
            },
            5000))
        return QStringLiteral("no pop-up menu after a click on enemy cell %1").arg(cellName(cell));
    *popup = m_desktop.clientRect(*menu);
    // The pop-up opens with its top-left corner at the pointer; where the
    // screen ends, it moves left just onto the screen, or opens upwards.
    const auto near = [&](int edge, int pointer) { return qAbs(edge - pointer) <= 2; };
    const bool xAtPointer = near(popup->left(), at.x())
                            || (popup->left() < at.x() && popup->right() + 1 == screenSize().width());
    const bool yAtPointer = near(popup->top(), at.y()) || near(popup->bottom() + 1, at.y());
    if (!xAtPointer || !yAtPointer)
        return QStringLiteral("the pop-up opened as %1, the pointer was at (%2,%3)")
            .arg(where(*popup)).arg(at.x()).arg(at.y());
    return {};
}

QString EndToEnd::markEnemyCell(const Cell &cell, const QString &choice, Look expected)
{
    XWindow menu = 0;
    QRect popup;
    if (QString problem = openPopup(m_enemy, cell, &menu, &popup); !problem.isEmpty())
        return problem;

    // The items, found on the screen: three lines of text, each as wide as
    // its text in the menu font but the current mode's, which carries a mark
    // before it, and a separator between the second and the third only.
    static const QStringList names{QStringLiteral("Ataque Negativo"), QStringLiteral("Ataque Positivo"),
                                   QStringLiteral("Cancelar")};
    std::optional<MenuLook> look;
    const bool drawn = Desktop::waitUntil(
        [&] {
            look.emplace(m_desktop.screenshot(), popup);
            return look->rows().size() == 3;
        },
        LookTimeoutMs);
    const MenuLook &items = *look;
    if (!drawn)
        return QStringLiteral("the pop-up shows %1 lines of text, expected 3").arg(items.rows().size());
    const QFontMetrics menuFont(QGuiApplication::font());
    for (int row = 0; row < names.size(); ++row) {
        const int wanted = menuFont.tightBoundingRect(names[row]).width() * scale();
        const int width = items.rows()[row].width();
        if (row == m_markedItem ? width < wanted + 6 * scale() : qAbs(width - wanted) > 3 * scale())
            return QStringLiteral("pop-up item %1 is %2 px wide; \"%3\" would be %4 px%5")
                .arg(row + 1).arg(width).arg(names[row]).arg(wanted)
                .arg(row == m_markedItem ? QStringLiteral(" with a mark before it") : QString());
    }
    if (items.separatorAfter(0) || !items.separatorAfter(1))
        return QStringLiteral("the pop-up's separator is not between its second and third items");
    if (const QRgb face = items.background(); qRed(face) < 200 || qGreen(face) < 200 || qBlue(face) < 200)
        return QStringLiteral("the pop-up's face is %1, expected light").arg(describe(face));

    if (choice == QLatin1String("Escape")) {
        m_desktop.keys({QStringLiteral("Escape")});
    } else {
        const int row = names.indexOf(choice);
        Q_ASSERT(row >= 0);
        m_desktop.click(QPoint(popup.center().x(), items.rows()[row].center().y()));
        m_markedItem = row; // the mode chosen
    }
    if (!m_desktop.waitUntilGone(menu, 5000))
        return QStringLiteral("the pop-up did not close after %1").arg(choice);
    m_enemyMarks[cell] = expected;
    return expectLooks(m_enemy, QStringLiteral("enemy board after %1").arg(choice), {{cell, expected}});
}

QString EndToEnd::activateByTitleBar(XWindow window) const
{
    const QRect client = m_desktop.clientRect(window);
    const QMargins frame = m_desktop.frameExtents(window);
    if (frame.top() <= 0)
        return QStringLiteral("window %1 has no title bar").arg(m_desktop.title(window));
    m_desktop.clickOnFrame(QPoint(client.left() + client.width() / 3, client.top() - frame.top() / 2));
    // The active windows seen meanwhile tell a click that went nowhere from
    // a focus taken back.
    QStringList seen;
    QElapsedTimer clock;
    clock.start();
    const bool active = m_desktop.waitUntil(
        [&] {
            const XWindow now = m_desktop.activeWindow();
            const QString name = now ? QStringLiteral("\"%1\"").arg(m_desktop.title(now)) : QStringLiteral("none");
            if (seen.isEmpty() || !seen.last().startsWith(name))
                seen << QStringLiteral("%1 at %2 ms").arg(name).arg(clock.elapsed());
            return now == window;
        },
        5000);
    if (!active)
        return QStringLiteral("a click on the title bar of \"%1\" did not activate it (active: %2)")
            .arg(m_desktop.title(window), seen.join(QStringLiteral(", ")));
    // The X server's input focus on the window: the keys go there now.
    if (!m_desktop.waitUntil([&] { return m_desktop.focusWindow() == window; }, 5000))
        return QStringLiteral("\"%1\" is active, but the X server's input focus stays elsewhere").arg(m_desktop.title(window));
    return {};
}

QString EndToEnd::closeWithAltF4(XWindow window, bool expectMessage, XWindow *message) const
{
    if (m_desktop.activeWindow() != window)
        return QStringLiteral("\"%1\" is not the active window for Alt+F4").arg(m_desktop.title(window));
    m_desktop.keys({QStringLiteral("alt+F4")});
    if (!expectMessage)
        return {};
    const auto box = m_desktop.waitFor(MessageTitle, 5000);
    if (!box)
        return QStringLiteral("no message box \"Ondamar\" after Alt+F4 on \"%1\"").arg(m_desktop.title(window));
    if (!m_desktop.waitUntilActive(*box))
        return QStringLiteral("the message box does not have the focus");
    *message = *box;
    return {};
}

QString EndToEnd::openTracker(const BoardOnScreen &from, XWindow *tracker) const
{
    m_desktop.click(from.firstMenuEntry());
    const auto window = m_desktop.waitFor(TrackerTitle, 5000);
    if (!window)
        return QStringLiteral("\"Flota\" did not show \"BARCOS Y NAVES\"");
    // Over the enemy board, as designed, shifted just onto the screen.
    const QRect client = m_desktop.clientRect(*window);
    const QMargins frame = m_desktop.frameExtents(*window);
    const QRect designed(m_enemy.clientArea().topLeft() + designedPoint(TrackerOverEnemy), scaled(TrackerSize, scale()));
    const QRect wanted = keptOnScreen(designed.marginsAdded(frame)).marginsRemoved(frame);
    const QPoint off = client.topLeft() - wanted.topLeft();
    // Shifted onto the screen, the program sees the frame in whole pixels of the layout.
    const int slack = scale() > 1 && wanted != designed ? scale() : 0;
    if (client.size() != wanted.size() || qAbs(off.x()) > slack || qAbs(off.y()) > slack)
        return QStringLiteral("the tracker's client area is %1x%2 at (%3,%4), expected %5x%6 at (%7,%8)")
            .arg(client.width()).arg(client.height()).arg(client.left()).arg(client.top())
            .arg(wanted.width()).arg(wanted.height()).arg(wanted.left()).arg(wanted.top());
    *tracker = *window;
    return {};
}

// "Ayuda" → "Acerca de Ondamar" from the keyboard: Alt takes it to the menu bar.
QString EndToEnd::openAboutBox(XWindow *about) const
{
    if (const QString problem = activateByTitleBar(m_own.window()); !problem.isEmpty())
        return problem;
    m_desktop.keys({QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Down"),
                    QStringLiteral("Return")});
    const auto window = m_desktop.waitFor(AboutTitle, 5000);
    if (!window)
        return QStringLiteral("\"Acerca de Ondamar\" did not open");
    *about = *window;
    const QRect area = m_desktop.clientRect(*window);
    return settledLook(
        [&](const QImage &shot) { return expectLight(shot, area.topLeft() + QPoint(3, 3), QStringLiteral("the About box")); });
}

QString EndToEnd::settledLook(const std::function<QString(const QImage &)> &judge) const
{
    QString problem;
    Desktop::waitUntil(
        [&] {
            problem = judge(m_desktop.screenshot());
            return problem.isEmpty();
        },
        LookTimeoutMs);
    return problem;
}

// Every box of the tracker as it looked unticked; `problem` otherwise.
QString EndToEnd::expectUnticked(XWindow tracker, const QString &problem) const
{
    const QRect area = m_desktop.clientRect(tracker);
    const bool unticked = Desktop::waitUntil(
        [&] {
            const QImage shot = m_desktop.screenshot();
            for (int n = 1; n <= 10; ++n) {
                if (trackerBox(shot, area, n) != m_untickedBoxes[n - 1])
                    return false;
            }
            return true;
        },
        LookTimeoutMs);
    return unticked ? QString() : problem;
}

QString EndToEnd::expectAbove(XWindow upper, XWindow lower) const
{
    QList<XWindow> order;
    Desktop::waitUntil(
        [&] {
            order = m_desktop.stackingOrder();
            return order.contains(upper) && order.contains(lower) && order.indexOf(upper) > order.indexOf(lower);
        },
        LookTimeoutMs);
    if (!order.contains(upper) || !order.contains(lower))
        return QStringLiteral("\"%1\" or \"%2\" is not in the stacking order")
            .arg(m_desktop.title(upper), m_desktop.title(lower));
    if (order.indexOf(upper) < order.indexOf(lower))
        return QStringLiteral("\"%1\" lies under \"%2\"").arg(m_desktop.title(upper), m_desktop.title(lower));
    return {};
}

// ---- the game ----------------------------------------------------------------------------------

void EndToEnd::splashIsCentredAndBorderless()
{
    QList<XWindow> windows;
    QVERIFY2(Desktop::waitUntil([&] { return !(windows = m_desktop.windows()).isEmpty(); }, 10000),
             "the program showed no window");
    QCOMPARE(windows.size(), 1);
    const XWindow splash = windows.first();
    CHECK(expectCentred(splash, SplashSize, QStringLiteral("splash")));
    QVERIFY2(m_desktop.frameExtents(splash).isNull(), "the window manager put a frame round the splash");
    // White, with a black outline along its edge.
    const QRect client = m_desktop.clientRect(splash);
    QVERIFY(Desktop::waitUntil(
        [&] {
            const QImage shot = m_desktop.screenshot();
            return sameColour(shot.pixel(client.topRight() + QPoint(-20, 10)), Qt::white)
                   && sameColour(shot.pixel(client.topRight() + QPoint(-20, 0)), Qt::black);
        },
        LookTimeoutMs));

    // About 1.7 s later the country window takes over.
    const auto country = m_desktop.waitFor(CountryTitle, 10000);
    QVERIFY2(country, "the splash did not hand over to the country window");
    QVERIFY2(m_desktop.waitUntilGone(splash), "the splash stayed after the hand-over");
}

void EndToEnd::countriesAreChosenWithTheKeyboard()
{
    const auto country = m_desktop.find(CountryTitle);
    QVERIFY(country);
    CHECK(expectCentred(*country, CountrySize, QStringLiteral("country window")));
    QVERIFY2(m_desktop.frameExtents(*country).top() > 0, "the country window has no title bar");
    QVERIFY2(m_desktop.waitUntilActive(*country), "the country window does not have the focus");
    // "¡JUGAR!" in black on its green face, clear of the focus frame.
    const QRect playText =
        scaled(CountryPlayButton, scale()).translated(m_desktop.clientRect(*country).topLeft()).adjusted(6, 6, -6, -6);
    CHECK(settledLook([&](const QImage &shot) {
        if (const int dark = darkPixels(shot, playText); dark <= 20)
            return QStringLiteral("\"¡JUGAR!\" shows %1 black pixels, expected black text").arg(dark);
        // The lists' faces are light, right of their texts and left of their arrows.
        for (const QRect &list : {Twips::rect(CountryLayout::OwnList), Twips::rect(CountryLayout::EnemyList)}) {
            const QPoint at = m_desktop.clientRect(*country).topLeft()
                              + QPoint(list.left() + list.width() * 2 / 3, list.center().y()) * scale();
            if (const QString problem = expectLight(shot, at, QStringLiteral("a country list")); !problem.isEmpty())
                return problem;
        }
        return QString();
    }));

    // The focus starts on "¡JUGAR!": Tab to the player's list, four down from
    // "México" to "Japón"; Tab to the opponent's list, four down from "Estados
    // Unidos" to "Alemania"; Tab back round to "¡JUGAR!" and press it.
    m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                    QStringLiteral("Down"), QStringLiteral("Tab"), QStringLiteral("Down"), QStringLiteral("Down"),
                    QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Tab"), QStringLiteral("space")});
    QVERIFY2(m_desktop.waitUntilGone(*country), "the country window stayed after \"¡JUGAR!\"");
}

void EndToEnd::boardsStandSideBySide()
{
    QVERIFY2(m_desktop.waitFor(OwnTitle) && m_desktop.waitFor(EnemyTitle), "the boards did not appear");
    CHECK(expectBoard(OwnTitle, &m_own));
    CHECK(expectBoard(EnemyTitle, &m_enemy));
    CHECK(expectBoardsPlaced());
    QCOMPARE(m_desktop.windows().size(), 2);
    QVERIFY2(m_desktop.waitUntilActive(m_own.window()), "the own board is not the active window");
    // Its legacy name reads as its title, whatever the locale (one run is under LC_ALL=C).
    QCOMPARE(m_desktop.legacyName(m_own.window()), OwnTitle);
    QCOMPARE(m_desktop.legacyName(m_enemy.window()), EnemyTitle);

    CHECK(expectHeader(m_own, QStringLiteral("own board"), OwnCaption, Japon));
    // Disabled until play, the enemy board looks as it does in play, its flag in colour.
    CHECK(expectHeader(m_enemy, QStringLiteral("enemy board"), EnemyCaption, Alemania));
    CHECK(expectAllSea(m_enemy, QStringLiteral("enemy board")));
    CHECK(expectBlackLattice(m_enemy, QStringLiteral("enemy board")));
    CHECK(expectButtonEnabled(m_own, false));
    const QImage shot = m_desktop.screenshot();
    for (const BoardOnScreen *board : {&m_own, &m_enemy})
        CHECK(expectLight(shot, QPoint(board->menuBar().right() - 10 * scale(), board->menuBar().center().y()),
                          QStringLiteral("a board's menu bar")));
    m_disabledEnemy = shot.copy(m_enemy.ownArea());
    CHECK(expectNoReaction(m_enemy));
}

void EndToEnd::instructionsGiveWayToTheGrid()
{
    // The white panel covers the grid until "CONTINUAR" (row A lies beside
    // its centred heading, where it is plain white).
    CHECK(expectLooks(m_own, QStringLiteral("own board under the instructions"),
                      {{{0, 1}, Look::Miss}, {{0, 10}, Look::Miss}}));
    CHECK(settledLook([&](const QImage &shot) {
        const int dark = darkPixels(shot, m_own.continueButton().adjusted(3, 3, -3, -3));
        return dark > 20 ? QString() : QStringLiteral("\"CONTINUAR\" shows %1 black pixels, expected black text").arg(dark);
    }));
    // A double click: the first click hides the panel, the second, landing
    // on the grid just uncovered, draws nothing.
    m_desktop.doubleClick(m_own.continueButton().center());
    CHECK(expectAllSea(m_own, QStringLiteral("own board after a double click on CONTINUAR")));
    CHECK(expectBlackLattice(m_own, QStringLiteral("own board")));
}

void EndToEnd::fleetOfSeventeenShipCells()
{
    for (int i = 0; i < Fleet.size(); ++i) {
        if (i == Fleet.size() - 1)
            CHECK(expectButtonEnabled(m_own, false)); // 16 ship cells
        m_desktop.click(m_own.cellCentre(Fleet[i].first, Fleet[i].second));
        m_ownMarks[Fleet[i]] = Look::Ship;
        CHECK(expectLooks(m_own, QStringLiteral("own board"), {{Fleet[i], Look::Ship}}));
    }
    CHECK(expectButtonEnabled(m_own, true));
    CHECK(expectLooks(m_own, QStringLiteral("own board's fleet"), m_ownMarks));
}

void EndToEnd::wrongFleetIsQuestionedFirst()
{
    // Still 17 cells, but the Acorazado bent at its end (C3-C6 and D6) and the
    // Destructor cut to J8: "JUGAR" asks first, and Return answers the
    // default, No, which leaves the fleet to be mended.
    const Cell bend{3, 6}, cut{9, 9};
    m_desktop.click(m_own.cellCentre(bend.first, bend.second)); // the pointer still rests on J9
    m_desktop.click(m_own.cellCentre(cut.first, cut.second));
    CHECK(expectLooks(m_own, QStringLiteral("own board's wrong fleet"), {{bend, Look::Ship}, {cut, Look::Sea}}));
    CHECK(expectButtonEnabled(m_own, true));
    m_desktop.click(m_own.gameButton().center());
    const auto question = m_desktop.waitFor(MessageTitle, 5000);
    QVERIFY2(question, "no message box \"Ondamar\" after \"JUGAR\" with a wrong fleet");
    QVERIFY2(m_desktop.waitUntilActive(*question), "the question about the fleet does not have the focus");
    const QRect box = m_desktop.clientRect(*question);
    QImage boxShot;
    CHECK(settledLook([&](const QImage &shot) {
        boxShot = shot;
        return expectLight(shot, box.topLeft() + QPoint(3, 3), QStringLiteral("the message box"));
    }));
    // Its buttons carry no icons: nothing greenish or reddish in the box (its icon is blue).
    int blobs = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const int r = qRed(boxShot.pixel(x, y)), g = qGreen(boxShot.pixel(x, y)), b = qBlue(boxShot.pixel(x, y));
            blobs += g - qMax(r, b) > 15 || r - qMax(g, b) > 25;
        }
    }
    QVERIFY2(blobs == 0, qPrintable(QStringLiteral("%1 green or red pixels in the message box: icons on its buttons").arg(blobs)));
    m_desktop.keys({QStringLiteral("Return")});
    QVERIFY2(m_desktop.waitUntilGone(*question), "the question about the fleet did not close on Return");
    CHECK(expectButtonEnabled(m_own, true)); // still placing
    CHECK(expectNoReaction(m_enemy));

    m_desktop.click(m_own.cellCentre(bend.first, bend.second));
    m_desktop.click(m_own.cellCentre(cut.first, cut.second));
    CHECK(expectLooks(m_own, QStringLiteral("own board's mended fleet"), m_ownMarks));
}

void EndToEnd::jugarStartsPlay()
{
    m_desktop.click(m_own.gameButton().center());
    CHECK(expectButtonEnabled(m_own, false));
    QVERIFY2(m_desktop.waitUntilActive(m_own.window()), "the own board is not the active window after \"JUGAR\"");
    // Enabled, the enemy board shows its flag in colour.
    CHECK(expectHeader(m_enemy, QStringLiteral("enemy board"), EnemyCaption, Alemania));
    // And nothing else changed: it looked, disabled, as it does in play.
    int differing = 0;
    QRect changed;
    Desktop::waitUntil(
        [&] {
            const QImage now = m_desktop.screenshot().copy(m_enemy.ownArea());
            differing = 0;
            changed = QRect();
            for (int y = 0; y < now.height(); ++y)
                for (int x = 0; x < now.width(); ++x)
                    if (now.pixel(x, y) != m_disabledEnemy.pixel(x, y)) {
                        ++differing;
                        changed |= QRect(x, y, 1, 1);
                    }
            return differing == 0;
        },
        LookTimeoutMs);
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("the enemy board in play differs from the disabled one in %1 pixels, within %2")
                                            .arg(differing).arg(where(changed))));
}

void EndToEnd::ownBoardMarksShots()
{
    const auto mark = [&](const Cell &cell, Look expected) {
        m_desktop.click(m_own.cellCentre(cell.first, cell.second));
        m_ownMarks[cell] = expected;
        return expectLooks(m_own, QStringLiteral("own board"), {{cell, expected}});
    };
    CHECK(mark({1, 2}, Look::Miss)); // water: a miss
    CHECK(mark({0, 1}, Look::Hit));  // ship: a hit
    CHECK(mark({1, 2}, Look::Sea));  // and back
    CHECK(mark({0, 1}, Look::Ship));
    CHECK(mark({7, 5}, Look::Miss));
    CHECK(mark({9, 9}, Look::Hit));
    CHECK(expectButtonEnabled(m_own, true)); // a cell click enables "JUGAR" again
    CHECK(expectLooks(m_own, QStringLiteral("own board"), m_ownMarks));
}

void EndToEnd::enemyBoardMarksThroughEveryPopupChoice()
{
    // The mode starts as "Ataque Negativo"; a dismissal keeps the mode.
    CHECK(markEnemyCell({0, 1}, QStringLiteral("Escape"), Look::Miss));
    CHECK(markEnemyCell({1, 2}, QStringLiteral("Ataque Positivo"), Look::Hit));
    CHECK(markEnemyCell({2, 3}, QStringLiteral("Escape"), Look::Hit));
    CHECK(markEnemyCell({3, 4}, QStringLiteral("Cancelar"), Look::Sea));
    CHECK(markEnemyCell({0, 1}, QStringLiteral("Escape"), Look::Sea));
    CHECK(markEnemyCell({1, 2}, QStringLiteral("Ataque Negativo"), Look::Miss));
    CHECK(markEnemyCell({9, 10}, QStringLiteral("Escape"), Look::Miss));
    CHECK(markEnemyCell({8, 9}, QStringLiteral("Ataque Positivo"), Look::Hit));
    CHECK(expectLooks(m_enemy, QStringLiteral("enemy board"), m_enemyMarks));
    CHECK(expectLooks(m_own, QStringLiteral("own board"), m_ownMarks));
}

// A board brought to the front by a click on its title bar (the window
// manager's doing) has the keyboard on its grid: an arrow key shows the
// cursor's frame at once (white, black, white just inside the cell), and
// nothing of it shows once the mouse is in use again (a click on its header).
void EndToEnd::aBoardBroughtToTheFrontTakesTheArrowKeys()
{
    CHECK(activateByTitleBar(m_own.window()));
    CHECK(activateByTitleBar(m_enemy.window()));
    m_desktop.keys({QStringLiteral("ctrl+Home"), QStringLiteral("Down")}); // to A1, then B1
    const QRect b1 = m_enemy.cell(1, 1);
    const auto frameShows = [&] {
        const QImage shot = m_desktop.screenshot();
        const QPoint black(b1.left() + 5 * scale(), b1.center().y()), white(b1.left() + 4 * scale(), b1.center().y());
        return sameColour(shot.pixel(black), Qt::black, 8) && sameColour(shot.pixel(white), Qt::white, 8);
    };
    QVERIFY2(Desktop::waitUntil(frameShows, LookTimeoutMs),
             "after a click on its title bar, the enemy board's arrow keys show no cursor on its grid");
    m_desktop.click(m_enemy.caption().center()); // the mouse in use again, on no cell
    QVERIFY2(Desktop::waitUntil([&] { return !frameShows(); }, LookTimeoutMs), "the cursor's frame stays with the mouse in use");
}

void EndToEnd::trackerOpensFromBothBoards()
{
    XWindow tracker = 0;
    CHECK(openTracker(m_own, &tracker));
    const QRect area = m_desktop.clientRect(tracker);

    // A new game cleared every flag: ten unticked boxes, alike within each
    // fleet, and light inside on either fleet's panel. (Before its first
    // paint the window is its background colour alone: alike, not light.)
    QImage shot;
    QString problem;
    QVERIFY2(Desktop::waitUntil(
                 [&] {
                     shot = m_desktop.screenshot();
                     for (int n = 2; n <= 10; ++n) {
                         if (n != 6 && trackerBox(shot, area, n) != trackerBox(shot, area, n <= 5 ? 1 : 6)) {
                             problem = QStringLiteral("the unticked boxes differ");
                             return false;
                         }
                     }
                     for (int n : {1, 6}) {
                         problem = expectLight(shot, trackerBoxRect(n).translated(area.topLeft()).center(),
                                               QStringLiteral("unticked check box %1").arg(n));
                         if (!problem.isEmpty())
                             return false;
                     }
                     return true;
                 },
                 LookTimeoutMs),
             qPrintable(problem));
    m_untickedBoxes.clear();
    for (int n = 1; n <= 10; ++n)
        m_untickedBoxes << trackerBox(shot, area, n);

    // Tick the own Portaaviones and the opponent's Acorazado.
    for (int n : {1, 7}) {
        m_desktop.click(trackerBoxRect(n).translated(area.topLeft()).center());
        QVERIFY2(Desktop::waitUntil([&] { return trackerBox(m_desktop.screenshot(), area, n) != m_untickedBoxes[n - 1]; },
                                    LookTimeoutMs),
                 qPrintable(QStringLiteral("check box %1 did not tick").arg(n)));
    }
    // The pointer leaves, so that no box shows the hover look.
    m_desktop.moveTo(QPoint(2, 2));
    shot = m_desktop.screenshot();
    const QImage ticked1 = trackerBox(shot, area, 1), ticked7 = trackerBox(shot, area, 7);

    // Closed, it keeps the ticks; the enemy board's "Flota" shows them again.
    QVERIFY(m_desktop.waitUntilActive(tracker));
    CHECK(closeWithAltF4(tracker, false, nullptr));
    QVERIFY2(m_desktop.waitUntilGone(tracker), "the tracker did not close");
    CHECK(openTracker(m_enemy, &tracker));
    QVERIFY2(Desktop::waitUntil(
                 [&] {
                     const QImage again = m_desktop.screenshot();
                     for (int n = 1; n <= 10; ++n) {
                         const QImage &wanted = n == 1 ? ticked1 : n == 7 ? ticked7 : m_untickedBoxes[n - 1];
                         if (trackerBox(again, area, n) != wanted)
                             return false;
                     }
                     return true;
                 },
                 LookTimeoutMs),
             "the reopened tracker does not show the ticks of boxes 1 and 7 alone");

    // Both menus show the one tracker.
    CHECK(openTracker(m_own, &tracker));
    int trackers = 0;
    for (XWindow window : m_desktop.windows())
        trackers += m_desktop.title(window) == TrackerTitle;
    QCOMPARE(trackers, 1);

    QVERIFY(m_desktop.waitUntilActive(tracker));
    CHECK(closeWithAltF4(tracker, false, nullptr));
    QVERIFY2(m_desktop.waitUntilGone(tracker), "the tracker did not close");
}

void EndToEnd::enemyBoardRefusesToClose()
{
    CHECK(activateByTitleBar(m_enemy.window()));
    XWindow message = 0;
    CHECK(closeWithAltF4(m_enemy.window(), true, &message));
    m_desktop.keys({QStringLiteral("Return")});
    QVERIFY2(m_desktop.waitUntilGone(message), "the warning did not close on Return");
    QVERIFY2(!Desktop::waitUntil([&] { return !m_desktop.windows().contains(m_enemy.window()); }, QuietMs),
             "the enemy board closed");
    const QRect before = m_enemy.clientArea();
    CHECK(expectBoard(EnemyTitle, &m_enemy));
    QCOMPARE(m_enemy.clientArea(), before);
    CHECK(expectLooks(m_enemy, QStringLiteral("enemy board after its close warning"), m_enemyMarks));
    CHECK(expectLooks(m_own, QStringLiteral("own board"), m_ownMarks));
}

void EndToEnd::volverAJugarStartsAFreshGame()
{
    const XWindow oldOwn = m_own.window(), oldEnemy = m_enemy.window();
    m_desktop.click(m_enemy.gameButton().center());
    std::optional<XWindow> country = m_desktop.waitFor(CountryTitle, 5000);
    QVERIFY2(country, "\"VOLVER A JUGAR\" did not show the country window");
    CHECK(expectCentred(*country, CountrySize, QStringLiteral("country window")));
    QVERIFY2(m_desktop.waitUntilActive(*country), "the country window does not have the focus");

    // Minimised, "VOLVER A JUGAR" brings it back; so does "Flota" the tracker.
    m_desktop.minimise(*country);
    QVERIFY2(Desktop::waitUntil([&] { return m_desktop.isMinimised(*country); }, 5000), "the country window did not minimise");
    CHECK(activateByTitleBar(m_enemy.window()));
    m_desktop.click(m_enemy.gameButton().center());
    QVERIFY2(Desktop::waitUntil([&] { return !m_desktop.isMinimised(*country); }, 5000),
             "\"VOLVER A JUGAR\" left the country window minimised");
    QVERIFY2(m_desktop.waitUntilActive(*country), "the restored country window does not have the focus");
    XWindow tracker = 0, about = 0;
    CHECK(activateByTitleBar(m_enemy.window()));
    CHECK(openTracker(m_enemy, &tracker));
    m_desktop.minimise(tracker);
    QVERIFY2(Desktop::waitUntil([&] { return m_desktop.isMinimised(tracker); }, 5000), "the tracker did not minimise");
    CHECK(activateByTitleBar(m_enemy.window()));
    m_desktop.click(m_enemy.firstMenuEntry()); // "Flota"
    QVERIFY2(Desktop::waitUntil([&] { return !m_desktop.isMinimised(tracker); }, 5000),
             "\"Flota\" left the tracker minimised");
    QVERIFY2(m_desktop.waitUntilActive(tracker), "the restored tracker does not have the focus");

    // The About box blocks only the own board: "¡JUGAR!" in the country
    // window starts a new game while it is open.
    CHECK(openAboutBox(&about));
    m_desktop.activateFromTaskBar(*country); // the tracker may cover its title bar
    QVERIFY2(m_desktop.waitUntilActive(*country), "the country window does not come to the front");
    // The lists start again at "México" and "Estados Unidos"; "¡JUGAR!" has
    // the focus. The game has marks: asked first, a reflexive Return keeps it.
    m_desktop.keys({QStringLiteral("Return")});
    std::optional<XWindow> question = m_desktop.waitFor(MessageTitle, 5000);
    QVERIFY2(question, "\"¡JUGAR!\" over a game with marks did not ask first");
    QVERIFY2(m_desktop.waitUntilActive(*question), "the new game's question does not have the focus");
    m_desktop.keys({QStringLiteral("Return")});
    QVERIFY2(m_desktop.waitUntilGone(*question), "Return did not answer the new game's question");
    QVERIFY2(m_desktop.waitUntilGone(*country), "the country window stayed after the game was kept");
    QVERIFY2(m_desktop.windows().contains(oldOwn) && m_desktop.windows().contains(oldEnemy),
             "the boards went although the game was kept");
    // Again, and "Sí" this time.
    CHECK(activateByTitleBar(m_enemy.window()));
    m_desktop.click(m_enemy.gameButton().center());
    country = m_desktop.waitFor(CountryTitle, 5000);
    QVERIFY2(country, "\"VOLVER A JUGAR\" did not show the country window again");
    QVERIFY2(m_desktop.waitUntilActive(*country), "the country window does not have the focus again");
    m_desktop.keys({QStringLiteral("Return")});
    question = m_desktop.waitFor(MessageTitle, 5000);
    QVERIFY2(question && m_desktop.waitUntilActive(*question), "the new game's question did not come again");
    m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("space")}); // from "No" to "Sí"
    QVERIFY2(m_desktop.waitUntilGone(*country), "the country window stayed after \"Sí\"");
    QVERIFY2(m_program.state() == QProcess::Running, "the program ended under the About box");
    // Its board stays, and the box with it, over the new game.
    QVERIFY2(m_desktop.waitUntilActive(about), "the About box does not have the keyboard over the new game");
    m_desktop.keys({QStringLiteral("Escape")});
    QVERIFY2(m_desktop.waitUntilGone(about), "Escape did not close the About box");

    // A new game on the same boards, where they stand, every cell sea again.
    CHECK(expectNewGameInPlace(oldOwn, oldEnemy));
    CHECK(expectBoardsPlaced());
    QVERIFY2(m_desktop.waitUntilActive(m_own.window()),
             qPrintable(QStringLiteral("the own board is not the active window but \"%1\"")
                            .arg(m_desktop.title(m_desktop.activeWindow()))));
    // The open tracker stays over the fresh enemy board, and shows the cleared flags.
    CHECK(expectAbove(tracker, m_enemy.window()));
    CHECK(expectUnticked(tracker, QStringLiteral("the open tracker kept the last game's ticks")));
    CHECK(activateByTitleBar(tracker));
    CHECK(closeWithAltF4(tracker, false, nullptr));
    QVERIFY2(m_desktop.waitUntilGone(tracker), "the tracker did not close");
    CHECK(expectHeader(m_own, QStringLiteral("own board"), OwnCaption, Mexico));
    CHECK(expectHeader(m_enemy, QStringLiteral("enemy board"), EnemyCaption, {}));
    CHECK(expectAllSea(m_enemy, QStringLiteral("fresh enemy board")));
    CHECK(expectButtonEnabled(m_own, false));

    // Disabled again: no pop-up, and no close warning either. It takes no
    // focus, so only its title bar's close button can ask it to close.
    CHECK(expectNoReaction(m_enemy));
    CHECK(closeByTitleBar(m_enemy.window()));
    QTest::qWait(QuietMs);
    QVERIFY2(!m_desktop.find(MessageTitle), "the disabled enemy board warned about its close");
    QVERIFY(m_desktop.windows().contains(m_enemy.window()));

    m_desktop.click(m_own.continueButton().center());
    CHECK(expectAllSea(m_own, QStringLiteral("fresh own board")));
    m_ownMarks.clear();
    m_enemyMarks.clear();

    // The new game cleared the sunk flags.
    CHECK(openTracker(m_own, &tracker));
    CHECK(expectUnticked(tracker, QStringLiteral("the tracker of the new game shows ticks")));
    QVERIFY(m_desktop.waitUntilActive(tracker));
    CHECK(closeWithAltF4(tracker, false, nullptr));
    QVERIFY2(m_desktop.waitUntilGone(tracker), "the tracker did not close");
}

void EndToEnd::ownBoardCloseAsksFirst()
{
    CHECK(activateByTitleBar(m_own.window()));
    XWindow question = 0;
    CHECK(closeWithAltF4(m_own.window(), true, &question));
    m_desktop.keys({QStringLiteral("Escape")}); // No
    QVERIFY2(m_desktop.waitUntilGone(question), "the question did not close on Escape");
    QVERIFY2(!Desktop::waitUntil([&] { return m_program.state() == QProcess::NotRunning; }, QuietMs),
             "the program ended although the answer was No");
    const QList<XWindow> windows = m_desktop.windows();
    QVERIFY(windows.contains(m_own.window()));
    QVERIFY(windows.contains(m_enemy.window()));

}

QString EndToEnd::playFleet()
{
    for (const Cell &cell : Fleet)
        m_desktop.click(m_own.cellCentre(cell.first, cell.second));
    if (QString problem = expectButtonEnabled(m_own, true); !problem.isEmpty())
        return problem;
    m_desktop.click(m_own.gameButton().center());
    if (QString problem = expectButtonEnabled(m_own, false); !problem.isEmpty())
        return problem;
    if (!m_desktop.waitUntilActive(m_own.window()))
        return QStringLiteral("the own board is not the active window after \"JUGAR\" but \"%1\"")
            .arg(m_desktop.title(m_desktop.activeWindow()));
    m_ownMarks.clear();
    for (const Cell &cell : Fleet)
        m_ownMarks[cell] = Look::Ship;
    return {};
}

void EndToEnd::playsAgain()
{
    CHECK(playFleet());
}

// ---- input that acts once, where it was aimed ---------------------------------------------------

QString EndToEnd::expectNoMinimise(XWindow box, const QString &name) const
{
    const QStringList actions = m_desktop.allowedActions(box);
    if (actions.isEmpty())
        return QStringLiteral("%1: the window manager names no allowed actions").arg(name);
    if (!actions.contains(QStringLiteral("_NET_WM_ACTION_MINIMIZE")))
        return {};
    // openbox offers minimise on every window with a title bar, whatever the
    // window asks for: there a minimised box comes straight back.
    if (e2eWindowManager() != XSession::WindowManager::Openbox)
        return QStringLiteral("%1 can be minimised (%2)").arg(name, actions.join(u' '));
    // Back where it was, too: openbox animates a restore by moving the frame
    // from the task bar, and a click meant for the box before it has arrived
    // lands on the desktop.
    const QRect place = m_desktop.clientRect(box);
    m_desktop.minimise(box);
    if (!Desktop::waitUntil(
            [&] {
                return !m_desktop.isMinimised(box) && m_desktop.activeWindow() == box && m_desktop.clientRect(box) == place;
            },
            LookTimeoutMs))
        return QStringLiteral("%1 stays minimised").arg(name);
    return {};
}

// Exactly these windows of the program, and no other, for a while.
QString EndToEnd::expectWindows(const QList<XWindow> &wanted, const QString &after) const
{
    QList<XWindow> sortedWanted = wanted;
    std::sort(sortedWanted.begin(), sortedWanted.end());
    QList<XWindow> seen;
    const bool changed = Desktop::waitUntil(
        [&] {
            seen = m_desktop.windows();
            std::sort(seen.begin(), seen.end());
            return seen != sortedWanted;
        },
        QuietMs * 2);
    if (!changed)
        return {};
    QStringList titles;
    for (XWindow window : seen)
        titles << QStringLiteral("\"%1\"").arg(m_desktop.title(window));
    return QStringLiteral("after %1 the program shows %2").arg(after, titles.join(QStringLiteral(", ")));
}

// The close button at the right end of the title bar, under openbox and xfwm4 alike.
QString EndToEnd::closeByTitleBar(XWindow window) const
{
    const QRect client = m_desktop.clientRect(window);
    const QMargins frame = m_desktop.frameExtents(window);
    if (frame.top() <= 0)
        return QStringLiteral("window %1 has no title bar").arg(m_desktop.title(window));
    m_desktop.clickOnFrame(QPoint(client.right() + frame.right() - frame.top() / 2, client.top() - frame.top() / 2));
    return {};
}

// Space held down on a button, long enough for the X server to repeat it:
// the button is pressed once, and nothing that the keyboard reaches next.
// The cases follow one another through the game.
void EndToEnd::heldSpacePressesOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("holdMs");
    QTest::newRow("Aceptar") << QStringLiteral("Aceptar") << 1500;
    QTest::newRow("VOLVER A JUGAR") << QStringLiteral("VOLVER A JUGAR") << 2000;
    QTest::newRow("¡JUGAR!") << QStringLiteral("¡JUGAR!") << 1500;
    QTest::newRow("CONTINUAR") << QStringLiteral("CONTINUAR") << 1000;
}

void EndToEnd::heldSpacePressesOnce()
{
    QFETCH(QString, button);
    QFETCH(int, holdMs);
    const XWindow own = m_own.window(), enemy = m_enemy.window();
    const QString held = QStringLiteral("Space held on \"%1\"").arg(button);

    if (button == u"Aceptar") {
        // In play: the enemy board's warning; behind it "VOLVER A JUGAR" has the focus.
        QTest::qWait(QuietMs); // as a player's next click would come after "JUGAR"
        CHECK(activateByTitleBar(enemy));
        XWindow warning = 0;
        CHECK(closeWithAltF4(enemy, true, &warning));
        m_desktop.holdKey(QStringLiteral("space"), holdMs);
        QVERIFY2(m_desktop.waitUntilGone(warning), "the warning did not close on Space");
        CHECK(expectWindows({own, enemy}, held));
        CHECK(expectLooks(m_enemy, QStringLiteral("enemy board"), m_enemyMarks));
    } else if (button == u"VOLVER A JUGAR") {
        m_desktop.moveTo(QPoint(2, 2)); // the pointer rests where the last case left it
        CHECK(activateByTitleBar(enemy));
        m_desktop.keys({QStringLiteral("Tab")}); // from the grid, where the board puts the keyboard
        m_desktop.holdKey(QStringLiteral("space"), holdMs);
        const auto country = m_desktop.waitFor(CountryTitle, 5000);
        QVERIFY2(country, "\"VOLVER A JUGAR\" did not show the country window");
        // Its "¡JUGAR!" was not pressed: the same boards stay, the country
        // window open over them.
        CHECK(expectWindows({own, enemy, *country}, held));
    } else if (button == u"¡JUGAR!") {
        const auto country = m_desktop.find(CountryTitle);
        QVERIFY(country);
        QVERIFY2(m_desktop.waitUntilActive(*country), "the country window does not have the focus");
        m_desktop.holdKey(QStringLiteral("space"), holdMs);
        // The game has marks: the question comes, and the held key answers nothing.
        const auto question = m_desktop.waitFor(MessageTitle, 5000);
        QVERIFY2(question, "\"¡JUGAR!\" over a game with marks did not ask first");
        CHECK(expectWindows({own, enemy, *country, *question}, held));
        QVERIFY2(m_desktop.waitUntilActive(*question), "the new game's question does not have the focus");
        m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("space")}); // "Sí"
        QVERIFY2(m_desktop.waitUntilGone(*country), "the country window stayed after \"Sí\"");
        CHECK(expectNewGameInPlace(own, enemy));
        m_ownMarks.clear();
        m_enemyMarks.clear();
        QVERIFY2(m_desktop.waitUntilActive(m_own.window()), "the fresh own board is not the active window");
        // "CONTINUAR" was not pressed: the panel still covers the grid.
        CHECK(expectWindows({m_own.window(), m_enemy.window()}, held));
        CHECK(expectLooks(m_own, QStringLiteral("own board under the instructions"),
                          {{{0, 1}, Look::Miss}, {{0, 10}, Look::Miss}}));
    } else {
        QVERIFY2(m_desktop.waitUntilActive(own), "the own board is not the active window");
        m_desktop.holdKey(QStringLiteral("space"), holdMs);
        // The panel goes; the grid it hands the keyboard to draws nothing.
        QTest::qWait(QuietMs);
        CHECK(expectAllSea(m_own, QStringLiteral("own board after ") + held));
        CHECK(expectButtonEnabled(m_own, false));
    }
}

// Alt takes the keyboard to the menu bar, and the arrows show where it is.
void EndToEnd::menuWalkShowsTheEntry()
{
    CHECK(activateByTitleBar(m_own.window()));
    const QRect bar = m_own.menuBar();
    const QImage before = m_desktop.screenshot().copy(bar);
    m_desktop.keys({QStringLiteral("alt"), QStringLiteral("Right")}); // "Ayuda"
    // The highlight: a good share of the bar in the selection's colour.
    const QColor highlight = QColor(0x30, 0x8c, 0xc6);
    int changed = 0;
    const bool shown = Desktop::waitUntil(
        [&] {
            const QImage now = m_desktop.screenshot().copy(bar);
            changed = 0;
            for (int y = 0; y < now.height(); ++y) {
                for (int x = 0; x < now.width(); ++x)
                    changed += now.pixel(x, y) != before.pixel(x, y) && sameColour(now.pixel(x, y), highlight, 60);
            }
            return changed > bar.height() * 8;
        },
        LookTimeoutMs);
    m_desktop.keys({QStringLiteral("Escape"), QStringLiteral("Escape")});
    QVERIFY2(shown, qPrintable(QStringLiteral("the menu bar walked with Alt shows no highlighted entry (%1 pixels)")
                                   .arg(changed)));
    QVERIFY2(!m_desktop.waitFor(AboutTitle, QuietMs), "Escape opened the About box");
}

// F1 opens the help page; what the browser says is not the program's to say.
void EndToEnd::helpLeavesTheProgramsOutputAlone()
{
    const QString opened = m_browserDir.filePath(QStringLiteral("opened"));
    QVERIFY2(m_desktop.waitUntilActive(m_own.window()), "the own board is not the active window");
    m_desktop.keys({QStringLiteral("F1")});
    QByteArray address;
    const bool asked = Desktop::waitUntil(
        [&] {
            QFile file(opened);
            return file.open(QIODevice::ReadOnly) && (address = file.readAll()).endsWith('\n');
        },
        5000);
    QVERIFY2(asked, "F1 did not open the help page");
    QVERIFY2(address.contains("ondamar-help.html"), qPrintable(QStringLiteral("F1 opened %1").arg(QString::fromUtf8(address))));
    // The stderr check at the end finds any line of the browser's.
}

// A second start brings the game to the front as it stands: the tracker
// over the enemy board, the own board active, every time.
void EndToEnd::secondStartKeepsTheOrder()
{
    CHECK(playFleet());
    XWindow tracker = 0;
    CHECK(openTracker(m_own, &tracker));
    for (int start = 1; start <= 3; ++start) {
        // The player was last on the enemy board, raised over the tracker.
        m_desktop.moveTo(QPoint(2, 2)); // the pointer rests where the last round left it
        CHECK(activateByTitleBar(m_enemy.window()));
        CHECK(expectAbove(m_enemy.window(), tracker));
        QProcess second;
        second.setProgram(m_programPath);
        second.setProcessEnvironment(m_program.processEnvironment());
        second.start();
        QVERIFY2(second.waitForFinished(10000), "the second start did not end");
        QCOMPARE(second.exitCode(), 0);
        CHECK(expectAbove(tracker, m_enemy.window()));
        QVERIFY2(m_desktop.waitUntilActive(m_own.window()),
                 qPrintable(QStringLiteral("after a second start \"%1\" is active, not the own board")
                                .arg(m_desktop.title(m_desktop.activeWindow()))));
    }
    QTest::qWait(QuietMs); // as a player's next click would come
    CHECK(activateByTitleBar(tracker));
    CHECK(closeWithAltF4(tracker, false, nullptr));
    QVERIFY2(m_desktop.waitUntilGone(tracker), "the tracker did not close");
}

// The About box blocks the own board and keeps the keyboard: a click on the
// board brings the box back to the front, and Escape closes it; so too after
// the close question, asked meanwhile, is answered No. No box can be minimised.
void EndToEnd::aboutBoxKeepsTheKeyboard()
{
    XWindow about = 0;
    CHECK(openAboutBox(&about));
    CHECK(expectNoMinimise(about, QStringLiteral("the About box")));
    m_desktop.click(m_own.cellCentre(4, 4));
    QVERIFY2(m_desktop.waitUntilActive(about),
             qPrintable(QStringLiteral("a click on the blocked own board made \"%1\" active, not the About box")
                            .arg(m_desktop.title(m_desktop.activeWindow()))));
    CHECK(expectAbove(about, m_own.window()));
    m_desktop.keys({QStringLiteral("Escape")});
    QVERIFY2(m_desktop.waitUntilGone(about), "Escape did not close the About box after a click on its board");

    CHECK(openAboutBox(&about));
    CHECK(activateByTitleBar(m_enemy.window()));
    m_desktop.keys({QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Return")}); // "Salir"
    const auto question = m_desktop.waitFor(MessageTitle, 5000);
    QVERIFY2(question, "\"Salir\" did not ask the close question");
    QVERIFY2(m_desktop.waitUntilActive(*question), "the close question does not have the focus");
    CHECK(expectNoMinimise(*question, QStringLiteral("the close question")));
    m_desktop.keys({QStringLiteral("Escape")}); // No
    QVERIFY2(m_desktop.waitUntilGone(*question), "the close question did not close on Escape");
    QTest::qWait(QuietMs);
    // Whichever window the window manager activates next, the keyboard does
    // not stay on the blocked board.
    QVERIFY2(Desktop::waitUntil([&] { return m_desktop.activeWindow() != m_own.window(); }, LookTimeoutMs),
             "the blocked own board keeps the keyboard after the close question");
    if (m_desktop.activeWindow() == about) {
        m_desktop.keys({QStringLiteral("Escape")});
        QVERIFY2(m_desktop.waitUntilGone(about), "Escape did not close the About box after the close question");
        return;
    }
    m_desktop.click(m_own.cellCentre(4, 4));
    QVERIFY2(m_desktop.waitUntilActive(about), "a click on the blocked own board did not bring the About box back");
    m_desktop.keys({QStringLiteral("Escape")});
    QVERIFY2(m_desktop.waitUntilGone(about), "Escape did not close the About box after the close question");
    CHECK(expectLooks(m_own, QStringLiteral("own board"), m_ownMarks));
    QVERIFY2(m_program.state() == QProcess::Running, "the program ended although the answer was No");
}

// With the About box open over the own board, "Salir" on the enemy board
// asks the close question; Yes ends the program cleanly, the box with it.
void EndToEnd::salirWithTheAboutBoxOpenEndsCleanly()
{
    XWindow about = 0;
    CHECK(openAboutBox(&about));
    CHECK(activateByTitleBar(m_enemy.window()));
    m_desktop.keys({QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Return")}); // "Salir"
    const auto question = m_desktop.waitFor(MessageTitle, 5000);
    QVERIFY2(question, "\"Salir\" did not ask the close question");
    QVERIFY2(m_desktop.waitUntilActive(*question), "the close question does not have the focus");
    m_desktop.keys({QStringLiteral("Return")}); // Yes, the default
    QVERIFY2(m_program.waitForFinished(10000), "the program did not end after Yes");
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
}

void EndToEnd::cleanupTestCase()
{
    const QString output = stderrOfEndedProgram(m_program);
    QVERIFY2(output.isEmpty(), qPrintable(QStringLiteral("the program wrote to stderr:\n") + output));
}

int main(int argc, char *argv[])
{
    XSession session(e2eScreenSize(), e2eWindowManager());
    return runEndToEnd<EndToEnd>(argc, argv, session, "end-to-end", "an X server");
}

#include "test_endtoend.moc"
