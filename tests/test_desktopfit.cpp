// SPDX-License-Identifier: GPL-3.0-or-later
// What keeps Ondamar the same on every desktop: its own Spanish button texts,
// the window system it asks for, and one running game per player and display.
#include "app/singleinstance.h"
#include "app/spanishbuttons.h"
#include "app/windowsystem.h"
#include "ui/aboutbox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestDesktopFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void messageBoxButtonsInSpanish_data();
    void messageBoxButtonsInSpanish();
    void aboutBoxSaysAceptar();
    void platform_data();
    void platform();
    void secondStartBringsTheFirstToFront();
    void socketOfACrashedGameIsTakenOver();
    void minimisedWindowsComeBack();
};

void TestDesktopFit::messageBoxButtonsInSpanish_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("Yes") << QMessageBox::Yes << QStringLiteral("Sí");
    QTest::newRow("No") << QMessageBox::No << QStringLiteral("No");
    QTest::newRow("OK") << QMessageBox::Ok << QStringLiteral("Aceptar");
}

void TestDesktopFit::messageBoxButtonsInSpanish()
{
    QFETCH(QMessageBox::StandardButton, button);
    QFETCH(QString, text);
    const auto shown = [&] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Ondamar"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
        return box.button(button)->text().remove(u'&');
    };
    // This test loads none of Qt's translations, as on a system without them.
    QVERIFY(shown() != text || text == QLatin1String("No"));
    SpanishButtonTexts spanish;
    QApplication::installTranslator(&spanish);
    QCOMPARE(shown(), text);
    QApplication::removeTranslator(&spanish);
}

void TestDesktopFit::aboutBoxSaysAceptar()
{
    SpanishButtonTexts spanish;
    QApplication::installTranslator(&spanish);
    AboutBox about(nullptr);
    const auto *buttons = about.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text().remove(u'&'), QStringLiteral("Aceptar"));
    QApplication::removeTranslator(&spanish);
}

void TestDesktopFit::platform_data()
{
    QTest::addColumn<QByteArray>("qtPlatform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("chosen");
    // A null QByteArray stands for an unset variable.
    QTest::newRow("X or XWayland there") << QByteArray() << QByteArray(":0") << QByteArray("xcb");
    QTest::newRow("empty choice is no choice") << QByteArray("") << QByteArray(":1") << QByteArray("xcb");
    QTest::newRow("player's own choice") << QByteArray("wayland") << QByteArray(":0") << QByteArray();
    QTest::newRow("Wayland only") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("empty DISPLAY") << QByteArray() << QByteArray("") << QByteArray();
}

void TestDesktopFit::platform()
{
    QFETCH(QByteArray, qtPlatform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, chosen);
    const char *platform = WindowSystemOpening::platformFor(qtPlatform.isNull() ? nullptr : qtPlatform.constData(),
                                                            display.isNull() ? nullptr : display.constData());
    QCOMPARE(QByteArray(platform), chosen.isNull() ? QByteArray("") : chosen);
}

void TestDesktopFit::secondStartBringsTheFirstToFront()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("ondamar-test"));
    SingleInstance first(name);
    QVERIFY(!first.askRunningGame()); // nobody there yet
    QVERIFY(first.listen());
    QSignalSpy asked(&first, &SingleInstance::activationRequested);

    SingleInstance second(name);
    QVERIFY(second.askRunningGame());
    QTRY_COMPARE(asked.count(), 1);
}

void TestDesktopFit::socketOfACrashedGameIsTakenOver()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("ondamar-test"));
    // What a crashed game leaves: the socket's file, with no one listening.
    QFile leftOver(name);
    QVERIFY(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();
    SingleInstance game(name);
    QVERIFY(!game.askRunningGame());
    QVERIFY(game.listen());
    SingleInstance later(name);
    QVERIFY(later.askRunningGame());
}

void TestDesktopFit::minimisedWindowsComeBack()
{
    QWidget window;
    window.show();
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
    bringWindowsToFront(&window);
    QTRY_VERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestDesktopFit)
#include "test_desktopfit.moc"
