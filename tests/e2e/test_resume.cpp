// SPDX-License-Identifier: GPL-3.0-or-later
// The kept game as a player meets it, under Xvfb with openbox: a game in
// play killed with SIGKILL comes back after "Sí" with every cell, the JUGAR
// button, the enemy board's state and the ticks as they were; the player's
// own end leaves nothing to ask; a spoiled file is named, kept aside, and
// the country window opens; SIGTERM and SIGHUP right after a mark keep it.
//
// Usage: test_resume PROGRAM [Qt Test options]
#include "boardonscreen.h"
#include "desktop.h"
#include "gameonscreen.h"
#include "e2erun.h"
#include "game/fleet.h"
#include "ui/boardlayout.h"
#include "ui/twips.h"
#include "xsession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace GameOnScreen;

namespace {

// The splash lasts a few seconds before the question or the country window.
constexpr int StartTimeoutMs = 20000;


const QList<Cell> FleetCells{
    {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5},
    {2, 3}, {2, 4}, {2, 5}, {2, 6},
    {4, 10}, {5, 10}, {6, 10},
    {4, 1}, {5, 1}, {6, 1},
    {9, 8}, {9, 9},
};


Marks allSea()
{
    Marks marks;
    for (int row = 0; row < 10; ++row) {
        for (int column = 1; column <= 10; ++column)
            marks[{row, column}] = Look::Sea;
    }
    return marks;
}

// Check box n of the tracker (from 1, the own fleet's first), its box without its caption.
QRect trackerBoxRect(int n)
{
    const int ships = int(Fleet.size());
    return Twips::rect(TrackerLayout::tickSquare((n - 1) / ships, (n - 1) % ships));
}

// The sunk ticks in a kept game's file; none when it cannot be read.
QList<bool> keptTicks(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<bool> ticks;
    const QJsonArray sunk = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("sunk")).toArray();
    for (const QJsonValue &tick : sunk)
        ticks << tick.toBool();
    return ticks;
}

// The middle of a cell, clear of its lines and of any focus frame.
QRect cellMiddle(const BoardOnScreen &board, const Cell &cell)
{
    const QRect r = board.cell(cell.first, cell.second);
    return r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4);
}

#define CHECK(problem)                                                                                                 \
    do {                                                                                                               \
        const QString problem_ = (problem);                                                                            \
        QVERIFY2(problem_.isEmpty(), qPrintable(problem_));                                                            \
    } while (false)

} // namespace

class Resume : public QObject
{
    Q_OBJECT
public:
    explicit Resume(QString program) : m_programPath(std::move(program)) {}

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void aKilledGameComesBackAsItWas();
    void thePlayersOwnEndLeavesNothingToAsk();
    void aSpoiledFileIsNamedAndKeptAside();
    void aPoliteSignalKeepsTheLastMark_data();
    void aPoliteSignalKeepsTheLastMark();
    void aGameThatCannotBeKeptTakesNoClick();

    void cleanupTestCase();

private:
    QString start();
    QString kill();
    QString expectBoards();
    QString expectLooks(const BoardOnScreen &board, const QString &name, const Marks &marks) const;
    QString expectButtonEnabled(bool enabled) const;
    QString markEnemyCell(const Cell &cell, int downs, Look expected);
    QString openTracker(XWindow *tracker) const;
    QString expectOnlyWindow(const QString &title) const;
    QString endWithYes();
    QString keptFile() const { return m_state.path() + QStringLiteral("/ondamar/partida.json"); }

    QString m_programPath;
    QTemporaryDir m_state;
    QProcess m_program;
    Desktop m_desktop;
    QImage m_sea;
    BoardOnScreen m_own, m_enemy;
    Marks m_ownMarks, m_enemyMarks;
    QString m_stderr;
};

