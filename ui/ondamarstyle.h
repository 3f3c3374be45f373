#pragma once
#include <QProxyStyle>

// Qt's Fusion look, with one addition for the keyboard: Alt alone takes the
// keyboard to the menu bar, where the arrows and Enter choose, so that
// "Flota" and "Salir" need no mouse. Nothing changes for the mouse.
class OndamarStyle : public QProxyStyle
{
    Q_OBJECT
public:
    OndamarStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
