/*
 * Turns a sensor snapshot into the temperature tile. relayout() gathers the theme, options and
 * snapshot into a SensorsLayout, whose body() picks the main reading and whose content() arranges
 * hero, bars, rows and fan line for the tile size. The resulting view tree is run against the
 * widget's pixel size and a repaint is requested. A changed setting or reading therefore shows
 * only after another relayout().
 */
#include "widgets/sensors/SensorsView.h"

#include "kit/Font.h"
#include "kit/Symbol3D.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "parts/TileTheme.h"
#include "services/sensors/SensorStore.h"
#include "settings/Localization.h"
#include "time/TimeSource.h"
#include "widgets/sensors/SensorsOptions.h"
#include "widgets/sensors/SensorsWidget.h"

#include <QPainter>
#include <QPainterPath>

namespace qv {

using namespace kit;

namespace {

// The inputs of one layout pass together with the functions that build views from them. It lives
// only as a local in relayout(), so whatever is drawn later must carry its own copies.
struct SensorsLayout {
    WidgetSize size;
    Theme theme;
    const ThemeStore* store = nullptr;
    SensorsWidget::Unit unit = SensorsWidget::Unit::celsius;
    bool showsFans = true;
    SensorSnapshot snapshot;

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    // Without a theme store the colour passes through unchanged, so the layout also works when
    // store is null.
    QColor tinted(const QColor& c, int shade) const { return store ? store->tint(c, shade, &theme) : c; }

    // Draws a pill-shaped track with the reading's fraction filled from the left. The fill may
    // stand out by protrude above and below: height 5 with protrude 1.2 gives a fill 7.4 high.
    View bar(const SensorReading& r, double height, double protrude) const
    {
        const double f = SensorsWidget::fraction(r);
        const QColor from = tinted(SensorsWidget::cool(), 2);
        const QColor to = tinted(SensorsWidget::heat(f), 0);
        const QColor track = TileTheme::withOpacity(secondary(), 0.16);
        // Everything is captured by value and this is left out, because the painting can happen
        // after the SensorsLayout is gone.
        return Canvas([f, from, to, track, protrude](QPainter& p, const QRectF& rect) {
                   p.save();
                   p.setRenderHint(QPainter::Antialiasing);
                   p.setPen(Qt::NoPen);
                   const double h = rect.height();
                   QPainterPath trackPath;
                   trackPath.addRoundedRect(rect, h / 2, h / 2);
                   p.fillPath(trackPath, track);
                   // At a fraction of zero only the track is drawn.
                   if (f > 0) {
                       const QRectF fill(rect.left(), rect.top() - protrude, rect.width() * f, h + 2 * protrude);
                       // The gradient spans the filled part, not the whole track, so the right end
                       // of the fill shows the heat colour for this reading. The minimum of 1.0
                       // keeps the two gradient points apart when the fill is very narrow.
                       QLinearGradient g(rect.topLeft(), QPointF(rect.left() + std::max(fill.width(), 1.0), rect.top()));
                       g.setColorAt(0, from);
                       g.setColorAt(1, to);
                       // Half the shorter side keeps the corners round on narrow fills: 2 wide and
                       // 7.4 high gives a radius of 1, while a long fill of that height gets 3.7.
                       const double r = std::min(fill.height(), fill.width()) / 2;
                       QPainterPath fillPath;
                       fillPath.addRoundedRect(fill, r, r);
                       p.fillPath(fillPath, g);
                       // A light along the top edge: the fill sits raised on its track.
                       p.setClipPath(fillPath);
                       p.fillRect(QRectF(fill.left(), fill.top(), fill.width(), fill.height() * 0.35), QColor(255, 255, 255, 46));
                   }
                   // Also drops the clip to the fill, which would otherwise stay in force for
                   // later drawing with this painter.
                   p.restore();
               })
            .frame({.maxWidth = kInfinity})
            .frame({.height = height})
            .id(QStringLiteral("bar.") + SensorReading::rawValue(r.kind));
    }

