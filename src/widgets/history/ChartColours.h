// The colours of the signal history: one per demodulator, and the shading of each kind of period, which the
// charts and the legend above them both use.
#pragma once

#include <QColor>

#include <array>

namespace vm::widgets {

inline const std::array<QColor, 4> kChannelColours{QColor(31, 119, 180), QColor(214, 120, 0), QColor(44, 160, 44),
                                                   QColor(148, 103, 189)};
inline const QColor kNoLockShade(128, 128, 128, 50);
inline const QColor kLockLostShade(230, 0, 0, 60);
inline const QColor kNoAnswerShade(40, 110, 230, 40);
// The margin chart's threshold lines.
inline const QColor kMarginWarningLine(230, 150, 0);
inline const QColor kMarginCriticalLine(200, 0, 0);

// A shade as the legend's background shows it: blended over white, as the charts' plot areas are.
inline QColor onWhite(const QColor& shade) {
    const auto mix = [&](int c) { return (c * shade.alpha() + 255 * (255 - shade.alpha())) / 255; };
    return QColor(mix(shade.red()), mix(shade.green()), mix(shade.blue()));
}

}  // namespace vm::widgets
