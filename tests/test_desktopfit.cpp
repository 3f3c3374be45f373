// SPDX-License-Identifier: GPL-3.0-or-later
// What keeps Ondamar the same on every desktop: Spanish button texts,
// the window system it asks for, and one running game per player and display.
#include "app/launchfeedback.h"
#include "app/singleinstance.h"
#include "app/socketfolder.h"
#include "app/spanishbuttons.h"
#include "app/windowsystem.h"
#include "ui/aboutbox.h"
#include "ui/activation.h"
#include "ui/displaywindowsystem.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <sys/file.h>


// Qt Test suite for the desktop integration pieces; each private slot is one test, and each *_data
// slot feeds its rows to the same-named test.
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
    void strangersRequestIsIgnored();
    void displayKey_data();
    void displayKey();
    void privateDirectory();
    void socketFolderFollowsRuntimeDirNotScreen();
    void startupRemoveMessage_data();
    void startupRemoveMessage();
    void launchTime_data();
    void launchTime();
    void socketOfACrashedGameIsTakenOver();
    void twoStartsAtOneInstantMakeOneGame();
    void aStartWithTheLockIsWaitedFor();
    void minimisedWindowsComeBack();
};

void TestDesktopFit::messageBoxButtonsInSpanish_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("Yes") << QMessageBox::Yes << QStringLiteral("Sí");
    QTest::newRow("No") << QMessageBox::No << QStringLiteral("No");
    QTest::newRow("OK") << QMessageBox::Ok << QStringLiteral("Aceptar");
    QTest::newRow("Cancel") << QMessageBox::Cancel << QStringLiteral("Cancelar");
    QTest::newRow("Close") << QMessageBox::Close << QStringLiteral("Cerrar");
}

void TestDesktopFit::messageBoxButtonsInSpanish()
{
    QFETCH(QMessageBox::StandardButton, button);
    QFETCH(QString, text);
    // A fresh box is built on each call, so its button texts are looked up under whatever
    // translator is installed at that moment. '&' marks the mnemonic and is stripped before
    // comparing.
    const auto shown = [&] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Ondamar"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel
                            | QMessageBox::Close);
        return box.button(button)->text().remove(u'&');
    };
    // This test loads none of Qt's translations until here.
    QVERIFY(shown() != text || text == QLatin1String("No"));
    QTranslator spanish;
    QVERIFY(loadSpanishButtonTexts(spanish));
    QApplication::installTranslator(&spanish);
    QCOMPARE(shown(), text);
    // The translator is removed before it goes out of scope, so later tests see untranslated texts
    // again.
    QApplication::removeTranslator(&spanish);
}

void TestDesktopFit::aboutBoxSaysAceptar()
{
    QTranslator spanish;
    QVERIFY(loadSpanishButtonTexts(spanish));
    QApplication::installTranslator(&spanish);
    // The box is built after the translator is installed, so its Ok button picks up the Spanish
    // text.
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
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("chosen");
    // A null QByteArray stands for an unset variable.
    QTest::newRow("X or XWayland there") << QByteArray() << QByteArray(":0") << QByteArray() << QByteArray("xcb");
    // A set but empty variable is treated like an unset one, so DISPLAY still leads to xcb.
    QTest::newRow("empty choice is no choice") << QByteArray("") << QByteArray(":1") << QByteArray() << QByteArray("xcb");
    // A player's QT_QPA_PLATFORM wins: no platform is chosen, so Qt's own handling applies.
    QTest::newRow("player's own choice") << QByteArray("wayland") << QByteArray(":0") << QByteArray() << QByteArray();
    QTest::newRow("Wayland only") << QByteArray() << QByteArray() << QByteArray("wayland-1") << QByteArray("wayland");
    QTest::newRow("empty DISPLAY") << QByteArray() << QByteArray("") << QByteArray("wayland-0") << QByteArray("wayland");
    QTest::newRow("no display at all") << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    // With both X and Wayland present, X is chosen.
    QTest::newRow("X beside Wayland") << QByteArray() << QByteArray(":0") << QByteArray("wayland-0") << QByteArray("xcb");
}

