// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/xwindowsetup.h"
#include "ui/firstframe.h"
#include "ui/x11.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <bit>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// One channel of 8 bits, scaled to the bits of the visual's mask for it and put in its place.
quint32 channel(int value, quint32 mask)
{
    if (mask == 0)
        return 0;
    const quint32 top = (quint64(1) << std::popcount(mask)) - 1;
    return ((quint32(value) * top + 127) / 255) << std::countr_zero(mask);
}

// The pixel value of `colour` for the window's visual; none for a visual
// that is not true colour (the window then keeps Qt's way).
std::optional<quint32> pixelFor(xcb_connection_t *connection, xcb_window_t window, const QColor &colour)
{
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    if (!attributes)
        return std::nullopt;
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem; xcb_depth_next(&depth)) {
            for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem; xcb_visualtype_next(&visual)) {
                const xcb_visualtype_t *v = visual.data;
                if (v->visual_id != attributes->visual)
                    continue;
                if (v->_class != XCB_VISUAL_CLASS_TRUE_COLOR && v->_class != XCB_VISUAL_CLASS_DIRECT_COLOR)
                    return std::nullopt;
                const quint32 rgb = channel(colour.red(), v->red_mask) | channel(colour.green(), v->green_mask)
                                    | channel(colour.blue(), v->blue_mask);
                // A visual with more bits than its colours holds alpha there: opaque.
                const quint32 used = v->red_mask | v->green_mask | v->blue_mask;
                const quint32 all = depth.data->depth >= 32 ? 0xffffffffu : (1u << depth.data->depth) - 1;
                return rgb | (all & ~used);
            }
        }
    }
    return std::nullopt;
}

// The title as WM_NAME, a STRING in Latin-1; a title that Latin-1 cannot
// hold keeps Qt's.
void setLegacyName(xcb_connection_t *connection, xcb_window_t window, const QString &title)
{
    const QByteArray latin1 = title.toLatin1();
    if (QString::fromLatin1(latin1) != title)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        uint32_t(latin1.size()), latin1.constData());
}

} // namespace

void XWindowSetup::install()
{
    if (x11Connection())
        qApp->installEventFilter(new XWindowSetup(qApp));
}

bool XWindowSetup::eventFilter(QObject *watched, QEvent *event)
{
    // A widget's show event comes after its X window is made and before it
    // is mapped; a new title after Qt has written its own.
    if ((event->type() != QEvent::Show && event->type() != QEvent::WindowTitleChange) || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow() || !widget->windowHandle() || !widget->windowHandle()->handle())
        return false;
    xcb_connection_t *connection = x11Connection();
    const auto window = xcb_window_t(widget->winId());
    setLegacyName(connection, window, widget->windowTitle());
    if (event->type() != QEvent::Show || widget->testAttribute(Qt::WA_TranslucentBackground))
        return false;
    const QColor face = widget->property(FirstFrameColour).value<QColor>();
    const std::optional<quint32> pixel =
        pixelFor(connection, window, face.isValid() ? face : widget->palette().color(widget->backgroundRole()));
    if (!pixel)
        return false;
    const quint32 values[] = {*pixel};
    xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXEL, values);
    return false;
}
