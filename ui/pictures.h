// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFont>
#include <QPalette>
#include <QWidget>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Pictures at the size they are shown, held by the window that shows them:
// nothing is kept for a window that is gone. What the windows show at start
// was rendered at build time; any other size or scale is rendered here.
namespace Pictures {

// An SVG resource at `size` (device-independent pixels).
QPixmap svg(const QString &path, QSize size, qreal devicePixelRatio = 1.0,
            Qt::AspectRatioMode mode = Qt::KeepAspectRatio);

// A bitmap resource, decoded.
QPixmap bitmap(const QString &path);

// The program's icon: its window-icon sizes rendered at build time, any
// other size from the SVG.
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
