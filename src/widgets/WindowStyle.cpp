#include "widgets/WindowStyle.h"

#include "widgets/DeferredIcon.h"
#include "widgets/ModelWidgets.h"

#include <QGroupBox>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace vm::widgets {
namespace {

// `above` drawn over the opaque colour `below`.
QColor over(const QColor& below, const QColor& above) {
    const double a = above.alphaF();
    auto mix = [a](int under, int top) { return qRound(top * a + under * (1 - a)); };
    return QColor(mix(below.red(), above.red()), mix(below.green(), above.green()), mix(below.blue(), above.blue()));
}

// The colour a widget that paints no background of its own stands on: that of the nearest widget
// below it that fills its background.
QColor backgroundBehind(const QWidget* w, const QPalette& fallback) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->autoFillBackground() || p->isWindow()) return p->palette().color(p->backgroundRole());
    return fallback.color(QPalette::Window);
}

bool isPlainField(const QWidget* w) {
    auto* cb = dynamic_cast<const ModelComboBox*>(w);
    return cb && cb->plainField();
}

// Fusion with the tight gap between a radio button's or check box's mark and its caption that
// the window was laid out for ("Continuous" and "Punct" share one narrow row), and combo boxes
// shown as plain fields drawn as line edits without a drop-down button.
class WindowStyle : public QProxyStyle {
public:
    WindowStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_RadioButtonLabelSpacing || metric == PM_CheckBoxLabelSpacing) return 3;
        if (metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight) return 12;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        if (control == CC_ComboBox && isPlainField(widget)) {
            if (sub == SC_ComboBoxArrow) return {};
            if (sub == SC_ComboBoxEditField) return option->rect.adjusted(2, 2, -3, -2);
        }
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
    // The menu bar's overflow button is built with the bar; its icon is decoded only if menus ever overflow.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
            QPointer<QStyle> base = baseStyle();
            return deferredIcon([base, icon] { return base ? base->standardIcon(icon) : QIcon(); });
        }
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    // Fusion's group box frame drawn directly: the same faint rounded border and shade, without
    // decoding the image Fusion draws it from when the window is first painted.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element != PE_FrameGroupBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        constexpr int kTopMargin = 3;
        int top = kTopMargin;
        auto* box = qobject_cast<const QGroupBox*>(widget);
        if (!box || box->isCheckable() || !box->title().isEmpty())
            top += qMax(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height());
        // Lines a pixel wide with the corners cut: the look of a 2 px rounded frame without
        // stroking an antialiased path.
        const QRect r = option->rect.adjusted(1, top + 1, -1, -1);
        if (r.width() < 4 || r.height() < 4) return;
        // Opaque colours, each the faint one blended over what lies beneath: solid rectangles are filled
        // straight into the window, where translucent or stroked ones as tall as a panel are handed
        // to the toolkit's worker threads, started for this one frame.
        const QColor below = backgroundBehind(widget, option->palette);
        const QColor inside = over(below, QColor(0, 0, 0, 0x03));
        const QColor border = over(below, QColor(0x75, 0x75, 0x75, 0x32));
        const QColor shade = over(inside, QColor(0, 0, 0, 0x07));
        painter->save();
        painter->fillRect(r.adjusted(1, 1, -1, -1), inside);
        painter->fillRect(QRect(r.left() + 1, r.top(), r.width() - 2, 1), border);
        painter->fillRect(QRect(r.left() + 1, r.bottom(), r.width() - 2, 1), border);
        painter->fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), border);
        painter->fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), border);
        const QColor corner = over(inside, QColor(0x60, 0x60, 0x60, 0x1e));
        for (const QPoint p : {r.topLeft() + QPoint(1, 1), r.topRight() + QPoint(-1, 1),
                               r.bottomLeft() + QPoint(1, -1), r.bottomRight() + QPoint(-1, -1)})
            painter->fillRect(QRect(p, QSize(1, 1)), corner);
        painter->fillRect(QRect(r.left() + 2, r.top() + 1, r.width() - 4, 1), shade);
        painter->fillRect(QRect(r.left() + 1, r.top() + 2, 1, r.height() - 4), shade);
        painter->restore();
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control == CC_ComboBox && isPlainField(widget)) {
            QStyleOptionFrame frame;
            frame.QStyleOption::operator=(*option);
            frame.lineWidth = 1;
            frame.state |= State_Sunken;
            drawPrimitive(PE_PanelLineEdit, &frame, painter, widget);
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

}  // namespace

QStyle* createWindowStyle() { return new WindowStyle; }

}  // namespace vm::widgets
