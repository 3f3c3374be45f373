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

void OndamarStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    // Fusion highlights a menu bar entry only while it is open or pressed; a
    // menu bar that has the keyboard (Alt, then the arrows) shows its
    // selected entry the same way.
    if (element == CE_MenuBarItem && (option->state & State_Selected) && widget && widget->hasFocus()) {
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            QStyleOptionMenuItem walked = *item;
            walked.state |= State_Sunken;
            QProxyStyle::drawControl(element, &walked, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}
