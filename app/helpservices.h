// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QUrl>
#include <optional>

class QWidget;

// What the help command needs of the desktop, behind an interface so that
// tests can say online or offline and watch the open requests.
class HelpServices
{
public:
    virtual ~HelpServices() = default;

    // Whether a network connection is alive; nothing when it cannot be asked.
    virtual std::optional<bool> networkAlive();

    // Hands an address to the default browser; false when the request cannot be made.
    virtual bool openUrl(const QUrl &url);

    // The help page's address (see helppage.h).
    virtual QUrl helpPage();
};

// "Ver la Ayuda" and F1: opens the help page. A page on the web opens only
// when a connection is alive, otherwise a message says that one is needed;
// ends silently when the network cannot be asked. When no program can open
// the page, a message names its path or address.
void runHelpCommand(HelpServices &services, QWidget *owner);