void TestDesktopFit::platform()
{
    QFETCH(QByteArray, qtPlatform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, chosen);
    // Maps the null rows to nullptr, the way an unset variable reaches the function, while ""
    // stays an empty string.
    const auto orNull = [](const QByteArray &value) { return value.isNull() ? nullptr : value.constData(); };
    const char *platform =
        WindowSystemOpening::platformFor(orNull(qtPlatform), orNull(display), orNull(waylandDisplay));
    // A null expectation means no choice and is compared as an empty string.
    QCOMPARE(QByteArray(platform), chosen.isNull() ? QByteArray("") : chosen);
}

void TestDesktopFit::secondStartBringsTheFirstToFront()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("ondamar-test"));
    SingleInstance first(name);
    // With no game listening yet, the ask fails and this instance becomes the server.
    QVERIFY(!first.askRunningGame()); // nobody there yet
    QVERIFY(first.listen());
    QSignalSpy asked(&first, &SingleInstance::activationRequested);

    SingleInstance second(name);
    // The startup id and the Wayland activation token are passed to the running game so it can
    // raise its windows.
    const LaunchTokens tokens{"launcher-42_TIME1234", "wayland-token"};
    QVERIFY(second.askRunningGame(tokens));
    // The request arrives through the event loop, so the count is polled until it turns up.
    QTRY_COMPARE(asked.count(), 1);
    QCOMPARE(asked.first().first().value<LaunchTokens>(), tokens);
}

void TestDesktopFit::strangersRequestIsIgnored()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("ondamar-test"));
    SingleInstance game(name);
    QVERIFY(game.listen());
    QSignalSpy asked(&game, &SingleInstance::activationRequested);
    QSignalSpy ignored(&game, &SingleInstance::requestIgnored);
    QLocalSocket stranger;
    stranger.connectToServer(name);
    QVERIFY(stranger.waitForConnected(1000));
    // Bytes that are not a request from the game: the server must report them as ignored and must
    // not activate.
    stranger.write("GET / HTTP/1.0\n\n");
    stranger.waitForBytesWritten(1000);
    stranger.disconnectFromServer();
    QVERIFY(ignored.wait(5000));
    QCOMPARE(asked.count(), 0);
}

void TestDesktopFit::displayKey_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("key");
    // The key keeps the host and the display number: the screen suffix, a "unix" host and leading
    // zeros are dropped, so every spelling of one local display gives one key.
    QTest::newRow("number") << QStringLiteral(":70") << QStringLiteral(":70");
    QTest::newRow("screen is the same desktop") << QStringLiteral(":70.0") << QStringLiteral(":70");
    QTest::newRow("other screen too") << QStringLiteral(":70.1") << QStringLiteral(":70");
    QTest::newRow("unix is local") << QStringLiteral("unix:70.0") << QStringLiteral(":70");
    QTest::newRow("leading zero") << QStringLiteral(":070") << QStringLiteral(":70");
    QTest::newRow("remote host") << QStringLiteral("gamebox:10.0") << QStringLiteral("gamebox:10");
    // The number is read after the last colon, so a host that itself contains colons is kept
    // whole.
    QTest::newRow("IPv6 host") << QStringLiteral("::1:3") << QStringLiteral("::1:3");
    QTest::newRow("unset") << QString() << QString();
    // Anything malformed gives a null key: a missing or non-numeric display number, a screen part
    // that is empty, not a number or has a second dot.
    QTest::newRow("no number") << QStringLiteral("gamebox") << QString();
    QTest::newRow("empty number") << QStringLiteral("gamebox:") << QString();
    QTest::newRow("word for a number") << QStringLiteral(":x") << QString();
    QTest::newRow("empty screen") << QStringLiteral(":70.") << QString();
    QTest::newRow("word for a screen") << QStringLiteral(":70.x") << QString();
    QTest::newRow("two screens") << QStringLiteral(":70.0.1") << QString();
    // Only ASCII digits count; other Unicode digits make the display invalid.
    QTest::newRow("Arabic-Indic digits") << QStringLiteral(":\u0667\u0660") << QString();
}

