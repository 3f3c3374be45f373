// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPixmap>
#include "game/game.h"

#include <QWidget>
#include <array>

class QCheckBox;

// "BARCOS Y NAVES": a check box for each ship of both fleets. Each box shows
// a sunk tick of the game and writes it into the game as the player ticks it.
class SunkShipTracker : public QWidget
{
    Q_OBJECT
public:
    explicit SunkShipTracker(Game &game);

    // The box of the game's sunk tick `ship`, from 0: the own fleet's, then the opponent's.
    QCheckBox *checkBox(int ship) const { return m_checks.at(ship); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Decoded with the window, and gone with it.
    QPixmap m_background;
    void showTick(int ship);

    Game &m_game;
    std::array<QCheckBox *, Game::SunkFlagCount> m_checks{};
};
