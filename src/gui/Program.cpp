#include "gui/Program.h"

#include "gui/ModelWidgets.h"
#include "gui/ProgramIcon.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QProxyStyle>
#include <QStyleOption>
#include <QStyleFactory>

namespace vm::gui {

namespace {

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

void applyLookAndFeel() {
    QApplication::setStyle(new WindowStyle);
    QApplication::setWindowIcon(programIcon());
    QFont f("DejaVu Sans Condensed");
    f.setPixelSize(11);
    QApplication::setFont(f);
}

Program::Program(ProgramOptions options) {
    if (options.loopbackOnly) network_.allowSend = [](const std::string& a) { return isLoopbackAddress(a); };
    Dialogs& dialogs = options.dialogs ? *options.dialogs : static_cast<Dialogs&>(qtDialogs_);
    platform_ = std::make_unique<Platform>(Platform{timers_, network_, clock_, locale_, shell_, dialogs,
                                                    QDir::currentPath().toStdString(), [] {
                                                        // Ends the event loop without closing the windows
                                                        // first: a close would run the close prompt.
                                                        QApplication::exit(0);
                                                    }});
    app_ = std::make_unique<App>(*platform_);
    view_ = std::make_unique<View>(app_->model);
    qtDialogs_.setParent(view_->mainWindow());
    binder_ = std::make_unique<Binder>(app_->model, *view_);
    binder_->showAll();
    history_ = std::make_unique<HistoryFeature>(*app_, *view_);
}

Program::~Program() {
    history_.reset();
    binder_.reset();
    app_.reset();  // stops timers and sockets before the widgets go
    view_.reset();
}

void Program::start() {
    app_->start();
    MainFrame* w = view_->mainWindow();
    const Component& form = app_->model["FormQ"];
    w->move(form.left(), form.top());
    w->show();
}

}  // namespace vm::gui
