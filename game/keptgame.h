// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class Game;
struct GameState;

// The file that keeps a game in progress, so that a crash, a kill or a
// logout loses nothing: plain JSON, versioned, small. Reading checks
// everything and changes the game only when the whole file is sound.
namespace KeptGame {

// Raised when the format changes; a file from a newer version is refused
// rather than half understood.
inline constexpr int FormatVersion = 1;
// A real file is well under 2 KB; nothing past this is read.
inline constexpr qsizetype SizeLimit = 16 * 1024;

// Why a kept game could not be taken up.
enum class Refusal {
    None,
    Empty,
    TooLarge,
    Truncated,     // the JSON stops before its end
    NotTheFormat,  // not JSON, or JSON that is not a kept game
    NewerVersion,
    OutOfRange,    // a country, mark, phase, mode or count that no game has,
                   // or parts that play cannot bring together
    // The player ended this game himself, but its file could not be removed.
    Ended,
    // The file itself, as the keeper finds it on disk.
    NotARegularFile, // a directory, a device, a pipe
    SymbolicLink,
    Unreadable,
};

// The file of a game that play can reach (see `whyImpossible`).
QByteArray write(const GameState &state);
QByteArray write(const Game &game);
// Fills `state` or `game` only when it returns Refusal::None.
Refusal read(QByteArrayView bytes, GameState &state);
Refusal read(QByteArrayView bytes, Game &game);

// What stands in for a game that the player ended, where its file could not
// be removed: read back as Refusal::Ended, never offered.
QByteArray endedMark();

// For the player, in Spanish: "está vacío", "no es una partida de Ondamar" …
QString reasonText(Refusal refusal);

} // namespace KeptGame
