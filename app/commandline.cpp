// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/commandline.h"

#include "game/version.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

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

int refuse(const char *what, const QString &arg)
{
    std::fprintf(stderr, "ondamar: %s «%s»; «ondamar --help» muestra las opciones.\n", what,
                 arg.toLocal8Bit().constData());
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

const QString EndOfOptions = QStringLiteral("--");

// An option's name as the parser reports it: without its dashes and its "=value".
QString optionName(const QString &arg)
{
    const qsizetype dashes = arg.startsWith(EndOfOptions) ? 2 : 1;
    return arg.mid(dashes).section(QLatin1Char('='), 0, 0);
}

bool isOption(const QString &arg)
{
    return arg.size() > 1 && arg.startsWith(QLatin1Char('-')) && arg != EndOfOptions;
}

// The options, before "--", as given on the command line.
QStringList givenOptions(const QStringList &arguments)
{
    QStringList options;
    for (const QString &arg : arguments.mid(1)) {
        if (arg == EndOfOptions)
            break;
        if (isOption(arg))
            options << arg;
    }
    return options;
}

// Why the parser refused the command line: an option it does not know, one
// whose value is missing at the end of the line, or one that takes no value
// given one.
int refuseWrongOption(const QCommandLineParser &parser, const QStringList &arguments,
                      const QList<QCommandLineOption> &withValue)
{
    const auto takesValue = [&](const QString &arg) {
        return std::any_of(withValue.begin(), withValue.end(),
                           [&](const QCommandLineOption &option) { return option.names().contains(optionName(arg)); });
    };
    const QStringList options = givenOptions(arguments);
    const QStringList unknown = parser.unknownOptionNames();
    for (const QString &arg : options) {
        const bool valueForNone = arg.contains(QLatin1Char('=')) && !takesValue(arg);
        if (unknown.contains(optionName(arg)) || valueForNone)
            return refuse("opción desconocida", arg);
    }
    return refuse("falta el valor de la opción", arguments.last());
}

} // namespace

std::optional<int> handleCommandLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // Of Qt's own options, the two a desktop may pass: the X display
    // (-display NAME, as every X program takes it) and the session manager's
    // restore key (-session ID). The others would undo what the program fixes
    // itself (its look, its window system, its windows' places) or are tools
    // for Qt's developers, and are refused like any unknown option. Qt takes
    // its options with one dash or two.
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption display(QStringLiteral("display"), QString(), QStringLiteral("PANTALLA"));
    const QCommandLineOption session(QStringLiteral("session"), QString(), QStringLiteral("CLAVE"));
    parser.addOptions({help, version, display, session});
    if (!parser.parse(arguments))
        return refuseWrongOption(parser, arguments, {display, session});
    if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty()) {
        // A word before "--" was meant as an option; after it, it is one too many.
        const qsizetype end = arguments.indexOf(EndOfOptions, 1);
        const bool ended = end >= 0 && extra.size() <= arguments.size() - 1 - end;
        return refuse(ended ? "argumento de más" : "opción desconocida", extra.first());
    }
    // The first of --help and --version says what the program prints.
    for (const QString &name : parser.optionNames()) {
        if (help.names().contains(name))
            return print(Usage) ? 0 : 1;
        if (version.names().contains(name))
            return print("Ondamar " ONDAMAR_VERSION "\n") ? 0 : 1;
    }
    // The display goes where the rest of the program (and the programs it
    // starts) look for it.
    if (parser.isSet(display))
        qputenv("DISPLAY", parser.value(display).toLocal8Bit());
    return std::nullopt;
}
