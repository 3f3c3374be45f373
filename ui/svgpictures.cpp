// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/svgpictures.h"

#include "game/countrytable.h"
#include "ui/boardlayout.h"
#include "ui/twips.h"

#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

// An unreadable SVG gives a null image, which the build's renderer reports as a failure. The image
// starts transparent, so only what the SVG draws is opaque.
QImage renderSvg(const QString &path, QSize pixelSize, Qt::AspectRatioMode mode)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage image(pixelSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QRectF target(QPointF(0, 0), QSizeF(image.size()));
    // An SVG whose default size is 100 × 50, kept to 32 × 32, is drawn 32 × 16 at (0, 8).
    if (mode == Qt::KeepAspectRatio) {
        QSizeF natural = renderer.defaultSize();
        natural.scale(target.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF((target.width() - natural.width()) / 2, (target.height() - natural.height()) / 2),
                        natural);
    }
    renderer.render(&painter, target);
    return image;
}

QList<PrerenderedPicture> prerenderedPictures()
{
    QList<PrerenderedPicture> pictures;
    // Order: the logo and then every flag at scale 1, the same at scale 2, then the icons at scale
    // 1 only.
    for (const int ratio : {1, 2}) {
        pictures.append({QStringLiteral(":/logo.svg"), Twips::rect(SplashLayout::Logo).size(), ratio,
                         Qt::IgnoreAspectRatio});
        for (const CountryEntry &country : countryTable())
            pictures.append({country.flagFile, Twips::rect(BoardLayout::FlagBox).size(), ratio, Qt::IgnoreAspectRatio});
    }
    for (const int size : WindowIconSizes)
        pictures.append({QStringLiteral(":/icon.svg"), QSize(size, size), 1, Qt::KeepAspectRatio});
    return pictures;
}

QString prerenderedPath(const QString &svg, QSize size, qreal devicePixelRatio, Qt::AspectRatioMode mode)
{
    // A scale of 1.5 rounds to 2 and fails the comparison; 0.4 rounds to 0. Both give an empty
    // path.
    const int ratio = qRound(devicePixelRatio);
    if (ratio < 1 || !qFuzzyCompare(devicePixelRatio, qreal(ratio)))
        return {};
    // ":/flags/china.svg" at 49 × 33, stretched, scale 2: ":/prerendered/flags-china-49x33-stretched@2.png"
    QString name = svg.mid(2);
    // Drops ".svg" after mid(2) dropped ":/". Kept-aspect pictures get no "-stretched".
    name.chop(4);
    name.replace(u'/', u'-');
    return QStringLiteral(":/prerendered/%1-%2x%3%4@%5.png")
        .arg(name)
        .arg(size.width())
        .arg(size.height())
        .arg(mode == Qt::IgnoreAspectRatio ? QStringLiteral("-stretched") : QString())
        .arg(ratio);
}
