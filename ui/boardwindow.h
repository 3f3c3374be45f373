// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "ui/flagbox.h"
#include "ui/placement.h"

#include <QColor>
#include <QWidget>

class BoardGrid;
class KeepingNotice;
class QAction;
class QLabel;
class QMenuBar;
class QPushButton;
class WindowFlow;

// A board's title: "MI FLOTACIÓN" or "SU FLOTACIÓN".
QString boardTitle(BoardSide side);

// What both boards share: a fixed window whose client area (below the menu
// bar) shows the sea, the country header, the grid and the bottom bar with
// the board's button, and the menus "Flota" and "Salir".
class BoardWindow : public QWidget
{
    Q_OBJECT
public:
    QAction *fleetAction() const { return m_fleetAction; }
    QAction *quitAction() const { return m_quitAction; }
    BoardGrid *grid() const { return m_grid; }
    QWidget *clientArea() const { return m_client; }
    QMenuBar *menuBar() const { return m_menuBar; }
    QPushButton *gameButton() const { return m_gameButton; }
    QLabel *countryCaption() const { return m_countryCaption; }
    FlagBox *flagBox() const { return m_flagBox; }
    KeepingNotice *keepingNotice() const { return m_keepingNotice; }

    // A board's face on average, the sea with its grid and header.
    static constexpr QColor SeaFace{73, 128, 177};

    // In the menu bar while the game cannot be kept: `reason`, the whole
    // text, for the player to read; empty takes the notice away.
    void showKeepingProblem(const QString &reason);
    // At its side of the pair again, on the flow's players' screen.
    void placeAgain() { placeAt(m_side); }

protected:
    BoardWindow(WindowFlow &flow, BoardSide side, const QColor &background, const QColor &captionBackground,
                const QString &buttonText);

    WindowFlow &flow() const { return m_flow; }

    // The header for a country index: its flag and caption; for an index
    // outside the table no flag and the caption that says so. Each board
    // shows its country of the game, and follows it when it changes.
    void showCountry(int countryIndex);

    // Fixes the window's size and puts it at its side of the pair of boards.
    void placeAt(BoardSide side);

    // Brought to the front (Alt+Tab, a click on its title bar), a board gives
    // the keyboard to its grid, where the arrow keys move the cursor at once.
    bool event(QEvent *event) override;

private:
    void showFlag();

    WindowFlow &m_flow;
    BoardSide m_side;
    int m_countryIndex = -1; // the flag shown, drawn anew at another scale
    QMenuBar *m_menuBar;
    QAction *m_fleetAction;
    QAction *m_quitAction;
    QWidget *m_client;
    BoardGrid *m_grid;
    FlagBox *m_flagBox;
    QLabel *m_countryCaption;
    QPushButton *m_gameButton;
    KeepingNotice *m_keepingNotice;
};
