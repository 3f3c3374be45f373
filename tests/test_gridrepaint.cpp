// SPDX-License-Identifier: GPL-3.0-or-later
// A click repaints its cell's square only, and what the grid draws there is
// what it draws when the whole grid is repainted, on scaled screens too.
#include "ui/boardgrid.h"
#include "game/rules.h"
#include "paintwatch.h"
#include "testsupport.h"

#include <QImage>
#include <QPaintEvent>
#include <QTest>

// Each test builds its own Fixture, so marks and clicks from one data row never carry over to the
// next.
class TestGridRepaint : public QObject
{
    Q_OBJECT

    struct Fixture : GridWindow {
        Fixture()
        {
            // One mark in each cell that the click rows and the cell areas use, so repainting
            // those cells draws real content rather than empty water.
            grid->model()->setMark({4, 4}, Mark::Ship);
            grid->model()->setMark({0, 0}, Mark::Hit);
            grid->model()->setMark({9, 9}, Mark::Miss);
        }
        // The grid's `area` drawn in place on a transparent image of the whole grid.
        QImage render(const QRect &area, qreal ratio) const
        {
            // The image is sized in device pixels. At ratio 1.5 a 337-pixel-wide grid gives a
            // 505-pixel-wide image, since Qt's size scaling rounds to the nearest integer.
            QImage image(grid->size() * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            // The target offset equals the area's own corner, and the region clips to that area,
            // so a partial render lands at the same device pixels as a full one.
            grid->render(&image, area.topLeft(), QRegion(area), QWidget::DrawChildren);
            return image;
        }
    };

private Q_SLOTS:
    void aClickRepaintsItsCellOnly_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("A1, by the headers") << 0 << 0;
        QTest::newRow("E5, amid neighbours") << 4 << 4;
        QTest::newRow("J10, the far corner") << 9 << 9;
    }
    void aClickRepaintsItsCellOnly()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        Fixture f;
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        // The first click may also move the keyboard's cursor cell; the next one only clicks.
        clickCell(f.grid, {row, column});
        // Paints queued by the first click are flushed here, before the watch starts, so they are
        // not counted.
        QCoreApplication::processEvents();
        PaintWatch watch;
        f.grid->installEventFilter(&watch);
        clickCell(f.grid, {row, column});
        QTRY_VERIFY(!watch.painted.isEmpty());
        // Paints that arrive after the first one are also collected, so the check covers the whole
        // union.
        QCoreApplication::processEvents();
        QVERIFY(BoardGrid::cellRect({row, column}).contains(watch.painted.boundingRect()));
    }

    void partOfTheGridDrawsAsTheWhole_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<qreal>("ratio");
        const QList<std::pair<const char *, QRect>> areas{
            {"cell A1", BoardGrid::cellRect({0, 0})},
            {"cell E5", BoardGrid::cellRect({4, 4})},
            {"cell J10", BoardGrid::cellRect({9, 9})},
            {"corner and first headers", QRect(0, 0, 40, 40)},
            {"thin strip across rows", QRect(5, 100, 300, 3)},
            {"column of the right edge", QRect(330, 0, 7, 337)},
        };
        // Each of the six areas is tried at all three ratios, which gives 18 rows.
        for (qreal ratio : {1.0, 1.5, 2.0}) {
            for (const auto &[name, area] : areas)
                QTest::addRow("%s at %.1f", name, ratio) << area << ratio;
        }
    }
    void partOfTheGridDrawsAsTheWhole()
    {
        QFETCH(QRect, area);
        QFETCH(qreal, ratio);
        Fixture f;
        const QImage whole = f.render(f.grid->rect(), ratio);
        const QImage part = f.render(area, ratio);
        // Only device pixels lying wholly inside the area are compared. For area (5,100,300,3) at
        // 1.5, x runs from ceil(7.5)=8 to floor(457.5)-1=456, and y runs from 150 to
        // floor(154.5)-1=153.
        const QRect device(QPoint(qCeil(area.left() * ratio), qCeil(area.top() * ratio)),
                           QPoint(qFloor((area.right() + 1) * ratio) - 1, qFloor((area.bottom() + 1) * ratio) - 1));
        for (int y = device.top(); y <= device.bottom(); ++y) {
            for (int x = device.left(); x <= device.right(); ++x) {
                if (part.pixel(x, y) != whole.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("device pixel (%1, %2) differs").arg(x).arg(y)));
            }
        }
    }
};

QTEST_MAIN(TestGridRepaint)
#include "test_gridrepaint.moc"
