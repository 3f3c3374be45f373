// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/singleinstance.h"

#include <cstdint>
#include <optional>

class QWidget;

// A second start hands the running game its launch tokens; the running game
// uses them when it comes to the front, so that the launcher stops waiting
// and window managers that guard the focus let the game take it.

// Before the windows come to the front: on Wayland, the compositor's token
// goes with the activation request.
void prepareActivation(const LaunchTokens &tokens);

// After: on X, `window` is tied to the launch (its startup id and time) and
// asked to be activated with that time, and the launcher is told that the
// start is complete ("remove" on _NET_STARTUP_INFO).
void completeLaunch(const LaunchTokens &tokens, QWidget *window);

// The X server time at which the launcher started us, carried in the id as
// "_TIME" and a number at its end; nothing without one.
std::optional<uint32_t> launchTime(const QByteArray &startupId);

// The "remove" message of the startup-notification protocol for `startupId`.
QByteArray startupRemoveMessage(const QByteArray &startupId);
