// Icons whose pixmaps are made when something first draws them, not when the widget that holds
// them is built: a window of a few hundred widgets would otherwise decode and render icons it
// may never show.
#pragma once

#include <QIcon>

#include <functional>

namespace vm::widgets {

// An icon made by `make` the first time it is drawn or measured.
QIcon deferredIcon(std::function<QIcon()> make);

}  // namespace vm::widgets
