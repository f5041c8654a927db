#include "widgets/View.h"

#include "widgets/ProgramIcon.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace vm::widgets {
namespace {

// The About box's product, type and version lines, whose values form one column.
constexpr int kAboutValueColumn = 96;
bool isAboutColumnLabel(const std::string& name) {
    return name == "AboutBox.ProductName" || name == "AboutBox.Label6" || name == "AboutBox.Version";
}

// The program's icon, drawn when its box is first shown.
class IconImage : public QLabel {
public:
    IconImage(QWidget* parent, int side) : QLabel(parent), side_(side) {}

protected:
    void showEvent(QShowEvent* e) override {
        if (!drawn_) setPixmap(programIconPixmap(side_, devicePixelRatioF()));
        drawn_ = true;
        QLabel::showEvent(e);
    }

private:
    int side_;
    bool drawn_ = false;
};

}  // namespace

View::View(ComponentModel& model, std::set<std::string> deferredRoots)
    : model_(model), deferredRoots_(std::move(deferredRoots)) {
    for (Component* c : model_.all()) {
        // Model order puts a parent before its children, so a part's root is known before its members.
        std::string root;
        if (isDeferredRoot(c->name())) root = c->name();
        else if (auto it = deferredPart_.find(c->parent()); it != deferredPart_.end()) root = it->second;
        if (!root.empty()) {
            deferredPart_[c->name()] = root;
            continue;
        }
        if (QObject* w = create(*c)) {
            w->setObjectName(QString::fromStdString(c->name()));
            widgets_[c->name()] = w;
        }
    }
}

View::~View() {
    // Hidden first, the window goes in one step: its widgets are no longer shown one by one as they go.
    main_->hide();
}

QObject* View::builtWidget(const std::string& name) const {
    auto it = widgets_.find(name);
    return it == widgets_.end() ? nullptr : it->second;
}

QObject* View::widget(const std::string& name) {
    if (auto it = deferredPart_.find(name); it != deferredPart_.end()) build(std::string(it->second));
    return builtWidget(name);
}

void View::build(const std::string& root) {
    if (!isDeferredRoot(root) || !deferredPart_.count(root)) return;
    std::vector<Component*> built;
    for (Component* c : model_.all()) {
        auto it = deferredPart_.find(c->name());
        if (it == deferredPart_.end() || it->second != root) continue;
        deferredPart_.erase(it);
        if (QObject* w = create(*c)) {
            w->setObjectName(QString::fromStdString(c->name()));
            widgets_[c->name()] = w;
            built.push_back(c);
        }
    }
    if (const Component* r = model_.find(root)) placeInOrder(*r);
    if (onBuilt) onBuilt(built);
}

void View::buildShown() {
    for (const std::string& root : deferredRoots_)
        if (const Component* c = model_.find(root); c && c->visible()) build(root);
}

namespace {

// Every widget under `w` (itself first) in the order its parents list them.
void collectInOrder(QWidget* w, std::vector<QWidget*>& out) {
    out.push_back(w);
    for (QObject* child : w->children())
        if (auto* cw = qobject_cast<QWidget*>(child); cw && !cw->isWindow()) collectInOrder(cw, out);
}

}  // namespace

void View::placeInOrder(const Component& root) {
    auto* w = qobject_cast<QWidget*>(builtWidget(root.name()));
    if (!w || w->isWindow()) return;
    // Stacked under the first sibling that follows it in model order, as if built in turn.
    bool after = false;
    for (const Component* c : model_.all()) {
        if (c == &root) {
            after = true;
            continue;
        }
        if (!after || c->parent() != root.parent()) continue;
        if (auto* sibling = qobject_cast<QWidget*>(builtWidget(c->name())); sibling && sibling->parentWidget() == w->parentWidget()) {
            w->stackUnder(sibling);
            break;
        }
    }
    // Tab order is the order of building: now that the parents list their children in model order
    // again, the chain is laid along them.
    std::vector<QWidget*> order;
    collectInOrder(main_.get(), order);
    QWidget* previous = nullptr;
    for (QWidget* x : order) {
        if (x->focusPolicy() == Qt::NoFocus || x->focusProxy()) continue;
        if (previous) QWidget::setTabOrder(previous, x);
        previous = x;
    }
}

QWidget* View::parentWidget(const Component& c) const {
    if (c.parent() == "FormQ") return client_;
    if (c.parent() == "AboutBox") return about_;
    return qobject_cast<QWidget*>(builtWidget(c.parent()));
}

