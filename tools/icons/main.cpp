// qm58-icons OUTDIR: renders the program's picture into the icon theme's sizes
// (OUTDIR/<n>x<n>/apps/qm58.png), for the desktop menu. Run while building, without a display.
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdio>

#include "ui/shell/NavigationPictures.h"

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qm58-icons OUTDIR\n");
        return 2;
    }
    const QIcon icon = NavigationPictures::Application();
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(size);
        QImage image = icon.pixmap(size, size).toImage().scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image.setDevicePixelRatio(1);
        if (!QDir().mkpath(folder) || !image.save(folder + QStringLiteral("/qm58.png"))) {
            std::fprintf(stderr, "qm58-icons: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
