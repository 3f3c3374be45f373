// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Activation;
class QPixmap;
class QScreen;
class QWidget;

// What the windows ask of the game's flow. The application's flow
// implements it; the windows never reach each other directly.
class WindowFlow
{
public:
    // The splash has run: the country window takes over.
    virtual void splashFinished() = 0;
    // "¡JUGAR!" in the country window: a new game between these countries.
    virtual void newGame(int ownCountry, int enemyCountry) = 0;
    // "JUGAR" on the own board with a full fleet: the enemy board opens for play;
    // it takes the focus for a moment and hands it back to the own board.
    virtual void playStarted() = 0;
    // "VOLVER A JUGAR": the country window again.
    virtual void showCountryWindow() = 0;
    // "Flota": the one tracker.
    virtual void showTracker() = 0;
    // "Salir" on either board: the own board's close question.
    virtual void quit() = 0;
    // The player confirmed the end: every window goes at once.
    virtual void end() = 0;
    virtual bool hasEnded() const = 0;
    // "Ver la Ayuda" and F1; "Acerca de Ondamar".
    virtual void openHelp(QWidget *owner) = 0;
    virtual void showAbout(QWidget *owner) = 0;
    // Whatever a window needs of the window manager: in front, active, the keyboard back.
    virtual Activation &activation() = 0;
    // The screen where the player started the game on the boards (the
    // country window's), where new boards go; none: the active window's.
    virtual QScreen *playersScreen() const = 0;
    // The sea both boards show: one picture for the two.
    virtual QPixmap seaPicture() = 0;

protected:
    ~WindowFlow() = default;
};
