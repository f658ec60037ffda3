#pragma once

#include "custom/document/CustomElement.h"
#include "kit/View.h"

#include <QColor>
#include <QString>
#include <optional>

namespace qv {

struct CustomDrawContext;

// The element kinds a user works on the tile: buttons, counters, checklists,
// choices and timers. On a live tile each control marks itself in the
// context's taps; pictures draw sample states and take no clicks.
namespace CustomControls {

kit::View button(const CustomElement& element, const CustomDrawContext& context, double fit);
// The id of a button's title in the tile's layout: whether it shows whole can be read there.
QString buttonLabelId(const CustomElement& element);
kit::View counter(const CustomElement& element, const CustomDrawContext& context, double fit, double width);
kit::View checklist(const CustomElement& element, const CustomDrawContext& context, double fit);
kit::View choice(const CustomElement& element, const CustomDrawContext& context, double fit);
kit::View timer(const CustomElement& element, const CustomDrawContext& context, double fit);

// The element's colour, or the accent when that is the theme's primary text.
QColor tint(const CustomElement& element, const CustomDrawContext& context);
// A counter's goal: `max` cut to a whole number; none when absent, not finite or beyond 64 bits.
std::optional<qint64> goal(const CustomElement& element);
// The shown counter value (sample or stored), checklist mask, choice pick and timer state.
qint64 counterValue(const CustomElement& element, const CustomDrawContext& context, qint64 pictureDefault);
QString choicePick(const CustomElement& element, const CustomDrawContext& context);
QStringList choiceOptions(const CustomElement& element);
struct TimerState {
    double seconds = 0;
    bool running = false;
    bool ended = false;
    double elapsed = 0;
};
TimerState timerState(const CustomElement& element, const CustomDrawContext& context);
QString counterName(const CustomElement& element);
QString checklistName(const CustomElement& element);
QString choiceName(const CustomElement& element);
QString timerName(const CustomElement& element);
// The countdown length in minutes: positive and finite, at most 99:59:59; none counts up.
std::optional<double> timerMinutes(const CustomElement& element);

static constexpr int checklistShown = 8;
static constexpr int optionsUsed = 6;

} // namespace CustomControls
} // namespace qv
