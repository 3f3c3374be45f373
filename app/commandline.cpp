// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include "game/version.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Of Qt's own options, the two a desktop may pass: the X display
// (-display NAME, as every X program takes it) and the session manager's
// restore key (-session ID). The others would undo what the program fixes
// itself (its look, its window system, its windows' places) or are tools
// for Qt's developers, and are refused like any unknown option.
enum class QtOption { None, Display, Session };

QtOption qtOption(QByteArrayView name)
{
    if (name.startsWith("--"))
        name = name.sliced(1); // Qt takes its options with one dash or two
    if (name == "-display")
        return QtOption::Display;
    if (name == "-session")
        return QtOption::Session;
    return QtOption::None;
}

// Writes `text` to standard output; false, with the reason on standard
// error, when it cannot be written (a full disk, a closed pipe).
bool print(const char *text)
{
    errno = 0;
    std::fputs(text, stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    std::fprintf(stderr, "ondamar: no se puede escribir la salida: %s\n", std::strerror(errno ? errno : EIO));
    return false;
}

int refuse(const char *what, QByteArrayView arg)
{
    std::fprintf(stderr, "ondamar: %s «%s»; «ondamar --help» muestra las opciones.\n", what,
                 arg.toByteArray().constData());
    return 2;
}

constexpr char Usage[] = "Uso: ondamar [OPCIÓN]\n"
                         "La batalla naval de papel y lápiz en la pantalla: sus barcos y los del rival.\n"
                         "\n"
                         "  -h, --help         muestra esta ayuda y termina\n"
                         "  --version          muestra la versión y termina\n"
                         "  -display PANTALLA  la pantalla X en la que jugar (en vez de DISPLAY)\n"
                         "  -session CLAVE     la da el gestor de sesiones del escritorio\n"
                         "  --                 fin de las opciones\n";

} // namespace

std::optional<int> handleCommandLine(int argc, char *argv[])
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView arg(argv[i]);
        if (optionsEnded)
            return refuse("argumento de más", arg);
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--version")
            return print("Ondamar " ONDAMAR_VERSION "\n") ? 0 : 1;
        if (arg == "--help" || arg == "-h")
            return print(Usage) ? 0 : 1;
        const qsizetype equals = arg.indexOf('=');
        const QtOption option = qtOption(equals < 0 ? arg : arg.first(equals));
        if (option == QtOption::None)
            return refuse("opción desconocida", arg);
        QByteArray value;
        if (equals >= 0) {
            value = arg.sliced(equals + 1).toByteArray();
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            return refuse("falta el valor de la opción", arg);
        }
        // The display goes where the rest of the program (and the programs
        // it starts) look for it.
        if (option == QtOption::Display)
            qputenv("DISPLAY", value);
    }
    return std::nullopt;
}
