#pragma once
#include <QWidget>

struct GameState;
class QComboBox;
class QPushButton;
class WindowRegistry;

// "ONDAMAR": the player picks his own country and the opponent's, and
// "¡JUGAR!" starts a game with them.
class frmCountry : public QWidget
{
    Q_OBJECT
public:
    frmCountry(WindowRegistry &registry, GameState &state);

    QComboBox *ownList() const { return cboCountry1; }
    QComboBox *enemyList() const { return cboCountry2; }
    QPushButton *playButton() const { return cmdGO; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void play();

    WindowRegistry &registry;
    GameState &state;
    QComboBox *cboCountry1;
    QComboBox *cboCountry2;
    QPushButton *cmdGO;
};
