// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/keptgameoffers.h"

#include "game/countrytable.h"
#include "ui/messages.h"

#include <QPointer>

// The keeper is held by reference, so it must outlive this object.
KeptGameOffers::KeptGameOffers(GameKeeper &keeper, QObject *parent) : QObject(parent), m_keeper(keeper)
{
}

bool KeptGameOffers::find()
{
    // Both lists are replaced, so a new find() drops what an earlier one left.
    m_offers = m_keeper.unfinishedGames(&m_refused);
    return !m_offers.isEmpty();
}

GameKeeper::Offer KeptGameOffers::takeNewest()
{
    // Precondition: find() returned true, since takeFirst() needs a list that is not empty.
    const GameKeeper::Offer newest = m_offers.takeFirst();
    // The others are dropped without being declined, so they stay kept.
    m_offers.clear();
    return newest;
}

void KeptGameOffers::ask(std::function<void(const GameKeeper::Offer &)> chosen, std::function<void()> noneTaken)
{
    m_chosen = std::move(chosen);
    m_noneTaken = std::move(noneTaken);
    askAboutNext();
}

void KeptGameOffers::askAboutNext()
{
    if (m_offers.isEmpty()) {
        // Runs at once when there is nothing left, and again after the last decline.
        m_noneTaken();
        return;
    }
    const GameKeeper::Offer offer = m_offers.takeFirst();
    const QString question = QStringLiteral("Hay una partida sin terminar entre %1 y %2. ¿Quiere seguirla?")
                                 .arg(countryAt(offer.state.ownCountry)->listText, countryAt(offer.state.enemyCountry)->listText);
    openMessage(nullptr, QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
                [this, self = QPointer<KeptGameOffers>(this), offer](QMessageBox::StandardButton answer) {
                    if (!self)
                        return;
                    if (answer == QMessageBox::Yes) {
                        // The remaining offers are dropped undeclined, so they stay kept.
                        m_offers.clear();
                        m_chosen(offer);
                        return;
                    }
                    // A declined game goes back to the keeper before the next question.
                    m_keeper.decline(offer.fileName);
                    askAboutNext();
                });
}

// Each file with its reason; a newer version's games, which stay where they
// are for it, in one sentence.
void KeptGameOffers::tellRefusedFiles(QWidget *over)
{
    QStringList texts;
    QStringList newer;
    // Games from a newer version are gathered into one sentence; every other refusal gets a
    // sentence of its own.
    for (const GameKeeper::Refused &refused : std::as_const(m_refused)) {
        if (refused.refusal == KeptGame::Refusal::NewerVersion) {
            newer << QStringLiteral("«%1/%2»").arg(m_keeper.directory(), refused.fileName);
            continue;
        }
        QString text = QStringLiteral("No se ha podido retomar la última partida: %1.").arg(KeptGame::reasonText(refused.refusal));
        if (!refused.movedTo.isEmpty())
            text += QStringLiteral(" El archivo se ha apartado como «%1».").arg(refused.movedTo);
        texts << text;
    }
    // Cleared, so a second call shows nothing.
    m_refused.clear();
    // One newer file gives the singular sentence; two give the plural one, with "«dir/a»,
    // «dir/b»".
    if (newer.size() == 1)
        texts << QStringLiteral("Hay una partida sin terminar guardada por una versión más nueva de Ondamar (%1). Esta "
                                "versión no puede seguirla, y la deja como está para esa versión.")
                     .arg(newer.first());
    else if (newer.size() > 1)
        texts << QStringLiteral("Hay partidas sin terminar guardadas por una versión más nueva de Ondamar (%1). Esta "
                                "versión no puede seguirlas, y las deja como están para esa versión.")
                     .arg(newer.join(QStringLiteral(", ")));
    // The texts are joined with blank lines, and with none there is no box.
    if (!texts.isEmpty())
        openMessage(over, QMessageBox::Warning, texts.join(QStringLiteral("\n\n")));
}
