// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <QToolButton>

// Shown in a board's menu bar while the game in progress cannot be kept:
// two words in the bar, where they take no cell, no click and no keyboard
// from the board (a box would cover cells just when the player aims at
// them, and take the keyboard). A click on it, or Space once the player has
// brought the keyboard here with Tab, shows the whole reason.
class KeepingNotice : public QToolButton
{
    Q_OBJECT
public:
    explicit KeepingNotice(QWidget *parent = nullptr);

    // The whole reason, as the box says it; empty hides the notice.
    void setReason(const QString &text);
    QString reason() const { return m_reason; }

private:
    void showReason();

    QString m_reason;
};
