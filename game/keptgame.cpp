// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/keptgame.h"
#include "game/countrytable.h"
#include "game/game.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cmath>

namespace KeptGame {
namespace {

// read refuses as NotTheFormat any object whose "format" differs from this, and endedMark writes
// it so an ended mark passes that check.
const QString FormatName = QStringLiteral("ondamar-game");

// Names as the file writes them, in the order of the enums.
const std::array<QString, 3> PhaseNames{QStringLiteral("instructions"), QStringLiteral("placing"),
                                        QStringLiteral("playing")};
// A name's index is the enum's value: write indexes by int(phase) or int(attackMode) and read
// casts Reader::named's index back, so these follow the enums' order.
const std::array<QString, 3> AttackModeNames{QStringLiteral("negative"), QStringLiteral("positive"),
                                             QStringLiteral("none")};

// isfinite is needed because the floor of an infinity equals it; 3.0 passes, 2.5 fails.
bool isWhole(double number)
{
    return std::isfinite(number) && std::floor(number) == number;
}

// Exact, case-sensitive match giving the first matching index, or -1, which Reader::named turns
// into OutOfRange.
template <std::size_t N> int nameIndex(const std::array<QString, N> &names, const QString &name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == name)
            return int(i);
    }
    return -1;
}

// A board as ten rows of ten digits, A1 … A10 first; each digit is a mark.
QJsonArray boardRows(const GameState::Marks &marks)
{
    // Each mark becomes '0' plus its enum value, and cells go through readingOrder just as
    // Reader::board reads them back.
    QJsonArray rows;
    for (int row = 0; row < CellsPerSide; ++row) {
        QString text;
        for (int column = 0; column < CellsPerSide; ++column)
            text += QChar(u'0' + int(marks[CellAddress{row, column}.readingOrder()]));
        rows.append(text);
    }
    return rows;
}

// The reading: every field checked before anything is set.
class Reader
{
public:
    explicit Reader(const QJsonObject &object) : m_object(object) {}

    Refusal refusal() const { return m_refusal; }

    // On a fault it records a refusal and returns lowest, so reading goes on and read checks
    // refusal() once at the end. A missing key, a string or 2.5 is NotTheFormat; -1 or a value
    // above highest is OutOfRange.
    int integer(const QString &key, int lowest, int highest)
    {
        const QJsonValue value = m_object.value(key);
        if (!value.isDouble()) {
            refuse(Refusal::NotTheFormat);
            return lowest;
        }
        const double number = value.toDouble();
        if (!isWhole(number)) {
            refuse(Refusal::NotTheFormat);
            return lowest;
        }
        if (number < lowest || number > highest) {
            refuse(Refusal::OutOfRange);
            return lowest;
        }
        return int(number);
    }

    // A non-string is NotTheFormat; an unknown or differently cased name such as "Placing" is
    // OutOfRange; either way 0 comes back and read discards it.
    template <std::size_t N> int named(const QString &key, const std::array<QString, N> &names)
    {
        const QJsonValue value = m_object.value(key);
        if (!value.isString()) {
            refuse(Refusal::NotTheFormat);
            return 0;
        }
        const int index = nameIndex(names, value.toString());
        if (index < 0) {
            refuse(Refusal::OutOfRange);
            return 0;
        }
        return index;
    }

    bool boolean(const QString &key)
    {
        const QJsonValue value = m_object.value(key);
        if (!value.isBool())
            refuse(Refusal::NotTheFormat);
        // toBool gives false for a non-boolean, a value never used once the refusal is set.
        return value.toBool();
    }

