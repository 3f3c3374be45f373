// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the file the program opens for help when it runs from the given
// folder and the build names no hosted copy: the install test checks that
// the installed tree has the page there.
//   print_help_page PROGRAM_DIR
#include "app/helppage.h"

#include <QTextStream>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        QTextStream(stderr) << "usage: print_help_page PROGRAM_DIR\n";
        return 2;
    }
    QTextStream(stdout) << helpPageAddress(QString(), QString::fromLocal8Bit(argv[1])).toLocalFile() << "\n";
    return 0;
}
