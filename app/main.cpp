#include "ui/firstpaintprobe.h"
#include "game/gamestate.h"
#include "ui/ondamarstyle.h"
#include "ui/pictures.h"
#include "app/gameflow.h"
#include "app/helpservices.h"
#include "ui/look.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTranslator>

int main(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (QByteArrayView(argv[i]) == "--version") {
            QTextStream(stdout) << "Ondamar " << ONDAMAR_VERSION << "\n";
            return 0;
        }
    }

    QApplication app(argc, argv);
    FirstPaintProbe::installIfAsked();
    applyOndamarLook();
    QApplication::setWindowIcon(Pictures::applicationIcon());
    // Lets the desktop match the windows with the installed desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(ONDAMAR_APP_ID));
    QApplication::setQuitOnLastWindowClosed(false);

    // The standard buttons of message boxes read in Spanish, whatever the desktop's language.
    QTranslator qtSpanish;
    if (qtSpanish.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtSpanish);

    GameState state;
    HelpServices help;
    GameFlow windows(state, help);
    QObject::connect(&windows, &GameFlow::programEnded, &app, [] { QApplication::exit(0); },
                     Qt::QueuedConnection);
    windows.show(WindowId::Splash);
    return QApplication::exec();
}
