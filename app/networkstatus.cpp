// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/networkstatus.h"

#include <QNetworkInformation>
#include <QNetworkInterface>
#include <algorithm>

namespace {

// Loads a backend once. The glib one works without a system bus (GLib falls
// back to netlink); NetworkManager's needs the system bus and is tried second.
QNetworkInformation *information()
{
    static bool tried = false;
    if (!tried) {
        tried = true;
        const QStringList available = QNetworkInformation::availableBackends();
        for (const QString &name : {QStringLiteral("glib"), QStringLiteral("networkmanager")}) {
            if (available.contains(name) && QNetworkInformation::loadBackendByName(name))
                break;
        }
    }
    return QNetworkInformation::instance();
}

} // namespace

namespace NetworkStatus {

std::optional<bool> alive()
{
    if (QNetworkInformation *info = information()) {
        switch (info->reachability()) {
        case QNetworkInformation::Reachability::Online:
        case QNetworkInformation::Reachability::Site:
        case QNetworkInformation::Reachability::Local:
            return true;
        case QNetworkInformation::Reachability::Disconnected:
            return false;
        case QNetworkInformation::Reachability::Unknown:
            break;
        }
    }
    return aliveByInterfaces();
}

std::optional<bool> aliveByInterfaces()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    // Every system lists at least its loopback: an empty list means it could not be read.
    if (interfaces.isEmpty())
        return std::nullopt;
    return std::any_of(interfaces.cbegin(), interfaces.cend(), [](const QNetworkInterface &i) {
        const auto flags = i.flags();
        return flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning) &&
               !flags.testFlag(QNetworkInterface::IsLoopBack) && !i.addressEntries().isEmpty();
    });
}

} // namespace NetworkStatus