void Resume::initTestCase()
{
    QVERIFY(m_state.isValid());
    m_sea = QImage(QStringLiteral(ONDAMAR_ASSETS_DIR "/sea.png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!m_sea.isNull(), "cannot read the sea picture " ONDAMAR_ASSETS_DIR "/sea.png");
    m_program.setProgram(m_programPath);
}

void Resume::init()
{
    CHECK(start());
}

void Resume::cleanup()
{
    if (QTest::currentTestFailed())
        saveFailureScreen(m_desktop, QStringLiteral("resume"), &m_program);
    m_stderr += stderrOfEndedProgram(m_program);
}

QString Resume::start()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A state folder that cannot be made, for the game that cannot be kept.
    const bool unkept = QByteArray(QTest::currentTestFunction()) == "aGameThatCannotBeKeptTakesNoClick";
    environment.insert(QStringLiteral("XDG_STATE_HOME"), unkept ? QStringLiteral("/dev/null/state") : m_state.path());
    return startProgram(m_program, environment, m_desktop);
}

QString Resume::kill()
{
    ::kill(pid_t(m_program.processId()), SIGKILL);
    if (!m_program.waitForFinished(10000))
        return QStringLiteral("the program outlived SIGKILL");
    m_stderr += stderrOfEndedProgram(m_program);
    return {};
}

QString Resume::expectBoards()
{
    const auto own = m_desktop.waitFor(OwnTitle, StartTimeoutMs);
    const auto enemy = m_desktop.waitFor(EnemyTitle, 5000);
    if (!own || !enemy)
        return QStringLiteral("the boards did not appear");
    m_own = BoardOnScreen(*own, m_desktop.clientRect(*own));
    m_enemy = BoardOnScreen(*enemy, m_desktop.clientRect(*enemy));
    if (!m_desktop.waitUntilActive(*own))
        return QStringLiteral("the own board is not the active window");
    return {};
}

QString Resume::expectLooks(const BoardOnScreen &board, const QString &name, const Marks &marks) const
{
    return GameOnScreen::expectLooks(m_desktop, board, name, marks, m_sea);
}

QString Resume::expectButtonEnabled(bool enabled) const
{
    // An enabled button writes its caption in black; a disabled one in grey.
    int dark = 0;
    const QRect face = m_own.gameButton().adjusted(3, 3, -3, -3);
    if (Desktop::waitUntil([&] { return ((dark = darkPixels(m_desktop.screenshot(), face)) > 20) == enabled; },
                           LookTimeoutMs))
        return {};
    return QStringLiteral("JUGAR should be %1 (%2 black pixels in its caption)")
        .arg(enabled ? QStringLiteral("enabled") : QStringLiteral("disabled")).arg(dark);
}

// The pop-up's items from the keyboard: "Ataque Negativo", "Ataque
// Positivo", "Cancelar"; no Down at all is Escape, which keeps the mode.
QString Resume::markEnemyCell(const Cell &cell, int downs, Look expected)
{
    const QList<XWindow> before = m_desktop.windows();
    m_desktop.click(m_enemy.cellCentre(cell.first, cell.second));
    XWindow menu = 0;
    if (!Desktop::waitUntil(
            [&] {
                for (XWindow window : m_desktop.windows()) {
                    if (!before.contains(window))
                        menu = window;
                }
                return menu != 0;
            },
            5000))
        return QStringLiteral("no pop-up menu after a click on enemy cell %1").arg(cellName(cell));
    // The keys wait until the menu shows its items: it is there to take them.
    const QRect items = m_desktop.clientRect(menu);
    if (!Desktop::waitUntil([&] { return darkPixels(m_desktop.screenshot(), items) > 20; }, 5000))
        return QStringLiteral("the pop-up menu shows no items");
    QStringList keys;
    for (int i = 0; i < downs; ++i)
        keys << QStringLiteral("Down");
    keys << (downs == 0 ? QStringLiteral("Escape") : QStringLiteral("Return"));
    m_desktop.keys(keys);
    if (!m_desktop.waitUntilGone(menu, 5000))
        return QStringLiteral("the pop-up did not close");
    m_enemyMarks[cell] = expected;
    return expectLooks(m_enemy, QStringLiteral("enemy board"), {{cell, expected}});
}

QString Resume::openTracker(XWindow *tracker) const
{
    m_desktop.click(m_own.firstMenuEntry());
    const auto window = m_desktop.waitFor(TrackerTitle, 5000);
    if (!window)
        return QStringLiteral("\"Flota\" did not show \"BARCOS Y NAVES\"");
    *tracker = *window;
    return {};
}

QString Resume::expectOnlyWindow(const QString &title) const
{
    const auto window = m_desktop.waitFor(title, StartTimeoutMs);
    if (!window)
        return QStringLiteral("no window \"%1\"").arg(title);
    QTest::qWait(QuietMs);
    const QList<XWindow> windows = m_desktop.windows();
    if (windows != QList<XWindow>{*window}) {
        QStringList titles;
        for (XWindow w : windows)
            titles << m_desktop.title(w);
        return QStringLiteral("expected only \"%1\", saw: %2").arg(title, titles.join(QStringLiteral(", ")));
    }
    return {};
}

// The own board's close question answered "Sí": the player's own end.
QString Resume::endWithYes()
{
    m_desktop.activate(m_own.window());
    m_desktop.keys({QStringLiteral("alt+F4")});
    const auto question = m_desktop.waitFor(MessageTitle, 5000);
    if (!question)
        return QStringLiteral("no close question");
    if (!m_desktop.waitUntilActive(*question))
        return QStringLiteral("the close question does not have the focus");
    m_desktop.keys({QStringLiteral("Return")}); // Sí, the default
    if (!m_program.waitForFinished(10000))
        return QStringLiteral("the program did not end after Sí");
    return {};
}

void Resume::aKilledGameComesBackAsItWas()
{
    // A game in play: the fleet, shots on both boards, the attack mode left
    // at "Cancelar", and two ticks in a tracker still open.
    const auto country = m_desktop.waitFor(CountryTitle, StartTimeoutMs);
    QVERIFY2(country, "no country window");
    QVERIFY(m_desktop.waitUntilActive(*country));
    m_desktop.keys({QStringLiteral("space")}); // "¡JUGAR!" has the focus
    CHECK(expectBoards());
    m_desktop.click(m_own.continueButton().center());
    m_ownMarks = allSea();
    CHECK(expectLooks(m_own, QStringLiteral("own board"), m_ownMarks));
    for (const Cell &cell : FleetCells) {
        m_desktop.click(m_own.cellCentre(cell.first, cell.second));
        m_ownMarks[cell] = Look::Ship;
    }
    CHECK(expectButtonEnabled(true));
    m_desktop.click(m_own.gameButton().center());
    CHECK(expectButtonEnabled(false));
    QVERIFY(m_desktop.waitUntilActive(m_own.window()));
    const QList<std::pair<Cell, Look>> shots{{{0, 1}, Look::Hit}, {{7, 5}, Look::Miss}, {{9, 9}, Look::Hit}};
    for (const auto &[cell, look] : shots) {
        m_desktop.click(m_own.cellCentre(cell.first, cell.second));
        m_ownMarks[cell] = look;
    }
    CHECK(expectLooks(m_own, QStringLiteral("own board"), m_ownMarks));
    CHECK(expectButtonEnabled(true)); // a click in play enables "JUGAR" again
    m_enemyMarks = allSea();
    CHECK(markEnemyCell({1, 2}, 2, Look::Hit));   // Ataque Positivo
    CHECK(markEnemyCell({2, 3}, 0, Look::Hit));   // dismissed: still positive
    CHECK(markEnemyCell({4, 4}, 1, Look::Miss));  // Ataque Negativo
    CHECK(markEnemyCell({5, 5}, 0, Look::Miss));
    CHECK(markEnemyCell({1, 2}, 3, Look::Sea));   // Cancelar: the mode is now none
    CHECK(expectLooks(m_enemy, QStringLiteral("enemy board"), m_enemyMarks));
    // Both boards' cells as they are, before the tracker opens over the enemy board.
    m_desktop.moveTo(QPoint(2, 2)); // no hover look anywhere
    QTest::qWait(QuietMs);
    QImage shot = m_desktop.screenshot();
    QMap<Cell, QImage> ownCells, enemyCells;
    for (auto it = m_ownMarks.cbegin(); it != m_ownMarks.cend(); ++it) {
        ownCells[it.key()] = shot.copy(cellMiddle(m_own, it.key()));
        enemyCells[it.key()] = shot.copy(cellMiddle(m_enemy, it.key()));
    }

    XWindow tracker = 0;
    CHECK(openTracker(&tracker));
    const QRect trackerArea = m_desktop.clientRect(tracker);
    QTest::qWait(QuietMs);
    const QImage unticked = m_desktop.screenshot().copy(trackerBoxRect(2).translated(trackerArea.topLeft()));
    for (int n : {2, 9})
        m_desktop.click(trackerBoxRect(n).translated(trackerArea.topLeft()).center());
    m_desktop.moveTo(QPoint(2, 2)); // no hover look anywhere
    QVERIFY(Desktop::waitUntil(
        [&] { return m_desktop.screenshot().copy(trackerBoxRect(2).translated(trackerArea.topLeft())) != unticked; },
        LookTimeoutMs));
    QTest::qWait(QuietMs);
    shot = m_desktop.screenshot();
    QList<QImage> boxes;
    for (int n = 1; n <= 10; ++n)
        boxes << shot.copy(trackerBoxRect(n).translated(trackerArea.topLeft()));

    // The last change on disk, then the program killed.
    QList<bool> ticked(10, false);
    ticked[2 - 1] = ticked[9 - 1] = true;
    QVERIFY2(Desktop::waitUntil([&] { return keptTicks(keptFile()) == ticked; }, LookTimeoutMs),
             qPrintable(keptFile() + QStringLiteral(" was not written with both ticks")));
    CHECK(kill());

    CHECK(start());
    const auto question = m_desktop.waitFor(MessageTitle, StartTimeoutMs);
    QVERIFY2(question, "no question about the unfinished game");
    QVERIFY2(!m_desktop.find(CountryTitle), "the country window came with the question");
    QVERIFY2(m_desktop.waitUntilActive(*question), "the question does not have the focus");
    m_desktop.keys({QStringLiteral("Return")}); // Sí, the default
    CHECK(expectBoards());
    CHECK(expectLooks(m_own, QStringLiteral("own board taken up"), m_ownMarks));
    CHECK(expectLooks(m_enemy, QStringLiteral("enemy board taken up"), m_enemyMarks));
    CHECK(expectButtonEnabled(true));
    m_desktop.moveTo(QPoint(2, 2));
    // The boards as they were, once painted.
    QString differs;
    Desktop::waitUntil(
        [&] {
            shot = m_desktop.screenshot();
            differs.clear();
            for (auto it = m_ownMarks.cbegin(); it != m_ownMarks.cend() && differs.isEmpty(); ++it) {
                if (shot.copy(cellMiddle(m_own, it.key())) != ownCells[it.key()])
                    differs = QStringLiteral("own cell %1 differs from before").arg(cellName(it.key()));
                else if (shot.copy(cellMiddle(m_enemy, it.key())) != enemyCells[it.key()])
                    differs = QStringLiteral("enemy cell %1 differs from before").arg(cellName(it.key()));
            }
            return differs.isEmpty();
        },
        LookTimeoutMs);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    // In play, with the attack mode at none: a dismissed pop-up clears the cell.
    CHECK(markEnemyCell({4, 4}, 0, Look::Sea));
    CHECK(openTracker(&tracker));
    const QRect areaAgain = m_desktop.clientRect(tracker);
    m_desktop.moveTo(QPoint(2, 2));
    int differing = 0;
    Desktop::waitUntil(
        [&] {
            shot = m_desktop.screenshot();
            differing = 0;
            for (int n = 1; n <= 10 && !differing; ++n) {
                if (shot.copy(trackerBoxRect(n).translated(areaAgain.topLeft())) != boxes[n - 1])
                    differing = n;
            }
            return differing == 0;
        },
        LookTimeoutMs);
    QVERIFY2(differing == 0, qPrintable(QStringLiteral("tracker box %1 differs from before").arg(differing)));
}

void Resume::thePlayersOwnEndLeavesNothingToAsk()
{
    // The game of the step before is still kept: taken up, then ended.
    const auto question = m_desktop.waitFor(MessageTitle, StartTimeoutMs);
    QVERIFY2(question, "no question about the unfinished game");
    m_desktop.keys({QStringLiteral("Return")});
    CHECK(expectBoards());
    CHECK(endWithYes());
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(!QFileInfo::exists(keptFile()), "the game was kept after the player ended it");

    CHECK(start());
    CHECK(expectOnlyWindow(CountryTitle));
}

void Resume::aSpoiledFileIsNamedAndKeptAside()
{
    // Nothing kept: the country window comes and goes; then the file is spoiled.
    const auto country = m_desktop.waitFor(CountryTitle, StartTimeoutMs);
    QVERIFY(country);
    m_desktop.activate(*country);
    m_desktop.keys({QStringLiteral("alt+F4")});
    QVERIFY(m_program.waitForFinished(10000));
    const QByteArray spoiled = "{\"format\": \"ondamar-game\", \"version\": 1, \"ownCountry\": 4, \"enemyCou";
    {
        QDir().mkpath(QFileInfo(keptFile()).path());
        QFile file(keptFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(spoiled);
    }

    CHECK(start());
    const auto message = m_desktop.waitFor(MessageTitle, StartTimeoutMs);
    QVERIFY2(message, "no message about the spoiled file");
    QVERIFY(m_desktop.waitUntilActive(*message));
    QVERIFY2(m_desktop.find(CountryTitle), "no country window under the message");
    m_desktop.keys({QStringLiteral("Return")});
    QVERIFY(m_desktop.waitUntilGone(*message));
    CHECK(expectOnlyWindow(CountryTitle));
    QVERIFY2(!QFileInfo::exists(keptFile()), "the spoiled file is still in place");
    QFile aside(keptFile() + QStringLiteral(".bad"));
    QVERIFY2(aside.open(QIODevice::ReadOnly), "the spoiled file was not kept aside as partida.json.bad");
    QCOMPARE(aside.readAll(), spoiled);
}

void Resume::aPoliteSignalKeepsTheLastMark_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// A signal that asks the program to end (a kill without -9, the terminal
// closed) right after a mark: the program ends at once, and the mark is kept.
void Resume::aPoliteSignalKeepsTheLastMark()
{
    QFETCH(int, signal);
    const auto country = m_desktop.waitFor(CountryTitle, StartTimeoutMs);
    QVERIFY2(country, "no country window");
    QVERIFY(m_desktop.waitUntilActive(*country));
    m_desktop.keys({QStringLiteral("space")});
    CHECK(expectBoards());
    m_desktop.click(m_own.continueButton().center());
    m_ownMarks = allSea();
    CHECK(expectLooks(m_own, QStringLiteral("own board"), m_ownMarks));
    const Cell drawn{3, 7};
    m_desktop.click(m_own.cellCentre(drawn.first, drawn.second));
    m_ownMarks[drawn] = Look::Ship;
    CHECK(expectLooks(m_own, QStringLiteral("own board"), {{drawn, Look::Ship}}));
    // Well within the half second a change waits before it is written.
    ::kill(pid_t(m_program.processId()), signal);
    QVERIFY2(m_program.waitForFinished(10000), "the program outlived the signal");
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);

    CHECK(start());
    const auto question = m_desktop.waitFor(MessageTitle, StartTimeoutMs);
    QVERIFY2(question, "no question about the unfinished game");
    QVERIFY(m_desktop.waitUntilActive(*question));
    m_desktop.keys({QStringLiteral("Return")}); // Sí
    CHECK(expectBoards());
    CHECK(expectLooks(m_own, QStringLiteral("own board taken up"), m_ownMarks));
    CHECK(endWithYes());
}

// The game cannot be kept from "¡JUGAR!" on: the boards say so in their
// menu bars, no window opens, the own board keeps the keyboard, and every
// click on a cell marks it, the rows a box would have covered too.
void Resume::aGameThatCannotBeKeptTakesNoClick()
{
    const auto country = m_desktop.waitFor(CountryTitle, StartTimeoutMs);
    QVERIFY2(country, "no country window");
    QVERIFY(m_desktop.waitUntilActive(*country));
    m_desktop.keys({QStringLiteral("space")});
    CHECK(expectBoards());
    m_desktop.click(m_own.continueButton().center());
    m_ownMarks = allSea();
    for (const Cell &cell : FleetCells) {
        m_desktop.click(m_own.cellCentre(cell.first, cell.second));
        m_ownMarks[cell] = Look::Ship;
    }
    CHECK(expectLooks(m_own, QStringLiteral("own board"), m_ownMarks));
    const QList<XWindow> windows = m_desktop.windows();
    QVERIFY2(windows.size() == 2 && windows.contains(m_own.window()) && windows.contains(m_enemy.window()),
             "a window besides the boards opened for a game that cannot be kept");
    QVERIFY2(m_desktop.activeWindow() == m_own.window(), "the own board lost the keyboard");
    CHECK(endWithYes());
}

void Resume::cleanupTestCase()
{
    m_stderr += stderrOfEndedProgram(m_program);
    QVERIFY2(m_stderr.isEmpty(), qPrintable(QStringLiteral("the program wrote to stderr:\n") + m_stderr));
}

int main(int argc, char *argv[])
{
    XSession session(QSize(1280, 1024));
    return runEndToEnd<Resume>(argc, argv, session, "kept-game", "an X server");
}

#include "test_resume.moc"
