#include "ui/ondamarstyle.h"

#include <QStyleFactory>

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
