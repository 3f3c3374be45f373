// SPDX-License-Identifier: GPL-3.0-or-later
// The own board's "Ayuda" menu: the help page through F1 (the page on this
// computer, or a hosted copy and then the message when no connection is
// alive, and the silent end), and the About box.
#include "ui/enemyboardwindow.h"
#include "ui/ownboardwindow.h"
#include "ui/aboutbox.h"
#include "ui/pictures.h"
#include "app/networkstatus.h"
#include "testsupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(WindowId)

namespace {

// The real network query for a hosted help page, with open requests recorded
// instead of handed to a browser.
class RecordingHelp : public HelpServices
{
public:
    QList<QUrl> opened;
    QUrl helpPage() override { return QUrl(QStringLiteral("https://help.example/ondamar-help.html")); }
    // The check a build with a page on the web makes.
    std::optional<bool> networkAlive() override { return NetworkStatus::alive(); }
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

// Counts the times a window is blocked and unblocked by a modal window.
class BlockWatch : public QObject
{
public:
    int blocked = 0;
    int unblocked = 0;
    explicit BlockWatch(QWidget *window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowBlocked)
            ++blocked;
        else if (event->type() == QEvent::WindowUnblocked)
            ++unblocked;
        return false;
    }
};

// Runs `act` on the About box once it is the active modal window.
void whenAboutBoxShown(const std::function<void(AboutBox *)> &act)
{
    whenShown([] { return qobject_cast<AboutBox *>(QApplication::activeModalWidget()); },
              [act](QWidget *box) { act(static_cast<AboutBox *>(box)); });
}

const QString NoNetworkText = QStringLiteral("Se requiere una conexión a Internet, intente más tarde.");

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

    // Both boards up as after "¡JUGAR!", the own board active.
    struct Fixture : BothBoards {
        OwnBoardWindow *board = own;
        // F1 reaches the board's shortcut only while the board is the active window.
        bool pressF1()
        {
            QApplication::setActiveWindow(board);
            if (!QTest::qWaitForWindowActive(board))
                return false;
            QTest::keyClick(board, Qt::Key_F1);
            return true;
        }
    };

private Q_SLOTS:
    void helpCommand_data()
    {
        QTest::addColumn<std::optional<bool>>("online");
        QTest::addColumn<bool>("canOpen");
        QTest::addColumn<int>("requestsPerPress");
        QTest::addColumn<bool>("hosted");
        QTest::addColumn<QString>("message"); // empty: none

        const QString hosted = QStringLiteral("https://help.example/ondamar-help.html");
        const QString local = QStringLiteral("/opt/ondamar/share/games/ondamar/ondamar-help.html");
        const QString noBrowser = QStringLiteral("No se encontró ningún programa que abra la página de ayuda. "
                                                 "Puede abrirla usted mismo en su navegador:\n");
        QTest::newRow("online") << std::optional<bool>(true) << true << 1 << true << QString();
        QTest::newRow("offline") << std::optional<bool>(false) << true << 0 << true << NoNetworkText;
        QTest::newRow("query cannot be made") << std::optional<bool>() << true << 0 << true << QString();
        QTest::newRow("no browser, page on the web") << std::optional<bool>(true) << false << 0 << true
                                                     << noBrowser + hosted;
        QTest::newRow("no browser, page on this computer") << std::optional<bool>() << false << 0 << false
                                                           << noBrowser + local;
    }

    // Every F1 asks again: online it makes a new request for the same
    // address, offline it shows the message again.
    void helpCommand()
    {
        QFETCH(std::optional<bool>, online);
        QFETCH(bool, canOpen);
        QFETCH(int, requestsPerPress);
        QFETCH(bool, hosted);
        QFETCH(QString, message);

        Fixture f;
        f.help.online = online;
        f.help.canOpen = canOpen;
        if (!hosted) {
            f.help.hostedPage.clear();
            f.help.programDir = QStringLiteral("/opt/ondamar/games");
        }
        for (int press = 1; press <= 2; ++press) {
            if (message.isEmpty()) {
                QVERIFY(f.pressF1());
                QVERIFY(nothingOpens());
                QCOMPARE(f.help.opened.size(), press * requestsPerPress);
                continue;
            }
            auto seen = answerNextMessage(QMessageBox::Ok);
            QVERIFY(f.pressF1());
            QVERIFY(answered(seen));
            if (!message.isEmpty()) {
                QCOMPARE(seen->title, QStringLiteral("Ondamar"));
                QCOMPARE(seen->text, message);
                QCOMPARE(seen->icon, QMessageBox::Information);
                QCOMPARE(seen->buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
            }
            QCOMPARE(f.help.opened.size(), press * requestsPerPress);
        }
        for (const QUrl &url : f.help.opened)
            QCOMPARE(url, QUrl(f.help.hostedPage));
        QVERIFY(f.board->isVisible());
    }

    // F1 opens the help from every window the player works in.
    void f1WorksInEveryWindow_data()
    {
        QTest::addColumn<WindowId>("window");
        QTest::newRow("own board") << WindowId::OwnBoard;
        QTest::newRow("enemy board") << WindowId::EnemyBoard;
        QTest::newRow("tracker") << WindowId::Tracker;
        QTest::newRow("country window") << WindowId::Country;
    }
    void f1WorksInEveryWindow()
    {
        QFETCH(WindowId, window);
        Fixture f;
        f.startPlay();
        QWidget *w = f.flow.show(window);
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_F1);
        QCOMPARE(f.help.opened, QList<QUrl>{QUrl(f.help.hostedPage)});
    }

