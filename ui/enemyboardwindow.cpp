// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/enemyboardwindow.h"
#include "ui/colours.h"

#include "game/game.h"
#include "ui/messages.h"
#include "ui/windowflow.h"
#include "ui/boardgrid.h"
#include "ui/boardlayout.h"
#include "ui/activation.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

EnemyBoardWindow::EnemyBoardWindow(WindowFlow &flow, Game &game)
    : BoardWindow(flow, BoardSide::Enemy, QColor(), Colours::Teal, QStringLiteral("VOLVER A JUGAR")),
      m_game(game)
{
    setObjectName(QStringLiteral("frmEnemigo"));
    // Seen but not used until play: the window manager is told that it takes
    // no focus, so that a click on it leaves the own board active. Set before
    // the window is placed: new flags make a new window.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);

    m_attackMenu = new QMenu(QStringLiteral("Pop"), this);
    m_attackMenu->setObjectName(QStringLiteral("mnuPop"));
    m_negativeAction = m_attackMenu->addAction(QStringLiteral("Ataque Negativo"));
    m_negativeAction->setObjectName(QStringLiteral("mnuDef"));
    m_positiveAction = m_attackMenu->addAction(QStringLiteral("Ataque Positivo"));
    m_positiveAction->setObjectName(QStringLiteral("mnuAtk"));
    m_attackMenu->addSeparator()->setObjectName(QStringLiteral("Linea2"));
    m_cancelAction = m_attackMenu->addAction(QStringLiteral("Cancelar"));
    m_cancelAction->setObjectName(QStringLiteral("mnuCancel"));
    // The current mode carries a mark: a click away from the menu, or
    // Escape, paints the cell in it.
    auto *modes = new QActionGroup(m_attackMenu);
    for (QAction *mode : {m_negativeAction, m_positiveAction, m_cancelAction}) {
        mode->setCheckable(true);
        modes->addAction(mode);
    }

    grid()->setModel(&m_game.enemyBoard());
    connect(grid(), &BoardGrid::cellClicked, this, &EnemyBoardWindow::markCell);
    connect(gameButton(), &QPushButton::clicked, this, [this] { this->flow().showCountryWindow(); });

    showCountry(m_game.enemyCountry());
    connect(&m_game, &Game::countriesChanged, this, [this] { showCountry(m_game.enemyCountry()); });
    placeAt(BoardSide::Enemy);
    setEnabled(m_game.phase() == Phase::Playing);
    connect(&m_game, &Game::phaseChanged, this, [this](Phase phase) { setEnabled(phase == Phase::Playing); });
}

AttackMode EnemyBoardWindow::attackMode() const
{
    return m_game.enemyBoard().attackMode();
}

void EnemyBoardWindow::markCell(CellAddress at)
{
    QPointer<EnemyBoardWindow> alive(this);
    showAttackMode();
    // At the pointer, or on the cell when Space or Enter clicked it.
    QAction *chosen = m_attackMenu->exec(grid()->clickPoint(at));
    if (!alive)
        return;
    PopupChoice choice = PopupChoice::Dismissed;
    if (chosen == m_negativeAction)
        choice = PopupChoice::Negative;
    else if (chosen == m_positiveAction)
        choice = PopupChoice::Positive;
    else if (chosen == m_cancelAction)
        choice = PopupChoice::Cancel;
    m_game.enemyBoard().markAttack(at, choice);
}

void EnemyBoardWindow::showAttackMode()
{
    switch (attackMode()) {
    case AttackMode::Negative: m_negativeAction->setChecked(true); break;
    case AttackMode::Positive: m_positiveAction->setChecked(true); break;
    case AttackMode::None: m_cancelAction->setChecked(true); break;
    }
}

void EnemyBoardWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange && isEnabled() == windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) {
        // In play it takes the focus like any window, and a new game takes
        // that back. Told to the window system alone: new flags on the
        // widget would make a new window.
        overrideWindowFlags(windowFlags().setFlag(Qt::WindowDoesNotAcceptFocus, !isEnabled()));
        if (QWindow *handle = windowHandle())
            handle->setFlag(Qt::WindowDoesNotAcceptFocus, !isEnabled());
    }
    // Once enabled, the keyboard starts on the grid; Tab leads on to the button.
    if (event->type() == QEvent::EnabledChange && isEnabled() && !focusWidget())
        grid()->setFocus();
    BoardWindow::changeEvent(event);
}

void EnemyBoardWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    // While disabled the window takes no input at all, its close button included.
    if (!isEnabled() || flow().hasEnded())
        return;
    if (m_closeWarning) {
        flow().activation().bringToFront(m_closeWarning);
        return;
    }
    m_closeWarning = openMessage(this, QMessageBox::Warning,
                                 QStringLiteral("Esta ventana no se puede cerrar, si desea cerrar el juego de en 'Salir'."));
}
