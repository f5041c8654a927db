// velmaren-iconpng: renders the program's SVG icon into the PNG sizes desktops look for,
// OUTPUT/<N>x<N>/apps/<name>.png. Build-time tool.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

// Parses the SVG once and renders it once per size argument, from argv[3] onward; a non-numeric or
// non-positive size stops with exit code 2, leaving any PNGs already written in place.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "Usage: velmaren-iconpng ICON.svg OUTPUT_FOLDER SIZE...\n");
        return 2;
    }
    // Picks the offscreen platform only when none is set, so the tool runs without a display; this
    // must happen before QGuiApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString svgPath = QString::fromLocal8Bit(argv[1]);
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "velmaren-iconpng: cannot read %s\n", argv[1]);
        return 1;
    }
    // completeBaseName keeps everything before the last dot, so app.icon.svg is written as
    // app.icon.png.
    const QString name = QFileInfo(svgPath).completeBaseName();
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLocal8Bit(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "velmaren-iconpng: bad size %s\n", argv[i]);
            return 2;
        }
        // Transparent premultiplied ARGB keeps the area outside the drawing see-through; render()
        // scales the SVG to the whole image, so 48 gives a 48x48 PNG in OUTPUT/48x48/apps.
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        // Painting is ended before saving so all drawing is finished in the image.
        painter.end();
        const QString folder = QString("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        // mkpath also creates missing parent folders and succeeds when the folder already exists.
        if (!QDir().mkpath(folder) || !image.save(folder + "/" + name + ".png")) {
            std::fprintf(stderr, "velmaren-iconpng: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
