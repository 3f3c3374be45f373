// SPDX-License-Identifier: GPL-3.0-or-later
// Carlito on a desktop that lacks it: the program carries its own copy, so
// that the texts keep the widths their boxes are sized for.
#include "app/bundledfonts.h"
#include "ui/pictures.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QTest>

class TestFonts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void labelsUseTheCarriedCarlito_data();
    void labelsUseTheCarriedCarlito();
};

// Every case finds the carried Carlito loaded, whichever runs and in
// whatever order.
void TestFonts::initTestCase()
{
    // The test's font configuration hides the system's Carlito; without that
    // the checks below prove nothing.
    QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Carlito")));
    QVERIFY(QFontInfo(calibri(12)).family() != QLatin1String("Carlito"));
    loadBundledFonts();
}

void TestFonts::labelsUseTheCarriedCarlito_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("regular") << false << false;
    QTest::newRow("italic") << false << true;
    QTest::newRow("bold italic") << true << true;
    QTest::newRow("bold") << true << false;
}

void TestFonts::labelsUseTheCarriedCarlito()
{
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QLabel label(QStringLiteral("ESCOGE EL PAÍS CONTRICANTE"));
    label.setFont(calibri(12, bold, italic));
    label.show();
    const QFontInfo info(label.font());
    QCOMPARE(info.family(), QStringLiteral("Carlito"));
    QCOMPARE(info.bold(), bold);
    QCOMPARE(info.italic(), italic);
    // The carried file's own style, not one the font engine made up.
    QVERIFY(QFontDatabase::styles(QStringLiteral("Carlito")).size() == 4);
}

QTEST_MAIN(TestFonts)
#include "test_fonts.moc"
