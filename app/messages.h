#pragma once
#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

// The program's title, which every message box carries.
inline QString appTitle() { return QStringLiteral("Ondamar"); }

// A modal message box titled with the program's title, owned by `owner`.
// Returns the button the player chose.
QMessageBox::StandardButton showMessage(QWidget *owner, QMessageBox::Icon icon, const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Asks a Yes/No question over `owner` without waiting for the answer: the box
// is modal to `owner`'s window only, and `onYes` runs once the player answers
// Yes, provided `owner` still exists. Any other answer does nothing.
void askYesNo(QWidget *owner, const QString &text, QMessageBox::StandardButton defaultButton,
              const std::function<void()> &onYes);
