// SPDX-License-Identifier: GPL-3.0-or-later
// How the windows look, read from their pixels: the buttons' own faces,
// the country caption, the instruction texts in their boxes, and the same
// colours on a dark desktop. The whole run has a dark palette set before the
// program's own start-up look, as a dark desktop theme would give.
#include "game/countrytable.h"
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "testsupport.h"
#include "ui/sunkshiptracker.h"
#include "ui/firstframe.h"
#include "ui/look.h"
#include "ui/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QWindow>

#include <cmath>

namespace {

QPalette darkDesktopPalette()
{
    QPalette dark;
    const QColor window(45, 45, 45), text(240, 240, 240), base(30, 30, 30);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, QColor(60, 60, 60));
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::BrightText, Qt::red);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    dark.setColor(QPalette::Light, QColor(80, 80, 80));
    dark.setColor(QPalette::Dark, QColor(20, 20, 20));
    return dark;
}

// A widget's pixels in its own coordinates (scaled by the pixel ratio).
QImage pixels(QWidget *widget, const QRect &area = QRect())
{
    return widget->grab(area.isNull() ? widget->rect() : area).toImage().convertToFormat(QImage::Format_RGB32);
}

bool near(QColor a, QColor b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString rgb(QColor c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Dark text's ink: darker in every channel than any of the backgrounds.
bool isInk(QRgb p) { return qMax(qMax(qRed(p), qGreen(p)), qBlue(p)) < 96; }

// The darkest and the brightest pixel of an area.
QColor darkest(const QImage &image)
{
    int best = 256 * 3;
    QColor found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() < best) {
                best = c.red() + c.green() + c.blue();
                found = c;
            }
        }
    return found;
}

QColor brightest(const QImage &image)
{
    int best = -1;
    QColor found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() + c.green() + c.blue() > best) {
                best = c.red() + c.green() + c.blue();
                found = c;
            }
        }
    return found;
}

// The player's latest input: a key (Shift, which presses nothing) or a click
// on nothing of the program's.
void usingTheKeyboard(bool keyboard)
{
    QWidget target;
    if (keyboard) {
        QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        QApplication::sendEvent(&target, &shift);
    } else {
        QWindow nowhere;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&nowhere, &press);
    }
}

// The contrast ratio of two colours, as WCAG reckons it.
double contrast(QColor a, QColor b)
{
    auto luminance = [](QColor c) {
        auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
    };
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The mark where the keyboard is, on `control`: with the mouse in use, the
// design's pixels alone (a `designed` control's); with the keyboard, pixels
// that stand out 3:1 or more from what they show with the mouse in use, at
// least the control's perimeter of them.
void expectFocusMark(QWidget *control, bool designed = true)
{
    const QString name = control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                                          : control->objectName();
    QWidget *window = control->window();
    window->activateWindow();
    QVERIFY2(QTest::qWaitForWindowActive(window), qPrintable(name));
    const QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
    const auto grabbed = [&] {
        QApplication::processEvents();
        return pixels(window, area);
    };
    control->clearFocus();
    usingTheKeyboard(false);
    const QImage unfocused = grabbed();
    control->setFocus(Qt::OtherFocusReason);
    QVERIFY2(control->hasFocus(), qPrintable(name));
    // A box's button shows itself the default once it has the keyboard, as Qt
    // draws it; the design's controls show nothing.
    const QImage plain = grabbed();
    if (designed)
        QVERIFY2(plain == unfocused, qPrintable(name + QStringLiteral(": marked with the mouse in use")));
    usingTheKeyboard(true);
    const QImage marked = grabbed();
    int standingOut = 0;
    for (int y = 0; y < marked.height(); ++y) {
        for (int x = 0; x < marked.width(); ++x)
            standingOut += contrast(marked.pixelColor(x, y), plain.pixelColor(x, y)) >= 3.0;
    }
    const int perimeter = 2 * (marked.width() + marked.height());
    QVERIFY2(standingOut >= perimeter,
             qPrintable(QStringLiteral("%1: %2 pixels of the mark stand out 3:1, fewer than its perimeter of %3")
                            .arg(name).arg(standingOut).arg(perimeter)));
    usingTheKeyboard(false);
    QVERIFY2(grabbed() == plain, qPrintable(name + QStringLiteral(": the mark stays after a click")));
    control->clearFocus();
}

// Where two pictures of one size differ: how many pixels, and round which rectangle.
QString difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return QStringLiteral("sizes %1x%2 and %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    int count = 0;
    QRect where;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++count;
                where |= QRect(x, y, 1, 1);
            }
    if (!count)
        return {};
    return QStringLiteral("%1 pixels differ, within %2x%3 at (%4,%5)")
        .arg(count).arg(where.width()).arg(where.height()).arg(where.x()).arg(where.y());
}

