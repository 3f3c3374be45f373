// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Carlito, metrically equal to the Calibri the windows are sized for, is
// compiled into the program: with it missing from the system a wider font
// would cut the texts short. Call once QApplication exists.
void loadBundledFonts();
