// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/bundledfonts.h"

#include <QDir>
#include <QFontDatabase>

void loadBundledFonts()
{
    const QDir fonts(QStringLiteral(":/fonts"));
    for (const QString &file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(file));
}