// A whole game's windows: the country window, both boards in play (their
// buttons enabled) and the tracker.
struct Windows : GameRun {
    QWidget *country = nullptr;
    OwnBoardWindow *own = nullptr;
    EnemyBoardWindow *enemy = nullptr;
    SunkShipTracker *tracker = nullptr;

    explicit Windows(bool inPlay = true)
    {
        country = flow.show(WindowId::Country);
        enemy = static_cast<EnemyBoardWindow *>(flow.show(WindowId::EnemyBoard));
        own = static_cast<OwnBoardWindow *>(flow.show(WindowId::OwnBoard));
        tracker = static_cast<SunkShipTracker *>(flow.show(WindowId::Tracker));
        if (!inPlay)
            return;
        QTest::mouseClick(continueButton(), Qt::LeftButton);
        for (CellAddress at : fleetCells())
            clickCell(own->grid(), at);
        own->gameButton()->click();
        clickCell(own->grid(), CellAddress{9, 9}); // a miss: "JUGAR" is enabled again
    }
    // Past the instructions, the first `cells` cells of the fleet drawn.
    void place(int cells)
    {
        QTest::mouseClick(continueButton(), Qt::LeftButton);
        for (CellAddress at : fleetCells().mid(0, cells))
            clickCell(own->grid(), at);
    }
    QPushButton *continueButton() const { return own->findChild<QPushButton *>(QStringLiteral("cmdContinue")); }
    QPushButton *goButton() const { return country->findChild<QPushButton *>(QStringLiteral("cmdGO")); }
};

// How many pure black pixels a line is wide across `at` (device pixels),
// looking along x or along y.
int blackRun(const QImage &image, QPoint at, bool alongX)
{
    auto black = [&](QPoint p) {
        if (!image.rect().contains(p))
            return false;
        const QRgb c = image.pixel(p);
        return qRed(c) <= 8 && qGreen(c) <= 8 && qBlue(c) <= 8;
    };
    const QPoint step = alongX ? QPoint(1, 0) : QPoint(0, 1);
    if (!black(at))
        return 0;
    QPoint first = at, last = at;
    while (black(first - step))
        first -= step;
    while (black(last + step))
        last += step;
    return alongX ? last.x() - first.x() + 1 : last.y() - first.y() + 1;
}

} // namespace

