// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QTranslator>

// The Spanish texts of the standard buttons ("Sí", "No", "Aceptar"...) of
// message boxes and dialogs, carried by the program itself so that they do
// not depend on Qt's translations being installed. Install it after any
// other translator: the last one installed is asked first.
class SpanishButtonTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};