    // The large figure with its symbol and name above it. The compact form uses smaller type and
    // takes the full width offered, so that its centred content sits in the middle; the other form
    // stays at the leading edge.
    View hero(const SensorReading& r, bool compact) const
    {
        const auto s = SensorsWidget::style(r.kind);
        const double small = compact ? 8.5 : 10;
        View label = HStack({Symbol3D(s.symbol, small),
                             Text(L(s.labelKey, s.label).toUpper()).font(Font::system(small, Weight::Semibold))})
                         .spacing(3)
                         .foreground(secondary());
        // The unit letter is a separate text so it can be smaller, and baseline alignment keeps it
        // level with the foot of the number. In a tight space the line may shrink to 65 percent
        // rather than wrap.
        View value = HStack({Text(SensorsWidget::degrees(r.celsius, unit))
                                 .font(Font::system(34, Weight::Bold, Design::Rounded).monospacedDigit())
                                 .foreground(primary())
                                 .id(QStringLiteral("hero.value")),
                             Text(unit == SensorsWidget::Unit::fahrenheit ? QStringLiteral("F") : QStringLiteral("C"))
                                 .font(Font::system(compact ? 10 : 12, Weight::Semibold))
                                 .foreground(secondary())
                                 .id(QStringLiteral("hero.unit"))})
                         .alignment(VAlign::FirstTextBaseline)
                         .spacing(0)
                         .lineLimit(1)
                         .minimumScaleFactor(0.65);
        View stack = VStack({label, value}).alignment(compact ? HAlign::Center : HAlign::Leading).spacing(1).id(QStringLiteral("hero"));
        return compact ? stack.frame({.maxWidth = kInfinity}) : stack;
    }

    // Lists the first readings in snapshot order, at most limit of them, each with a thin bar
    // below. It starts at index 0 whatever the hero shows, so the main reading can appear here
    // too. Without labels the symbol alone tells the rows apart.
    View rows(int limit, bool labels, double spacing) const
    {
        Views list;
        for (int i = 0; i < snapshot.temperatures.size() && i < limit; ++i) {
            const SensorReading& r = snapshot.temperatures[i];
            const auto s = SensorsWidget::style(r.kind);
            Views line{Symbol3D(s.symbol, 9).foreground(secondary()).frame({.width = 12})};
            if (labels)
                line.push_back(Text(L(s.labelKey, s.label)).font(Font::system(10, Weight::Medium)).foreground(secondary()).lineLimit(1));
            line.push_back(Spacer(4));
            line.push_back(Text(SensorsWidget::degrees(r.celsius, unit))
                               .font(Font::system(11, Weight::Bold).monospacedDigit())
                               .foreground(primary())
                               .fixedSize()
                               .id(QStringLiteral("row.") + SensorReading::rawValue(r.kind)));
            list.push_back(VStack({HStack(line).spacing(5), bar(r, 3, 0)}).spacing(2));
        }
        return VStack(list).spacing(spacing).id(QStringLiteral("rows"));
    }

    // Shows all fan speeds on one line, so 1200 and 1350 read "1200 · 1350 rpm", or the word for
    // fanless when the snapshot reports no fans.
    View fanLine() const
    {
        Views line{Symbol3D(QStringLiteral("fan"), 9).foreground(secondary()).frame({.width = 12})};
        if (snapshot.hasFans) {
            QStringList speeds;
            for (double rpm : snapshot.fans)
                speeds << QString::number(SensorRounding::whole(rpm));
            line.push_back(Text(L(QStringLiteral("sensors.fan"), QStringLiteral("Fan"))).font(Font::system(10, Weight::Medium)).foreground(secondary()));
            line.push_back(Spacer(4));
            line.push_back(Text(speeds.join(QStringLiteral(" \u00B7 ")) + QStringLiteral(" rpm"))
                               .font(Font::system(11, Weight::Bold).monospacedDigit())
                               .foreground(primary())
                               .lineLimit(1)
                               .minimumScaleFactor(0.7)
                               .id(QStringLiteral("fans")));
        } else {
            line.push_back(Text(L(QStringLiteral("sensors.fanless"), QStringLiteral("Fanless")))
                               .font(Font::system(10, Weight::Medium))
                               .foreground(secondary())
                               .id(QStringLiteral("fans")));
            // The spacer takes the remaining width and holds the word at the left, beside the
            // symbol.
            line.push_back(Spacer(4));
        }
        return HStack(line).spacing(5);
    }

