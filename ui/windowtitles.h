// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The titles of the program's windows, as the window system shows them and
// the end-to-end tests and the benchmark look for them. Qt Core only.
#include <QString>

namespace WindowTitle {

// The program's name: every message box carries it.
inline QString program() { return QStringLiteral("Ondamar"); }
inline QString country() { return QStringLiteral("ONDAMAR"); }
inline QString ownBoard() { return QStringLiteral("MI FLOTACIÓN"); }
inline QString enemyBoard() { return QStringLiteral("SU FLOTACIÓN"); }
inline QString tracker() { return QStringLiteral("BARCOS Y NAVES"); }
// The About box, and the menu entry that opens it.
inline QString about() { return QStringLiteral("Acerca de ") + program(); }

} // namespace WindowTitle
