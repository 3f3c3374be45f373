// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/spanishbuttons.h"

#include <QByteArrayView>

namespace {

struct ButtonText {
    const char *english;
    const char *spanish;
};

// Qt's names for the standard buttons, as its platform themes ask for them.
constexpr ButtonText Texts[] = {
    {"OK", "Aceptar"},      {"&OK", "&Aceptar"},   {"&Yes", "&Sí"},        {"&No", "&No"},
    {"Cancel", "Cancelar"}, {"&Cancel", "&Cancelar"}, {"Close", "Cerrar"}, {"&Close", "&Cerrar"},
};

} // namespace

QString SpanishButtonTexts::translate(const char *context, const char *sourceText, const char *, int) const
{
    const QByteArrayView where(context);
    if (where != "QPlatformTheme" && where != "QGnomeTheme")
        return {};
    for (const ButtonText &text : Texts) {
        if (QByteArrayView(sourceText) == text.english)
            return QString::fromUtf8(text.spanish);
    }
    return {};
}
