// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QDialog>

// "Acerca de Ondamar": the program's title, icon, maker and version, modal
// over the window that owns it.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit AboutBox(QWidget *owner);

    // "Acerca de Ondamar": opens the box, modal over `owner`, and returns at once.
    static void openOver(QWidget *owner);

    // The maker line and the version line.
    static QString text();
};
