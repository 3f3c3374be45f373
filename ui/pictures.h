// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFont>
#include <QPalette>
#include <QWidget>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Pictures are decoded or rendered once, at the size they are shown, and shared.
namespace Pictures {

// An SVG resource rendered at `size` (device-independent pixels).
QPixmap svg(const QString &path, QSize size, qreal devicePixelRatio = 1.0,
            Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

// A bitmap resource, decoded once.
QPixmap bitmap(const QString &path);

QIcon applicationIcon();

// The flag of country `index` rendered once at `size` (device-independent
// pixels) for the given device pixel ratio; a null pixmap outside 0 to 8.
QPixmap flag(int index, QSize size, qreal devicePixelRatio = 1.0);

} // namespace Pictures

class QFrame;

// One colour of a widget's palette, the same whether the widget is enabled or not.
void setColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour);

// A rectangle filled with `fill` and outlined in black, one pixel wide.
QFrame *filledRectangle(QWidget *parent, const QString &name, const QRect &geometry, const QColor &fill);

// Calibri at the given point size; where it is missing, fontconfig or the
// fallback list gives the metric-compatible Carlito.
QFont calibri(qreal points, bool bold = false, bool italic = false);
