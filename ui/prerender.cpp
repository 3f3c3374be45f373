// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the pictures the windows show at start ahead, at build time, and
// lists them in a resource collection file:
//   ondamar_prerender ASSETS_DIR OUT_DIR
// writes OUT_DIR/prerendered.qrc and the PNG files beside it.
#include "ui/svgpictures.h"

#include <QDir>
#include <QFile>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ASSETS_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QByteArray qrc = "<RCC>\n  <qresource prefix=\"/\">\n";
    for (const PrerenderedPicture &picture : prerenderedPictures()) {
        const QString svg = assets.filePath(picture.svg.mid(2));
        const QImage image = renderSvg(svg, picture.size * picture.devicePixelRatio, picture.mode);
        // ":/prerendered/x.png" is written as OUT_DIR/prerendered/x.png.
        const QString name =
            prerenderedPath(picture.svg, picture.size, picture.devicePixelRatio, picture.mode).mid(2);
        if (image.isNull() || !QDir().mkpath(QFileInfo(out.filePath(name)).path())
            || !image.save(out.filePath(name), "PNG")) {
            std::fprintf(stderr, "%s: cannot render %s to %s\n", argv[0], qPrintable(svg),
                         qPrintable(out.filePath(name)));
            return 1;
        }
        qrc += "    <file>" + name.toUtf8() + "</file>\n";
    }
    qrc += "  </qresource>\n</RCC>\n";
    QFile file(out.filePath(QStringLiteral("prerendered.qrc")));
    if (!file.open(QIODevice::WriteOnly) || file.write(qrc) != qrc.size()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file.fileName()));
        return 1;
    }
    return 0;
}
