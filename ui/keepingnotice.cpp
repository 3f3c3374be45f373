// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/keepingnotice.h"
#include "ui/messages.h"

#include <QStyle>

namespace {

// Dark red on the menu bar's light grey: well past 4.5:1.
constexpr QColor NoticeText{160, 0, 0};

} // namespace

KeepingNotice::KeepingNotice(QWidget *parent) : QToolButton(parent)
{
    setObjectName(QStringLiteral("keepingNotice"));
    setText(QStringLiteral("Partida sin guardar"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::ButtonText, NoticeText);
    setPalette(colours);
    connect(this, &QToolButton::clicked, this, &KeepingNotice::showReason);
    hide();
}

void KeepingNotice::setReason(const QString &text)
{
    m_reason = text;
    // Its icon and bold face made only once needed: most games never show
    // it, and a font measured is a font loaded.
    if (!text.isEmpty() && icon().isNull()) {
        setIcon(style()->standardIcon(QStyle::SP_MessageBoxWarning));
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
    }
    setToolTip(text);
    setAccessibleDescription(text);
    setVisible(!text.isEmpty());
}

// The player asked: the box is his to answer.
void KeepingNotice::showReason()
{
    if (!m_reason.isEmpty())
        openMessage(window(), QMessageBox::Warning, m_reason);
}
