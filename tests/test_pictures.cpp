// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures rendered at build time: each one is what the program would
// render itself, and the windows ask for them at the sizes they were made at.
#include "game/countrytable.h"
#include "ui/boardlayout.h"
#include "ui/pictures.h"
#include "ui/svgpictures.h"
#include "ui/twips.h"

#include <QFile>
#include <QTest>
#include <QWindow>

Q_DECLARE_METATYPE(PrerenderedPicture)

class TestPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pixel for pixel the SVG rendered now: a changed SVG or way of
    // rendering cannot leave a stale picture in the program.
    void eachIsTheLiveRender_data()
    {
        QTest::addColumn<PrerenderedPicture>("picture");
        for (const PrerenderedPicture &picture : prerenderedPictures()) {
            const QString name = prerenderedPath(picture.svg, picture.size, picture.devicePixelRatio, picture.mode);
            QTest::newRow(qPrintable(name)) << picture;
        }
    }
    void eachIsTheLiveRender()
    {
        QFETCH(PrerenderedPicture, picture);
        const QString name = prerenderedPath(picture.svg, picture.size, picture.devicePixelRatio, picture.mode);
        QImage ahead(name);
        QVERIFY2(!ahead.isNull(), qPrintable(name));
        const QImage live = renderSvg(picture.svg, picture.size * picture.devicePixelRatio, picture.mode);
        QCOMPARE(ahead.convertToFormat(live.format()), live);
        const QPixmap shown = Pictures::svg(picture.svg, picture.size, picture.devicePixelRatio, picture.mode);
        QImage shownImage = shown.toImage().convertToFormat(live.format());
        QCOMPARE(shownImage.devicePixelRatio(), qreal(picture.devicePixelRatio));
        shownImage.setDevicePixelRatio(1);
        QCOMPARE(shownImage, live);
    }

    // The windows' own requests at the scales 1 and 2 are among them; any
    // other scale is rendered then and there.
    void theWindowsAskForThem()
    {
        const QSize logo = Twips::rect(SplashLayout::Logo).size();
        const QSize flag = Twips::rect(BoardLayout::FlagBox).size();
        for (const int ratio : {1, 2}) {
            QVERIFY(QFile::exists(prerenderedPath(QStringLiteral(":/logo.svg"), logo, ratio, Qt::IgnoreAspectRatio)));
            for (int country = 0; country < CountryCount; ++country)
                QVERIFY(QFile::exists(prerenderedPath(countryAt(country)->flagFile, flag, ratio, Qt::IgnoreAspectRatio)));
        }
        QVERIFY(prerenderedPath(QStringLiteral(":/logo.svg"), logo, 1.5, Qt::IgnoreAspectRatio).isEmpty());
        const QPixmap between = Pictures::flag(0, flag, 1.5);
        QCOMPARE(between.size(), (QSizeF(flag) * 1.5).toSize()); // in device pixels
        QImage betweenImage = between.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        betweenImage.setDevicePixelRatio(1);
        QCOMPARE(betweenImage, renderSvg(countryAt(0)->flagFile, (QSizeF(flag) * 1.5).toSize(), Qt::IgnoreAspectRatio));
    }

    // The window system is offered the icon in the sizes rendered ahead; any
    // other size comes from the SVG.
    void theIconComesInItsSizes()
    {
        const QIcon icon = Pictures::applicationIcon();
        QList<QSize> sizes;
        for (const int size : WindowIconSizes) {
            sizes << QSize(size, size);
            QVERIFY(QFile::exists(prerenderedPath(QStringLiteral(":/icon.svg"), QSize(size, size), 1, Qt::KeepAspectRatio)));
        }
        QCOMPARE(icon.availableSizes(), sizes);
        QCOMPARE(icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 renderSvg(QStringLiteral(":/icon.svg"), QSize(48, 48), Qt::KeepAspectRatio));
    }
};

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
