// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QProxyStyle>

// Qt's Fusion look in its light colours, whatever the desktop's theme, with
// a few additions:
// - Alt alone takes the keyboard to the menu bar, where the arrows and Enter
//   choose, so that "Flota" and "Salir" need no mouse; the entry the arrows
//   reach is highlighted as an open one is (nothing changes for the mouse);
// - buttons with a face colour of their own (ui/buttonface.h) get a flat face,
//   enabled or not; disabled on their own, their caption is grey and embossed;
// - a window disabled as a whole looks as it does when enabled: it only takes
//   no input;
// - message boxes carry the program's own icons, drawn from SVG at every
//   scale, and their buttons carry none;
// - the control that has the keyboard, while the player uses the keyboard,
//   shows it by a mark of its own (black within white, which stands out
//   from any colour beside it), in place of Fusion's faint one; with the
//   mouse in use, nothing shows.
class OndamarStyle : public QProxyStyle
{
    Q_OBJECT
public:
    OndamarStyle();

    QPalette standardPalette() const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

    // Where the keyboard is: a ring of black within white just inside `rect`.
    static void drawFocusMark(QPainter *painter, const QRect &rect);

private:
    void drawControlItself(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const;
};
