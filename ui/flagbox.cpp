// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/flagbox.h"

#include "ui/pictures.h"

#include <QPainter>

FlagBox::FlagBox(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setColour(this, QPalette::WindowText, Qt::black);
}

void FlagBox::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
}

void FlagBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_pixmap.isNull())
        painter.drawPixmap(rect(), m_pixmap);
    // Drawn after the pixmap, so the outline lies over the flag's edge. A null pixmap leaves only
    // the frame on the window's background.
    drawFrame(&painter);
}
