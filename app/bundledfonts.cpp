// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/bundledfonts.h"

#include <QDir>
#include <QFontDatabase>

void loadBundledFonts()
{
    // The system's Carlito is the same font, shared with other programs and
    // read from disk only as needed: the copy carried in the program is for
    // a system without it.
    if (QFontDatabase::hasFamily(QStringLiteral("Carlito")))
        return;
    const QDir fonts(QStringLiteral(":/fonts"));
    for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(file));
}
