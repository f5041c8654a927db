/*
 * Renders the program's SVG resource into square transparent pixmaps and collects several sizes of
 * them into the application icon.
 */
#include "gui/ProgramIcon.h"

#include <QPainter>
#include <QSvgRenderer>

namespace vm::gui {

QPixmap programIconPixmap(int size, qreal pixelRatio) {
    // Device pixels are size times ratio, rounded, and at least 1, so 16 at ratio 1.5 gives 24. An
    // unreadable SVG leaves the pixmap transparent.
    const int device = qMax(1, qRound(size * pixelRatio));
    QPixmap pixmap(device, device);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/icons/velmaren.svg"));
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(pixelRatio);
    return pixmap;
}

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(programIconPixmap(size));
    return icon;
}

}  // namespace vm::gui
