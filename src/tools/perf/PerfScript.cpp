/*
 * Holds the parts of the performance run that need no window: reading its arguments, planning
 * scrolls, resizes, clicks and picture sizes, and turning samples into result lines. The functions
 * keep no state between calls, apart from ScrollSweep, which carries its position and direction
 * from step to step. Unreadable numbers do not stop a run; they fall back to a default, to no
 * value or to a skipped entry, depending on the function. Text that goes into a result line or a
 * picture name passes through oneLine.
 */
#include "PerfScript.h"

#include "settings/Numbers.h"

#include <algorithm>
#include <cmath>

namespace qv::PerfScript {

namespace {

constexpr double kMaxSeconds = 600;
constexpr qint64 kMaxLoops = 100;

// Replaces control characters, tabs and line breaks included, with underscores. Result lines
// depend on this, because a tab separates their fields.
QString oneLine(const QString& text)
{
    QString clean = text;
    for (QChar& c : clean)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    return clean;
}

// Gives 1 to 100 whatever the text: "0" and "abc" give 1, and "250" gives 100.
int loopCount(const std::optional<QString>& value)
{
    if (!value)
        return 1;
    const auto n = Numbers::whole(*value);
    if (!n) {
        // Digits beyond 64 bits are still a large count.
        const QStringView digits = QStringView(*value).mid(value->startsWith(QLatin1Char('+')) ? 1 : 0);
        // The empty check matters, because all_of is true for an empty range and a lone "+" would
        // otherwise count as large. "99999999999999999999" gives 100, while the same digits after
        // a minus sign give 1.
        const bool large = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        return large ? int(kMaxLoops) : 1;
    }
    return int(std::clamp<qint64>(*n, 1, kMaxLoops));
}

std::optional<double> seconds(const std::optional<QString>& value)
{
    if (!value)
        return std::nullopt;
    return Numbers::fractional(*value);
}

// Zero, negative and non-finite numbers give no side, but a small positive one is raised: "0.5"
// becomes 1.
std::optional<double> side(const QString& text)
{
    const auto n = Numbers::fractional(text);
    if (!n || !std::isfinite(*n) || *n <= 0)
        return std::nullopt;
    return std::clamp(*n, 1.0, maxShotSide);
}

// Needs a sorted list with at least one entry. It picks an existing sample and does not
// interpolate: for four samples the median is index floor(0.5 × 4) = 2, the third smallest. The
// upper bound keeps p = 1 inside the list.
double percentile(const QList<double>& sorted, double p)
{
    const qsizetype n = sorted.size();
    return sorted[std::min<qsizetype>(n - 1, qsizetype(std::floor(p * double(n))))];
}

} // namespace

std::optional<Arguments> parse(const QStringList& arguments)
{
    const qsizetype flag = arguments.indexOf(QStringLiteral("--perf-scroll"));
    if (flag < 0 || flag + 1 >= arguments.size())
        return std::nullopt;
    Arguments a;
    a.out = arguments[flag + 1];
    // Section names run up to the next word that starts with "--", so "--perf-scroll out general
    // clock --liquid" gives the sections general and clock.
    for (qsizetype i = flag + 2; i < arguments.size() && !arguments[i].startsWith(QStringLiteral("--")); ++i)
        a.sections << arguments[i];
    if (a.sections.isEmpty())
        a.sections = defaultSections();
    const qsizetype energy = arguments.indexOf(QStringLiteral("--energy"));
    if (energy >= 0 && energy + 1 < arguments.size())
        a.energy = arguments[energy + 1];
    a.liquid = arguments.contains(QStringLiteral("--liquid"));
    return a;
}

QStringList defaultSections()
{
    return {QStringLiteral("general"), QStringLiteral("weather"), QStringLiteral("clock"), QStringLiteral("system"),
            QStringLiteral("custom"),  QStringLiteral("lock"),    QStringLiteral("about")};
}

ConfigSection section(const QString& name)
{
    using Kind = ConfigSection::Kind;
    static const struct {
        const char* name;
        Kind kind;
    } fixed[] = {{"general", Kind::general}, {"appearance", Kind::appearance}, {"layouts", Kind::layouts},
                 {"updates", Kind::updates}, {"stacks", Kind::stacks},         {"custom", Kind::custom},
                 {"lock", Kind::lockScreen}, {"about", Kind::about}};
    for (const auto& entry : fixed)
        if (name == QLatin1String(entry.name))
            return ConfigSection::of(entry.kind);
    // A name outside the table is taken as a widget kind without a check here.
    return ConfigSection::widget(name);
}

// Makes a section name usable as one file name, without folders or a leading dot: "../a" first
// becomes ".._a" and then "_._a".
QString pictureName(const QString& section)
{
    QString name = oneLine(section);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (name.startsWith(QLatin1Char('.')))
        name[0] = QLatin1Char('_');
    return name;
}

QString resultLine(const QString& section, const QString& metric, double value, const QString& detail)
{
    // All four texts go into one arg call, which fills the places in a single pass, so a "%1"
    // inside a section name stays as it is.
    return QStringLiteral("%1\t%2\t%3\t%4")
        .arg(oneLine(section), oneLine(metric), QString::asprintf("%.2f", value), oneLine(detail));
}

QString frameSummary(const QString& section, const QString& metric, QList<double> samples)
{
    // The warm-up frames are the first in time, so they have to go before sorting loses that
    // order. A run shorter than the warm-up ends up empty.
    samples.remove(0, std::min<qsizetype>(warmUpFrames, samples.size()));
    std::sort(samples.begin(), samples.end());
    const qsizetype n = samples.size();
    // Returns before percentile and last, which need a sample. The metric then keeps its plain
    // name, without "_median_ms".
    if (n == 0)
        return resultLine(section, metric, 0, QStringLiteral("no scroll view"));
    // The labels round the limits. The comparison is strict and uses 8.33 and 16.7, so a sample of
    // 8.2 ms is not in over8ms.
    const auto over = [&](double ms) { return int(std::count_if(samples.begin(), samples.end(), [ms](double s) { return s > ms; })); };
    return resultLine(section, metric + QStringLiteral("_median_ms"), percentile(samples, 0.5),
                      QString::asprintf("p95=%.2f max=%.2f over8ms=%d over16ms=%d n=%d", percentile(samples, 0.95),
                                        samples.last(), over(8.33), over(16.7), int(n)));
}

// Moves back and forth between 0 and the range. A step past an end stops exactly on it and turns
// round, so the overshoot is dropped. With a range of 0 the position stays at 0.
double ScrollSweep::step(double range)
{
    position += scrollStep * direction;
    if (position >= range) {
        position = range;
        direction = -1;
    } else if (position <= 0) {
        position = 0;
        direction = 1;
    }
    return position;
}

// A triangle wave over 60 steps: 0 at step 0, 0.5 at 15, 1 at 30, 0.5 at 45, and 0 again at 60.
double resizeSwing(int step)
{
    const double f = double(step % 60) / 60.0;
    return 2 * (f < 0.5 ? f : 1 - f);
}

int resizeLoops(const std::optional<QString>& value) { return loopCount(value); }

QStringList builtInSwitchScript()
{
    return {QStringLiteral("weather"),  QStringLiteral("clock"),     QStringLiteral("system"),  QStringLiteral("battery"),
            QStringLiteral("calendar"), QStringLiteral("reminders"), QStringLiteral("weather"), QStringLiteral("clock")};
}

// Repeats the whole script, so "a,b" with "2" gives a, b, a, b. A script that is given but holds
// no names yields an empty list and not the built-in one.
QStringList switchScript(const std::optional<QString>& script, const std::optional<QString>& loops)
{
    const QStringList once = script ? script->split(QLatin1Char(','), Qt::SkipEmptyParts) : builtInSwitchScript();
    QStringList all;
    for (int i = loopCount(loops); i > 0; --i)
        all << once;
    return all;
}

// "pane:about" becomes "click_pane_about_first_ms".
QString clickMetric(const QString& entry)
{
    QString name = entry;
    name.replace(QStringLiteral("pane:"), QStringLiteral("pane_"));
    return QStringLiteral("click_") + name + QStringLiteral("_first_ms");
}

// The busy value sums all samples passed in, so the caller decides which span they cover. Samples
// of 1, 2, 3 and 10 give a median of 3, a maximum of 10 and a sum of 16; an empty list gives
// zeros.
QString clickDetail(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    double median = 0, largest = 0, busy = 0;
    if (!samples.isEmpty()) {
        median = samples[samples.size() / 2];
        largest = samples.last();
        for (double s : std::as_const(samples))
            busy += s;
    }
    return QString::asprintf("anim_frames_median=%.2f max=%.2f busy_in_600ms=%.1f", median, largest, busy);
}

// Always returns a usable duration: 3 seconds for a missing, unreadable, non-finite or
// non-positive value, and at most 600.
double idleSeconds(const std::optional<QString>& value)
{
    const auto s = seconds(value);
    if (!s || !std::isfinite(*s) || *s <= 0)
        return 3;
    return std::min(*s, kMaxSeconds);
}

// Unlike the idle and hold times, zero is a valid answer here, and a negative number is raised to
// it.
std::optional<double> demoSeconds(const std::optional<QString>& value)
{
    const auto s = seconds(value);
    if (!s || !std::isfinite(*s))
        return std::nullopt;
    return std::clamp(*s, 0.0, kMaxSeconds);
}

std::optional<double> holdSeconds(const std::optional<QString>& value)
{
    const auto s = seconds(value);
    if (!s || !std::isfinite(*s) || *s <= 0)
        return std::nullopt;
    return std::min(*s, kMaxSeconds);
}

QList<QSizeF> shotSizes(const std::optional<QString>& sizes, const std::optional<QString>& widths, QSizeF window)
{
    QList<QSizeF> list;
    if (sizes) {
        for (const QString& entry : sizes->split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            QList<double> numbers;
            bool dropped = false;
            for (const QString& piece : entry.split(QLatin1Char('x'), Qt::SkipEmptyParts)) {
                // Tells text that is no number from a number that is no side. "800xabcx600" still
                // gives 800 × 600, but "0x500x400" is dropped, although two good sides remain.
                if (!Numbers::fractional(piece))
                    continue; // a piece that does not read is left out
                if (const auto s = side(piece))
                    numbers << *s;
                else
                    dropped = true; // a number that gives no side drops its entry
            }
            if (!dropped && numbers.size() == 2)
                list << QSizeF(numbers[0], numbers[1]);
        }
    }
    if (widths) {
        for (const QString& entry : widths->split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (const auto w = side(entry))
                list << QSizeF(*w, window.height());
    }
    if (list.isEmpty())
        return {window};
    // The window's own size leads whenever widths were given and something was read. With widths
    // "800" and a 1000 × 700 window the list is 1000 × 700, then 800 × 700. Sizes alone do not add
    // the window.
    if (widths)
        list.prepend(window);
    return list;
}

// Fractions are cut off, not rounded, so a width of 800.9 is labelled 800. Sizes that differ only
// in their fraction therefore share a label.
QString shotLabel(QSizeF size, bool sizesSet)
{
    const auto whole = [](double v) { return QString::number(qint64(std::trunc(v))); };
    return sizesSet ? whole(size.width()) + QLatin1Char('x') + whole(size.height()) : whole(size.width());
}

} // namespace qv::PerfScript
