// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ondamarstyle.h"

#include "ui/buttonface.h"

#include <QStyleFactory>
#include <QStyleOption>

OndamarStyle::OndamarStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

int OndamarStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    if (hint == SH_MenuBar_AltKeyNavigation)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void OndamarStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    if (element == PE_PanelButtonCommand && hasButtonFace(widget) && (option->state & State_Enabled)) {
        paintButtonFace(option, painter);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
