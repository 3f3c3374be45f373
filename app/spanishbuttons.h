// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
class QTranslator;

// Loads Qt's own Spanish translation (qtbase_es.qm, from the system's Qt
// translations) into `translator`: the standard buttons of message boxes
// and dialogs ("Sí", "No", "Aceptar"...) then read in Spanish whatever the
// desktop's language. False when it is not installed.
bool loadSpanishButtonTexts(QTranslator &translator);
