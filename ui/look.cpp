// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/look.h"

#include "ui/ondamarstyle.h"

#include <QApplication>

void applyOndamarLook()
{
    auto *style = new OndamarStyle;
    QApplication::setStyle(style);
    // A dark desktop theme would otherwise give white texts on the program's
    // light faces; the pinned palette also outlives a theme change.
    QApplication::setPalette(style->standardPalette());
}
