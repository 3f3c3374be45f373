// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/firstpaintprobe.h"
#include "ui/ondamarstyle.h"
#include "ui/pictures.h"
#include "app/gameflow.h"
#include "app/gamekeeper.h"
#include "app/helpservices.h"
#include "ui/look.h"
#include "ui/inputguard.h"
#include "app/bundledfonts.h"
#include "app/commandline.h"
#include "app/endingsignals.h"
#include "app/launchfeedback.h"
#include "app/singleinstance.h"
#include "app/spanishbuttons.h"
#include "app/windowsystem.h"
#include "app/xwindowsetup.h"

#include <QApplication>
#include <QSessionManager>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (const auto status = handleCommandLine(argc, argv))
        return *status;

    const LaunchTokens launch = LaunchTokens::fromEnvironment();
    WindowSystemOpening opening;
    QApplication app(argc, argv);
    opening.done();
    SingleInstance instance;
    const SingleInstance::Outcome outcome = instance.start(launch);
    if (outcome == SingleInstance::Outcome::HandedOver)
        return 0;
    // Never a silent second game: without the socket, the player hears why.
    if (outcome == SingleInstance::Outcome::Unreachable)
        std::fprintf(stderr, "ondamar: %s; otro arranque en esta pantalla abrirá otra partida en vez de traer esta al frente.\n",
                     qPrintable(instance.errorString()));
    loadBundledFonts();
    FirstPaintProbe::installIfAsked();
    applyOndamarLook();
    InputGuard::install();
    XWindowSetup::install();
    // Lets the desktop match the windows with the installed desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(ONDAMAR_APP_ID));
    QApplication::setQuitOnLastWindowClosed(false);

    // The standard buttons of message boxes read in Spanish, whatever the desktop's language.
    QTranslator buttonTexts;
    if (loadSpanishButtonTexts(buttonTexts))
        QApplication::installTranslator(&buttonTexts);

    HelpServices help;
    // Each run keeps its own game; a start offers the games no run holds.
    GameKeeper keeper;
    GameFlow flow(help);
    flow.keepGamesWith(keeper, app.isSessionRestored());
    QObject::connect(&flow, &GameFlow::programEnded, &app, [] { QApplication::exit(0); },
                     Qt::QueuedConnection);
    // A logout: the game is kept now, and nothing asks; the session manager
    // starts the program again with it.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &flow, [&flow](QSessionManager &) { flow.endSession(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &keeper, &GameKeeper::writeNow);
    // Asked to go by a signal (a kill without -9, the terminal closed): as at
    // a logout, the game is kept and the program ends without a question.
    EndingSignals endingSignals;
    QObject::connect(&endingSignals, &EndingSignals::endRequested, &flow, [&flow] {
        flow.endSession();
        flow.end();
    });
    // A second start brings the game to the front, the own board first.
    QObject::connect(&instance, &SingleInstance::activationRequested, &flow, [&flow](const LaunchTokens &tokens) {
        prepareActivation(tokens);
        completeLaunch(tokens, flow.activation().bringWindowsToFront(flow.existing(WindowId::OwnBoard)));
    });
    tellWhereWaylandPlacesWindows(flow);
    flow.show(WindowId::Splash);
    // Every window's icon, once the splash is on the screen (the splash has
    // no title bar and no task bar entry to show it): decoded and sent to
    // the window system, the icon's sizes would keep its first frame waiting.
    QTimer::singleShot(0, &app, [] { QApplication::setWindowIcon(Pictures::applicationIcon()); });
    return QApplication::exec();
}
