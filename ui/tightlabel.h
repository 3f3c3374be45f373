// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QLabel>

// A word-wrapping label whose lines follow each other at the font's height,
// without the extra leading that Qt puts between wrapped lines: the
// instructions' boxes are sized for lines that close.
class TightLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TightLabel(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
