/*
 * Draws the Fans tile: a turning icon, fan speeds and a temperature, taken from the sensor store
 * or from demo values. relayout copies the current values into a FansLayout, whose body() builds
 * the view tree for the size, and then lets updateSpin start or stop the animation. Between
 * layouts the spin timeline writes only the shared angle and repaints the icon's rectangle, so the
 * tree isn't rebuilt for each frame. The timeline and wheelEvent find frames by the ids given to
 * views in the tree, so both sides must use the same names.
 */
#include "widgets/fans/FansView.h"

#include "kit/Font.h"
#include "kit/SymbolLibrary.h"
#include "kit/View.h"
#include "parts/GradientRamp.h"
#include "parts/TileTheme.h"
#include "services/sensors/SensorStore.h"
#include "settings/Localization.h"
#include "time/PacedTimelineView.h"
#include "time/TimeSource.h"
#include "widgets/fans/FansWidget.h"

#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <cmath>

namespace qv {

using namespace kit;

namespace {

// One layout's worth of values, filled by relayout and dropped after the run. The canvas closures
// outlive it, so they capture what they need by value and not the struct itself.
struct FansLayout {
    WidgetSize size;
    Theme theme;
    QList<FanReading> readings;
    std::optional<double> celsius;
    QString status;
    // Shared with the view: the icon's closure keeps a copy of the pointer and reads the angle at
    // each paint, so a new angle needs no new layout.
    std::shared_ptr<double> angle;
    double scroll = 0;

    bool large() const { return size == WidgetSize::large; }
    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }

    View icon(double side) const
    {
        const QColor accent = theme.accent.toQColor();
        const auto turn = angle;
        return Canvas([accent, turn](QPainter& p, const QRectF& r) {
                   p.save();
                   p.setRenderHint(QPainter::Antialiasing);
                   // Moves the origin to the icon's centre for the rotation and back afterwards;
                   // without the pair the symbol would swing around the painter's origin.
                   p.translate(r.center());
                   p.rotate(turn ? *turn : 0);
                   p.translate(-r.center());
                   SymbolLibrary::instance().draw(p, QStringLiteral("fan"), r, accent);
                   p.restore();
               })
            .frame(side, side)
            .id(QStringLiteral("fan"));
    }

    View temperature() const
    {
        if (!celsius)
            return View();
        Views parts;
        const double pt = large() ? 12 : 9;
        if (large())
            parts.push_back(Symbol(QStringLiteral("thermometer.medium")));
        parts.push_back(Text(FansWidget::temperatureText(*celsius)).id(QStringLiteral("temperature")));
        return HStack(parts).spacing(3).font(Font::system(pt, Weight::Medium)).foreground(secondary());
    }

    View fanLine(const FanReading& r, bool withShare, bool shortens) const
    {
        const double pt = large() ? 11 : 9;
        Views parts;
        View name = Text(FansWidget::fanName(r));
        // fixedSize keeps the name at full width, so a line that is too long counts as not fitting
        // in fanRow instead of being cut.
        parts.push_back(shortens ? name : name.fixedSize());
        parts.push_back(Spacer(4));
        parts.push_back(Text(FansWidget::rpmText(r.rpm))
                            .font(Font::system(large() ? 14 : 10, Weight::Bold).monospacedDigit())
                            .fixedSize()
                            .layoutPriority(1)
                            .id(QStringLiteral("rpm.%1").arg(r.id)));
        // The share is a fraction: 0.42 becomes "42%". Fans without one get neither this text nor
        // the bar in fanRow.
        if (const auto s = FansWidget::share(r); s && withShare)
            parts.push_back(Text(QStringLiteral("\u00B7 %1%").arg(SensorRounding::whole(*s * 100)))
                                .foreground(secondary())
                                .fixedSize()
                                .id(QStringLiteral("share.%1").arg(r.id)));
        return HStack(parts).spacing(3).font(Font::system(pt, Weight::Semibold)).foreground(primary()).lineLimit(1).minimumScaleFactor(0.7);
    }

