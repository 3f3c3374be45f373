/*
 * HelpServices hands the network check, the opening of a URL and the help page's address to
 * NetworkStatus, QDesktopServices and helpPageAddress. runHelpCommand, given such services, opens
 * the page at once when it needs no network or when the network is up, and tells the player to try
 * later when it is down.
 */
#include "help/helpservices.h"

#include "app/messages.h"
#include "help/aboutbox.h"
#include "help/helppage.h"
#include "help/networkstatus.h"

#include <QDesktopServices>

std::optional<bool> HelpServices::networkAlive()
{
    return NetworkStatus::alive();
}

bool HelpServices::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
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
    // An unknown network state ends the command with no message at all.
    if (!alive)
        return;
    if (*alive) {
        // Whether a browser really opened is not looked at.
        services.openUrl(page);
        return;
    }
    showMessage(owner, QMessageBox::Information, QStringLiteral("Se requiere una conexión a Internet, intente más tarde."));
}

void showAboutBox(QWidget *owner)
{
    AboutBox box(owner);
    box.exec();
}
