// SPDX-License-Identifier: GPL-3.0-or-later
// The kept game's file: every game comes back exactly as it was written,
// and a spoiled file is refused with its reason, the game left untouched.
#include "game/game.h"
#include "game/keptgame.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <QFile>

#include <algorithm>
#include <functional>
#include <optional>

using KeptGame::Refusal;
// Lets Refusal travel through QTest data columns and QFETCH, which carry only types registered
// with Qt's meta-type system.
Q_DECLARE_METATYPE(Refusal)

namespace {

using Setup = std::function<void(Game &)>;

// Each click lands on reading-order cell i*5+2, so cells 2, 7, 12 and onward are drawn. Seventeen
// cells end at cell 82, and even twenty end at 97, so every click hits a distinct cell on the
// 100-cell board.
void drawFleet(Game &game, int cells)
{
    for (int i = 0; i < cells; ++i)
        game.ownBoard().click(CellAddress::fromReadingOrder(i * 5 + 2));
}

// In play, with every mark on both boards, two ticks and the given attack mode.
void playing(Game &game, AttackMode mode)
{
    // Starts from the instructions with two set countries, so the game does not depend on whatever
    // state the Game held before.
    game.reset(3, 7);
    game.closeInstructions();
    drawFleet(game, FleetCells);
    game.startPlay();
    // In play, a click on the own board records a shot against the player's fleet, so the drawn
    // cell and the empty corner give one shot of each kind.
    game.ownBoard().click({0, 2});  // a hit
    game.ownBoard().click({0, 0});  // a miss
    // Every popup choice is used once on the enemy board, and the far corner as well, so each kind
    // of attack answer appears in the written file.
    game.enemyBoard().markAttack({1, 1}, PopupChoice::Positive);
    game.enemyBoard().markAttack({2, 2}, PopupChoice::Negative);
    game.enemyBoard().markAttack({3, 3}, PopupChoice::Cancel);
    game.enemyBoard().markAttack({9, 9}, PopupChoice::Positive);
    // Ticks at two separate indices of the sunk list, so a round trip has to keep their positions,
    // not only their count.
    game.setShipSunk(0, true);
    game.setShipSunk(9, true);
    // The mode is set after the attacks, so the state ends in the mode the caller asked for.
    game.enemyBoard().setAttackMode(mode);
}

// Only the state is returned; the Game that produced it is local and goes away here.
GameState aGameInPlay()
{
    Game game;
    playing(game, AttackMode::Positive);
    return game.state();
}

// A valid written file of a game in play, parsed back into JSON as the base that the editing
// helpers below change one field at a time.
QJsonObject keptObject()
{
    return QJsonDocument::fromJson(KeptGame::write(aGameInPlay())).object();
}

// QJsonObject::insert replaces an existing key, so this either swaps one field's value or adds a
// new key. Everything else stays valid, so a refusal can only come from that field.
QByteArray withField(const QString &key, const QJsonValue &value)
{
    QJsonObject object = keptObject();
    object.insert(key, value);
    return QJsonDocument(object).toJson();
}

// Drops one key and leaves every other field as written, to test the reader's handling of a
// missing field.
QByteArray withoutField(const QString &key)
{
    QJsonObject object = keptObject();
    object.remove(key);
    return QJsonDocument(object).toJson();
}

// The own board is an array of row strings. toArray returns a copy, so the edited copy is inserted
// back after row 4 is replaced.
QByteArray withOwnRow(const QJsonValue &row)
{
    QJsonObject object = keptObject();
    QJsonArray rows = object.value(QStringLiteral("ownBoard")).toArray();
    rows[4] = row;
    object.insert(QStringLiteral("ownBoard"), rows);
    return QJsonDocument(object).toJson();
}

// The state a kept object describes, read field by field without the
// reader's checks, for the rule to judge alone.
GameState stateOf(const QJsonObject &object)
{
    // Unread fields keep GameState's defaults, so the sunk ticks and the stored ship count play no
    // part in the rule's verdict.
    GameState state;
    state.ownCountry = object.value(QStringLiteral("ownCountry")).toInt();
    state.enemyCountry = object.value(QStringLiteral("enemyCountry")).toInt();
    const QString phase = object.value(QStringLiteral("phase")).toString();
    // Any phase string other than these two falls through to Instructions, so this parser never
    // rejects anything.
    state.phase = phase == u"playing" ? Phase::Playing : phase == u"placing" ? Phase::Placing : Phase::Instructions;
    state.playEnabled = object.value(QStringLiteral("playButton")).toBool();
    const QString mode = object.value(QStringLiteral("attackMode")).toString();
    // An unknown mode string falls through to Negative.
    state.attackMode = mode == u"positive" ? AttackMode::Positive : mode == u"none" ? AttackMode::None : AttackMode::Negative;
    const auto board = [&object](const QString &key) {
        GameState::Marks marks{};
        const QJsonArray rows = object.value(key).toArray();
        // Cell i is read from row i / CellsPerSide at column i % CellsPerSide, and its digit minus
        // '0' is the Mark. With ten-character rows, cell 47 is character 7 of row 4.
        for (int i = 0; i < BoardCellCount; ++i)
            marks[i] = Mark(rows.at(i / CellsPerSide).toString().at(i % CellsPerSide).unicode() - u'0');
        return marks;
    };
    state.ownMarks = board(QStringLiteral("ownBoard"));
    state.enemyMarks = board(QStringLiteral("enemyBoard"));
    return state;
}

} // namespace

