/*
 * Turns successive network samples into rates, and rates into the texts and chart positions a tile
 * shows. Samples more than 0.1 s apart give Rates::take a pair in bytes per second, appended
 * newest last; peaks and the format functions work from such values. pointX and agoAt invert each
 * other over the same 3-unit margins, so they must change together.
 */
#include "widgets/network/NetworkWidget.h"

#include "settings/Formatters.h"
#include "widgets/network/NetworkSettingsView.h"
#include "widgets/network/NetworkView.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace qv {

const WidgetDefinition& NetworkWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new NetworkView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new NetworkSettingsView(instance, chrome); },
    };
    return definition;
}

std::pair<QString, QString> NetworkWidget::format(double x, bool bits)
{
    // Catches NaN and infinities as well as negatives; all of them are shown as zero.
    if (!std::isfinite(x) || x < 0)
        x = 0;
    const auto text = [](double value, int decimals) { return Formatters::decimal(value, decimals, true); };
    if (!bits) {
        if (x >= 1048576)
            return {text(x / 1048576, 1), QStringLiteral("MB/s")};
        if (x >= 1024)
            return {text(x / 1024, 0), QStringLiteral("KB/s")};
        return {text(x, 0), QStringLiteral("B/s")};
    }
    const double b = 8 * x;
    if (b >= 1e9)
        return {text(b / 1e9, 2), QStringLiteral("Gbit/s")};
    if (b >= 1e6)
        return {text(b / 1e6, 1), QStringLiteral("Mbit/s")};
    if (b >= 1e3)
        return {text(b / 1e3, 0), QStringLiteral("kbit/s")};
    return {text(b, 0), QStringLiteral("bit/s")};
}

QString NetworkWidget::formatJoined(double bytesPerSecond, bool bits)
{
    const auto [number, unit] = format(bytesPerSecond, bits);
    return number + u' ' + unit;
}

const QVector<NetworkWidget::Pair>& NetworkWidget::exampleHistory()
{
    static const QVector<Pair> history = [] {
        QVector<Pair> out;
        for (int j = 0; j < historyLength; ++j) {
            const double d = std::max(1.6 * std::sin(0.16 * j) + 3.2 + 0.9 * std::sin(0.43 * j + 1.2), 0.2);
            const double u = std::max(0.18 * std::sin(0.21 * j + 2) + 0.38 + 0.1 * std::sin(0.6 * j), 0.05);
            out.push_back({d * 1048576, u * 1048576});
        }
        return out;
    }();
    return history;
}

// The two maxima are independent and may come from different pairs; an empty history gives zero
// for both.
NetworkWidget::Pair NetworkWidget::peaks(const QVector<Pair>& history)
{
    Pair p;
    for (const Pair& h : history) {
        p.d = std::max(p.d, h.d);
        p.u = std::max(p.u, h.u);
    }
    return p;
}

NetworkWidget::Choice NetworkWidget::interfaceChoice(const std::optional<QString>& stored)
{
    if (!stored || stored->isEmpty() || *stored == QLatin1String("all"))
        return {};
    // A kernel interface name: at most 15 characters, no slash, no space, not "." or "..".
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_.:@-]{1,15}$"));
    // Both dot names pass the pattern, so they are compared separately. readerArgument() is empty
    // for refused as it is for all, so only kind tells the two apart.
    if (!name.match(*stored).hasMatch() || *stored == QLatin1String(".") || *stored == QLatin1String(".."))
        return {Choice::Kind::refused, {}};
    return {Choice::Kind::one, *stored};
}

void NetworkWidget::Rates::reset()
{
    last.reset();
    down = up = 0;
    history.clear();
}

bool NetworkWidget::Rates::take(const NetSample& sample)
{
    bool added = false;
    if (last) {
        const NetDelta delta = difference(*last, sample);
        if (delta.seconds > 0.1) {
            down = double(delta.rx) / delta.seconds;
            up = double(delta.tx) / delta.seconds;
            history.push_back({down, up});
            if (history.size() > historyLength)
                history.remove(0, history.size() - historyLength);
            added = true;
        }
    }
    // The baseline moves on even when no pair was added, so the next rate covers only the time
    // since this sample.
    last = sample;
    return added;
}

double NetworkWidget::pointX(int index, int count, double width)
{
    if (count < 2)
        return 3;
    // With width 65 and 60 pairs the step is 1: index 0 lands at 3, index 59 at 62.
    return std::max(width - 6, 0.0) * index / (count - 1) + 3;
}

double NetworkWidget::pointY(double value, double top, double height)
{
    // Zero lies 3 above the bottom edge and a value equal to top lies 3 below the upper one; top
    // must not be zero.
    return height - 3 - std::max(height - 6, 0.0) * value / top;
}

std::optional<int> NetworkWidget::agoAt(double x, double width, int count)
{
    if (count < 2)
        return std::nullopt;
    // For width 65, 60 pairs and x 13, the fraction is 10/59 and the index 10, so 49 steps back.
    // Below width 7 the division is skipped, which keeps a zero or negative divisor out.
    double fraction = width - 6 >= 1 ? (x - 3) / (width - 6) : x - 3;
    if (!std::isfinite(fraction))
        fraction = 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    const int index = int(std::lround(fraction * (count - 1)));
    return count - 1 - index;
}

double NetworkWidget::bubbleX(double x, double width)
{
    // Below width 124 the two limits would cross, so the upper one is held at 62 and wins.
    return std::min(std::max(x, 62.0), std::max(width - 62, 62.0));
}

std::optional<int> NetworkWidget::seededAgo(const std::optional<qint64>& seed, int count)
{
    // The range is checked in 64 bits, before the narrowing to int.
    if (!seed || count < 2 || *seed < 0 || *seed > count - 1)
        return std::nullopt;
    return int(*seed);
}

} // namespace qv