void TestDesktopFit::displayKey()
{
    QFETCH(QString, display);
    QFETCH(QString, key);
    QCOMPARE(SingleInstance::displayKey(display), key);
}

void TestDesktopFit::privateDirectory()
{
    QTemporaryDir dir;
    // Mode 0700: only the owner may enter, which is the one case that counts as private.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(SocketFolder::isPrivateDirectory(dir.path()));
    // Others may look in: not private.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                  | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(!SocketFolder::isPrivateDirectory(dir.path()));
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A link to a private directory could be made by anyone: not private.
    const QString link = dir.filePath(QStringLiteral("link"));
    // A symbolic link is rejected even though its target is private.
    QVERIFY(QFile::link(dir.path(), link));
    QVERIFY(!SocketFolder::isPrivateDirectory(link));
    // A path that does not exist is not private either.
    QVERIFY(!SocketFolder::isPrivateDirectory(dir.filePath(QStringLiteral("missing"))));
}

void TestDesktopFit::socketFolderFollowsRuntimeDirNotScreen()
{
    QTemporaryDir runtime;
    QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A private runtime folder and display :70 set up the environment that socketName and find
    // read.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("DISPLAY", ":70");
    const QString name = SingleInstance::socketName();
    // The display key becomes part of the socket name, with ':' turned into '_'.
    QCOMPARE(name, QStringLiteral("ondamar-_70"));
    QCOMPARE(SocketFolder::find(name).path, runtime.path());
    qputenv("DISPLAY", ":70.0");
    // Another screen on the same display gives the same name; another display number gives a
    // different one.
    QCOMPARE(SingleInstance::socketName(), name);
    qputenv("DISPLAY", ":71");
    QVERIFY(SingleInstance::socketName() != name);
    // A runtime folder that others may enter is passed over.
    QVERIFY(QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      | QFile::ReadOther | QFile::ExeOther));
    // Once the runtime folder is open to others, find falls back to some other folder, and that
    // one must be private.
    const SocketFolder other = SocketFolder::find(name);
    QVERIFY(other.path != runtime.path());
    QVERIFY(SocketFolder::isPrivateDirectory(other.path));
    qunsetenv("XDG_RUNTIME_DIR");
}

void TestDesktopFit::startupRemoveMessage_data()
{
    QTest::addColumn<QByteArray>("startupId");
    QTest::addColumn<QByteArray>("message");
    // Startup-notification remove message: the id goes after "ID=" as it is when it has nothing to
    // quote.
    QTest::newRow("plain") << QByteArray("gnome-shell-123-host-ondamar-1_TIME4567")
                           << QByteArray("remove: ID=gnome-shell-123-host-ondamar-1_TIME4567");
    // With a blank, quote or backslash, the value is wrapped in double quotes and each backslash
    // and quote gets a backslash before it.
    QTest::newRow("blank, quote and backslash quoted")
        << QByteArray("a b\\c\"d") << QByteArray("remove: ID=\"a b\\\\c\\\"d\"");
}

void TestDesktopFit::startupRemoveMessage()
{
    QFETCH(QByteArray, startupId);
    QFETCH(QByteArray, message);
    QCOMPARE(::startupRemoveMessage(startupId), message);
}

void TestDesktopFit::launchTime_data()
{
    QTest::addColumn<QByteArray>("startupId");
    QTest::addColumn<qint64>("time"); // -1: none
    // The time is the decimal number after the last "_TIME", which must end the id.
    QTest::newRow("at the end") << QByteArray("gnome-shell-123-host-ondamar-1_TIME4567") << qint64(4567);
    QTest::newRow("alone") << QByteArray("_TIME0") << qint64(0);
    QTest::newRow("the last of two") << QByteArray("a_TIME12_TIME34") << qint64(34);
    // 4294967295 is the largest value a uint32 holds; one more overflows and counts as no time.
    QTest::newRow("largest X time") << QByteArray("x_TIME4294967295") << qint64(4294967295);
    QTest::newRow("past 32 bits") << QByteArray("x_TIME4294967296") << qint64(-1);
    QTest::newRow("no time") << QByteArray("kde-ondamar-1") << qint64(-1);
    QTest::newRow("no number") << QByteArray("x_TIME") << qint64(-1);
    QTest::newRow("not at the end") << QByteArray("x_TIME12-more") << qint64(-1);
    // A sign, a blank or lower-case "_time" all give no time.
    QTest::newRow("a sign") << QByteArray("x_TIME-12") << qint64(-1);
    QTest::newRow("a blank") << QByteArray("x_TIME 12") << qint64(-1);
    QTest::newRow("lower case") << QByteArray("x_time12") << qint64(-1);
    QTest::newRow("empty") << QByteArray() << qint64(-1);
}

