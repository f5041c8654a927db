// Toolkit colour values (blue in the high byte, red in the low byte) to Qt colours.
#pragma once

#include "window/Component.h"

#include <QColor>

namespace vm::widgets {

inline QColor toQColor(int value, QColor fallback) {
    if (value == kDefaultColour || value < 0) return fallback;
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

}  // namespace vm::widgets
