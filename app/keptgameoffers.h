// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/gamekeeper.h"

#include <QList>
#include <QObject>
#include <functional>

class QWidget;

// The games that runs left unfinished, after the splash: each offered to be
// taken up, the newest first ("Hay una partida sin terminar entre … ¿Quiere
// seguirla?", "Sí" by default), and the files that could not be taken up
// named, with a newer version's games told once.
class KeptGameOffers : public QObject
{
    Q_OBJECT
public:
    explicit KeptGameOffers(GameKeeper &keeper, QObject *parent = nullptr);

    // What the keeper finds now; false when there is no game to offer.
    bool find();
    // The newest, without a question (a start by the session manager); the others stay kept.
    GameKeeper::Offer takeNewest();
    // Asks about each in turn: `chosen` gets the one the player takes up,
    // `noneTaken` runs once he has declined them all. A declined game stays
    // kept until this run's next "¡JUGAR!" takes its place.
    void ask(std::function<void(const GameKeeper::Offer &)> chosen, std::function<void()> noneTaken);
    // Names the files that could not be taken up, in a box over `over`; once.
    void tellRefusedFiles(QWidget *over);

private:
    void askAboutNext();

    GameKeeper &m_keeper;
    QList<GameKeeper::Offer> m_offers; // not yet asked about, the newest first
    QList<GameKeeper::Refused> m_refused;
    std::function<void(const GameKeeper::Offer &)> m_chosen;
    std::function<void()> m_noneTaken;
};
