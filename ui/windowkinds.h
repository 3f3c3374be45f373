// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window system's decorations of each kind of window the program opens.
// None can be maximised: every window has a fixed size.
#include <QtCore/qnamespace.h>

namespace WindowKind {

// A window of its own: title, system menu, minimise and close.
inline constexpr Qt::WindowFlags Main = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                        | Qt::WindowCloseButtonHint;
// The sunk-ship tracker: as a main window, without minimise.
inline constexpr Qt::WindowFlags Tracker = Main & ~Qt::WindowMinimizeButtonHint;
// A box over another window: title and close. No minimise: a box hidden in
// the task bar would leave the windows it blocks with nothing on the screen
// to answer.
inline constexpr Qt::WindowFlags Box = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                       | Qt::WindowCloseButtonHint;

} // namespace WindowKind
