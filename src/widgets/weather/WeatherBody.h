#pragma once

#include "kit/View.h"
#include "look/Theme.h"
#include "widgets/weather/WeatherTileModel.h"

#include <QColor>
#include <QSizeF>

namespace qv {

// The weather tile's content for one model: laid out by size. The status
// views are the host view's own children; this draws the sky and content.
class WeatherBody {
public:
    // A forecast part the pointer (or a screen reader) moves the focus along.
    struct HoverPart {
        QString id;               // the node whose frame takes the pointer
        ForecastFocus::Kind kind; // hours or days
        int count = 0;
        bool vertical = false;
        bool curve = false; // the nearest point of a curve, not a cell
        bool operator==(const HoverPart&) const = default;
    };

    // `uniform`: the sky, the ranges, the curve, the sun arc, rain and air
    // follow the theme's accent (the theme store's uniform colours).
    // `corner`: the rounding of the content area, which the sky follows.
    WeatherBody(const WeatherTileModel& model, const Theme& theme, bool solidWhiteTile, bool uniform = false,
                double corner = 8);

    // The sky behind everything (only with the "sky" setting "fill"), and over it the animated scene.
    kit::View sky() const;
    // While a scope lives, the bodies laid out on this thread draw its scene behind their readings.
    class SceneScope {
    public:
        explicit SceneScope(kit::CanvasPaint scene);
        ~SceneScope();
        SceneScope(const SceneScope&) = delete;
        SceneScope& operator=(const SceneScope&) = delete;
    private:
        kit::CanvasPaint m_before;
    };
    // The content for a tile of `size` points.
    kit::View view(const QSizeF& size) const;
    // Behind a status: the sky and, top trailing, the precise-location chip.
    kit::View statusBackdrop() const;

    // The forecast parts of the last `view`.
    const QList<HoverPart>& hoverParts() const { return m_parts; }
    // A figure of the drawn tile that has a title of its own (tooltip and
    // accessible name) and a value; `id` names its node.
    struct Figure {
        QString id;
        QString title;
        QString value;
        bool operator==(const Figure&) const = default;
    };
    const QList<Figure>& figures() const { return m_figures; }
    // Whether an extra-large tile of `size` points uses the compact measures.
    static bool compactDashboard(const QSizeF& size) { return size.height() < 345; }

    // The glyph colour of a condition symbol: one colour per family.
    static QColor glyphColor(const QString& symbol, bool solidWhiteTile);
    // Where a day's fill stands in a daily bar `w` wide: start and width.
    static std::pair<double, double> dayFill(int lo, int hi, int listLo, int listHi, double w);
    // The marker's place on today's range bar, 0…1.
    static double rangeFraction(int lo, int hi, int value);
    // Where the sun (or by night the moon) stands on its arc, 0…1, and whether it is day.
    // Where the air gauge's marker stands on a gauge `w` wide: left edge, 0…w − 2.5.
    static double airMarker(int index, double w);
    static std::pair<double, bool> sunProgress(const QDateTime& now, const QDateTime& sunrise, const QDateTime& sunset);

private:
    kit::View small() const;
    kit::View wide() const;
    kit::View largeColumn(double barWidth, double iconSize, bool withAir, double tempSize = 56) const;
    kit::View wideTall() const;
    kit::View tall() const;
    kit::View banner() const;
    kit::View huge() const;
    kit::View panorama() const;
    kit::View grand() const;
    kit::View dashboard(const QSizeF& size) const;
    kit::View feelsAndRange(const QString& feels) const;
    kit::View headline(double tempSize, double iconSize) const;
    kit::View curve(const QList<WxHourEntry>& hours, bool scrubs, const QString& id) const;
    kit::View sunTime(const QDateTime& at, const QString& symbol) const;
    kit::View dayFigures(const WxDayDetails& details, bool compact, int day) const;
    kit::View heading(const QString& title) const;
    kit::View divider(double pad) const;
    kit::View airCard() const;
    kit::View cityRow(double fontSize) const;
    kit::View conditionIcon(const QString& symbol, double size) const;
    // Today's range bar, at most `barWidth` wide and at least `minWidth`.
    kit::View hiLoBar(double barWidth, double minWidth = 0) const;
    // The colours of every low-to-high bar, leading to trailing.
    QList<QColor> rangeRamp() const;
    kit::View hourlyStrip(int count, double scale = 1) const;
    kit::View dailyList(int count) const;
    kit::View sunArc() const;
    kit::View airRow(bool compact) const;
    kit::View precisePill(double fontSize) const;
    kit::View dryWindowButton(bool compact) const;
    kit::View dryWindowCard(bool compact) const;
    kit::View preciseChip() const;
    kit::View rainRow(const WeatherTileModel::RainInfo& info, bool showsBars) const;

    const WeatherTileModel& m_model;
    Theme m_theme;
    bool m_white = false;
    bool m_uniform = false;
    double m_corner = 8;
    QColor m_ink;
    mutable QList<HoverPart> m_parts;
    mutable QList<Figure> m_figures;
};

} // namespace qv
