// SPDX-License-Identifier: GPL-3.0-or-later
// The real ondamar on a desk of two monitors, under Xorg with openbox: a
// 1368 × 768 monitor at 100 % on the left, and beside it a taller 1920 × 1080
// primary monitor at 200 % on the right, so that a dead zone lies below the
// left one. The game opens on the primary monitor, the boards stand side by
// side there, and a window dragged to the other monitor takes that monitor's
// scale: its size, and everything in it.
//
// Usage: test_twomonitors PROGRAM [Qt Test options]
#include "ui/boardlayout.h"
#include "boardonscreen.h"
#include "desktop.h"
#include "gameonscreen.h"
#include "e2erun.h"
#include "xsession.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

using namespace GameOnScreen;

namespace {

const QRect LeftMonitor(0, 0, 1368, 768);
const QRect RightMonitor(1368, 0, 1920, 1080);
// The scale Qt gives each monitor in the program.
constexpr int LeftScale = 1;
constexpr int RightScale = 2;

constexpr int SettleMs = 5000;

} // namespace

class TwoMonitors : public QObject
{
    Q_OBJECT
public:
    explicit TwoMonitors(QString program) : m_programPath(std::move(program)) {}

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void countryWindowOpensOnThePrimaryMonitor();
    void boardsStandSideBySideOnTheCountryWindowsMonitor();
    void movedWindowTakesTheMonitorsScale_data();
    void movedWindowTakesTheMonitorsScale();
    void newGameFollowsTheCountryWindowToItsMonitor();
    void closeQuestionEndsTheProgramCleanly();

    void cleanupTestCase();

private:
    QRect frameOf(XWindow window) const;
    QString expectBoardsSideBySide(const QRect &monitor, int scale) const;
    QString boardsSideBySideProblem(XWindow own, XWindow enemy, const QRect &monitor, int scale) const;
    QString expectBoardDrawn(XWindow window, int scale) const;
    QString expectTrackerDrawn(XWindow window, int scale) const;

    QString m_programPath;
    QProcess m_program;
    Desktop m_desktop;
    XWindow m_tracker = 0;
    // The own board's size in Qt's pixels, menu bar included.
    QSize m_ownSize;
    bool m_broken = false;
};

void TwoMonitors::initTestCase()
{
    QCOMPARE(QGuiApplication::screens().size(), 2);
    m_program.setProgram(m_programPath);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_SCREEN_SCALE_FACTORS"),
                       QStringLiteral("%1=%2;%3=%4")
                           .arg(XSession::outputName(0)).arg(RightScale)
                           .arg(XSession::outputName(1)).arg(LeftScale));
    const QString problem = startProgram(m_program, environment, m_desktop);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void TwoMonitors::init()
{
    if (m_broken)
        QSKIP("an earlier step failed, so the game cannot go on");
}

void TwoMonitors::cleanup()
{
    if (!QTest::currentTestFailed())
        return;
    m_broken = true;
    saveFailureScreen(m_desktop, QStringLiteral("twomonitors"), &m_program);
}

QRect TwoMonitors::frameOf(XWindow window) const
{
    return m_desktop.clientRect(window).marginsAdded(m_desktop.frameExtents(window));
}

// The board from its caption at the top to its grid's last corner, drawn
// at the scale of its monitor: the black lines round the first and the
// last cell, and the caption's background beside its centred text.
QString TwoMonitors::expectBoardDrawn(XWindow window, int scale) const
{
    QString problem;
    Desktop::waitUntil(
        [&] {
            problem.clear();
            const BoardOnScreen board(window, m_desktop.clientRect(window), scale);
            const QImage shot = m_desktop.screenshot();
            const QRect text = board.caption().adjusted(4, 4, -4, -4);
            for (const QPoint at : {text.topLeft(), text.bottomRight()}) {
                if (!sameColour(shot.pixel(at), OwnCaption))
                    problem = QStringLiteral("caption background %1 at (%2,%3)")
                                  .arg(describe(shot.pixel(at))).arg(at.x()).arg(at.y());
            }
            for (const QRect &r : {board.cell(0, 1), board.cell(9, 10)}) {
                if (const QString outline = expectBlackOutline(shot, r); !outline.isEmpty())
                    problem = outline;
            }
            return problem.isEmpty();
        },
        SettleMs);
    return problem.isEmpty() ? problem : QStringLiteral("own board at scale %1: %2").arg(scale).arg(problem);
}

