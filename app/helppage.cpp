// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/helppage.h"

#include "app/helpaddress.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QUrl helpPageAddress(const QString &hostedPage, const QString &programDir)
{
    // A hosted address, when the build names one, wins without any check; otherwise the page the
    // build made is used when it is a file there, and the installed path is returned even when
    // nothing is found at it.
    if (!hostedPage.isEmpty())
        return QUrl(hostedPage);
    const QDir dir(programDir);
    const QString built = dir.filePath(QStringLiteral(ONDAMAR_BUILT_HELP_PAGE));
    if (QFileInfo(built).isFile())
        return QUrl::fromLocalFile(QDir::cleanPath(built));
    return QUrl::fromLocalFile(QDir::cleanPath(dir.filePath(QStringLiteral(ONDAMAR_INSTALLED_HELP_PAGE))));
}

QUrl helpPageAddress()
{
    return helpPageAddress(QStringLiteral(ONDAMAR_HOSTED_HELP_PAGE), QCoreApplication::applicationDirPath());
}

bool needsNetwork(const QUrl &address)
{
    // Any scheme other than file counts as needing the network.
    return !address.isLocalFile();
}
