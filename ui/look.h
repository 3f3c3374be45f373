// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Ondamar's own look, whatever the desktop's theme: its style and that
// style's standard (light) palette, which the program's colours assume.
// Called once at start-up, after the QApplication exists.
void applyOndamarLook();