// The tracker's ten check boxes drawn at the scale of its monitor: each box
// white inside, and the boxes of a panel alike.
QString TwoMonitors::expectTrackerDrawn(XWindow window, int scale) const
{
    const auto boxRect = [&](int n) { return trackerBoxRect(n, scale).translated(m_desktop.clientRect(window).topLeft()); };
    QString problem;
    Desktop::waitUntil(
        [&] {
            problem.clear();
            const QImage shot = m_desktop.screenshot();
            for (int n = 1; n <= 10 && problem.isEmpty(); ++n) {
                const QPoint centre = boxRect(n).center();
                if (!sameColour(shot.pixel(centre), Qt::white))
                    problem = QStringLiteral("check box %1 shows %2 at its centre (%3,%4), expected white")
                                  .arg(n).arg(describe(shot.pixel(centre))).arg(centre.x()).arg(centre.y());
                else if (shot.copy(boxRect(n)) != shot.copy(boxRect(n <= 5 ? 1 : 6)))
                    problem = QStringLiteral("check box %1 differs from the first of its panel").arg(n);
            }
            return problem.isEmpty();
        },
        SettleMs);
    return problem.isEmpty() ? problem : QStringLiteral("tracker at scale %1: %2").arg(scale).arg(problem);
}

// ---- the steps ---------------------------------------------------------------------------------

void TwoMonitors::countryWindowOpensOnThePrimaryMonitor()
{
    const auto country = m_desktop.waitFor(CountryTitle, 15000);
    QVERIFY2(country, "the country window did not appear");
    const QRect client = m_desktop.clientRect(*country);
    const QSize size = scaled(CountrySize, RightScale);
    const QPoint centred = RightMonitor.center() - QPoint(size.width(), size.height()) / 2;
    QVERIFY2(client.size() == size && (client.topLeft() - centred).manhattanLength() <= 2,
             qPrintable(QStringLiteral("the country window is %1, expected %2 centred on the primary monitor (%3)")
                            .arg(where(client), sizeName(size), where(RightMonitor))));
    // "¡JUGAR!" in black, all of it drawn at the monitor's scale.
    const QRect playText = scaled(CountryPlayButton, RightScale).translated(client.topLeft()).adjusted(6, 6, -6, -6);
    int dark = 0;
    QVERIFY2(Desktop::waitUntil([&] { return (dark = darkPixels(m_desktop.screenshot(), playText)) > 20; }, SettleMs),
             qPrintable(QStringLiteral("\"¡JUGAR!\" shows %1 black pixels, expected black text").arg(dark)));

    QVERIFY2(m_desktop.waitUntilActive(*country), "the country window does not have the focus");
    m_desktop.keys({QStringLiteral("Return")});
    QVERIFY2(m_desktop.waitUntilGone(*country), "the country window stayed after \"¡JUGAR!\"");
}

// Both boards on the monitor, own first, tops level, at the monitor's scale.
QString TwoMonitors::expectBoardsSideBySide(const QRect &monitor, int scale) const
{
    const auto own = m_desktop.waitFor(OwnTitle), enemy = m_desktop.waitFor(EnemyTitle);
    if (!own || !enemy)
        return QStringLiteral("the boards did not appear");
    // The boards are placed once more when the window manager has framed them.
    QString problem;
    Desktop::waitUntil(
        [&] {
            problem = boardsSideBySideProblem(*own, *enemy, monitor, scale);
            return problem.isEmpty();
        },
        SettleMs);
    return problem;
}

QString TwoMonitors::boardsSideBySideProblem(XWindow own, XWindow enemy, const QRect &monitor, int scale) const
{
    const QRect ownFrame = frameOf(own), enemyFrame = frameOf(enemy);
    const QString boards = QStringLiteral("own board %1, enemy board %2").arg(where(ownFrame), where(enemyFrame));
    if (!monitor.contains(ownFrame) || !monitor.contains(enemyFrame))
        return QStringLiteral("the boards are not on the country window's monitor %1: %2").arg(where(monitor), boards);
    if (ownFrame.right() >= enemyFrame.left() || ownFrame.top() != enemyFrame.top())
        return QStringLiteral("the boards do not stand side by side, own first: ") + boards;
    const int width = Twips::size(BoardLayout::Client.width(), BoardLayout::Client.height()).width() * scale;
    for (XWindow board : {own, enemy}) {
        const QSize client = m_desktop.clientRect(board).size();
        if (client.width() != width || client.height() % scale != 0)
            return QStringLiteral("\"%1\" is %2, expected %3 px wide at scale %4")
                .arg(m_desktop.title(board), sizeName(client)).arg(width).arg(scale);
    }
    return {};
}

