// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The random-input test's invariants: what must hold of the program after
// every event, whatever the player did.
#include "stormview.h"

#include <QString>

#include <array>
#include <optional>

// What the checks compare with: the state just before an event.
using SunkTicks = std::array<bool, Game::SunkFlagCount>;

struct Before {
    bool playing = false;
    SunkTicks flags{};
    bool trackerOpen = false;
    SunkTicks ticks{};
};

Before snapshot(const StormView &view);

// From now on every warning Qt writes breaks the "warning" invariant (the
// offscreen platform's notes that it cannot raise windows or grab the
// keyboard aside). The messages still reach Qt Test's own handler.
void watchQtWarnings();
void forgetQtWarnings();

// The first invariant that is broken now, as "name: why", with its name in
// `check`; empty when all hold. `before` is the state before the event, or
// nothing when other events ran while a box it opened was open; `newGame`
// says that the event began a game.
QString invariantsBroken(const StormView &view, const std::optional<Before> &before, bool newGame, QString &check);