    View content(const SensorReading& primaryReading) const
    {
        using S = WidgetSize;
        // Small shows one reading with a thicker, raised bar. Wide and tall add unlabelled rows,
        // up to three and four. Any other size takes the default branch, the only one with row
        // labels and the one place where showsFans matters.
        switch (size) {
        case S::small:
            return VStack({hero(primaryReading, true), bar(primaryReading, 5, 1.2).padding(Edge::Horizontal, 4)}).spacing(6);
        case S::wide:
            return HStack({hero(primaryReading, true).frame({.maxWidth = 80}), rows(3, false, 4)}).spacing(12);
        case S::tall:
            return VStack({hero(primaryReading, true), Spacer(0), rows(4, false, 8), Spacer(0)}).spacing(8).padding(Edge::Vertical, 4);
        default: {
            Views parts{hero(primaryReading, false), rows(3, true, 4)};
            if (showsFans)
                parts.push_back(fanLine());
            return VStack(parts).alignment(HAlign::Leading).spacing(7);
        }
        }
    }

    View message(const QString& text) const
    {
        return Text(text)
            .font(Font::system(11, Weight::Medium))
            .multilineTextAlignment(TextAlign::Center)
            .foreground(secondary())
            .id(QStringLiteral("message"));
    }

    // Prefers the soc reading and falls back to the first temperature in the snapshot. With
    // neither, sampled() decides the message: before a sample the tile says it is reading,
    // afterwards that there are no sensors.
    View body() const
    {
        std::optional<SensorReading> primaryReading = snapshot.reading(SensorReading::Kind::soc);
        if (!primaryReading && !snapshot.temperatures.isEmpty())
            primaryReading = snapshot.temperatures.first();
        if (!primaryReading)
            return snapshot.sampled() ? message(L(QStringLiteral("sensors.none"), QStringLiteral("No sensors on this computer")))
                                      : message(L(QStringLiteral("sensors.reading"), QStringLiteral("Reading\u2026")));
        return content(*primaryReading);
    }
};

} // namespace

SensorsView::SensorsView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : SensorTileView(size, environment, parent)
{
    // The first layout is made during construction, so the tile has content before a later change
    // asks for another.
    relayout();
}

// In demo mode the store is not touched. Otherwise store() is dereferenced, so it must not be null
// by the time the constructor runs, since that already calls relayout().
const SensorSnapshot& SensorsView::shownSnapshot() const
{
    return showsDemo() ? SensorsWidget::demo() : store()->snapshot();
}

// Reads the theme, both options and the snapshot afresh on every call, so nothing from an earlier
// pass can linger.
void SensorsView::relayout()
{
    SensorsLayout l;
    l.size = m_size;
    l.theme = TileTheme::resolve(m_env);
    l.store = m_env.themeStore;
    l.unit = SensorsWidget::unit(SensorsOptions::unit().text(instance()));
    l.showsFans = SensorsOptions::fans().is(instance(), QStringLiteral("show"));
    l.snapshot = shownSnapshot();
    // m_size chose the arrangement above, while size() is the widget's actual extent. The
    // unlimited frame lets the content occupy that whole area.
    m_layout.run(l.body().frame({.maxWidth = kInfinity, .maxHeight = kInfinity}), size());
    ++m_layouts;
    // Only schedules a paint, so the new layout must be complete before this point.
    update();
}

} // namespace qv
