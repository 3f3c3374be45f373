// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFrame>
#include <QPixmap>

// A board's flag box: the flag stretched over the whole box, its black
// outline drawn over it. It shows the flag in colour even while its window is
// disabled: a disabled board is seen as it is, only not used.
class FlagBox : public QFrame
{
    Q_OBJECT
public:
    explicit FlagBox(QWidget *parent = nullptr);

    QPixmap pixmap() const { return m_pixmap; }
    void setPixmap(const QPixmap &pixmap);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_pixmap;
};
