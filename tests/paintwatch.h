// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where paint events land: in the watched widget's own coordinates, and in
// its window's. For the repaint tests and the click benchmark.
#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

class PaintWatch : public QObject
{
public:
    QRegion painted;         // in the coordinates of the widget painted
    QRegion paintedInWindow; // in its window's coordinates
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            const QRegion region = static_cast<QPaintEvent *>(event)->region();
            const QPoint offset = widget->isWindow() ? QPoint() : widget->mapTo(widget->window(), QPoint());
            painted += region;
            paintedInWindow += region.translated(offset);
            ++paints;
        }
        return false;
    }
};
