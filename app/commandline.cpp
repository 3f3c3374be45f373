// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include "game/version.h"

#include <QByteArrayView>
#include <QString>
#include <QTextStream>

#include <array>
#include <cstdio>

namespace {

// Qt's options that every Qt program understands (QGuiApplication and xcb);
// these take a value as the next argument.
constexpr std::array QtOptionsWithValue{
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry", "-qwindowicon",
    "-qwindowtitle", "-style", "-stylesheet", "-session", "-display", "-geometry", "-name", "-title", "-visual"};
constexpr std::array QtFlags{"-reverse", "-sync", "-nograb", "-dograb", "-widgetcount"};

template <typename List> bool listed(const List &list, QByteArrayView option)
{
    for (const char *known : list) {
        if (option == known || option == QByteArray("-") + known)
            return true;
    }
    return false;
}

void printUsage()
{
    QTextStream(stdout) << "Uso: ondamar [OPCIÓN]\n"
                           "La batalla naval de papel y lápiz en la pantalla: sus barcos y los del rival.\n"
                           "\n"
                           "  -h, --help   muestra esta ayuda y termina\n"
                           "  --version    muestra la versión y termina\n";
}

} // namespace

std::optional<int> handleCommandLine(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView arg(argv[i]);
        if (arg == "--version") {
            QTextStream(stdout) << "Ondamar " << ONDAMAR_VERSION << "\n";
            return 0;
        }
        if (arg == "--help" || arg == "-h") {
            printUsage();
            return 0;
        }
        const QByteArrayView name = arg.contains('=') ? arg.first(arg.indexOf('=')) : arg;
        if (listed(QtOptionsWithValue, name)) {
            if (name == arg)
                ++i;
            continue;
        }
        if (listed(QtFlags, arg))
            continue;
        QTextStream(stderr) << "ondamar: opción desconocida «" << QString::fromLocal8Bit(arg)
                            << "»; «ondamar --help» muestra las opciones.\n";
        return 2;
    }
    return std::nullopt;
}