void TwoMonitors::boardsStandSideBySideOnTheCountryWindowsMonitor()
{
    CHECK(expectBoardsSideBySide(RightMonitor, RightScale));
    const auto own = m_desktop.find(OwnTitle);
    QVERIFY(own);
    m_ownSize = m_desktop.clientRect(*own).size() / RightScale;

    // The instructions give way to the grid, so that the whole board is drawn.
    const BoardOnScreen board(*own, m_desktop.clientRect(*own), RightScale);
    m_desktop.click(board.continueButton().center());
    CHECK(expectBoardDrawn(*own, RightScale));

    m_desktop.click(board.firstMenuEntry()); // "Flota"
    const auto tracker = m_desktop.waitFor(TrackerTitle, 5000);
    QVERIFY2(tracker, "\"Flota\" did not show \"BARCOS Y NAVES\"");
    m_tracker = *tracker;
    QVERIFY2(RightMonitor.contains(frameOf(m_tracker)),
             qPrintable(QStringLiteral("the tracker %1 is not on the boards' monitor").arg(where(frameOf(m_tracker)))));
}

// Dragged to the other monitor and back, a window keeps its size in Qt's
// pixels: its size on the screen follows the monitor's scale, and all of
// it is drawn.
void TwoMonitors::movedWindowTakesTheMonitorsScale_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("scale");
    const QPoint onLeft = LeftMonitor.topLeft() + QPoint(100, 50), onRight = RightMonitor.topLeft() + QPoint(100, 50);
    QTest::newRow("own board to 100 %") << OwnTitle << onLeft << LeftScale;
    QTest::newRow("own board back to 200 %") << OwnTitle << onRight << RightScale;
    QTest::newRow("tracker to 100 %") << TrackerTitle << onLeft << LeftScale;
    // Clear of the own board, which the tracker would lie under.
    QTest::newRow("tracker back to 200 %") << TrackerTitle << RightMonitor.topLeft() + QPoint(900, 600) << RightScale;
}

void TwoMonitors::movedWindowTakesTheMonitorsScale()
{
    QFETCH(QString, title);
    QFETCH(QPoint, to);
    QFETCH(int, scale);
    const bool isBoard = title == OwnTitle;
    const XWindow window = isBoard ? m_desktop.find(OwnTitle).value_or(0) : m_tracker;
    QVERIFY2(window, "the own board is gone");
    const QSize size = isBoard ? m_ownSize * scale : scaled(TrackerSize, scale);

    m_desktop.moveWindow(window, to);
    const QRect monitor = LeftMonitor.contains(to) ? LeftMonitor : RightMonitor;
    QRect client;
    const bool settled = Desktop::waitUntil(
        [&] {
            client = m_desktop.clientRect(window);
            return client.size() == size && monitor.contains(client);
        },
        SettleMs);
    QVERIFY2(settled, qPrintable(QStringLiteral("\"%1\" moved to %2 is %3, expected %4 at scale %5")
                                     .arg(title, where(monitor), where(client), sizeName(size)).arg(scale)));
    CHECK(isBoard ? expectBoardDrawn(window, scale) : expectTrackerDrawn(window, scale));
}