    // Needs an array of exactly CellsPerSide strings of CellsPerSide characters '0' to '9'; a
    // wrong shape or a letter is NotTheFormat, a digit at or above MarkCount is OutOfRange. The
    // first fault stops reading and the half-filled marks are never used.
    GameState::Marks board(const QString &key)
    {
        GameState::Marks marks{};
        const QJsonValue value = m_object.value(key);
        if (!value.isArray() || value.toArray().size() != CellsPerSide) {
            refuse(Refusal::NotTheFormat);
            return marks;
        }
        const QJsonArray rows = value.toArray();
        for (int row = 0; row < CellsPerSide; ++row) {
            const QString text = rows.at(row).toString();
            if (!rows.at(row).isString() || text.size() != CellsPerSide) {
                refuse(Refusal::NotTheFormat);
                return marks;
            }
            for (int column = 0; column < CellsPerSide; ++column) {
                const QChar digit = text.at(column);
                if (digit < u'0' || digit > u'9') {
                    refuse(Refusal::NotTheFormat);
                    return marks;
                }
                const int mark = digit.unicode() - u'0';
                if (mark >= MarkCount) {
                    refuse(Refusal::OutOfRange);
                    return marks;
                }
                marks[CellAddress{row, column}.readingOrder()] = Mark(mark);
            }
        }
        return marks;
    }

    // Needs exactly the sunk flag count of JSON booleans; a 0 or 1 in their place is NotTheFormat.
    std::array<bool, GameState::SunkFlagCount> sunk(const QString &key)
    {
        std::array<bool, GameState::SunkFlagCount> flags{};
        const QJsonValue value = m_object.value(key);
        if (!value.isArray() || value.toArray().size() != Game::SunkFlagCount) {
            refuse(Refusal::NotTheFormat);
            return flags;
        }
        const QJsonArray list = value.toArray();
        for (int i = 0; i < Game::SunkFlagCount; ++i) {
            if (!list.at(i).isBool()) {
                refuse(Refusal::NotTheFormat);
                return flags;
            }
            flags[i] = list.at(i).toBool();
        }
        return flags;
    }

private:
    // The first fault found is the one reported.
    void refuse(Refusal refusal)
    {
        // read asks for the fields in a fixed order, so a file with a bad country and a bad board
        // reports the country's fault.
        if (m_refusal == Refusal::None)
            m_refusal = refusal;
    }

    const QJsonObject &m_object;
    Refusal m_refusal = Refusal::None;
};

} // namespace

