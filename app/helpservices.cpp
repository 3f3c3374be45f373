// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/helpservices.h"

#include "ui/messages.h"
#include "app/helppage.h"
#include "app/networkstatus.h"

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
    if (!alive)
        return;
    if (*alive) {
        // Whether a browser really opened is not looked at.
        services.openUrl(page);
        return;
    }
    openMessage(owner, QMessageBox::Information, QStringLiteral("Se requiere una conexión a Internet, intente más tarde."));
}
