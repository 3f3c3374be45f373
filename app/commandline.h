// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>

// The command line, read before any window system is touched: --version,
// --help (-h), Qt's -display and -session passed through, "--" ending the
// options, anything else an error (status 2), whatever else the line holds.
// Every option takes one dash or two, and a value after a space or "=". A
// failed write of the help or version text gives status 1.
// Returns the exit status when the program must stop here, having printed
// what it had to say; nothing when the game should start.
std::optional<int> handleCommandLine(int argc, char *argv[]);
