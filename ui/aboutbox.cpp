// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/aboutbox.h"

#include "ui/messages.h"
#include "ui/pictures.h"
#include "ui/fixedsizewindow.h"
#include "ui/windowkinds.h"
#include "ui/windowtitles.h"
#include "game/version.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int IconSize = 48;
constexpr int MinimumWidth = 320;

} // namespace

AboutBox::AboutBox(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(WindowTitle::about());
    // Like the shell's About box, it blocks its owner and leaves the other windows be.
    setWindowModality(Qt::WindowModal);
    setWindowFlags(WindowKind::Box);
    // The program's own icon, whatever the desktop gives windows without one.
    const QIcon icon = Pictures::applicationIcon();
    setWindowIcon(icon);

    auto *iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("imgIcon"));
    iconLabel->setPixmap(icon.pixmap(QSize(IconSize, IconSize), owner ? owner->devicePixelRatioF() : 1.0));
    iconLabel->setFixedSize(IconSize, IconSize);

    auto *title = new QLabel(appTitle(), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    title->setFont(titleFont);

    auto *makerAndVersion = new QLabel(text(), this);
    makerAndVersion->setObjectName(QStringLiteral("lblText"));
    makerAndVersion->setTextFormat(Qt::PlainText);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(makerAndVersion);
    texts->addStretch();

    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(iconLabel, 0, Qt::AlignTop);
    top->addLayout(texts);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    // Wide enough for the whole title in the title bar.
    setFixedSize(sizeHint().expandedTo(QSize(MinimumWidth, 0)));
    keepFixedSizeAcrossScreens(this, [this, iconLabel, icon] {
        iconLabel->setPixmap(icon.pixmap(QSize(IconSize, IconSize), devicePixelRatioF()));
    });
}

QString AboutBox::text()
{
    return QStringLiteral(ONDAMAR_VENDOR "\nOndamar: Versión ") +
           QString::number(ONDAMAR_VERSION_MAJOR) + QLatin1Char('.') + QString::number(ONDAMAR_VERSION_MINOR);
}

void AboutBox::openOver(QWidget *owner)
{
    // On the heap and without a loop of its own: a new game or "Salir" may
    // take its owner away while it is open, and the box simply goes with it.
    auto *box = new AboutBox(owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
