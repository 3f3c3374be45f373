// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spanishbuttons.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool loadSpanishButtonTexts(QTranslator &translator)
{
    // Loads Qt's own Spanish qtbase catalogue from Qt's translations folder. It returns false when
    // that cannot be loaded.
    return translator.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}
