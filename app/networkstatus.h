// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>

// Whether a network connection is alive, as the desktop knows it.
namespace NetworkStatus {

// Asks Qt's network information where one of its backends loads, and
// otherwise looks for an interface that is up, running, not loopback and has
// an address. Any kind of connection counts, a local network included.
// Nothing when neither can be asked.
std::optional<bool> alive();

// The answer of the network interfaces alone.
std::optional<bool> aliveByInterfaces();

} // namespace NetworkStatus