class TestLook : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setPalette(darkDesktopPalette());
        applyOndamarLook();
    }

    // Every button with a face of its own has a flat face, enabled or disabled. Enabled, its
    // caption is black; disabled on its own, grey (and embossed); on a board
    // disabled as a whole, it looks as it does in play.
    void buttonFacesAreFlat_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("shipCells"); // -1: in play
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("face");
        QTest::addColumn<QColor>("text");
        const QColor black(Qt::black), grey(128, 128, 128), white(Qt::white);
        QTest::newRow("¡JUGAR!") << "cmdGO" << -1 << true << QColor(0, 255, 0) << black;
        QTest::newRow("CONTINUAR") << "cmdContinue" << 0 << true << QColor(224, 224, 224) << black;
        QTest::newRow("JUGAR") << "own" << -1 << true << white << black;
        QTest::newRow("VOLVER A JUGAR") << "enemy" << -1 << true << white << black;
        QTest::newRow("JUGAR, disabled under the instructions") << "own" << 0 << false << white << grey;
        QTest::newRow("JUGAR, disabled at 16 ship cells") << "own" << 16 << false << white << grey;
        QTest::newRow("JUGAR, enabled at 17 ship cells") << "own" << 17 << true << white << black;
        QTest::newRow("VOLVER A JUGAR, its board disabled") << "enemy" << 0 << false << white << black;
        QTest::newRow("CONTINUAR, disabled") << "cmdContinue" << 0 << false << QColor(224, 224, 224) << grey;
    }

    void buttonFacesAreFlat()
    {
        QFETCH(QString, button);
        QFETCH(int, shipCells);
        QFETCH(bool, enabled);
        QFETCH(QColor, face);
        QFETCH(QColor, text);
        Windows w(shipCells < 0);
        if (shipCells > 0)
            w.place(shipCells);
        QPushButton *b = button == "cmdGO"         ? w.goButton()
                       : button == "cmdContinue" ? w.continueButton()
                       : button == "own"         ? w.own->gameButton()
                                                 : w.enemy->gameButton();
        if (button == "cmdContinue" && !enabled)
            b->setEnabled(false);
        QCOMPARE(b->isEnabled(), enabled);

        // A text-free column near the left edge: just inside the edge at the
        // top and bottom, and at a quarter, half and three quarters of the height.
        const QImage up = pixels(b);
        const qreal ratio = up.devicePixelRatio();
        QStringList faults;
        for (int y : {2, b->height() / 4, b->height() / 2, b->height() * 3 / 4, b->height() - 3}) {
            const QColor seen = up.pixelColor(int(5 * ratio), int(y * ratio));
            if (!near(seen, face, 2))
                faults << QStringLiteral("face %1 px down: %2").arg(y).arg(rgb(seen));
        }
        // Its caption, inside the edge: black whatever the desktop's colours, or the classic grey.
        const QImage captionArea = pixels(b, b->rect().adjusted(4, 4, -4, -4));
        const QColor caption = darkest(captionArea);
        if (!near(caption, text, 40) || contrast(caption, face) < 2.5)
            faults << QStringLiteral("caption %1 on %2, contrast %3 : 1")
                          .arg(rgb(caption), rgb(face)).arg(contrast(caption, face), 0, 'f', 2);
        // Disabled on its own, the grey caption lies on a white shadow, seen on any face but white.
        if (!b->isEnabledTo(b->window()) && !near(brightest(captionArea), Qt::white, 2))
            faults << QStringLiteral("no white shadow under the caption: the brightest is %1").arg(rgb(brightest(captionArea)));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        if (!b->isEnabled())
            return;

        // Pressed, the face is clearly darker.
        b->setDown(true);
        const QColor pressed = pixels(b).pixelColor(int(5 * ratio), int(b->height() * ratio / 2));
        b->setDown(false);
        QVERIFY2(qMax(pressed.red(), qMax(pressed.green(), pressed.blue())) <= qMax(face.red(), qMax(face.green(), face.blue())) - 30,
                 qPrintable(rgb(pressed)));
    }

    // Reached with Tab, the flat button shows its focus frame.
    void focusedButtonShowsItsFrame()
    {
        GameRun g;
        QWidget *country = g.flow.show(WindowId::Country);
        auto *go = country->findChild<QPushButton *>(QStringLiteral("cmdGO"));
        country->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(country));
        QWidget *last = country->findChild<QWidget *>(QStringLiteral("cboCountry2"));
        last->setFocus(Qt::TabFocusReason);
        const QImage unfocused = pixels(go);
        QTest::keyClick(last, Qt::Key_Tab);
        QVERIFY(go->hasFocus());
        const QImage focused = pixels(go);
        QVERIFY(focused != unfocused);
    }

    // The enemy board is disabled until play, and looks no different: it
    // can be seen, only not used.
    void disabledEnemyBoardLooksAsInPlay()
    {
        Windows w(false);
        QVERIFY(!w.enemy->isEnabled());
        const QImage disabled = pixels(w.enemy);
        w.place(17);
        w.own->gameButton()->click();
        QVERIFY(w.enemy->isEnabled());
        const QString differ = difference(disabled, pixels(w.enemy));
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
    }

    void captionSitsOnItsBaseline_data()
    {
        QTest::addColumn<int>("country");
        for (int i = 0; i < 9; ++i)
            QTest::newRow(qPrintable(countryCaption(i))) << i;
    }

    void captionSitsOnItsBaseline()
    {
        QFETCH(int, country);
        GameRun g;
        g.game.setCountries(country, country);
        for (WindowId id : {WindowId::OwnBoard, WindowId::EnemyBoard}) {
            auto *board = static_cast<BoardWindow *>(g.flow.show(id));
            QLabel *caption = board->countryCaption();
            QCOMPARE(caption->text(), countryCaption(country));
            const QImage image = pixels(board->clientArea(), caption->geometry());
            QCOMPARE(image.devicePixelRatio(), 1.0);
            const int w = image.width(), h = image.height();

            // The outline is whole: the bottom row is black from end to end.
            for (int x = 0; x < w; ++x)
                QVERIFY2(image.pixelColor(x, h - 1) == QColor(Qt::black), qPrintable(QString::number(x)));

            // Rows of ink inside the outline; the baseline is where the flat
            // feet of the capitals end, below the last full row.
            QList<int> inkPerRow(h, 0);
            for (int y = 1; y < h - 1; ++y)
                for (int x = 1; x < w - 1; ++x)
                    inkPerRow[y] += isInk(image.pixel(x, y)) ? 1 : 0;
            const int most = *std::max_element(inkPerRow.begin(), inkPerRow.end());
            QVERIFY(most > 0);
            int baseline = -1, lastInk = -1;
            for (int y = 1; y < h - 1; ++y) {
                if (inkPerRow[y] * 3 >= most)
                    baseline = y + 1;
                if (inkPerRow[y] > 0)
                    lastInk = y;
            }
            QVERIFY2(qAbs(baseline - 26) <= 1, qPrintable(QStringLiteral("baseline at %1").arg(baseline)));
            QVERIFY2(h - 1 - lastInk - 1 >= 4, qPrintable(QStringLiteral("last ink row %1 of %2").arg(lastInk).arg(h)));
        }
    }

    void instructionsFitTheirBoxes_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("lines");
        QTest::newRow("Label3") << "Label3" << 1;
        QTest::newRow("lblMessege") << "lblMessege" << 1;
        QTest::newRow("Label1") << "Label1" << 2;
        QTest::newRow("Label4") << "Label4" << 2;
        QTest::newRow("Label25") << "Label25" << 2;
        QTest::newRow("Label26") << "Label26" << 2;
        QTest::newRow("Label2") << "Label2" << 1;
    }

    void instructionsFitTheirBoxes()
    {
        QFETCH(QString, label);
        QFETCH(int, lines);
        Windows w(false);
        auto *l = w.own->findChild<QLabel *>(label);
        QVERIFY(l);
        const QSize box = l->size();
        // Drawn in a taller box, the text's ink still lies inside its own one.
        l->resize(box.width(), box.height() + 40);
        const QImage image = pixels(l);
        l->resize(box);
        int bottom = -1, right = -1;
        QList<int> inkPerRow(image.height(), 0);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!isInk(image.pixel(x, y)))
                    continue;
                ++inkPerRow[y];
                bottom = y;
                right = qMax(right, x);
            }
        }
        QVERIFY(bottom >= 0);
        QVERIFY2(bottom < box.height(), qPrintable(QStringLiteral("ink down to row %1 of %2").arg(bottom).arg(box.height())));
        QVERIFY(right < box.width());

        // Each band of ink taller than an accent is a line of text; its baseline is where the
        // capitals' feet end. Lines follow at most 19 px apart, as the
        // instructions' two-line boxes of 39 px need.
        QList<int> baselines;
        for (int y = 0; y < image.height();) {
            if (!inkPerRow[y]) {
                ++y;
                continue;
            }
            int end = y, most = 0;
            while (end < image.height() && inkPerRow[end])
                most = qMax(most, inkPerRow[end++]);
            int baseline = y;
            for (int r = y; r < end; ++r)
                if (inkPerRow[r] * 3 >= most)
                    baseline = r + 1;
            if (end - y >= 5) // not an accent on its own
                baselines << baseline;
            y = end;
        }
        QCOMPARE(baselines.size(), lines);
        for (int i = 1; i < baselines.size(); ++i)
            QVERIFY2(baselines[i] - baselines[i - 1] <= 19,
                     qPrintable(QStringLiteral("lines %1 px apart").arg(baselines[i] - baselines[i - 1])));
    }

    // Every line is as wide as the screen's scale: on a board, the grid's
    // lattice, the outlines of the caption, the flag and the bottom bar, and
    // the line under the instructions' heading; the splash's outline, on each
    // edge, from the window's very edge in.
    void linesGrowWithTheScale()
    {
        Windows w(false);
        QWidget *client = w.own->clientArea();
        const QImage instructions = pixels(client);
        QTest::mouseClick(w.continueButton(), Qt::LeftButton);
        const QImage image = pixels(client);
        const qreal ratio = image.devicePixelRatio();
        auto device = [&](QWidget *from, QPoint p) { return (from->mapTo(client, p).toPointF() * ratio).toPoint(); };

        QWidget *splash = w.flow.show(WindowId::Splash);
        const QImage splashImage = pixels(splash);
        const QPoint far = (QPointF(splash->width() - 1, splash->height() - 1) * ratio).toPoint() + QPoint(qRound(ratio) - 1, qRound(ratio) - 1);
        const QPoint middle = (QPointF(splash->width() / 2, splash->height() / 2) * ratio).toPoint();

        BoardGrid *grid = w.own->grid();
        const QRect b2 = BoardGrid::cellRect(CellAddress{1, 1});
        const QRect caption = w.own->countryCaption()->geometry();
        const QRect flag = w.own->flagBox()->geometry();
        const QRect bar = client->findChild<QWidget *>(QStringLiteral("Shape124"))->geometry();
        QWidget *line1 = w.own->findChild<QWidget *>(QStringLiteral("Line1"));
        const struct {
            const char *line;
            const QImage &image;
            QPoint at;
            bool alongX;
        } lines[] = {
            {"lattice, down", image, device(grid, QPoint(b2.left(), b2.center().y())), true},
            {"lattice, across", image, device(grid, QPoint(b2.center().x(), b2.top())), false},
            {"caption outline", image, device(client, QPoint(caption.center().x(), caption.top())), false},
            {"flag outline", image, device(client, QPoint(flag.left(), flag.center().y())), true},
            {"bottom bar outline", image, device(client, QPoint(bar.center().x(), bar.top())), false},
            {"line under the instructions' heading", instructions, device(line1, QPoint(line1->width() / 2, 0)), false},
            {"splash outline, top", splashImage, QPoint(middle.x(), 0), false},
            {"splash outline, left", splashImage, QPoint(0, middle.y()), true},
            {"splash outline, right", splashImage, QPoint(far.x(), middle.y()), true},
            {"splash outline, bottom", splashImage, QPoint(middle.x(), far.y()), false},
        };
        QStringList faults;
        for (const auto &line : lines) {
            if (const int run = blackRun(line.image, line.at, line.alongX); run != qRound(ratio))
                faults << QStringLiteral("%1: %2 device pixels").arg(line.line).arg(run);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("at scale %1: ").arg(ratio) + faults.join(QStringLiteral("; "))));
    }

    // Moved to a screen of twice the scale, a board keeps its size and
    // renders its flag anew, sharp at the new scale.
    void followsAScreenOfAnotherScale()
    {
        QScreen *other = nullptr;
        for (QScreen *screen : QGuiApplication::screens())
            if (screen->devicePixelRatio() != QGuiApplication::primaryScreen()->devicePixelRatio())
                other = screen;
        if (!other)
            QSKIP("needs two screens of different scales (offscreen-two-scales.json)");
        GameRun g;
        auto *board = static_cast<BoardWindow *>(g.flow.show(WindowId::OwnBoard));
        const QSize size = board->size();
        QCOMPARE(board->flagBox()->pixmap().devicePixelRatio(), 1.0);

        board->windowHandle()->setScreen(other);
        board->move(other->geometry().topLeft() + QPoint(100, 100));
        QTRY_COMPARE(board->devicePixelRatio(), other->devicePixelRatio());
        QTRY_COMPARE(board->flagBox()->pixmap().devicePixelRatio(), other->devicePixelRatio());
        QCOMPARE(board->size(), size);
        QCOMPARE(board->windowHandle()->size(), size);
        QCOMPARE(board->windowHandle()->minimumSize(), size);
        QCOMPARE(board->windowHandle()->maximumSize(), size);
    }

    // The message boxes show the program's own icons, drawn for the screen's
    // scale, and buttons without icons.
    void messageBoxesLookAsTheirOwn_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QColor>("iconColour");
        const QColor blue(29, 95, 194), yellow(255, 210, 31);
        QTest::newRow("question") << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No) << blue;
        QTest::newRow("warning") << int(QMessageBox::Warning) << int(QMessageBox::Ok) << yellow;
        QTest::newRow("information") << int(QMessageBox::Information) << int(QMessageBox::Ok) << blue;
    }

    void messageBoxesLookAsTheirOwn()
    {
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(QColor, iconColour);
        QWidget owner;
        QMessageBox *box = openMessage(&owner, QMessageBox::Icon(icon), QStringLiteral("¿Está seguro?"),
                                       QMessageBox::StandardButtons(buttons));
        QVERIFY(QTest::qWaitForWindowExposed(box));
        const QList<QAbstractButton *> boxButtons = box->buttons();
        QVERIFY(!boxButtons.isEmpty());
        for (QAbstractButton *button : boxButtons)
            QVERIFY2(button->icon().isNull(), qPrintable(button->text() + QStringLiteral(" carries an icon")));

        auto *iconLabel = box->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
        QVERIFY(iconLabel);
        const QPixmap drawn = iconLabel->pixmap();
        const qreal ratio = box->devicePixelRatioF();
        QCOMPARE(drawn.devicePixelRatio(), ratio);
        QCOMPARE(drawn.size(), QSize(32, 32) * ratio);
        // Its own colours in the middle of the icon's body.
        const QImage image = drawn.toImage().convertToFormat(QImage::Format_RGB32);
        int own = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                own += near(image.pixelColor(x, y), iconColour, 12);
        QVERIFY2(own * 5 >= image.width() * image.height(),
                 qPrintable(QStringLiteral("%1 of %2 pixels in the icon's own colour").arg(own).arg(image.width() * image.height())));
        box->close();
    }

    // The boxes' texts break where a reader would, whatever the desktop's
    // font: a question whole on its line, a path on a line of its own, a
    // country's name unbroken, no word alone on a line; the box then breaks
    // nothing more, and stays as narrow as a box that breaks lines on its own.
    void messageLinesBreakForReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QFont>("font");
        const QStringList texts{
            QStringLiteral("Hay una partida sin terminar entre Estados Unidos y Alemania. ¿Quiere seguirla?"),
            QStringLiteral("Hay una partida sin terminar entre China y Corea. ¿Quiere seguirla?"),
            QStringLiteral("Hay una partida sin terminar entre Alemania y Estados Unidos. ¿Quiere seguirla?"),
            QStringLiteral("Si cierra la ventana principal se cerrará todo el juego, ¿Está seguro?"),
            QStringLiteral("No se puede guardar la partida en curso (no se puede escribir "
                           "«/tmp/ondamar-prueba/estado/ondamar/partida.json»: Permiso denegado). Puede seguir "
                           "jugando, pero si el programa se cierra de golpe, esta partida no se podrá retomar."),
            QStringLiteral("No se ha podido retomar la última partida: el archivo está dañado. El archivo se ha "
                           "apartado como «/home/jugadora/.local/state/ondamar/partida.json.bad»."),
            QStringLiteral("El barco de A1 no está en línea recta.\n\n¿Quiere jugar de todos modos?"),
            QStringLiteral("Esta ventana no se puede cerrar, si desea cerrar el juego de en 'Salir'."),
        };
        const QList<QFont> fonts{QApplication::font(), QFont(QStringLiteral("DejaVu Sans"), 9),
                                 QFont(QStringLiteral("DejaVu Sans"), 11), QFont(QStringLiteral("Carlito"), 11),
                                 QFont(QStringLiteral("DejaVu Sans"), 14)};
        for (int t = 0; t < texts.size(); ++t) {
            for (const QFont &font : fonts)
                QTest::addRow("text %d, %s %g pt", t, qPrintable(font.family()), font.pointSizeF()) << texts.at(t) << font;
        }
    }

    void messageLinesBreakForReading()
    {
        QFETCH(QString, text);
        QFETCH(QFont, font);
        // The desktop's font, as its theme sets it.
        const QFont desktopFont = QApplication::font();
        QApplication::setFont(font);
        const auto restore = qScopeGuard([&] { QApplication::setFont(desktopFont); });
        QWidget owner;
        QMessageBox *box = openMessage(&owner, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QCOMPARE(box->text(), text); // the program's words as given
        auto *label = box->findChild<QLabel *>(QStringLiteral("lblMessageLines"));
        QVERIFY(label && label->isVisible());
        QVERIFY(!box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->isVisible());
        QVERIFY(!label->wordWrap());
        const QStringList lines = label->text().split(u'\n');
        const QString shown = lines.join(u'\n');
        QCOMPARE(label->font().pointSizeF(), font.pointSizeF());

        // Every word in its order, only the breaks between them chosen.
        QStringList paragraphs = text.split(u'\n');
        for (QString &paragraph : paragraphs)
            paragraph = paragraph.simplified();
        QCOMPARE(shown.split(u'\n', Qt::SkipEmptyParts).join(u' ').simplified(),
                 paragraphs.join(u' ').simplified());

        // A country's name whole on one line.
        for (const CountryEntry &country : countryTable()) {
            const QString name = country.listText;
            for (qsizetype space = name.indexOf(u' '); space >= 0; space = name.indexOf(u' ', space + 1))
                QVERIFY2(!shown.contains(QString(name).replace(space, 1, u'\n')), qPrintable(shown));
        }

        const QFontMetrics metrics = label->fontMetrics();
        for (const QString &line : lines) {
            const QString why = QStringLiteral("line \"%1\" of\n%2").arg(line, shown);
            if (line.isEmpty())
                continue;
            const bool path = line.contains(u'/');
            // A question whole on one line.
            QVERIFY2(line.count(u'¿') == line.count(u'?'), qPrintable(why));
            QVERIFY2(line.indexOf(u'¿') <= line.indexOf(u'?'), qPrintable(why));
            // A path alone on its line, with what closes it.
            if (path)
                QVERIFY2(line.startsWith(u'«') && !line.section(u'»', 0, 0).isEmpty()
                             && line.section(u'»', 1).size() <= 2,
                         qPrintable(why));
            // No word alone on a line in a paragraph of more.
            QVERIFY2(path || line.contains(u' ') || !shown.contains(u' '), qPrintable(why));
            // Shown whole: the label is wide enough for every line.
            QVERIFY2(metrics.horizontalAdvance(line) <= label->contentsRect().width(), qPrintable(why));
        }
        // No wider than Qt's own box would be: half the screen, at most 500 pixels.
        const int softLimit = std::min(box->screen()->availableGeometry().width() / 2, 500);
        if (lines.size() > 1 && !text.contains(u'/'))
            QVERIFY2(box->width() <= softLimit, qPrintable(QStringLiteral("%1 wide").arg(box->width())));
        box->close();
    }

    // Every control that can take the keyboard shows where it is while the
    // player uses the keyboard: a mark that stands out 3:1 or more from what
    // those pixels show without it, at least the control's perimeter of
    // pixels (WCAG 2.2's focus appearance), drawn by the program's own style
    // whatever the desktop; with the mouse in use, the design's pixels alone.
    void theKeyboardsPlaceShows()
    {
        Windows w(false);
        w.place(3); // past the instructions, a ship begun: the grid in use
        clickCell(w.own->grid(), {9, 9});
        Windows placing(false); // a board still at its instructions
        for (QWidget *control : {static_cast<QWidget *>(w.goButton()),
                                 static_cast<QWidget *>(w.country->findChild<QComboBox *>(QStringLiteral("cboCountry1"))),
                                 static_cast<QWidget *>(w.tracker->checkBox(0)), static_cast<QWidget *>(w.tracker->checkBox(9)),
                                 static_cast<QWidget *>(placing.continueButton())}) {
            expectFocusMark(control);
            if (QTest::currentTestFailed())
                return;
        }
        // A box's buttons, once the box is open (it blocks every window).
        auto *box = openMessage(w.own, QMessageBox::Question, QStringLiteral("¿Sí o no?"),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        expectFocusMark(box->button(QMessageBox::Yes), false);
        expectFocusMark(box->button(QMessageBox::No), false);
        box->close();
    }

    // Each window's first frame, before its first paint, shows the colour
    // its face has on average: whatever the moment lasts, the window
    // appears in its own colours, not the light grey of the palette.
    void eachWindowOpensOnItsOwnColour()
    {
        Windows w(false);
        Windows playing(true);
        QWidget *splash = w.flow.show(WindowId::Splash);
        for (QWidget *window : {splash, w.country, static_cast<QWidget *>(w.own), static_cast<QWidget *>(w.enemy),
                                static_cast<QWidget *>(w.tracker), static_cast<QWidget *>(playing.own),
                                static_cast<QWidget *>(playing.enemy)}) {
            const QImage face = pixels(window);
            double red = 0, green = 0, blue = 0;
            for (int y = 0; y < face.height(); ++y) {
                for (int x = 0; x < face.width(); ++x) {
                    const QRgb c = face.pixel(x, y);
                    red += qRed(c);
                    green += qGreen(c);
                    blue += qBlue(c);
                }
            }
            const double n = double(face.width()) * face.height();
            const QColor average(int(red / n + 0.5), int(green / n + 0.5), int(blue / n + 0.5));
            const QColor first = window->property(FirstFrameColour).value<QColor>();
            QVERIFY2(first.isValid() && near(first, average, 10),
                     qPrintable(QStringLiteral("%1 opens on %2; its face is %3 on average")
                                    .arg(window->objectName(), rgb(first), rgb(average))));
        }
    }

    // A path longer than the screen is wide (a deep home, a long TMPDIR)
    // breaks before a "/": the box stays on its screen, and the path whole.
    void aLongPathWrapsOnTheScreen()
    {
        QString path = QStringLiteral("/home");
        while (path.size() < 400)
            path += QStringLiteral("/una-carpeta-de-nombre-bastante-largo");
        path += QStringLiteral("/ondamar/partida.json");
        const QString text = QStringLiteral("No se puede guardar la partida en curso (no se puede escribir «%1»: el disco "
                                            "está lleno). Puede seguir jugando.").arg(path);
        QWidget owner;
        QMessageBox *box = openMessage(&owner, QMessageBox::Warning, text);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        const QRect screen = box->screen()->availableGeometry();
        QVERIFY2(box->frameGeometry().width() <= screen.width(),
                 qPrintable(QStringLiteral("%1 wide on a screen %2 wide").arg(box->frameGeometry().width()).arg(screen.width())));
        auto *label = box->findChild<QLabel *>(QStringLiteral("lblMessageLines"));
        const QStringList lines = label->text().split(u'\n');
        QVERIFY(lines.size() > 2);
        for (const QString &line : lines)
            QVERIFY2(label->fontMetrics().horizontalAdvance(line) <= label->contentsRect().width(), qPrintable(line));
        QVERIFY2(label->text().remove(u'\n').contains(path), qPrintable(label->text()));
        box->close();
    }

    // On a dark desktop the texts, lines and headers keep their own colours.
    void darkDesktopChangesNothing()
    {
        Windows w;
        QCOMPARE(QApplication::palette().color(QPalette::Window), QApplication::style()->standardPalette().color(QPalette::Window));

        // Grid: the lattice black, the header texts black.
        BoardGrid *grid = w.enemy->grid();
        const QRect a1 = BoardGrid::cellRect(CellAddress{0, 0});
        const QImage gridImage = pixels(grid);
        QCOMPARE(gridImage.pixelColor(a1.left(), a1.center().y()), QColor(Qt::black));
        QCOMPARE(gridImage.pixelColor(a1.center().x(), a1.top()), QColor(Qt::black));
        const QRect header(a1.left() + 2, 1, a1.width() - 4, a1.top() - 2); // column "1"
        QVERIFY2(near(darkest(pixels(grid, header)), Qt::black, 40), qPrintable(rgb(darkest(pixels(grid, header)))));

        // Instructions (a fresh own board) and caption: black on their fixed backgrounds.
        Windows placing(false);
        for (const char *name : {"Label3", "Label1"}) {
            QLabel *l = placing.own->findChild<QLabel *>(name);
            QVERIFY2(near(darkest(pixels(l)), Qt::black, 40), name);
        }
        QVERIFY(near(darkest(pixels(w.own->countryCaption())), Qt::black, 40));

        // Tracker: black captions on the light blue panel, white on the dark one.
        for (int n : {1, 6}) {
            auto *box = w.tracker->findChild<QCheckBox *>(QStringLiteral("Check%1").arg(n));
            const QRect text = box->rect().adjusted(box->height() + 4, 0, 0, 0); // past the box
            const QImage image = pixels(box, text);
            if (n == 1)
                QVERIFY2(near(darkest(image), Qt::black, 40), qPrintable(rgb(darkest(image))));
            else
                QVERIFY2(near(brightest(image), Qt::white, 20), qPrintable(rgb(brightest(image))));
        }
        QLabel *heading = w.tracker->findChild<QLabel *>(QStringLiteral("Label1"));
        QVERIFY(near(darkest(pixels(heading)), Qt::black, 40));
    }
};

QTEST_MAIN(TestLook)
#include "test_look.moc"
