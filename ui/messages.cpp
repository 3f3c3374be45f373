// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/messages.h"

QMessageBox *openMessage(QWidget *owner, QMessageBox::Icon icon, const QString &text,
                         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                         std::function<void(QMessageBox::StandardButton)> answered)
{
    auto *box = new QMessageBox(icon, appTitle(), text, buttons, owner);
    box->setObjectName(QStringLiteral("OndamarMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // No minimise: a box hidden in the task bar would leave every window
    // blocked with nothing on the screen to answer.
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Like the boxes that ran their own loop: every window waits for the answer.
    box->setWindowModality(Qt::ApplicationModal);
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    if (answered) {
        QObject::connect(box, &QDialog::finished, owner ? static_cast<QObject *>(owner) : box,
                         [answered](int result) { answered(static_cast<QMessageBox::StandardButton>(result)); });
    }
    box->show();
    return box;
}