    void menuItemRunsTheHelpCommand()
    {
        Fixture f;
        f.board->helpAction()->trigger();
        QCOMPARE(f.help.opened, QList<QUrl>{QUrl(f.help.hostedPage)});
    }

    // Which page F1 opens, from a build tree (the program beside the docs/
    // its build made) and from an installed tree (the program in games/, the
    // page in share/games/ondamar). The page on this computer opens whatever
    // the network says; a hosted copy wins over both and asks first.
    void pageFromWhereTheProgramRuns_data()
    {
        QTest::addColumn<bool>("hosted");
        QTest::addColumn<bool>("inBuildTree");
        QTest::addColumn<std::optional<bool>>("online");
        QTest::addColumn<QString>("opened"); // under the temporary tree, or a web address
        QTest::addColumn<bool>("message");

        const std::optional<bool> on(true), off(false), unknown;
        const QString web = QStringLiteral("https://help.example/ondamar-help.html");
        const QString built = QStringLiteral("build/docs/ondamar-help.html");
        const QString installed = QStringLiteral("usr/share/games/ondamar/ondamar-help.html");
        QTest::newRow("build tree, online") << false << true << on << built << false;
        QTest::newRow("build tree, offline") << false << true << off << built << false;
        QTest::newRow("installed, online") << false << false << on << installed << false;
        QTest::newRow("installed, offline") << false << false << off << installed << false;
        QTest::newRow("installed, network unknown") << false << false << unknown << installed << false;
        QTest::newRow("hosted, online") << true << true << on << web << false;
        QTest::newRow("hosted, offline") << true << false << off << QString() << true;
    }

    void pageFromWhereTheProgramRuns()
    {
        QFETCH(bool, hosted);
        QFETCH(bool, inBuildTree);
        QFETCH(std::optional<bool>, online);
        QFETCH(QString, opened);
        QFETCH(bool, message);

        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        const QDir root(tree.path());
        QString programDir = root.filePath(QStringLiteral("usr/games"));
        if (inBuildTree) {
            programDir = root.filePath(QStringLiteral("build"));
            QVERIFY(root.mkpath(QStringLiteral("build/docs")));
            QFile page(root.filePath(QStringLiteral("build/docs/ondamar-help.html")));
            QVERIFY(page.open(QIODevice::WriteOnly));
        }
        Fixture f;
        f.help.programDir = programDir;
        if (!hosted)
            f.help.hostedPage.clear();
        f.help.online = online;

        auto seen = answerNextMessage(QMessageBox::Ok);
        QVERIFY(f.pressF1());
        QCOMPARE(answered(seen, message ? 3000 : 100), message);
        if (message)
            QCOMPARE(seen->text, NoNetworkText);
        QList<QUrl> expected;
        if (opened.startsWith(QStringLiteral("https:")))
            expected << QUrl(opened);
        else if (!opened.isEmpty())
            expected << QUrl::fromLocalFile(root.filePath(opened));
        QCOMPARE(f.help.opened, expected);
    }

