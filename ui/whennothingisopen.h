// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <functional>

class QObject;

// Runs `job` once no pop-up, menu or modal box is open: at once when none
// is, else when the open one has gone (and any opened in its place). A
// window that comes up on its own, without the player asking, waits so: it
// never closes a menu nor takes the click meant for one. Nothing runs once
// `context` is gone.
void whenNothingIsOpen(QObject *context, std::function<void()> job);
