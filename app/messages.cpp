/*
 * Shows the program's message boxes in two ways. showMessage waits in the box's own event loop and
 * returns the chosen button. askYesNo returns at once with a box modal only to the owner's window,
 * and runs the callback later, on Yes.
 */
#include "app/messages.h"

#include <QPointer>

QMessageBox::StandardButton showMessage(QWidget *owner, QMessageBox::Icon icon, const QString &text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, appTitle(), text, buttons, owner);
    box.setObjectName(QStringLiteral("OndamarMessage"));
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    // exec() returns the clicked standard button's value, so the cast back to StandardButton
    // holds.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void askYesNo(QWidget *owner, const QString &text, QMessageBox::StandardButton defaultButton,
              const std::function<void()> &onYes)
{
    auto *box = new QMessageBox(QMessageBox::Question, appTitle(), text, QMessageBox::Yes | QMessageBox::No, owner);
    box->setObjectName(QStringLiteral("OndamarMessage"));
    // Frees the heap-made box once it closes, since no caller keeps its pointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setDefaultButton(defaultButton);
    // Whatever happens in other windows meanwhile may have taken `owner` away.
    QObject::connect(box, &QMessageBox::finished, box, [guard = QPointer<QWidget>(owner), onYes](int answer) {
        if (guard && answer == QMessageBox::Yes)
            onYes();
    });
    box->open(); // modal to the owner's window, no nested event loop
}
