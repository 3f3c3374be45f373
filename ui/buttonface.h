// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QColor>

class QPainter;
class QPushButton;
class QStyleOption;
class QWidget;

// Buttons with a designed face colour are painted flat in that colour,
// with a dark edge, a darker sunken face while pressed, a dotted focus
// frame when reached from the keyboard, and black text.
// Disabled, they keep their flat face; the style writes the caption grey and
// embossed, as the classic desktop does.
void setButtonFace(QPushButton *button, const QColor &face);

// Whether the style should paint this widget's button face flat.
bool hasButtonFace(const QWidget *widget);

// The flat face (and its edge) of the button, enabled or not.
void paintButtonFace(const QStyleOption *option, QPainter *painter);
