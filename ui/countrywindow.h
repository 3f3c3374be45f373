// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPixmap>
#include <QWidget>

class QComboBox;
class QPushButton;
class WindowFlow;

// "ONDAMAR": the player picks his own country and the opponent's, and
// "¡JUGAR!" starts a game with them.
class CountryWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CountryWindow(WindowFlow &flow);

    QComboBox *ownList() const { return m_ownList; }
    QComboBox *enemyList() const { return m_enemyList; }
    QPushButton *playButton() const { return m_playButton; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Decoded with the window, and gone with it.
    QPixmap m_background;
    void play();

    WindowFlow &m_flow;
    QComboBox *m_ownList;
    QComboBox *m_enemyList;
    QPushButton *m_playButton;
};
