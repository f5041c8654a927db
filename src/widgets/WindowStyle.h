// The style the window was laid out for: Fusion with a few of its measures and drawings adjusted.
#pragma once

class QStyle;

namespace vm::widgets {

QStyle* createWindowStyle();

}  // namespace vm::widgets
