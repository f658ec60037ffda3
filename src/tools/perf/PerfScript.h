#pragma once

#include "ui/window/ConfigSection.h"

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// The rules of the settings window's performance harness that need no window:
// its command line, its switches read into values, the result lines and the
// scripted interactions. Every switch value is passed in (none: not set).
namespace PerfScript {

// What "--perf-scroll" asks for; none when the line is bad (no flag, or no
// results path after it).
struct Arguments {
    QString out;
    QStringList sections;
    QString energy = QStringLiteral("balanced");
    bool liquid = false;
};
std::optional<Arguments> parse(const QStringList& arguments);

QStringList defaultSections();
// "general", "appearance", "layouts", "updates", "stacks", "custom", "lock",
// "about"; any other name is a widget kind's page.
ConfigSection section(const QString& name);
// A section name as a file-name part: "/" and a leading "." become "_".
QString pictureName(const QString& section);

// One result line: section, metric, value with two decimals, detail, by tabs.
// Control characters of the texts become "_", so a line stays one line of four fields.
QString resultLine(const QString& section, const QString& metric, double value, const QString& detail = {});

// The summary of a frame run: the first five samples are warm-up; of the rest,
// sorted, the median, 95th percentile, largest and the counts above one and
// two frames of 60 Hz; "no scroll view" when nothing is left.
QString frameSummary(const QString& section, const QString& metric, QList<double> samples);
inline constexpr int warmUpFrames = 5;
inline constexpr int scrollFrames = 180;
inline constexpr double scrollStep = 24;     // points per frame
inline constexpr double tallerBy = 40;       // a scroll area worth scrolling
inline constexpr double detailWidth = 400;   // wider: the detail, else the sidebar
inline constexpr int resizeFrames = 120;     // per loop
inline constexpr QSizeF resizeGrowth{260, 120};
inline constexpr int pacedFrames = 36;
inline constexpr int pacedIntervalMs = 17;   // 1/60 s
inline constexpr int nextEntryMs = 400;

// The 24-point ping-pong of a scroll run over a range.
struct ScrollSweep {
    double position = 0;
    int direction = 1;
    double step(double range);
};
// How far the window is swung at resize step i (from 1): 0 at every 60th,
// 1 at the 30th of every 60.
double resizeSwing(int step);
// QVN_PERF_RESIZELOOP: a whole number, 1 below 2, at most 100.
int resizeLoops(const std::optional<QString>& value);

// The pane-switching script: QVN_PERF_SWITCH split at commas (empty entries
// dropped), else the built-in eight; repeated QVN_PERF_CLICKLOOP times (1
// below 2, at most 100).
QStringList switchScript(const std::optional<QString>& script, const std::optional<QString>& loops);
QStringList builtInSwitchScript();
// "click_" + the entry with "pane:" as "pane_" + "_first_ms".
QString clickMetric(const QString& entry);
// The detail of a click line from its paced frame times.
QString clickDetail(QList<double> samples);

// QVN_PERF_IDLE: seconds above 0, at most 600; 3 otherwise.
double idleSeconds(const std::optional<QString>& value);
// QVN_PERF_DEMO: seconds from 0 to 600; none otherwise.
std::optional<double> demoSeconds(const std::optional<QString>& value);
// QVN_PERF_MEMORY_HOLD: seconds above 0, at most 600; none otherwise.
std::optional<double> holdSeconds(const std::optional<QString>& value);

// The picture sizes of QVN_PERF_SHOT_SIZES ("WxH,…") and QVN_PERF_SHOT_WIDTHS
// ("W,…") for a window of `window`: entries that do not read, or give a side
// that is not above 0, are dropped; sides are clamped to 1…8192.
QList<QSizeF> shotSizes(const std::optional<QString>& sizes, const std::optional<QString>& widths, QSizeF window);
inline constexpr double maxShotSide = 8192;
// "1180x800" when QVN_PERF_SHOT_SIZES is set at all, else "1180".
QString shotLabel(QSizeF size, bool sizesSet);

} // namespace PerfScript
} // namespace qv
