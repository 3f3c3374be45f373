// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/firstpaintprobe.h"
#include "game/gamestate.h"
#include "ui/ondamarstyle.h"
#include "ui/pictures.h"
#include "app/gameflow.h"
#include "app/helpservices.h"
#include "ui/look.h"
#include "ui/inputguard.h"
#include "app/bundledfonts.h"
#include "app/commandline.h"
#include "app/singleinstance.h"
#include "app/spanishbuttons.h"
#include "app/windowsystem.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    if (const auto status = handleCommandLine(argc, argv))
        return *status;

    WindowSystemOpening opening;
    QApplication app(argc, argv);
    opening.done();
    SingleInstance instance;
    if (instance.askRunningGame())
        return 0;
    instance.listen();
    QObject::connect(&instance, &SingleInstance::activationRequested, &bringWindowsToFront);
    loadBundledFonts();
    FirstPaintProbe::installIfAsked();
    applyOndamarLook();
    InputGuard::install();
    QApplication::setWindowIcon(Pictures::applicationIcon());
    // Lets the desktop match the windows with the installed desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(ONDAMAR_APP_ID));
    QApplication::setQuitOnLastWindowClosed(false);

    // The standard buttons of message boxes read in Spanish, whatever the desktop's language.
    QTranslator qtSpanish;
    if (qtSpanish.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtSpanish);
    SpanishButtonTexts buttonTexts;
    QApplication::installTranslator(&buttonTexts);

    GameState state;
    HelpServices help;
    GameFlow windows(state, help);
    QObject::connect(&windows, &GameFlow::programEnded, &app, [] { QApplication::exit(0); },
                     Qt::QueuedConnection);
    windows.show(WindowId::Splash);
    return QApplication::exec();
}
