// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QProxyStyle>

// Qt's Fusion look, with one addition for the keyboard: Alt alone takes the
// keyboard to the menu bar, where the arrows and Enter choose, so that
// "Flota" and "Salir" need no mouse; the entry the arrows reach is
// highlighted as an open one is. Nothing changes for the mouse.
// Buttons with a designed face colour (ui/buttonface.h) get a flat face.
class OndamarStyle : public QProxyStyle
{
    Q_OBJECT
public:
    OndamarStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