// QJsonObject keeps its keys sorted, so the file lists them alphabetically; the reader looks each
// up by name and needs no order.
QByteArray write(const GameState &state)
{
    QJsonArray sunk;
    for (const bool flag : state.sunk)
        sunk.append(flag);
    const QJsonObject object{
        {QStringLiteral("format"), FormatName},
        {QStringLiteral("version"), FormatVersion},
        {QStringLiteral("ownCountry"), state.ownCountry},
        {QStringLiteral("enemyCountry"), state.enemyCountry},
        {QStringLiteral("phase"), PhaseNames[int(state.phase)]},
        // Follows from the board; written for the reader to check the board by.
        {QStringLiteral("shipCount"), state.shipCount()},
        {QStringLiteral("playButton"), state.playEnabled},
        {QStringLiteral("attackMode"), AttackModeNames[int(state.attackMode)]},
        {QStringLiteral("ownBoard"), boardRows(state.ownMarks)},
        {QStringLiteral("enemyBoard"), boardRows(state.enemyMarks)},
        {QStringLiteral("sunk"), sunk},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QByteArray write(const Game &game)
{
    return write(game.state());
}

// Holds only format, version and "ended", so read passes its format and version checks and returns
// Ended before asking for any game field.
QByteArray endedMark()
{
    const QJsonObject object{
        {QStringLiteral("format"), FormatName},
        {QStringLiteral("version"), FormatVersion},
        {QStringLiteral("ended"), true},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// The state is read into a local and handed to the game only on None, so a refused file leaves the
// game as it was.
Refusal read(QByteArrayView bytes, Game &game)
{
    GameState state;
    const Refusal refusal = read(bytes, state);
    if (refusal == Refusal::None)
        game.setState(state);
    return refusal;
}

// Size is checked before any parsing, so 16 KB and one byte is TooLarge even as valid JSON; then
// come empty input, parse, shape, format, version, the ended mark, every field, and last whether
// play can reach the whole.
Refusal read(QByteArrayView bytes, GameState &state)
{
    if (bytes.size() > SizeLimit)
        return Refusal::TooLarge;
    if (bytes.trimmed().isEmpty())
        return Refusal::Empty;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError) {
        // A cut-off file fails in its last few bytes (a cut "true" fails where
        // the word starts); anything else is not ours.
        const QByteArrayView text = bytes.trimmed();
        // sizeof "false" is 6, counting its terminating null, so the failure must lie in the last
        // six bytes: in a 500-byte trimmed text starting with '{', an error at offset 496 is
        // Truncated, one at 40 NotTheFormat. GarbageAtEnd is left out because then the JSON was
        // complete and something followed it.
        const bool cutOff = text.startsWith('{') && error.error != QJsonParseError::GarbageAtEnd
            && error.offset >= text.size() - qsizetype(sizeof "false");
        return cutOff ? Refusal::Truncated : Refusal::NotTheFormat;
    }
    if (!document.isObject())
        return Refusal::NotTheFormat;
    const QJsonObject object = document.object();
    if (object.value(QStringLiteral("format")).toString() != FormatName)
        return Refusal::NotTheFormat;
    const QJsonValue version = object.value(QStringLiteral("version"));
    // The version must be a whole number of at least 1; the string "1", 0 or 1.5 is NotTheFormat.
    if (!version.isDouble() || !isWhole(version.toDouble()) || version.toDouble() < 1)
        return Refusal::NotTheFormat;
    // Checked only after the format, so a foreign file is never called newer; with FormatVersion
    // 1, a version of 2 is NewerVersion.
    if (version.toDouble() > FormatVersion)
        return Refusal::NewerVersion;
    // Only a JSON true counts; false or an absent key goes on to the fields.
    if (object.value(QStringLiteral("ended")) == QJsonValue(true))
        return Refusal::Ended;

    Reader reader(object);
    const int ownCountry = reader.integer(QStringLiteral("ownCountry"), 0, CountryCount - 1);
    const int enemyCountry = reader.integer(QStringLiteral("enemyCountry"), 0, CountryCount - 1);
    const auto phase = Phase(reader.named(QStringLiteral("phase"), PhaseNames));
    const int shipCount = reader.integer(QStringLiteral("shipCount"), 0, BoardCellCount);
    const bool playEnabled = reader.boolean(QStringLiteral("playButton"));
    const auto attackMode = AttackMode(reader.named(QStringLiteral("attackMode"), AttackModeNames));
    const auto own = reader.board(QStringLiteral("ownBoard"));
    const auto enemy = reader.board(QStringLiteral("enemyBoard"));
    const auto sunk = reader.sunk(QStringLiteral("sunk"));
    if (reader.refusal() != Refusal::None)
        return reader.refusal();

    // The game is built apart and copied into `state` only at the end, so every refusal leaves the
    // caller's state untouched. The written shipCount must equal what the read boards give and
    // whyImpossible must find nothing: a shipCount of 12 whose boards give 11 is OutOfRange.
    GameState kept;
    kept.ownCountry = ownCountry;
    kept.enemyCountry = enemyCountry;
    kept.phase = phase;
    kept.playEnabled = playEnabled;
    kept.attackMode = attackMode;
    kept.ownMarks = own;
    kept.enemyMarks = enemy;
    kept.sunk = sunk;
    // A game that play cannot reach would break play once taken up.
    if (shipCount != kept.shipCount() || !whyImpossible(kept).isEmpty())
        return Refusal::OutOfRange;
    state = kept;
    return Refusal::None;
}

QString reasonText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None: return {};
    case Refusal::Empty: return QStringLiteral("el archivo está vacío");
    case Refusal::TooLarge: return QStringLiteral("el archivo es demasiado grande");
    case Refusal::Truncated: return QStringLiteral("el archivo está cortado");
    case Refusal::NotTheFormat: return QStringLiteral("el archivo no es una partida de Ondamar");
    case Refusal::NewerVersion: return QStringLiteral("la partida es de una versión más nueva de Ondamar");
    case Refusal::OutOfRange: return QStringLiteral("la partida tiene valores imposibles");
    case Refusal::Ended: return QStringLiteral("la partida ya había terminado");
    case Refusal::NotARegularFile: return QStringLiteral("en su lugar hay una carpeta u otra cosa que no es un archivo");
    case Refusal::SymbolicLink: return QStringLiteral("en su lugar hay un enlace simbólico");
    case Refusal::Unreadable: return QStringLiteral("el archivo no se puede leer");
    }
    return {};
}

} // namespace KeptGame