// Dragged to the other monitor, the country window takes the boards there
// with it for the next game.
void TwoMonitors::newGameFollowsTheCountryWindowToItsMonitor()
{
    const auto ownWindow = m_desktop.find(OwnTitle), enemyWindow = m_desktop.find(EnemyTitle);
    QVERIFY(ownWindow && enemyWindow);
    const BoardOnScreen own(*ownWindow, m_desktop.clientRect(*ownWindow), RightScale);
    const BoardOnScreen enemy(*enemyWindow, m_desktop.clientRect(*enemyWindow), RightScale);
    m_desktop.activate(m_tracker);
    m_desktop.keys({QStringLiteral("alt+F4")});
    QVERIFY2(m_desktop.waitUntilGone(m_tracker), "the tracker did not close");

    // A fleet in rows A, C, E, G and I, so that play can start.
    for (const auto &[row, length] : {std::pair{0, 5}, {2, 4}, {4, 3}, {6, 3}, {8, 2}}) {
        for (int column = 1; column <= length; ++column)
            m_desktop.click(own.cellCentre(row, column));
    }
    int dark = 0;
    const QRect ownButton = own.gameButton().adjusted(3, 3, -3, -3);
    QVERIFY2(Desktop::waitUntil([&] { return (dark = darkPixels(m_desktop.screenshot(), ownButton)) > 20; }, SettleMs),
             "\"JUGAR\" is not enabled after seventeen ship cells");
    m_desktop.click(own.gameButton().center());
    const QRect enemyButton = enemy.gameButton().adjusted(3, 3, -3, -3);
    QVERIFY2(Desktop::waitUntil([&] { return (dark = darkPixels(m_desktop.screenshot(), enemyButton)) > 20; }, SettleMs),
             "\"VOLVER A JUGAR\" is not enabled after \"JUGAR\"");
    // The tracker open again, over the enemy board, for the new game.
    m_desktop.click(enemy.firstMenuEntry()); // "Flota"
    const auto tracker = m_desktop.waitFor(TrackerTitle, 5000);
    QVERIFY2(tracker, "\"Flota\" did not show \"BARCOS Y NAVES\"");
    m_desktop.click(enemy.gameButton().center());

    const auto country = m_desktop.waitFor(CountryTitle, 5000);
    QVERIFY2(country, "\"VOLVER A JUGAR\" did not show the country window");
    m_desktop.moveWindow(*country, LeftMonitor.topLeft() + QPoint(100, 50));
    const QSize size = scaled(CountrySize, LeftScale);
    QVERIFY2(Desktop::waitUntil([&] { return m_desktop.clientRect(*country).size() == size; }, SettleMs),
             qPrintable(QStringLiteral("the country window moved to 100 % is %1, expected %2")
                            .arg(where(m_desktop.clientRect(*country)), sizeName(size))));
    m_desktop.activate(*country);
    m_desktop.keys({QStringLiteral("Return")});
    // The game has marks: "Sí" to the question first.
    const auto question = m_desktop.waitFor(MessageTitle, 5000);
    QVERIFY2(question && m_desktop.waitUntilActive(*question), "\"¡JUGAR!\" over a game with marks did not ask first");
    m_desktop.keys({QStringLiteral("Tab"), QStringLiteral("space")});
    QVERIFY2(m_desktop.waitUntilGone(*country), "the country window stayed after \"¡JUGAR!\"");
    // The same boards, moved there with the new game, never gone from the screen.
    QVERIFY2(m_desktop.windows().contains(*ownWindow) && m_desktop.windows().contains(*enemyWindow),
             "a new game made new boards");
    CHECK(expectBoardsSideBySide(LeftMonitor, LeftScale));

    // The open tracker follows the boards there, over the enemy board.
    const auto newEnemy = m_desktop.find(EnemyTitle);
    QVERIFY(newEnemy);
    QVERIFY2(Desktop::waitUntil([&] { return LeftMonitor.contains(frameOf(*tracker)); }, SettleMs),
             qPrintable(QStringLiteral("the tracker %1 is not on the boards' monitor").arg(where(frameOf(*tracker)))));
    QVERIFY2(frameOf(*tracker).intersects(frameOf(*newEnemy)), "the tracker is not over the enemy board");
    CHECK(expectTrackerDrawn(*tracker, LeftScale));
}

// The close question shows on the own board's monitor; Yes ends the program.
void TwoMonitors::closeQuestionEndsTheProgramCleanly()
{
    const auto own = m_desktop.find(OwnTitle);
    QVERIFY(own);
    const QRect monitor = LeftMonitor.contains(frameOf(*own)) ? LeftMonitor : RightMonitor;
    m_desktop.activate(*own);
    m_desktop.keys({QStringLiteral("alt+F4")});
    const auto question = m_desktop.waitFor(MessageTitle, 5000);
    QVERIFY2(question, "no close question after Alt+F4 on the own board");
    QVERIFY2(monitor.contains(frameOf(*question)),
             qPrintable(QStringLiteral("the close question %1 is not on the own board's monitor")
                            .arg(where(frameOf(*question)))));
    QVERIFY2(m_desktop.waitUntilActive(*question), "the close question does not have the focus");
    m_desktop.keys({QStringLiteral("Return")}); // Yes, the default
    QVERIFY2(m_program.waitForFinished(10000), "the program did not end after Yes");
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);
}

void TwoMonitors::cleanupTestCase()
{
    const QString output = stderrOfEndedProgram(m_program);
    QVERIFY2(output.isEmpty(), qPrintable(QStringLiteral("the program wrote to stderr:\n") + output));
}

int main(int argc, char *argv[])
{
    XSession session({{RightMonitor, true}, {LeftMonitor, false}});
    return runEndToEnd<TwoMonitors>(argc, argv, session, "two-monitor", "Xorg with the dummy video driver");
}

#include "test_twomonitors.moc"
