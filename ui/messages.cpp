// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/messages.h"
#include "ui/windowkinds.h"

#include <QEvent>

namespace {

// Draws the box's icon anew at the scale of the screen it is on, once it
// has one and whenever it moves to a screen of another scale: the style's
// icons are drawn from SVG, crisp at any scale.
class SharpIcon : public QObject
{
public:
    explicit SharpIcon(QMessageBox *box) : QObject(box), m_box(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const bool scaleMayChange = event->type() == QEvent::Show || event->type() == QEvent::ScreenChangeInternal
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
                                    || event->type() == QEvent::DevicePixelRatioChange
#endif
            ;
        if (scaleMayChange && m_box->icon() != QMessageBox::NoIcon)
            m_box->setIcon(m_box->icon());
        return false;
    }

private:
    QMessageBox *m_box;
};

} // namespace

QMessageBox *openMessage(QWidget *owner, QMessageBox::Icon icon, const QString &text,
                         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                         std::function<void(QMessageBox::StandardButton)> answered)
{
    auto *box = new QMessageBox(icon, appTitle(), text, buttons, owner);
    box->setObjectName(QStringLiteral("OndamarMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowFlags(WindowKind::Box);
    // Like the boxes that ran their own loop: every window waits for the answer.
    box->setWindowModality(Qt::ApplicationModal);
    new SharpIcon(box);
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    if (answered) {
        QObject::connect(box, &QDialog::finished, owner ? static_cast<QObject *>(owner) : box,
                         [answered](int result) { answered(static_cast<QMessageBox::StandardButton>(result)); });
    }
    box->show();
    return box;
}