void TestDesktopFit::launchTime()
{
    QFETCH(QByteArray, startupId);
    QFETCH(qint64, time);
    const std::optional<uint32_t> found = ::launchTime(startupId);
    // -1 in the table stands for no time found.
    QCOMPARE(found ? qint64(*found) : qint64(-1), time);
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
    // Asking finds no live game, and listening then takes over the leftover path.
    QVERIFY(!game.askRunningGame());
    QVERIFY(game.listen());
    SingleInstance later(name);
    // A later start reaches the game that took over the path.
    QVERIFY(later.askRunningGame());
}

// Two starts at one instant: the one that takes the lock serves, and the
// other, which found nobody listening a moment before, hands over to it. A
// live game's socket is never taken away.
void TestDesktopFit::twoStartsAtOneInstantMakeOneGame()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("ondamar-test"));
    SingleInstance winner(name);
    SingleInstance loser(name);
    QSignalSpy asked(&winner, &SingleInstance::activationRequested);
    // Between the loser's first ask and its taking the socket, the winner takes it.
    loser.setBeforeTakingSocket([&] { QCOMPARE(winner.start(), SingleInstance::Outcome::Serving); });
    QCOMPARE(loser.start({"loser_TIME1", {}}), SingleInstance::Outcome::HandedOver);
    QTRY_COMPARE(asked.count(), 1);
    // The loser's startup id reaches the winner along with its activation request.
    QCOMPARE(asked.first().first().value<LaunchTokens>().startupId, QByteArray("loser_TIME1"));
    // Nothing a later start does takes the socket from the live game.
    SingleInstance late(name);
    // A later start cannot listen while the winner is alive; heldElsewhere tells it the socket
    // belongs to a running game.
    QVERIFY(!late.listen());
    QVERIFY(late.heldElsewhere());
    SingleInstance next(name);
    // The live game still answers, so the second request raises the count to 2.
    QVERIFY(next.askRunningGame());
    QTRY_COMPARE(asked.count(), 2);
}

// A socket left behind where a live start holds the lock but has not made
// its socket yet is not taken over: the later start waits for the holder.
void TestDesktopFit::aStartWithTheLockIsWaitedFor()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("ondamar-test"));
    QFile leftOver(name);
    QVERIFY(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();
    // The lock file is the socket path plus ".lock". Holding an exclusive flock on it stands for a
    // start that has the lock but has not made its socket yet.
    QFile lock(name + QStringLiteral(".lock"));
    QVERIFY(lock.open(QIODevice::ReadWrite));
    QCOMPARE(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
    SingleInstance later(name);
    // Listening fails while the lock is held, and the leftover file at the socket path is left in
    // place.
    QVERIFY(!later.listen());
    QVERIFY(later.heldElsewhere());
    QVERIFY(QFileInfo(name).isFile()); // not removed
    // Closing the file releases the flock, after which the later start can take the path.
    lock.close();
    QVERIFY(later.listen());
}

void TestDesktopFit::minimisedWindowsComeBack()
{
    QWidget window;
    window.show();
    // Minimising goes through the window system, so the state is polled rather than read once.
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());
    DisplayWindowSystem display;
    // Activation runs on Qt timers, so the restore also happens asynchronously and is polled
    // below.
    Activation activation(display, Activation::qtTimers());
    activation.bringWindowsToFront(&window);
    QTRY_VERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
}

QTEST_MAIN(TestDesktopFit)
#include "test_desktopfit.moc"
