#include "help/helpservices.h"

#include <QDesktopServices>

std::optional<bool> HelpServices::networkAlive()
{
    return std::nullopt;
}

bool HelpServices::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void runHelpCommand(HelpServices &, QWidget *)
{
}

void showAboutBox(QWidget *)
{
}
