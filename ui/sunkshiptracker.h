// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QWidget>
#include <array>

class Game;
class QCheckBox;

// "BARCOS Y NAVES": ten check boxes for the sunk ships of both fleets. Each
// box shows a sunk tick of the game and writes it into the game as the
// player ticks it.
class SunkShipTracker : public QWidget
{
    Q_OBJECT
public:
    explicit SunkShipTracker(Game &game);

    // The box of the game's sunk tick `ship` (0 to 9).
    QCheckBox *checkBox(int ship) const { return m_checks.at(ship); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showTick(int ship);

    Game &m_game;
    std::array<QCheckBox *, 10> m_checks{};
};
