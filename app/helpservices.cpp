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
