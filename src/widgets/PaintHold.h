// Holds back painting of a window while a reply is due within moments. A read clears the panels and
// the reply fills them some 20 ms later: painting the cleared panels in between would paint every
// widget twice per read, and would keep the reply waiting in the socket while it paints. What
// changes while held is painted once, when the reply has been shown or, at the latest, after
// `limitMs`.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

namespace vm::widgets {

class PaintHold : public QObject {
public:
    PaintHold(QWidget* window, int limitMs);
    ~PaintHold() override;

    void hold();
    void release();
    // Runs as the hold ends, before the held paint is asked for.
    std::function<void()> onRelease;
    bool held() const { return held_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QTimer limit_;
    bool held_ = false;
    bool deferred_ = false;  // a paint was asked for while held
};

}  // namespace vm::widgets