QObject* View::create(Component& c) {
    const Geometry& g = c.geometry();
    const QRect rect(g.left, g.top, g.width, g.height);
    QWidget* parent = parentWidget(c);
    switch (c.kind()) {
    case Kind::Window:
        if (c.name() == "FormQ") {
            main_ = std::make_unique<MainFrame>();
            main_->setWindowIcon(programIcon());
            client_ = new QWidget(main_.get());
            client_->setFixedSize(g.width, g.height);
            main_->setCentralWidget(client_);
            return main_.get();
        }
        if (c.name() == "AboutBox") {
            about_ = new AboutDialog(main_.get());
            about_->setModal(false);
            about_->setFixedSize(g.width, g.height);
            return about_;
        }
        formR_ = std::make_unique<QWidget>();
        return formR_.get();
    case Kind::Menu:
        if (c.parent() == "FormQ") return main_->menuBar();
        return main_->menuBar()->addMenu(QString());
    case Kind::MenuItem: {
        auto* menu = qobject_cast<QMenu*>(builtWidget(c.parent()));
        if (c.separator) return menu->addSeparator();
        QAction* a = menu->addAction(QString());
        a->setCheckable(c.checked() || c.name() == "DVBS1" || c.name() == "Magyar1");
        return a;
    }
    default: break;
    }
    QWidget* w = nullptr;
    switch (c.kind()) {
    case Kind::Panel: {
        auto* f = new QFrame(parent);
        f->setFrameShape(QFrame::Panel);
        f->setFrameShadow(QFrame::Raised);
        f->setAutoFillBackground(true);
        w = f;
        break;
    }
    case Kind::GroupBox: w = new QGroupBox(parent); break;
    case Kind::Label: {
        auto* l = isAboutColumnLabel(c.name()) ? new ColumnLabel(parent, kAboutValueColumn) : new QLabel(parent);
        l->setTextFormat(Qt::PlainText);
        l->setWordWrap(c.wordWrap);
        l->setAlignment(Qt::AlignLeft | (c.wordWrap ? Qt::AlignTop : Qt::AlignVCenter));
        if (c.bold) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        w = l;
        break;
    }
    case Kind::Edit: w = new QLineEdit(parent); break;
    case Kind::Memo: {
        auto* m = new QPlainTextEdit(parent);
        m->setReadOnly(true);
        m->setUndoRedoEnabled(false);  // refreshed in place every read: nothing to undo, nothing to keep
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m->setVerticalScrollBarPolicy(c.scrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // Two tab stops line up the status pages' labels and values in the narrow panels.
        QTextOption option = m->document()->defaultTextOption();
        option.setTabs({QTextOption::Tab(40, QTextOption::LeftTab), QTextOption::Tab(102, QTextOption::LeftTab)});
        m->document()->setDefaultTextOption(option);
        m->document()->setDocumentMargin(2);
        w = m;
        break;
    }
    case Kind::ComboBox: {
        // Built as its style shows it: turning a box editable or not later costs a line edit each time.
        auto* cb = new ModelComboBox(parent);
        cb->makeEditable(c.style() != BoxStyle::PickList);
        cb->setInsertPolicy(QComboBox::NoInsert);
        cb->setPlainField(c.style() == BoxStyle::PlainField);
        w = cb;
        break;
    }
    case Kind::Gauge: {
        w = new Gauge(parent);
        break;
    }
    case Kind::CheckBox: w = new ModelCheckBox(parent); break;
    case Kind::RadioButton: {
        auto* r = new ModelRadioButton(parent);
        r->setAutoExclusive(false);  // the model keeps the group exclusive
        w = r;
        break;
    }
    case Kind::SpeedButton: {
        auto* b = new QToolButton(parent);
        b->setCheckable(c.groupIndex() != 0);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        w = b;
        break;
    }
    case Kind::Button: {
        auto* b = new QPushButton(parent);
        b->setDefault(c.isDefault);
        b->setAutoDefault(false);
        w = b;
        break;
    }
    case Kind::UpDown: w = new UpDownWidget(parent); break;
    case Kind::Image: {
        auto* l = new IconImage(parent, std::min(g.width, g.height));
        l->setAlignment(Qt::AlignCenter);
        w = l;
        break;
    }
    default: return nullptr;
    }
    w->setGeometry(rect);
    return w;
}

}  // namespace vm::widgets
