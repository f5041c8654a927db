// The program's icon (data/icons/velmaren.svg, compiled in as a resource) as pixmaps and a window icon.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace vm::widgets {

// The icon drawn at size x size logical pixels for a screen of the given pixel ratio.
QPixmap programIconPixmap(int size, qreal pixelRatio = 1.0);
QIcon programIcon();

}  // namespace vm::widgets
