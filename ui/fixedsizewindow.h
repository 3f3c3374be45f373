// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>

class QWidget;

// Keeps a fixed-size window at its size in Qt's pixels when it moves to a
// screen of another scale, or its screen's scale changes: the window system
// would otherwise keep its old size in device pixels. `redrawPictures` runs
// afterwards, for pictures rendered at the old pixel ratio.
void keepFixedSizeAcrossScreens(QWidget *window, std::function<void()> redrawPictures = {});
