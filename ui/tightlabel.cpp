// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tightlabel.h"

#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>

TightLabel::TightLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    // Plain text only: the label's text is laid out exactly as given.
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
}

void TightLabel::paintEvent(QPaintEvent *)
{
    const QRect box = contentsRect();
    // Leading and trailing become left and right for the layout direction. The vertical part is
    // dropped, so the text always starts at the top.
    QTextOption option(QStyle::visualAlignment(layoutDirection(), alignment()) & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WordWrap);
    QTextLayout layout(text(), font());
    layout.setTextOption(option);

    // Lines on whole pixels, as Qt's own text drawing places them.
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, qCeil(height)));
        height = qCeil(height) + line.height();
    }
    layout.endLayout();

    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // Drawn from the contents rectangle's corner, inside the margins.
    layout.draw(&painter, box.topLeft());
}
