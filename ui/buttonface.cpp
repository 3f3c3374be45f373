// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/buttonface.h"

#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace {
const char FaceProperty[] = "ondamarButtonFace";
}

void setButtonFace(QPushButton *button, const QColor &face)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, face); // all groups: a disabled board keeps its white button
    // The text stays black on the designed face whatever the desktop's
    // colours; the disabled text takes the palette's grey.
    palette.setColor(QPalette::Active, QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::black);
    button->setPalette(palette);
    button->setProperty(FaceProperty, true);
}

bool hasButtonFace(const QWidget *widget)
{
    return widget && widget->property(FaceProperty).toBool();
}

void paintButtonFace(const QStyleOption *option, QPainter *painter)
{
    const QColor face = option->palette.color(QPalette::Button);
    const bool sunken = option->state & (QStyle::State_Sunken | QStyle::State_On);
    const QRect r = option->rect;

    painter->save();
    painter->fillRect(r, sunken ? face.darker(125) : face);
    if (sunken) { // a shadow along the top and left edges: pushed in
        const QColor shadow = face.darker(170);
        painter->fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 2, 1), shadow);
        painter->fillRect(QRect(r.left() + 1, r.top() + 1, 1, r.height() - 2), shadow);
    }
    painter->setPen(Qt::NoPen);
    const QColor edge = face.darker(200);
    painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), edge);
    painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), edge);
    painter->fillRect(QRect(r.left(), r.top(), 1, r.height()), edge);
    painter->fillRect(QRect(r.right(), r.top(), 1, r.height()), edge);
    // Reached from the keyboard: a dotted frame inside the edge.
    if ((option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange)) {
        painter->setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r.adjusted(3, 3, -4, -4));
    }
    painter->restore();
}
