#include "gui/Program.h"

#include "gui/ProgramIcon.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QProxyStyle>
#include <QStyleFactory>

namespace vm::gui {

namespace {

// Fusion with the tight gap between a radio button's or check box's mark and its caption that
// the window was laid out for ("Continuous" and "Punct" share one narrow row).
class WindowStyle : public QProxyStyle {
public:
    WindowStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_RadioButtonLabelSpacing || metric == PM_CheckBoxLabelSpacing) return 3;
        if (metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight) return 12;
        return QProxyStyle::pixelMetric(metric, option, widget);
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