    View fanRow(const FanReading& r) const
    {
        // Tried in order: with the share, without it, and last with a name that may shorten, so
        // the share goes before any of the name does.
        Views parts{FirstThatFits({fanLine(r, true, false), fanLine(r, false, false), fanLine(r, false, true)}, Axes::Horizontal)};
        if (const auto s = FansWidget::share(r)) {
            const double f = *s;
            const QColor track = TileTheme::withOpacity(secondary(), 0.18);
            const QList<QColor> ramp = GradientRamp::progress(theme).colors;
            parts.push_back(Canvas([f, track, ramp](QPainter& p, const QRectF& rect) {
                                p.save();
                                p.setRenderHint(QPainter::Antialiasing);
                                const double h = rect.height();
                                QPainterPath t;
                                t.addRoundedRect(rect, h / 2, h / 2);
                                p.fillPath(t, track);
                                if (f > 0) {
                                    const QRectF fill(rect.left(), rect.top(), rect.width() * f, h);
                                    QLinearGradient g(fill.topLeft(), fill.topRight());
                                    // Spreads the colours evenly over the filled part, three of
                                    // them at 0, 0.5 and 1; a single colour goes to 0, which
                                    // avoids dividing by zero.
                                    for (int i = 0; i < ramp.size(); ++i)
                                        g.setColorAt(ramp.size() < 2 ? 0 : double(i) / (ramp.size() - 1), ramp[i]);
                                    // Half the shorter side: a fill 4 wide in a bar 6 high gets a
                                    // radius of 2, not 3.
                                    const double rr = std::min(h, fill.width()) / 2;
                                    QPainterPath fp;
                                    fp.addRoundedRect(fill, rr, rr);
                                    p.fillPath(fp, g);
                                }
                                p.restore();
                            })
                                .frame({.maxWidth = kInfinity})
                                .frame({.height = large() ? 6.0 : 3.0}));
        }
        return VStack(parts).alignment(HAlign::Leading).spacing(large() ? 4 : 2);
    }

    View fanRows() const
    {
        Views rows, scrolled;
        for (const FanReading& r : readings)
            rows.push_back(fanRow(r));
        View fits = VStack(rows).spacing(large() ? 10 : 4);
        // Too many to fit: the rows scroll under the wheel, closer together.
        View list = VStack(rows).spacing(3).fixedSize(Axes::Vertical).id(QStringLiteral("fanList"));
        // The list keeps its full height and is shifted up by scroll inside a clipped box;
        // wheelEvent compares the two frames to find how far it may go.
        View scroller = list.offset(0, -scroll)
                            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Top})
                            .clipped()
                            .id(QStringLiteral("fanScroll"));
        return FirstThatFits({fits, scroller}, Axes::Vertical);
    }

    View body() const
    {
        using S = WidgetSize;
        // Without readings the status text takes the place of the speeds. The plain symbol here
        // doesn't carry the "fan" id, so the timeline finds nothing to repaint.
        if (readings.isEmpty())
            return VStack({Symbol(QStringLiteral("fan")).font(Font::system(size == S::small ? 14 : 22)),
                           Text(status)
                               .font(Font::system(size == S::small ? 8.5 : 10.5))
                               .multilineTextAlignment(TextAlign::Center)
                               .lineLimit(size == S::small ? 3 : 2)
                               .minimumScaleFactor(0.75)
                               .id(QStringLiteral("status")),
                           temperature()})
                .spacing(4)
                .foreground(secondary());
        if (size == S::large)
            return VStack({HStack({icon(46),
                                   VStack({Text(FansWidget::effortName(FansWidget::effort(readings)))
                                               .font(Font::system(15, Weight::Bold))
                                               .foreground(primary())
                                               .lineLimit(1)
                                               .minimumScaleFactor(0.7)
                                               .id(QStringLiteral("effort")),
                                           temperature()})
                                       .alignment(HAlign::Leading)
                                       .spacing(2),
                                   Spacer()})
                               .spacing(10),
                           fanRows()})
                .alignment(HAlign::Leading)
                .spacing(14)
                .padding(Edge::Horizontal, 4);
        if (size == S::wide)
            return HStack({icon(33), VStack({fanRows(), temperature()}).alignment(HAlign::Leading).spacing(3)}).spacing(10);
        // The small size has no fan rows, so nothing scrolls: one fan shows its own speed text,
        // several share a line such as "1200 · 1350" with the unit below.
        Views parts{icon(27)};
        if (readings.size() == 1) {
            parts.push_back(Text(FansWidget::rpmText(readings.first().rpm))
                                .font(Font::system(10, Weight::Bold))
                                .foreground(primary())
                                .lineLimit(1)
                                .id(QStringLiteral("speeds")));
        } else {
            QStringList speeds;
            for (const FanReading& r : readings)
                speeds << QString::number(SensorRounding::whole(r.rpm));
            parts.push_back(Text(speeds.join(QStringLiteral(" \u00B7 ")))
                                .font(Font::system(10, Weight::Bold).monospacedDigit())
                                .foreground(primary())
                                .lineLimit(1)
                                .minimumScaleFactor(0.65)
                                .id(QStringLiteral("speeds")));
            parts.push_back(Text(L(QStringLiteral("fans.rpm.unit"), QStringLiteral("RPM"))).font(Font::system(8)).foreground(secondary()));
        }
        parts.push_back(temperature());
        return VStack(parts).spacing(3);
    }
};

} // namespace

