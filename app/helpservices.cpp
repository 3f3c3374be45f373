// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/helpservices.h"

#include "ui/messages.h"
#include "app/helppage.h"
#include "app/helpaddress.h"
#if ONDAMAR_NETWORK_CHECK
#include "app/networkstatus.h"
#endif

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Qt's word that it found no program to hand a page to: the player hears it
// from the program itself, in Spanish, and the terminal stays quiet.
QtMessageHandler qtHandler = nullptr;

void withoutLauncherWarning(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.startsWith(QLatin1String("Unable to detect a ")))
        return;
    qtHandler(type, context, text);
}

bool openWithQt(const QUrl &url)
{
    qtHandler = qInstallMessageHandler(withoutLauncherWarning);
    const bool opened = QDesktopServices::openUrl(url);
    qInstallMessageHandler(qtHandler);
    return opened;
}

} // namespace

std::optional<bool> HelpServices::networkAlive()
{
#if ONDAMAR_NETWORK_CHECK
    return NetworkStatus::alive();
#else
    return true; // no page on the web to ask about: the browser tells
#endif
}

bool HelpServices::openUrl(const QUrl &url)
{
    // The desktop's opener starts the browser; what either of them writes is
    // theirs, not the program's, so their output goes nowhere. Without the
    // opener, Qt finds a browser itself.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return openWithQt(url);
    QProcess browser;
    browser.setProgram(opener);
    browser.setArguments({url.toString(QUrl::FullyEncoded)});
    browser.setStandardOutputFile(QProcess::nullDevice());
    browser.setStandardErrorFile(QProcess::nullDevice());
    return browser.startDetached();
}

QUrl HelpServices::helpPage()
{
    return helpPageAddress();
}

namespace {

// Whether a browser really opened is not looked at; but where the desktop
// has no program at all to hand the page to (no xdg-open), the player learns
// where the page is and can open it himself.
void openPage(HelpServices &services, const QUrl &page, QWidget *owner)
{
    if (services.openUrl(page))
        return;
    const QString where = page.isLocalFile() ? page.toLocalFile() : page.toString();
    openMessage(owner, QMessageBox::Information,
                QStringLiteral("No se encontró ningún programa que abra la página de ayuda. "
                               "Puede abrirla usted mismo en su navegador:\n")
                    + where);
}

} // namespace

void runHelpCommand(HelpServices &services, QWidget *owner)
{
    const QUrl page = services.helpPage();
    // The page on this computer needs no network.
    if (!needsNetwork(page)) {
        openPage(services, page, owner);
        return;
    }
    const std::optional<bool> alive = services.networkAlive();
    if (!alive)
        return;
    if (*alive) {
        openPage(services, page, owner);
        return;
    }
    openMessage(owner, QMessageBox::Information, QStringLiteral("Se requiere una conexión a Internet, intente más tarde."));
}
