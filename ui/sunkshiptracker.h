// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QWidget>
#include <array>

struct GameState;
class QCheckBox;

// "BARCOS Y NAVES": ten check boxes for the sunk ships of both fleets. It
// reads the sunk flags when it opens and writes them back when it closes.
class SunkShipTracker : public QWidget
{
    Q_OBJECT
public:
    explicit SunkShipTracker(GameState &state);

    // Check box N (1 to 10) belongs to shipSunk(N).
    QCheckBox *checkBox(int n) const { return m_checks.at(n - 1); }

    // The flags into the boxes.
    void readFlags();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The boxes into the flags.
    void writeFlags();

    GameState &m_state;
    std::array<QCheckBox *, 10> m_checks{};
};
