// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pictures.h"

#include "game/countrytable.h"

#include <QFrame>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace Pictures {

QPixmap svg(const QString &path, QSize size, qreal devicePixelRatio, Qt::AspectRatioMode mode)
{
    const QString key = QStringLiteral("svg:%1:%2x%3@%4:%5")
                            .arg(path)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(devicePixelRatio)
                            .arg(int(mode));
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;

    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QRectF target(QPointF(0, 0), QSizeF(image.size()));
    if (mode == Qt::KeepAspectRatio) {
        QSizeF natural = renderer.defaultSize();
        natural.scale(target.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF((target.width() - natural.width()) / 2,
                                (target.height() - natural.height()) / 2),
                        natural);
    }
    renderer.render(&painter, target);
    painter.end();
    pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap bitmap(const QString &path)
{
    QPixmap pixmap;
    const QString key = QStringLiteral("bitmap:") + path;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap.load(path);
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

QIcon applicationIcon()
{
    // QIcon renders the SVG lazily at each size asked for.
    static const QIcon icon(QStringLiteral(":/icon.svg"));
    return icon;
}

QPixmap flag(int index, QSize size, qreal devicePixelRatio)
{
    const CountryEntry *entry = countryAt(index);
    if (!entry)
        return {};
    return svg(entry->flagFile, size, devicePixelRatio, Qt::IgnoreAspectRatio);
}

} // namespace Pictures

void setColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

QFrame *filledRectangle(QWidget *parent, const QString &name, const QRect &geometry, const QColor &fill)
{
    auto *shape = new QFrame(parent);
    shape->setObjectName(name);
    shape->setGeometry(geometry);
    shape->setFrameStyle(QFrame::Box | QFrame::Plain);
    shape->setAutoFillBackground(true);
    setColour(shape, QPalette::Window, fill);
    setColour(shape, QPalette::WindowText, Qt::black);
    return shape;
}

QFont calibri(qreal points, bool bold, bool italic)
{
    QFont font;
    font.setFamilies({QStringLiteral("Calibri"), QStringLiteral("Carlito")});
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}
