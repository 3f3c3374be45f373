// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pictures.h"

#include "game/countrytable.h"
#include "ui/svgpictures.h"

#include <QFrame>
#include <QIconEngine>
#include <QPainter>

// The pictures rendered at build time are compiled into this library: a
// static library's resources are registered by a call, not by the linker.
static void registerPrerendered()
{
    Q_INIT_RESOURCE(prerendered);
}

namespace {

// The program's icon: the window system is offered the sizes rendered ahead.
// Each size is decoded once, whichever window asks: every window shares the
// application's icon.
class IconEngine : public QIconEngine
{
public:
    QIconEngine *clone() const override { return new IconEngine; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int size : WindowIconSizes)
            sizes << QSize(size, size);
        return sizes;
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        for (const QPixmap &decoded : std::as_const(m_decoded)) {
            if (decoded.size() == size)
                return decoded;
        }
        QPixmap decoded = Pictures::svg(QStringLiteral(":/icon.svg"), size);
        m_decoded.append(decoded);
        return decoded;
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device()->devicePixelRatioF();
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }

private:
    QList<QPixmap> m_decoded;
};

} // namespace

namespace Pictures {

QPixmap svg(const QString &path, QSize size, qreal devicePixelRatio, Qt::AspectRatioMode mode)
{
    static const bool registered = (registerPrerendered(), true);
    Q_UNUSED(registered);
    QImage image;
    if (const QString ahead = prerenderedPath(path, size, devicePixelRatio, mode); !ahead.isEmpty())
        image.load(ahead);
    if (image.isNull())
        image = renderSvg(path, (QSizeF(size) * devicePixelRatio).toSize(), mode);
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QPixmap bitmap(const QString &path)
{
    // Not QPixmap(path): that keeps a copy in Qt's pixmap cache, past the
    // window that shows it.
    return QPixmap::fromImage(QImage(path));
}

QIcon applicationIcon()
{
    return QIcon(new IconEngine);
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
