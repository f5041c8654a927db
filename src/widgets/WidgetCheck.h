// What a widget shows, compared with its component in the model: the driver's `dump` trusts neither alone.
#pragma once

#include "window/Component.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <string>
#include <vector>

namespace vm::widgets {

// A label's caption as the widget shows it: a carriage return is its line break.
QString shownCaption(const std::string& text);

// The background colour the widget paints (from its palette, which a style sheet also sets),
// or an invalid colour when it paints none of its own.
QColor shownBackground(const Component& c, QObject* widget);

// One line per property where the widget does not show the model's state, e.g.
// "ComboBox1 text \" 9750 MHz\" shows \" 10750 MHz\"". Empty when they agree.
std::vector<std::string> disagreements(const Component& c, QObject* widget);

}  // namespace vm::widgets