FansView::FansView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : SensorTileView(size, environment, parent)
{
    // Has to exist before relayout, which ends in updateSpin and uses m_spin there.
    m_spin = new PacedTimelineView(1.0 / 30, true, {}, this, [this](const PacedContext& c) {
        // m_turn is 0 while the icon stands still, and it is a divisor below.
        if (m_turn <= 0 || !c.date.isValid())
            return;
        // The angle follows from the clock, not from a count of frames, so late frames don't slow
        // the fan. With a turn of 2 s and 0.5 s into it, the angle is -360 * 0.5 / 2 = -90, a
        // quarter turn anticlockwise.
        const double t = std::fmod(double(c.date.toMSecsSinceEpoch()) / 1000.0, m_turn);
        *m_angle = -360.0 * t / m_turn;
        if (const auto r = m_layout.frame(QStringLiteral("fan")))
            update(r->toAlignedRect().adjusted(-1, -1, 1, 1));
    });
    relayout();
}

QList<FanReading> FansView::readings() const
{
    return showsDemo() ? FansWidget::demoReadings() : store()->snapshot().fanReadings;
}

std::optional<double> FansView::temperature() const
{
    return showsDemo() ? std::optional<double>(FansWidget::demoCelsius) : store()->snapshot().hottestCelsius;
}

bool FansView::spins() const
{
    // The icon follows the first fan alone: if that one stands still the icon does too, whatever
    // the others do.
    const auto list = readings();
    return !m_env.snapshotMode && !m_env.reduceMotion && m_env.animationPace.kind() != AnimationPace::Kind::paused
        && !list.isEmpty() && list.first().rpm > 0;
}

void FansView::wheelEvent(QWheelEvent* event)
{
    const auto box = m_layout.frame(QStringLiteral("fanScroll"));
    const auto list = m_layout.frame(QStringLiteral("fanList"));
    // With no scroller in the layout, or the pointer outside it, the event goes on to the base
    // class.
    if (!box || !list || !box->contains(event->position())) {
        TileView::wheelEvent(event);
        return;
    }
    const double most = std::max(0.0, list->height() - box->height());
    // A usual wheel notch is 120, so it moves the list by 30; a positive delta takes it back
    // towards the top. With a list of 200 in a box of 150, the result stays within 0 to 50.
    const double next = std::clamp(m_scroll - event->angleDelta().y() / 4.0, 0.0, most);
    // Accepted at the ends of the list too, so the event isn't passed on to the parent widget
    // there.
    event->accept();
    if (next != m_scroll) {
        m_scroll = next;
        relayout();
    }
}

void FansView::updateSpin()
{
    const bool spinning = spins();
    m_turn = spinning ? FansWidget::turnSeconds(readings().first().rpm) : 0;
    // A stopped icon goes back upright instead of resting at its last angle.
    if (!spinning)
        *m_angle = 0;
    m_spin->setPaused(!spinning);
}

void FansView::relayout()
{
    FansLayout l;
    l.size = m_size;
    l.theme = TileTheme::resolve(m_env);
    l.readings = readings();
    l.celsius = temperature();
    l.status = showsDemo() ? QString() : FansWidget::status(store()->snapshot());
    l.angle = m_angle;
    l.scroll = m_scroll;
    m_layout.run(l.body().frame({.maxWidth = kInfinity, .maxHeight = kInfinity}), size());
    updateSpin();
    update();
}

} // namespace qv
