// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/helpservices.h"

#include "ui/messages.h"
#include "ui/aboutbox.h"
#include "app/helppage.h"
#include "app/networkstatus.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

std::optional<bool> HelpServices::networkAlive()
{
    return NetworkStatus::alive();
}

bool HelpServices::openUrl(const QUrl &url)
{
    // The desktop's opener starts the browser; what either of them writes is
    // theirs, not the program's, so their output goes nowhere. Without the
    // opener, Qt finds a browser itself.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return QDesktopServices::openUrl(url);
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

void runHelpCommand(HelpServices &services, QWidget *owner)
{
    const QUrl page = services.helpPage();
    // The page on this computer needs no network.
    if (!needsNetwork(page)) {
        services.openUrl(page);
        return;
    }
    const std::optional<bool> alive = services.networkAlive();
    if (!alive)
        return;
    if (*alive) {
        // Whether a browser really opened is not looked at.
        services.openUrl(page);
        return;
    }
    openMessage(owner, QMessageBox::Information, QStringLiteral("Se requiere una conexión a Internet, intente más tarde."));
}

void showAboutBox(QWidget *owner)
{
    // On the heap and without a loop of its own: a new game or "Salir" may
    // take its owner away while it is open, and the box simply goes with it.
    auto *box = new AboutBox(owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
