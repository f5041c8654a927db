/*
 * Draws the program's SVG resource into pixmaps and serves it as a QIcon whose sizes are drawn on
 * demand. programIconPixmap renders the SVG at size times pixel ratio device pixels onto a
 * transparent pixmap. ProgramIconEngine calls it for each size and mode asked for and caches the
 * result, keyed by device pixels and whether the icon is disabled. Copies made by clone share one
 * cache through a shared_ptr, so a pixmap drawn for one copy serves them all.
 */
#include "widgets/ProgramIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <map>
#include <memory>
#include <utility>

namespace vm::widgets {
namespace {

// Only reported through availableSizes; any other size is still drawn when asked for.
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Draws the icon at the size asked for, when it is asked for: the window system may want one size or
// all of them, and a window that is never shown wants none.
class ProgramIconEngine : public QIconEngine {
public:
    ProgramIconEngine() : cache_(std::make_shared<Cache>()) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, painter->device()->devicePixelRatioF()));
    }
    // Square, taking the smaller side: 32x48 gives 32x32.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = qMin(size.width(), size.height());
        return {side, side};
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // A 32x48 request at scale 1.5 gives side 32 and key (48, 0). Every mode but Disabled shares
    // key 0. The disabled look comes from the style only when a QApplication exists; otherwise the
    // plain pixmap is cached under the disabled key.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        const int side = qMax(1, qMin(size.width(), size.height()));
        const std::pair<int, int> key{qRound(side * scale), mode == QIcon::Disabled ? 1 : 0};
        auto it = cache_->pixmaps.find(key);
        if (it != cache_->pixmaps.end()) return it->second;
        QPixmap pm = programIconPixmap(side, scale);
        if (mode == QIcon::Disabled && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, &option);
        }
        cache_->pixmaps.emplace(key, pm);
        return pm;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int s : kSizes) sizes.append(QSize(s, s));
        return sizes;
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("ProgramIconEngine"); }
    QIconEngine* clone() const override { return new ProgramIconEngine(*this); }

private:
    struct Cache {
        std::map<std::pair<int, int>, QPixmap> pixmaps;  // (device pixels, disabled) -> pixmap
    };
    ProgramIconEngine(const ProgramIconEngine&) = default;
    std::shared_ptr<Cache> cache_;
};

}  // namespace

QPixmap programIconPixmap(int size, qreal pixelRatio) {
    // Size 16 at ratio 1.5 gives 24x24 device pixels, never fewer than 1. If the resource does not
    // load, the pixmap stays transparent. The ratio set below makes it measure `size` logical
    // pixels.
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

QIcon programIcon() { return QIcon(new ProgramIconEngine); }

}  // namespace vm::widgets