// QtTest runs each slot once per row that its _data twin adds, fetching that row's columns with
// QFETCH.
class TestKeptGame : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every setup drives a real Game through play steps, so each written state is one that play
    // can reach, including a fleet one cell too large during placing.
    void everyGameComesBackExactly_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::newRow("new, no countries") << Setup([](Game &) {});
        QTest::newRow("instructions, last countries") << Setup([](Game &g) { g.reset(8, 8); });
        QTest::newRow("instructions, ticked in a tracker") << Setup([](Game &g) {
            g.reset(0, 5);
            g.setShipSunk(4, true);
        });
        QTest::newRow("placing, empty") << Setup([](Game &g) { g.reset(1, 2); g.closeInstructions(); });
        QTest::newRow("placing, half a fleet") << Setup([](Game &g) {
            g.reset(1, 2);
            g.closeInstructions();
            drawFleet(g, 9);
        });
        QTest::newRow("placing, full fleet (JUGAR on)") << Setup([](Game &g) {
            g.reset(6, 0);
            g.closeInstructions();
            drawFleet(g, FleetCells);
        });
        QTest::newRow("placing, one cell too many") << Setup([](Game &g) {
            g.reset(6, 0);
            g.closeInstructions();
            drawFleet(g, FleetCells + 1);
        });
        // No reset, so this starts from a new game's countries, and all 100 cells become ships.
        QTest::newRow("placing, every cell a ship") << Setup([](Game &g) {
            g.closeInstructions();
            for (int i = 0; i < 100; ++i)
                g.ownBoard().click(CellAddress::fromReadingOrder(i));
        });
        QTest::newRow("playing, just started (JUGAR off)") << Setup([](Game &g) {
            g.reset(5, 6);
            g.closeInstructions();
            drawFleet(g, FleetCells);
            g.startPlay();
        });
        QTest::newRow("playing, attack negative") << Setup([](Game &g) { playing(g, AttackMode::Negative); });
        QTest::newRow("playing, attack positive") << Setup([](Game &g) { playing(g, AttackMode::Positive); });
        QTest::newRow("playing, attack cancelled") << Setup([](Game &g) { playing(g, AttackMode::None); });
        QTest::newRow("playing, all sunk") << Setup([](Game &g) {
            playing(g, AttackMode::Negative);
            for (int ship = 0; ship < Game::SunkFlagCount; ++ship)
                g.setShipSunk(ship, true);
        });
        // Odd own-board cells that are still water are clicked, turning them into shots during
        // play. The enemy board cycles through four marks by i % 4, so cell 6 becomes Hit and cell
        // 7 becomes Cleared.
        QTest::newRow("every mark each board can have") << Setup([](Game &g) {
            playing(g, AttackMode::Negative);
            for (int i = 0; i < 100; ++i) {
                const CellAddress at = CellAddress::fromReadingOrder(i);
                if (g.ownBoard().mark(at) == Mark::Water && i % 2)
                    g.ownBoard().click(at);
                g.enemyBoard().setMark(at, std::array{Mark::Water, Mark::Miss, Mark::Hit, Mark::Cleared}[i % 4]);
            }
        });
    }
    // Round trip: write, then read into a game that already holds a different state, so the read
    // has to overwrite everything rather than fill gaps. Derived values are compared too, and
    // rewriting must give the same bytes.
    void everyGameComesBackExactly()
    {
        QFETCH(Setup, setup);
        Game game;
        setup(game);
        const QByteArray bytes = KeptGame::write(game);
        // A real file stays well under the reader's size limit, so the limit refuses only files
        // that are far too large.
        QVERIFY(bytes.size() < KeptGame::SizeLimit / 4);
        // The target game starts in a different state from the game being read.
        Game back;
        back.reset(2, 2); // something to overwrite
        back.enemyBoard().markAttack({5, 5}, PopupChoice::Positive);
        QCOMPARE(KeptGame::read(bytes, back), Refusal::None);
        QVERIFY(back.state() == game.state());
        QCOMPARE(back.phase(), game.phase());
        QCOMPARE(back.ownBoard().shipCount(), game.ownBoard().shipCount());
        QCOMPARE(back.enemyBoard().attackMode(), game.enemyBoard().attackMode());
        QCOMPARE(back.ownBoard().playEnabled(), game.ownBoard().playEnabled());
        // Equal bytes on a second write show the writer is deterministic and that the read lost
        // nothing the writer records.
        QCOMPARE(KeptGame::write(back), bytes);
    }

    // States no play can reach, each refused when read, whatever else the
    // file holds: taken up, they would break play (a ship count that runs
    // below zero, "JUGAR" with three ships, a ship on the enemy board).
    void gamesPlayCannotReachAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        // Starts from a game that play reached, so the single edit is the only thing that makes
        // the state impossible.
        const auto edited = [](const std::function<void(GameState &)> &edit) {
            Game game;
            playing(game, AttackMode::Positive);
            GameState state = game.state();
            edit(state);
            return state;
        };
        // The first ships cells in reading order hold ships, during placing, with JUGAR as given.
        const auto placing = [](int ships, bool playEnabled) {
            GameState state;
            state.phase = Phase::Placing;
            for (int i = 0; i < ships; ++i)
                state.ownMarks[i] = Mark::Ship;
            state.playEnabled = playEnabled;
            return state;
        };
        // Written as a file would be, the ship count as given.
        const auto file = [](const GameState &state, std::optional<int> shipCount = {}) {
            QJsonObject object = QJsonDocument::fromJson(KeptGame::write(state)).object();
            if (shipCount)
                object.insert(QStringLiteral("shipCount"), *shipCount);
            return QJsonDocument(object).toJson();
        };
        // An empty reason means the board itself passes the rule; only the stored count is wrong,
        // so the rule is not consulted.
        QTest::newRow("a count of 0 with 3 ships drawn") << file(placing(3, false), 0) << "";
        QTest::newRow("a count of 18 in play") << withField(QStringLiteral("shipCount"), 18) << "";
        // Cell 99 lies beyond every cell drawFleet touches (the last is 82), so marking it adds
        // one ship to a full fleet in play.
        QTest::newRow("18 ships in play") << file(edited([](GameState &s) { s.ownMarks[99] = Mark::Ship; }))
                                          << "18 ship cells in play";
        // The played game has drawn ships, so find stops on one and turns it back into water.
        QTest::newRow("16 ships in play") << file(edited([](GameState &s) {
            const auto ship = std::find(s.ownMarks.begin(), s.ownMarks.end(), Mark::Ship);
            *ship = Mark::Water;
        })) << "16 ship cells in play";
        // JUGAR may be on only at exactly a full fleet: 3 and 20 cells with it on are refused, as
        // is 17 with it off.
        QTest::newRow("JUGAR on with 3 ships") << file(placing(3, true)) << "JUGAR on at 3 ship cells";
        QTest::newRow("JUGAR on with 20 ships") << file(placing(20, true)) << "JUGAR on at 20 ship cells";
        QTest::newRow("JUGAR off at a full fleet") << file(placing(FleetCells, false)) << "JUGAR off at 17 ship cells";
        QTest::newRow("a ship on the enemy board") << file(edited([](GameState &s) { s.enemyMarks[5] = Mark::Ship; }))
                                                   << "a ship on the enemy board";
        // Cleared marks a taken-back attack, which belongs only on the enemy board.
        QTest::newRow("a taken-back attack on the own board") << file(edited([](GameState &s) { s.ownMarks[98] = Mark::Cleared; }))
                                                              << "a taken-back attack on the own board";
        // A default GameState is at the instructions, where the own board must still be empty.
        QTest::newRow("marks under the instructions") << file([] {
            GameState state;
            state.ownMarks[0] = Mark::Ship;
            return state;
        }()) << "own marks under the instructions";
        QTest::newRow("JUGAR on under the instructions") << file([] {
            GameState state;
            state.playEnabled = true;
            return state;
        }()) << "JUGAR on under the instructions";
        // Captures placing by reference to build on a full fleet, then adds a shot that placing
        // cannot produce.
        QTest::newRow("a shot while placing") << file([&] {
            GameState state = placing(FleetCells, true);
            state.ownMarks[0] = Mark::Hit;
            return state;
        }()) << "shots on the own board before play";
        QTest::newRow("an attack before play") << file([&] {
            GameState state = placing(5, false);
            state.enemyMarks[50] = Mark::Miss;
            return state;
        }()) << "enemy marks before play";
    }
    // The game in play is the one the refused file tries to replace. Refusal must leave it exactly
    // as it was, and the file must be refused as OutOfRange whatever caused it.
    void gamesPlayCannotReachAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        Game game;
        playing(game, AttackMode::None);
        const GameState before = game.state();
        QCOMPARE(KeptGame::read(bytes, game), Refusal::OutOfRange);
        QVERIFY(game.state() == before);
        if (why.isEmpty())
            return; // the count disagrees with the board; the board itself is sound
        // The rule alone, on the state the file describes.
        QCOMPARE(whyImpossible(stateOf(QJsonDocument::fromJson(bytes).object())), why);
    }

    // Files as this version writes them, read back exactly and written back
    // byte for byte: a change that breaks a player's kept game fails here.
    void keptFilesOfThisFormatStayReadable_data()
    {
        // Each row pairs a stored file under the kept-games directory with the steps that produce
        // its game.
        QTest::addColumn<QString>("name");
        QTest::addColumn<Setup>("setup");
        QTest::newRow("instructions") << QStringLiteral("instructions.json") << Setup([](Game &g) {
            g.reset(0, 5);
            g.setShipSunk(4, true);
        });
        QTest::newRow("placing") << QStringLiteral("placing.json") << Setup([](Game &g) {
            g.reset(1, 2);
            g.closeInstructions();
            drawFleet(g, 9);
        });
        QTest::newRow("placing, full fleet") << QStringLiteral("placing-full.json") << Setup([](Game &g) {
            g.reset(6, 0);
            g.closeInstructions();
            drawFleet(g, FleetCells);
        });
        QTest::newRow("playing") << QStringLiteral("playing.json") << Setup([](Game &g) { playing(g, AttackMode::None); });
    }
    // The stored bytes must read back as the same state as the setup and write back identically.
    // That pins both the reader and the writer to the stored format.
    void keptFilesOfThisFormatStayReadable()
    {
        QFETCH(QString, name);
        QFETCH(Setup, setup);
        Game expected;
        setup(expected);
        // The macro is pasted as a string literal beside "/", so the build has to define it as a
        // quoted path.
        QFile file(QStringLiteral(ONDAMAR_KEPT_GAMES_DIR "/") + name);
        // ONDAMAR_WRITE_KEPT_GAMES=1 writes the files anew, for a new format version only.
        if (qEnvironmentVariableIsSet("ONDAMAR_WRITE_KEPT_GAMES")) {
            // WriteOnly truncates the existing file, so the stored bytes become exactly what this
            // version writes.
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(KeptGame::write(expected));
            file.close();
        }
        // The file name is the failure message, so a missing data file shows where the test
        // looked.
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray bytes = file.readAll();
        Game back;
        QCOMPARE(KeptGame::read(bytes, back), Refusal::None);
        QVERIFY(back.state() == expected.state());
        QCOMPARE(KeptGame::write(back), bytes);
    }

    // The mark left where the player's ended game could not be removed.
    void anEndedGameReadsAsEnded()
    {
        // The ended mark is its own refusal, distinct from a spoiled file, and reading it leaves
        // the fresh game at the default state.
        Game game;
        QCOMPARE(KeptGame::read(KeptGame::endedMark(), game), Refusal::Ended);
        QVERIFY(game.state() == GameState());
    }

    // Apart from the blank and foreign inputs, each row spoils one thing in a valid file. The
    // expected reasons fix the order of checks: blanks are Empty, a cut-off object is Truncated,
    // anything after a complete object is NotTheFormat, and a wrong type is NotTheFormat while a
    // well-typed value outside its range is OutOfRange.
    void spoiledFilesAreRefusedWithTheirReason_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Refusal>("reason");
        const QByteArray whole = KeptGame::write(aGameInPlay());
        QTest::newRow("empty") << QByteArray() << Refusal::Empty;
        QTest::newRow("only blanks") << QByteArray(" \n\t\n") << Refusal::Empty;
        // Seven hundred zero bytes are neither blank nor a cut-off object, so they are refused as
        // not the format.
        QTest::newRow("zeros of a power cut") << QByteArray(700, '\0') << Refusal::NotTheFormat;
        QTest::newRow("cut in half") << whole.left(whole.size() / 2) << Refusal::Truncated;
        // trimmed drops the trailing newline first, so chopped removes the closing brace itself.
        QTest::newRow("last brace missing") << whole.trimmed().chopped(1) << Refusal::Truncated;
        QTest::newRow("not JSON") << QByteArray("partida: España contra Francia\n") << Refusal::NotTheFormat;
        QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\xff\xfe", 10) << Refusal::NotTheFormat;
        QTest::newRow("a JSON list") << QByteArray("[1, 2, 3]") << Refusal::NotTheFormat;
        QTest::newRow("another program's JSON") << QByteArray(R"({"window": {"x": 3}})") << Refusal::NotTheFormat;
        QTest::newRow("garbage after it") << whole + "}}" << Refusal::NotTheFormat;
        QTest::newRow("format renamed") << withField(QStringLiteral("format"), QStringLiteral("naval")) << Refusal::NotTheFormat;
        QTest::newRow("no version") << withoutField(QStringLiteral("version")) << Refusal::NotTheFormat;
        QTest::newRow("version 0") << withField(QStringLiteral("version"), 0) << Refusal::NotTheFormat;
        QTest::newRow("version 1.5") << withField(QStringLiteral("version"), 1.5) << Refusal::NotTheFormat;
        QTest::newRow("version as text") << withField(QStringLiteral("version"), QStringLiteral("1")) << Refusal::NotTheFormat;
        QTest::newRow("newer version") << withField(QStringLiteral("version"), KeptGame::FormatVersion + 1) << Refusal::NewerVersion;
        // Any number above the known version counts as newer, even one far beyond int.
        QTest::newRow("far newer version") << withField(QStringLiteral("version"), 1e300) << Refusal::NewerVersion;
        QTest::newRow("country 9") << withField(QStringLiteral("ownCountry"), 9) << Refusal::OutOfRange;
        QTest::newRow("country -1") << withField(QStringLiteral("enemyCountry"), -1) << Refusal::OutOfRange;
        // 1e300 is a whole number, so it is judged by range and refused as OutOfRange, while 2.5
        // on the next line is refused as the wrong type.
        QTest::newRow("country 1e300") << withField(QStringLiteral("enemyCountry"), 1e300) << Refusal::OutOfRange;
        QTest::newRow("country 2.5") << withField(QStringLiteral("ownCountry"), 2.5) << Refusal::NotTheFormat;
        QTest::newRow("country as text") << withField(QStringLiteral("ownCountry"), QStringLiteral("4")) << Refusal::NotTheFormat;
        QTest::newRow("no enemy country") << withoutField(QStringLiteral("enemyCountry")) << Refusal::NotTheFormat;
        // The count can never exceed the board's 100 cells, nor drop below zero.
        QTest::newRow("101 ship cells") << withField(QStringLiteral("shipCount"), 101) << Refusal::OutOfRange;
        QTest::newRow("-1 ship cells") << withField(QStringLiteral("shipCount"), -1) << Refusal::OutOfRange;
        QTest::newRow("unknown phase") << withField(QStringLiteral("phase"), QStringLiteral("over")) << Refusal::OutOfRange;
        QTest::newRow("phase as number") << withField(QStringLiteral("phase"), 2) << Refusal::NotTheFormat;
        QTest::newRow("unknown attack mode") << withField(QStringLiteral("attackMode"), QStringLiteral("both")) << Refusal::OutOfRange;
        // A digit with no Mark is out of range, while a character that is not an ASCII digit
        // breaks the format.
        QTest::newRow("mark 7") << withOwnRow(QStringLiteral("0000700000")) << Refusal::OutOfRange;
        QTest::newRow("mark x") << withOwnRow(QStringLiteral("0000x00000")) << Refusal::NotTheFormat;
        // A digit from another script must not pass as a mark. Removing the space leaves a row of
        // ten characters, so only that character is wrong.
        QTest::newRow("another script's digit") << withOwnRow(QStringLiteral("0000\u0663 00000").remove(u' ')) << Refusal::NotTheFormat;
        QTest::newRow("row of nine") << withOwnRow(QStringLiteral("000000000")) << Refusal::NotTheFormat;
        QTest::newRow("row of eleven") << withOwnRow(QStringLiteral("00000000000")) << Refusal::NotTheFormat;
        QTest::newRow("row as number") << withOwnRow(0) << Refusal::NotTheFormat;
        // The board must have exactly its number of rows, just as each row must have its exact
        // length.
        QTest::newRow("eleven rows") << withField(QStringLiteral("enemyBoard"), QJsonArray::fromStringList(
                                            QStringList(11, QStringLiteral("0000000000")))) << Refusal::NotTheFormat;
        QTest::newRow("no own board") << withoutField(QStringLiteral("ownBoard")) << Refusal::NotTheFormat;
        QTest::newRow("JUGAR as a number") << withField(QStringLiteral("playButton"), 1) << Refusal::NotTheFormat;
        // The sunk list must hold booleans of its exact length: nine entries, or numbers in place
        // of booleans, are refused.
        QTest::newRow("nine ticks") << withField(QStringLiteral("sunk"), QJsonArray{true, true, true, true, true, true, true, true, true})
                                    << Refusal::NotTheFormat;
        QTest::newRow("tick as 1") << withField(QStringLiteral("sunk"), QJsonArray{1, 0, 0, 0, 0, 0, 0, 0, 0, 0})
                                   << Refusal::NotTheFormat;
        // Spaces after the opening brace keep the JSON valid but push the file past SizeLimit.
        // Size is judged before content, so the result is TooLarge.
        QByteArray padded = whole;
        padded.insert(1, QByteArray(KeptGame::SizeLimit, ' '));
        QTest::newRow("larger than any real one") << padded << Refusal::TooLarge;
        // Nested past any parser's depth, one byte over: refused unparsed.
        QTest::newRow("brackets, one over") << QByteArray(KeptGame::SizeLimit + 1, '[') << Refusal::TooLarge;
    }
    // Every reason is checked against a game in play, which refusal must leave intact, and every
    // reason has a text to show the player.
    void spoiledFilesAreRefusedWithTheirReason()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Refusal, reason);
        Game game;
        playing(game, AttackMode::None);
        const GameState before = game.state();
        QCOMPARE(KeptGame::read(bytes, game), reason);
        QVERIFY(game.state() == before);
        QVERIFY(!KeptGame::reasonText(reason).isEmpty());
    }

    // A write cut off anywhere: every beginning of a file is refused, none crashes.
    void everyCutOffFileIsRefused()
    {
        // Only prefixes shorter than the trimmed file are tried, because the whole object without
        // its trailing blanks is a valid file. Length 0 gives Empty.
        const QByteArray whole = KeptGame::write(aGameInPlay());
        for (qsizetype length = 0; length < whole.trimmed().size(); ++length) {
            // A fresh Game for each length, so any change a failed read made would show against
            // GameState().
            Game game;
            const Refusal reason = KeptGame::read(whole.left(length), game);
            // The message names the prefix length and the reason's number, so the failing cut can
            // be reproduced.
            if (reason != Refusal::Empty && reason != Refusal::Truncated)
                QFAIL(qPrintable(QStringLiteral("%1 bytes of %2: reason %3").arg(length).arg(whole.size()).arg(int(reason))));
            QVERIFY(game.state() == GameState());
        }
    }
};

// No widgets are used, so a QCoreApplication is enough to run these tests.
QTEST_GUILESS_MAIN(TestKeptGame)
#include "test_keptgame.moc"
