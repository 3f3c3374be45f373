// SPDX-License-Identifier: GPL-3.0-or-later
// The help page where the desktop has no program to open it with: the
// program tells the player itself, and Qt's own word about it (on X11,
// "Unable to detect a launcher for ...") never reaches the terminal.
// Runs on a real X display (xvfb-run), where Qt looks for such a program.
#include "app/helpservices.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

QStringList heard;

void hear(QtMsgType, const QMessageLogContext &, const QString &text)
{
    heard << text;
}

} // namespace

class TestLauncher : public QObject
{
    Q_OBJECT
    // A runtime folder as a desktop session has one: Qt's own words about
    // its absence are not the ones this test listens for.
    QTemporaryDir m_runtime;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void noLauncherSaysNothingOnTheTerminal_data()
    {
        QTest::addColumn<QUrl>("page");
        QTest::newRow("on this computer") << QUrl::fromLocalFile(QStringLiteral("/nonexistent/ondamar-help.html"));
        QTest::newRow("on the web") << QUrl(QStringLiteral("https://help.example/ondamar-help.html"));
    }
    void noLauncherSaysNothingOnTheTerminal()
    {
        QFETCH(QUrl, page);
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // No program of the desktop's anywhere: an empty PATH, no BROWSER.
        QTemporaryDir nowhere;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(nowhere.path()));
        qunsetenv("BROWSER");
        qunsetenv("DEFAULT_BROWSER");
        heard.clear();
        const QtMessageHandler before = qInstallMessageHandler(hear);
        HelpServices services;
        const bool opened = services.openUrl(page);
        qInstallMessageHandler(before);
        qputenv("PATH", path);
        QVERIFY(!opened);
        QVERIFY2(heard.isEmpty(), qPrintable(heard.join(u'\n')));
    }
};

QTEST_MAIN(TestLauncher)
#include "test_launcher.moc"
