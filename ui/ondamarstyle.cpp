// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ondamarstyle.h"

#include "ui/buttonface.h"
#include "ui/inputguard.h"

#include <QIcon>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

// Fusion's light colours, spelt out: Fusion's own standard palette turns dark
// when the desktop's theme says it is dark (GTK's Adwaita:dark). Disabled
// texts take the classic grey.
QPalette lightPalette()
{
    // The window grey and shades derived from it. darker(150) divides the value by 1.5, so 239
    // gives about 159 for dark; darker(130) gives about 184 for mid.
    const QColor window(239, 239, 239), dark = window.darker(150), mid = window.darker(130);
    // Sets every colour group at once, with black texts and a white base; the lines below then
    // override single roles.
    QPalette palette(Qt::black, window, Qt::white, dark, mid, Qt::black, Qt::white);
    // 184 times 1.1 is about 202, between mid and the window grey.
    palette.setColor(QPalette::Midlight, mid.lighter(110));
    // About 159 divided by 1.35, near 118.
    palette.setColor(QPalette::Shadow, dark.darker(135));
    palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    QColor placeholder(Qt::black);
    // Black at half opacity, 128 of 255.
    placeholder.setAlpha(128);
    palette.setColor(QPalette::PlaceholderText, placeholder);

    const QColor greyText(128, 128, 128);
    // Only the Disabled group turns grey; the active and inactive groups keep black texts.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, greyText);
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    palette.setColor(QPalette::Disabled, QPalette::Dark, QColor(190, 190, 190));
    // The enabled shadow of about 118, lightened by half to near 177, so a disabled shadow is
    // fainter.
    palette.setColor(QPalette::Disabled, QPalette::Shadow, dark.darker(135).lighter(150));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(145, 145, 145));
    return palette;
}

// Disabled only because its window is: drawn as enabled.
bool disabledWithItsWindow(const QWidget *widget)
{
    // isEnabledTo(window) is false when the widget itself, or a parent below the window, was
    // disabled. So a button in a disabled board counts and is drawn enabled, while a button
    // disabled on its own stays grey. A null widget never counts.
    return widget && !widget->isEnabled() && widget->isEnabledTo(widget->window());
}

template <typename Option>
Option asEnabled(const Option &option, const QWidget *widget)
{
    // The copy paints from the active or inactive group that matches its window; the option as
    // given would paint from the Disabled group.
    Option enabled(option);
    enabled.state |= QStyle::State_Enabled;
    enabled.palette.setCurrentColorGroup(widget->isActiveWindow() ? QPalette::Active : QPalette::Inactive);
    return enabled;
}

// The controls whose focus the program marks itself.
bool marksFocus(QStyle::ControlElement element)
{
    // Any other control element keeps Fusion's own focus drawing.
    return element == QStyle::CE_PushButton || element == QStyle::CE_CheckBox || element == QStyle::CE_RadioButton;
}

bool marksFocus(QStyle::ComplexControl control)
{
    // Combo boxes and tool buttons, drawn through drawComplexControl; other complex controls pass
    // straight to Fusion.
    return control == QStyle::CC_ComboBox || control == QStyle::CC_ToolButton;
}

// The same option without the focus, which Fusion would draw faintly.
template <typename Option>
Option withoutFocus(const Option &option)
{
    Option plain(option);
    // Both flags are cleared, so nothing left in the option asks for focus.
    plain.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
    return plain;
}

// Resource files for the four message box icons. Any other pixmap gives an empty name, and
// standardIcon then asks Fusion.
QString messageIconFile(QStyle::StandardPixmap icon)
{
    switch (icon) {
    case QStyle::SP_MessageBoxInformation: return QStringLiteral(":/message-information.svg");
    case QStyle::SP_MessageBoxWarning: return QStringLiteral(":/message-warning.svg");
    case QStyle::SP_MessageBoxCritical: return QStringLiteral(":/message-critical.svg");
    case QStyle::SP_MessageBoxQuestion: return QStringLiteral(":/message-question.svg");
    default: return {};
    }
}

} // namespace

// Fusion draws everything; the overrides below step in only for the cases they test and hand the
// rest on.
OndamarStyle::OndamarStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

QPalette OndamarStyle::standardPalette() const
{
    // The fixed light palette, not Fusion's, which may follow a dark desktop theme;
    // applyOndamarLook sets it for the whole application.
    return lightPalette();
}

int OndamarStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                            QStyleHintReturn *returnData) const
{
    switch (hint) {
    // Alt alone takes the keyboard into the menu bar, where drawControlItself marks the selected
    // entry.
    case SH_MenuBar_AltKeyNavigation:
        return 1;
    // Dialog button boxes show text only.
    case SH_DialogButtonBox_ButtonsHaveIcons:
        return 0;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

int OndamarStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    // The classic desktop's size of a message box icon.
    if (metric == PM_MessageBoxIconSize)
        return 32;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QIcon OndamarStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    // The four message icons come from SVG resources, which SharpIcon redraws at each screen's
    // scale; every other icon is Fusion's.
    if (const QString file = messageIconFile(icon); !file.isEmpty())
        return QIcon(file);
    return QProxyStyle::standardIcon(icon, option, widget);
}

void OndamarStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    // Only the command panel of a button with the program's face is replaced; every other
    // primitive is Fusion's.
    if (element == PE_PanelButtonCommand && hasButtonFace(widget)) {
        paintButtonFace(option, painter);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void OndamarStyle::drawFocusMark(QPainter *painter, const QRect &rect)
{
    painter->save();
    // No antialiasing: each line stays one solid colour, not blended with its neighbour.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    // One pixel of the window each, at any scale: drawn with cosmetic pens
    // of one logical pixel's width.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPen pen(Qt::white, ratio);
    pen.setCosmetic(true);
    painter->setPen(pen);
    // The half-pixel insets put each line on pixel centres. For a 10 by 10 rect the outer white
    // line runs from 0.5 to 9.5, the black line from 1.5 to 8.5, and the inner white line from 2.5
    // to 7.5.
    painter->drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
    pen.setColor(Qt::black);
    painter->setPen(pen);
    painter->drawRect(QRectF(rect).adjusted(1.5, 1.5, -1.5, -1.5));
    pen.setColor(Qt::white);
    painter->setPen(pen);
    painter->drawRect(QRectF(rect).adjusted(2.5, 2.5, -2.5, -2.5));
    // The caller's pen, brush and hints come back unchanged.
    painter->restore();
}

void OndamarStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                               const QWidget *widget) const
{
    if (!marksFocus(element)) {
        drawControlItself(element, option, painter, widget);
        return;
    }
    // Drawn without Fusion's focus; the mark over it, where the keyboard is in use.
    const bool focused = option->state & State_HasFocus;
    // Only a button option is copied without focus; these elements with any other option are drawn
    // as they came.
    if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
        const QStyleOptionButton plain = withoutFocus(*button);
        drawControlItself(element, &plain, painter, widget);
    } else {
        drawControlItself(element, option, painter, widget);
    }
    // Shown only while the latest input was a key. A click hides it, and InputGuard repaints the
    // focused control whenever that changes.
    if (focused && InputGuard::keyboardInUse())
        drawFocusMark(painter, option->rect);
}

void OndamarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                      const QWidget *widget) const
{
    if (!marksFocus(control)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const bool focused = option->state & State_HasFocus;
    // Each option type is copied as its own type, so Fusion still finds its combo or tool button
    // fields in the copy.
    if (const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option)) {
        const QStyleOptionComboBox plain = withoutFocus(*combo);
        QProxyStyle::drawComplexControl(control, &plain, painter, widget);
    } else if (const auto *tool = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
        const QStyleOptionToolButton plain = withoutFocus(*tool);
        QProxyStyle::drawComplexControl(control, &plain, painter, widget);
    } else {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
    // Complex controls skip drawControlItself, so neither the menu bar marking nor the drawing as
    // enabled applies to them.
    if (focused && InputGuard::keyboardInUse())
        drawFocusMark(painter, option->rect);
}

void OndamarStyle::drawControlItself(ControlElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    // Fusion highlights a menu bar entry only while it is open or pressed; a
    // menu bar that has the keyboard (Alt, then the arrows) shows its
    // selected entry the same way.
    if (element == CE_MenuBarItem && (option->state & State_Selected) && widget && widget->hasFocus()) {
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            QStyleOptionMenuItem walked = *item;
            // Sunken reads to Fusion as a pressed entry, which it highlights.
            walked.state |= State_Sunken;
            QProxyStyle::drawControl(element, &walked, painter, widget);
            return;
        }
    }
    // A button or menu item disabled only by its window is drawn enabled and returns here, so it
    // never reaches the embossed label below. Other options fall through unchanged.
    if (disabledWithItsWindow(widget)) {
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            const QStyleOptionButton enabled = asEnabled(*button, widget);
            QProxyStyle::drawControl(element, &enabled, painter, widget);
            return;
        }
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            const QStyleOptionMenuItem enabled = asEnabled(*item, widget);
            QProxyStyle::drawControl(element, &enabled, painter, widget);
            return;
        }
    }
    // Reached only by a button that is itself disabled, or whose disabled parent lies below its
    // window.
    if (element == CE_PushButtonLabel && hasButtonFace(widget) && !(option->state & State_Enabled)) {
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            // Grey on a white shadow one pixel down and right: embossed.
            QStyleOptionButton shadow(*button);
            shadow.rect.translate(1, 1);
            shadow.palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                                    button->palette.color(QPalette::Disabled, QPalette::Light));
            QProxyStyle::drawControl(element, &shadow, painter, widget);
        }
    }
    // Always drawn last: for an embossed label, this is the grey text over its shadow.
    QProxyStyle::drawControl(element, option, painter, widget);
}
