// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QUrl>

// Where "Ver la Ayuda" takes the player.
//
// A build may name a hosted copy of the help page (a web address). Otherwise
// it is the page on this computer: run from the build tree, the page the
// build made in docs/ beside the program; installed, the page under the data
// folder, found from the program's own folder so that an installed tree
// works under any prefix.
QUrl helpPageAddress(const QString &hostedPage, const QString &programDir);

// The address for this build and the running program.
QUrl helpPageAddress();

// Only a web address needs a network connection to open.
bool needsNetwork(const QUrl &address);
