// SPDX-License-Identifier: GPL-3.0-or-later
// The grid: where its cells lie, how they look, and the press feedback.
#include "ui/twips.h"
#include "ui/boardgrid.h"
#include "game/rules.h"
#include "testsupport.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

// Qt Test suite for the board's grid widget: each test builds a fresh GridWindow fixture, and each
// *_data slot feeds its rows to the same-named test through QFETCH.
class TestBoardGrid : public QObject
{
    Q_OBJECT
    using Fixture = GridWindow;

private Q_SLOTS:
    void cornersLieWhereTheLayoutPutsThem_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        // Columns step 480 twips ((4680 - 360) / 9) and rows step 480 twips ((5280 - 960) / 9),
        // while each cell is 495 twips wide, so neighbouring cell rectangles overlap by 15 twips.
        // For E5: 360 + 4 × 480 = 2280 and 960 + 4 × 480 = 2880.
        QTest::newRow("A1") << 0 << 0 << 360 << 960;
        QTest::newRow("A10") << 0 << 9 << 4680 << 960;
        QTest::newRow("J1") << 9 << 0 << 360 << 5280;
        QTest::newRow("J10") << 9 << 9 << 4680 << 5280;
        QTest::newRow("E5") << 4 << 4 << 2280 << 2880;
    }
    void cornersLieWhereTheLayoutPutsThem()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(int, left);
        QFETCH(int, top);
        Fixture f;
        // The cell's place in window coordinates must match the twips layout exactly, converted by
        // Twips::rect.
        QCOMPARE(f.inWindow({row, column}), Twips::rect(left, top, 495, 495));
        // Round trip: hit-testing the centre of a cell's pixel rectangle must give back the same
        // address.
        QCOMPARE(BoardGrid::cellAt(BoardGrid::cellRect({row, column}).center()), std::optional<CellAddress>({row, column}));
    }

    void addressesNameTheirColumn()
    {
        // The row gives the letter and the column gives the number from 1, so column 9 prints as
        // 10.
        QCOMPARE(CellAddress({0, 0}).name(), QStringLiteral("A1"));
        QCOMPARE(CellAddress({0, 9}).name(), QStringLiteral("A10"));
        QCOMPARE(CellAddress({9, 8}).name(), QStringLiteral("J9"));
        // Reading order runs row by row with ten columns per row: 3 × 10 + 9 = 39, and the
        // conversion works both ways.
        QCOMPARE(CellAddress::fromReadingOrder(39), CellAddress({3, 9}));
        QCOMPARE(CellAddress({3, 9}).readingOrder(), 39);
    }

    // Each look fills its cell in its own colour and keeps the black outline.
    void looksKeepTheirBlackOutline_data()
    {
        QTest::addColumn<int>("look");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("ship, dark grey") << int(Mark::Ship) << QColor(64, 64, 64);
        QTest::newRow("miss, white") << int(Mark::Miss) << QColor(255, 255, 255);
        QTest::newRow("hit, red") << int(Mark::Hit) << QColor(255, 0, 0);
    }
    void looksKeepTheirBlackOutline()
    {
        QFETCH(int, look);
        QFETCH(QColor, fill);
        // Painting every other look first and the tested one last checks that a new look replaces
        // the old fill rather than mixing with it.
        Fixture f;
        // Each look replaces the last one painted there.
        for (Mark other : {Mark::Ship, Mark::Miss, Mark::Hit})
            f.grid->model()->setMark({2, 2}, other);
        f.grid->model()->setMark({2, 2}, Mark(look));
        const QImage image = f.grid->grab().toImage();
        const QRect r = BoardGrid::cellRect({2, 2});
        // The centre pixel shows the fill; the four mid-edge pixels below must stay the outline
        // colour.
        QCOMPARE(QColor(image.pixel(r.center())), fill);
        for (QPoint edge : {QPoint(r.left(), r.center().y()), QPoint(r.right(), r.center().y()),
                            QPoint(r.center().x(), r.top()), QPoint(r.center().x(), r.bottom())})
            QCOMPARE(QColor(image.pixel(edge)), QColor(Qt::black));
    }

    void waterAndClearedPaintNothing()
    {
        Fixture f;
        f.grid->model()->setMark({5, 4}, Mark::Cleared);
        // The image starts fully transparent, and render is given only DrawChildren, not
        // DrawWindowBackground. A pixel with alpha 0 afterwards means the grid drew nothing there.
        QImage image(f.grid->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        f.grid->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const QPoint inside = BoardGrid::cellRect({5, 4}).center();
        QCOMPARE(qAlpha(image.pixel(inside)), 0);
        // Cell (5,5) is never marked, so it stays plain water, the other look that must leave the
        // pixel untouched.
        QCOMPARE(qAlpha(image.pixel(BoardGrid::cellRect({5, 5}).center())), 0);
    }

    void pressShowsBorderAndReleaseClearsIt()
    {
        Fixture f;
        QSignalSpy pressed(f.grid, &BoardGrid::cellPressed);
        QSignalSpy released(f.grid, &BoardGrid::cellReleased);
        QSignalSpy clicked(f.grid, &BoardGrid::cellClicked);
        const CellAddress at{4, 6};
        const QPoint centre = BoardGrid::cellRect(at).center();

        // Each button in turn must show the press border and clear it on release. The border lives
        // apart from the cell's mark, so the mark stays Water.
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            QTest::mousePress(f.grid, button, Qt::NoModifier, centre);
            QVERIFY(f.grid->hasBorder(at));
            QCOMPARE(f.grid->mark(at), Mark::Water); // the border is no look
            QTest::mouseRelease(f.grid, button, Qt::NoModifier, centre);
            QVERIFY(!f.grid->hasBorder(at));
        }
        QCOMPARE(pressed.count(), 3);
        QCOMPARE(released.count(), 3);
        // Presses and releases are reported for all three buttons, but only the left button's
        // press and release on the same cell count as a click.
        QCOMPARE(clicked.count(), 1); // the left button completes a click
    }

    void clickComesAfterTheBorderHasGone()
    {
        Fixture f;
        const CellAddress at{0, 9};
        // Starting at true means the test also fails if cellClicked never fires.
        bool borderDuringClick = true;
        // The handler reads the border state at the moment the click is emitted, so the test sees
        // the order of clearing and signalling.
        connect(f.grid, &BoardGrid::cellClicked, this, [&](CellAddress a) {
            QCOMPARE(a, at);
            borderDuringClick = f.grid->hasBorder(a);
        });
        clickCell(f.grid, at);
        QVERIFY(!borderDuringClick);
    }

    void releaseOffTheCellClearsBorderWithoutClick()
    {
        Fixture f;
        QSignalSpy clicked(f.grid, &BoardGrid::cellClicked);
        QSignalSpy released(f.grid, &BoardGrid::cellReleased);
        const CellAddress at{1, 0};
        // Pressed on (1,0), released over (6,5): the release must still report the pressed cell,
        // not the one under the pointer, and no click follows.
        QTest::mousePress(f.grid, Qt::LeftButton, Qt::NoModifier, BoardGrid::cellRect(at).center());
        QTest::mouseRelease(f.grid, Qt::LeftButton, Qt::NoModifier, BoardGrid::cellRect({6, 5}).center());
        QVERIFY(!f.grid->hasBorder(at));
        QCOMPARE(released.count(), 1);
        QCOMPARE(released.at(0).at(0).value<CellAddress>(), at);
        QCOMPARE(clicked.count(), 0);
    }

    void aPressLostUnderAMessageBoxLetsGo()
    {
        // Qt drops the held button's release when a box blocks the window.
        Fixture f;
        QSignalSpy clicked(f.grid, &BoardGrid::cellClicked);
        const CellAddress held{2, 1};
        // A right-button press leaves the border shown while the modal box runs its own event
        // loop.
        QTest::mousePress(f.grid, Qt::RightButton, Qt::NoModifier, BoardGrid::cellRect(held).center());
        // Arranges for the next message box to be answered with Ok, so the blocking call below
        // returns.
        auto seen = answerNextMessage(QMessageBox::Ok);
        QMessageBox::information(&f.window, QStringLiteral("Ondamar"), QStringLiteral("…"));
        QVERIFY(answered(seen));
        // Once the box is gone, the border of the held cell must already be cleared, even though
        // no release was seen.
        QVERIFY(!f.grid->hasBorder(held));
        // The late release and a following left click must still work normally, giving exactly one
        // click.
        QTest::mouseRelease(f.grid, Qt::RightButton, Qt::NoModifier, BoardGrid::cellRect(held).center());
        clickCell(f.grid, {4, 3});
        QCOMPARE(clicked.count(), 1);
    }

    void onlyTheFirstButtonDownPresses()
    {
        Fixture f;
        QSignalSpy pressed(f.grid, &BoardGrid::cellPressed);
        // The event's buttons() already includes the right button, so this left press is a second
        // button going down while another is held.
        QMouseEvent second(QEvent::MouseButtonPress, BoardGrid::cellRect({1, 0}).center(),
                           f.grid->mapToGlobal(BoardGrid::cellRect({1, 0}).center()), Qt::LeftButton,
                           Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(f.grid, &second);
        QCOMPARE(pressed.count(), 0);
        QVERIFY(!f.grid->hasBorder({1, 0}));
    }

    void pressOnAHeaderDoesNothing()
    {
        Fixture f;
        QSignalSpy pressed(f.grid, &BoardGrid::cellPressed);
        // A point near the grid's top-left corner, outside every cell, must emit no press.
        QTest::mouseClick(f.grid, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(pressed.count(), 0);
    }
};

QTEST_MAIN(TestBoardGrid)
#include "test_boardgrid.moc"
