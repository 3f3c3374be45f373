// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/aboutbox.h"

#include "ui/messages.h"
#include "ui/fixedsizewindow.h"
#include "game/version.h"

#include <QApplication>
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
    setWindowTitle(QStringLiteral("Acerca de ") + appTitle());
    // Like the shell's About box, it blocks its owner and leaves the other windows be.
    setWindowModality(Qt::WindowModal);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QIcon icon = owner ? owner->windowIcon() : QApplication::windowIcon();
    setWindowIcon(icon);

    auto *imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setPixmap(icon.pixmap(QSize(IconSize, IconSize), owner ? owner->devicePixelRatioF() : 1.0));
    imgIcon->setFixedSize(IconSize, IconSize);

    auto *lblTitle = new QLabel(appTitle(), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    lblTitle->setFont(titleFont);

    // A label breaks lines at LF; the CR would show as a stray glyph.
    auto *lblText = new QLabel(text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setTextFormat(Qt::PlainText);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(lblTitle);
    texts->addWidget(lblText);
    texts->addStretch();

    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(imgIcon, 0, Qt::AlignTop);
    top->addLayout(texts);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(buttons);
    // Wide enough for the whole title in the title bar.
    setFixedSize(sizeHint().expandedTo(QSize(MinimumWidth, 0)));
    keepFixedSizeAcrossScreens(this, [this, imgIcon, icon] {
        imgIcon->setPixmap(icon.pixmap(QSize(IconSize, IconSize), devicePixelRatioF()));
    });
}

QString AboutBox::text()
{
    return QStringLiteral("Brisalta's Programs") + QChar(13) + QChar(10) + QStringLiteral("Ondamar: Versión ") +
           QString::number(ONDAMAR_VERSION_MAJOR) + QLatin1Char('.') + QString::number(ONDAMAR_VERSION_MINOR);
}
