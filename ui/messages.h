#pragma once
#include <QMessageBox>
#include <QString>

class QWidget;

// The program's title, which every message box carries.
inline QString appTitle() { return QStringLiteral("Ondamar"); }

// A modal message box titled with the program's title, owned by `owner`.
// Returns the button the player chose.
QMessageBox::StandardButton showMessage(QWidget *owner, QMessageBox::Icon icon, const QString &text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
