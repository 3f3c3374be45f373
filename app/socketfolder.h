// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// The folder that holds the single-instance socket: one that only the player
// can enter, so that no one else can answer a start or listen in its place.
// In this order: $XDG_RUNTIME_DIR, logind's /run/user/UID, a private
// ondamar-UID in the temporary folder. When none of them will do (another
// user's folder at that name, the player's own left open to others, a socket
// path too long for the system), a folder the program makes itself under a
// name nobody can take in advance (mkdtemp), which later starts find again
// through a note in the player's state folder, one per machine (a home
// folder may be shared by several), kept there by KeptFolder.
struct SocketFolder {
    QString path;    // empty when there is none
    QString problem; // then why, in the player's words

    static SocketFolder find(const QString &socketName);

    // A real directory (not a link) of this user that nobody else may enter.
    static bool isPrivateDirectory(const QString &path);
    // The socket's whole path fits in a socket address.
    static bool fits(const QString &folder, const QString &socketName);
};