    // The program run from this build tree finds the page the build made,
    // with this version in its footer.
    void buildTreePageIsWhereTheProgramLooks()
    {
        const QUrl page = helpPageAddress(QString(), QStringLiteral(ONDAMAR_TEST_BUILD_DIR));
        QVERIFY(page.isLocalFile());
        QFile file(page.toLocalFile());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(page.toString()));
        const QString html = QString::fromUtf8(file.readAll());
        QVERIFY(html.contains(QStringLiteral("<footer>Ondamar " EXPECTED_ABOUT_VERSION " ·")));
        QVERIFY(!html.contains(QLatin1Char('@')));
        QVERIFY(QFileInfo(QFileInfo(file).dir(), QStringLiteral("ondamar-screenshot.png")).isFile());
    }

    // Loading a backend of Qt's network information prints nothing, and the
    // query has an answer on any machine that lists its interfaces.
    void realQueryAnswersQuietly()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        const std::optional<bool> first = NetworkStatus::alive();
        QVERIFY(first.has_value());
        QCOMPARE(NetworkStatus::alive(), first); // asked again: the same answer, still quiet
    }

    // Run by CTest in a network namespace of its own where only loopback is
    // up: the real query says offline, and F1 shows the message.
    void realQueryWithoutNetwork()
    {
        if (qEnvironmentVariable("ONDAMAR_TEST_NO_NETWORK") != QStringLiteral("1"))
            QSKIP("needs a network namespace with only loopback up (test_help_no_network)");
        QCOMPARE(NetworkStatus::aliveByInterfaces(), std::optional<bool>(false));
        QCOMPARE(NetworkStatus::alive(), std::optional<bool>(false));

        RecordingHelp help;
        GameFlow flow(help);
        auto *board = static_cast<OwnBoardWindow *>(flow.show(WindowId::OwnBoard));
        auto seen = answerNextMessage(QMessageBox::Ok);
        board->helpAction()->trigger();
        QVERIFY(answered(seen));
        QCOMPARE(seen->text, NoNetworkText);
        QVERIFY(help.opened.isEmpty());
    }

    // Two lines: the vendor, then the program's name and version (major.minor).
    void aboutText()
    {
        QCOMPARE(AboutBox::text().split(QRegularExpression(QStringLiteral("\\r?\\n"))),
                 QStringList({QStringLiteral("Brisalta's Programs"),
                              QStringLiteral("Ondamar: Versión " EXPECTED_ABOUT_VERSION)}));
    }

    // The box is modal over the own board, shows the title, the icon and the
    // two lines, and stays until the player closes it.
    void aboutBoxBlocksTheOwnBoardUntilClosed()
    {
        Fixture f;
        BlockWatch ownBoard(f.board);
        BlockWatch enemyBoard(f.enemy);

        // What the box showed while open; it is closed before anything is compared.
        struct Seen {
            bool shown = false;
            QWidget *owner = nullptr;
            bool modal = false;
            int ownBlocked = 0, ownUnblockedWhileOpen = 0, enemyBlocked = 0;
            bool stillOpenLater = false;
            QString title, appTitle, text;
            QImage icon, expectedIcon;
        } seen;
        QPointer<AboutBox> shown;
        whenAboutBoxShown([&](AboutBox *box) {
            shown = box;
            seen.shown = true;
            seen.owner = box->parentWidget();
            seen.modal = box->isModal();
            seen.title = box->windowTitle();
            if (auto *label = box->findChild<QLabel *>(QStringLiteral("lblTitle")))
                seen.appTitle = label->text();
            if (auto *label = box->findChild<QLabel *>(QStringLiteral("lblText")))
                seen.text = label->text();
            if (auto *label = box->findChild<QLabel *>(QStringLiteral("imgIcon"))) {
                seen.icon = label->pixmap().toImage();
                seen.expectedIcon = Pictures::applicationIcon().pixmap(label->pixmap().size()).toImage();
            }
            // Nothing but the player closes the box.
            settle();
            seen.stillOpenLater = box->isVisible();
            seen.ownBlocked = ownBoard.blocked;
            seen.ownUnblockedWhileOpen = ownBoard.unblocked;
            seen.enemyBlocked = enemyBoard.blocked;
            QTest::mouseClick(box->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        f.board->aboutAction()->trigger();
        QVERIFY(waitFor([&] { return seen.shown && !shown; })); // gone once closed

        QCOMPARE(seen.owner, f.board);
        QVERIFY(seen.modal);
        QVERIFY(seen.stillOpenLater);
        QCOMPARE(seen.ownBlocked, 1);
        QCOMPARE(seen.ownUnblockedWhileOpen, 0);
        QCOMPARE(ownBoard.unblocked, 1);
        QCOMPARE(seen.enemyBlocked, 0); // only its owner is blocked
        QCOMPARE(seen.title, QStringLiteral("Acerca de Ondamar"));
        QCOMPARE(seen.appTitle, QStringLiteral("Ondamar"));
        QCOMPARE(seen.text, QStringLiteral("Brisalta's Programs\nOndamar: Versión " EXPECTED_ABOUT_VERSION));
        QVERIFY(!seen.icon.isNull());
        QCOMPARE(seen.icon, seen.expectedIcon);
    }

};

QTEST_MAIN(TestHelp)
#include "test_help.moc"
