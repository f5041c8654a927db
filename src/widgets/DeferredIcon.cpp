/*
 * Wraps a QIcon factory in an icon engine that calls the factory on first use, then forwards every
 * drawing, sizing and null query to the icon it returned. The engine and each clone QIcon makes of
 * it hold one shared record with the factory, the made icon and a done flag, so whichever copy is
 * asked first makes the icon for all of them.
 */
#include "widgets/DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>

#include <memory>

namespace vm::widgets {
namespace {

class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make)
        : made_(std::make_shared<Made>(Made{std::move(make), {}, false})) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    // Shared by the copies QIcon makes of its engine, so the icon is made once.
    struct Made {
        std::function<QIcon()> make;
        QIcon icon;
        bool done;
    };
    // The defaulted copy shares made_ with the original instead of copying the record, which is
    // what lets clone() avoid a second make.
    DeferredIconEngine(const DeferredIconEngine&) = default;

    // The factory is dropped after its one call, so anything it captured is released; the done
    // flag, not the emptied function, marks the icon as made.
    const QIcon& icon() {
        if (!made_->done) {
            made_->icon = made_->make();
            made_->make = nullptr;
            made_->done = true;
        }
        return made_->icon;
    }

    std::shared_ptr<Made> made_;
};

}  // namespace

QIcon deferredIcon(std::function<QIcon()> make) { return QIcon(new DeferredIconEngine(std::move(make))); }

}  // namespace vm::widgets
