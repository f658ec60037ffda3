/*
 * Draws the battery tile and keeps it up to date. Clock ticks, UPower, power profile and accessory
 * signals, hover, resizing and a new environment all end in relayout(), which copies the present
 * state into a BatteryLayout, builds a view tree from it and runs that at the widget's size. Parts
 * with an id can then be found by frame: "bolt" places the pulsing overlay and "cell" bounds the
 * liquid's repaints. Between layouts only the shared scene time moves the liquid, so its animation
 * needs no new tree.
 */
#include "widgets/battery/BatteryView.h"
#include "kit/Symbol3D.h"
#include "host/TileOverlayLayer.h"

#include "kit/Font.h"
#include "kit/SymbolLibrary.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "parts/RingGauge.h"
#include "parts/RollingNumber.h"
#include "parts/TileTheme.h"
#include "platform/BatteryReader.h"
#include "platform/UPowerState.h"
#include "platform/PowerProfiles.h"
#include "services/power/AccessoryBatteries.h"
#include "settings/Localization.h"
#include "time/PacedTimelineView.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/battery/BatteryOptions.h"
#include "widgets/battery/LiquidBattery.h"
#include "kit/AnimatedValue.h"
#include "widgets/common/TileMotion.h"

#include <QEnterEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QLoggingCategory>
#include <algorithm>
#include <cmath>

// The threshold is warning, so the info line written by relayout() appears only when logging rules
// turn this category's info messages on.
Q_LOGGING_CATEGORY(lcBatteryTile, "quorvane.widgets.battery", QtWarningMsg)

namespace qv {

using namespace kit;
using L_ = BatteryWidget::Layout;

namespace {

// What one relayout() draws from, filled there and gone when it returns. Paint closures built by
// these methods therefore have to capture values or shared pointers, never this.
struct BatteryLayout {
    WidgetSize size;
    Theme theme;
    BatterySnapshot snapshot;
    QVector<BatteryWidget::DeviceItem> items;
    // Leads back to the view's deviceTint, so accessory rings follow the same colour rules as the
    // computer's own level. It is called while the tree is built, not while it paints.
    std::function<QColor(int, bool)> tintOf;
    bool animated = false;
    bool reduceMotion = false;
    // The bolt beats on its own layer (the tile leaves its place empty).
    bool boltPulses = false;
    // Shared with the view, which writes the liquid's time here; the cell's canvas reads it at
    // each paint.
    std::shared_ptr<double> time;
    kit::Motion* motion = nullptr;
    // At 0 the room is unknown, and devicesView leaves its rings at their base size.
    double tileHeight = 0;
    double tileWidth = 0;

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor accent() const { return theme.accent.toQColor(); }
    QColor track() const { return TileTheme::withOpacity(secondary(), 0.2); }
    bool charging() const { return snapshot.isCharging; }
    QString status() const { return BatteryWidget::status(snapshot); }
    QString detail() const { return BatteryWidget::detail(snapshot); }

    View text(const QString& s, const Font& font, const QColor& color, double minScale = 1, const QString& id = {}) const
    {
        // A minScale of 1 means the text never shrinks to fit. Without an id it cannot be looked
        // up in the layout.
        View v = Text(s).font(font).foreground(color).lineLimit(1);
        if (minScale < 1)
            v = v.minimumScaleFactor(minScale);
        return id.isEmpty() ? v : v.id(id);
    }

    // The glyph beside the number while charging, with a tinted glow. With
    // the live animation on it pulses on its layer as charging starts (the
    // tile keeps its place), and in pictures and under reduce motion it is
    // the plain glyph.
    View bolt(double size) const
    {
        const View glyph = Symbol3D(QStringLiteral("bolt.fill"), size).foreground(accent());
        if (!animated)
            return glyph.scale(1.06).shadow(TileTheme::withOpacity(accent(), 0.7), 4).id(QStringLiteral("bolt"));
        // The transparent box has the size the glyph would have, so nothing shifts, and its id
        // gives placeBolt the frame for the overlay.
        if (boltPulses)
            return Color(Qt::transparent).frame(size * SymbolLibrary::kBoxPerPoint, size * SymbolLibrary::kBoxPerPoint)
                .id(QStringLiteral("bolt"));
        return glyph.id(QStringLiteral("bolt"));
    }

    View number(int percent, double size, const QColor& color, const QString& id) const
    {
        // The number rolls to a new reading with a 0.28 s ease-out.
        Views row{RollingNumber::view(motion, id, BatteryWidget::levelText(percent), Font::system(size, Weight::Bold),
                                      {0.28, QEasingCurve::OutCubic}, 0.5)
                      .foreground(color)};
        // A negative percent stands for no reading and gets no percent sign. The sign is half the
        // number's size and sits on its baseline.
        if (percent >= 0)
            row.push_back(text(QStringLiteral("%"), Font::system(size * 0.5, Weight::Bold),
                               QColor::fromRgbF(1, 1, 1, 0.8f)));
        return HStack(row).spacing(1).alignment(VAlign::FirstTextBaseline);
    }

    View ring(const QColor& tint, const BatteryWidget::RingSize& m) const
    {
        const double fraction = BatteryWidget::fraction(snapshot.percent);
        const QColor trackColor = track();
        const double lw = m.lineWidth;
        Views column;
        if (charging())
            column.push_back(bolt(m.bolt));
        column.push_back(number(snapshot.percent, m.inner, primary(), QStringLiteral("percent")));
        // The padding keeps the number clear of the arc: 16% on each side leaves 68 points of a
        // 100-point ring. A longer number shrinks within that.
        return ZStack({RingGauge::drawn(motion, QStringLiteral("ring"), fraction, lw, tint, trackColor),
                       VStack(column).spacing(0).padding(Edge::Horizontal, m.dim * 0.16).shadow(
                           QColor::fromRgbF(0, 0, 0, 0.35f), 2, 0, 1)})
            .frame(m.dim, m.dim);
    }

    View cell(const QColor& tint, LiquidBattery::Orientation orientation, bool ticks, double numberSize,
              double boltSize) const
    {
        // The cell is filled in as a value and copied into the canvas closure, so later changes to
        // the snapshot reach the picture only through another layout.
        LiquidBattery c;
        c.percent = snapshot.percent;
        c.isCharging = snapshot.isCharging;
        c.hasBattery = snapshot.hasBattery;
        c.tint = tint;
        c.orientation = orientation;
        c.showTicks = ticks;
        c.reduceMotion = reduceMotion;
        auto t = time;
        Views readout;
        if (charging())
            readout.push_back(bolt(boltSize));
        readout.push_back(number(snapshot.percent, numberSize, QColor(Qt::white), QStringLiteral("percent")));
        const bool row = orientation == LiquidBattery::Orientation::horizontal;
        View shown = row ? View(HStack(readout).spacing(3)) : View(VStack(readout).spacing(1));
        // The id is what updatePacing looks up to repaint the liquid alone. The scene time is read
        // through the pointer at paint, with 0 if there is none.
        return ZStack({Canvas([c, t](QPainter& p, const QRectF& r) { c.paint(p, r, t ? *t : 0.0); }).id(QStringLiteral("cell")),
                       shown.shadow(QColor::fromRgbF(0, 0, 0, 0.35f), 2, 0, 1).padding(Edge::Horizontal, 3)});
    }

    // Title and status keep their full width; the detail line is the one that gives way, down to
    // 70% of its size.
    View textColumn() const
    {
        return VStack({text(L(QStringLiteral("battery.title"), QStringLiteral("Battery")), Font::system(12, Weight::Bold),
                            primary())
                           .fixedSize(),
                       text(status(), Font::system(9, Weight::Semibold), charging() ? accent() : secondary(), 1,
                            QStringLiteral("status"))
                           .fixedSize(),
                       text(detail(), Font::system(9, Weight::Medium), secondary(), 0.7, QStringLiteral("detail"))})
            .alignment(HAlign::Leading)
            .spacing(2);
    }

    View header() const
    {
        return HStack({HStack({Symbol(charging() ? QStringLiteral("bolt.fill") : QStringLiteral("battery.100"))
                                   .font(Font::system(11, Weight::Semibold))
                                   .foreground(secondary()),
                               text(L(QStringLiteral("widget.battery.name"), QStringLiteral("Battery")),
                                    Font::system(11, Weight::Semibold), secondary())})
                           .spacing(4)
                           .fixedSize(),
                       Spacer(6),
                       text(status(), Font::system(9, Weight::Bold), charging() ? accent() : secondary(), 0.8,
                            QStringLiteral("status"))})
            .alignment(VAlign::Center);
    }

    View detailLine() const
    {
        return text(detail(), Font::system(10, Weight::Medium), secondary(), 0.7, QStringLiteral("detail"));
    }

    View levelBar(const QColor& tint) const
    {
        const double fraction = BatteryWidget::fraction(snapshot.percent);
        const QColor trackColor = TileTheme::withOpacity(secondary(), 0.18);
        // The closure copies the fraction and both colours, tint included although it came in by
        // reference, so it can paint after this layout is gone.
        return Canvas([=](QPainter& p, const QRectF& r) {
                   p.save();
                   p.setRenderHint(QPainter::Antialiasing);
                   p.setPen(Qt::NoPen);
                   p.setBrush(trackColor);
                   p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
                   // The fill stands out 1.5 above and below, 8 high on a track of 5, and is never
                   // narrower than 5. On a 200-wide bar a fraction of 0.01 would give 2 and is
                   // drawn as 5, so an empty battery still shows a stub.
                   const QRectF fill(r.left(), r.top() - 1.5, std::max(fraction * r.width(), 5.0), r.height() + 3);
                   QLinearGradient g(fill.topLeft(), fill.topRight());
                   g.setColorAt(0, TileTheme::mix(tint, Qt::white, 0.29));
                   g.setColorAt(1, tint);
                   p.setBrush(g);
                   p.drawRoundedRect(fill, fill.height() / 2, fill.height() / 2);
                   p.restore();
               })
            .frame({.height = 5, .maxWidth = kInfinity})
            .id(QStringLiteral("levelBar"));
    }

    // One accessory: ring, symbol, level and name. Texts grow by 60% of the ring's growth, so a
    // ring at 1.5 times the base size has texts at 1.3 times. A ring below the base size keeps its
    // texts at full size. A symbol the library lacks is replaced by a general wireless one.
    View deviceRing(const BatteryWidget::DeviceItem& item, const BatteryWidget::RingSize& m, const QString& id) const
    {
        const QColor color = tintOf(item.percent, item.isCharging);
        const double fraction = BatteryWidget::fraction(item.percent);
        const QColor trackColor = track();
        const double lw = m.lineWidth;
        Views stack{RingGauge::drawn(motion, id + QStringLiteral(".arc"), fraction, lw, color, trackColor),
                    Symbol3D(SymbolLibrary::instance().contains(item.symbol) ? item.symbol
                                                                             : QStringLiteral("wave.3.right.circle.fill"),
                             m.inner)
                        .foreground(primary())};
        if (item.isCharging)
            stack.push_back(Symbol3D(QStringLiteral("bolt.fill"), m.inner * 0.5)
                                .foreground(accent())
                                .offset(0, m.dim * 0.28));
        // A negative level means unknown and shows a dash instead of a number.
        const QString level = item.percent < 0 ? QStringLiteral("\u2014") : QStringLiteral("%1%").arg(item.percent);
        // Texts grow with a ring grown for a big tile, a little less than it.
        const double grow = std::max(1.0, 1 + (m.dim / BatteryWidget::deviceRingSize(false).dim - 1) * 0.6);
        Views column{ZStack(stack).frame(m.dim, m.dim).id(id + QStringLiteral(".ring")),
                     text(level, Font::system(12 * grow, Weight::Bold).monospacedDigit(), primary(), 1, id + QStringLiteral(".level"))};
        column.push_back(text(item.name, Font::system((size == WidgetSize::wide ? 8.5 : 10) * grow, Weight::Medium), secondary(), 1,
                              id + QStringLiteral(".name")));
        return VStack(column)
            .spacing(3)
            .frame({.maxWidth = kInfinity});
    }

    View noDevices() const
    {
        return VStack({Symbol3D(QStringLiteral("battery.100.bolt"), 18).foreground(secondary()),
                       text(L(QStringLiteral("battery.noDevices"), QStringLiteral("No devices")),
                            Font::system(10, Weight::Medium), secondary(), 1, QStringLiteral("noDevices"))})
            .spacing(5)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    // The parameter from carries the count over rows, so ids stay unique within the tile: with two
    // columns the second row starts at device2. Ids name places in the list rather than devices,
    // so after a reordering a ring's motion stays with its place.
    View ringRow(const QVector<BatteryWidget::DeviceItem>& shown, const BatteryWidget::RingSize& m, int from = 0) const
    {
        Views row;
        for (int i = 0; i < shown.size(); ++i)
            row.push_back(deviceRing(shown[i], m, QStringLiteral("device%1").arg(from + i)));
        return HStack(row).spacing(0).alignment(VAlign::Center).frame({.maxWidth = kInfinity});
    }

    View devicesView() const
    {
        if (items.isEmpty())
            return noDevices();
        auto m = BatteryWidget::deviceRingSize(false);
        const QVector<BatteryWidget::DeviceItem> shown = items.mid(0, BatteryWidget::devicesShown(size, int(items.size())));
        // Zero columns means a single row that holds all shown devices, however many there are.
        const int columns = BatteryWidget::devicesColumns(size);
        // Rings grow with the room a big tile gives each (never a small row
        // over an empty half) and shrink in a tile too short for a ring and
        // its two lines, which a one-row tile is.
        const int across = columns == 0 ? int(shown.size()) : columns;
        // Rounds up, so a part-filled last row counts: five devices in two columns give (5 + 1) /
        // 2 = 3 rows.
        const int rowCount = columns == 0 ? 1 : int((shown.size() + columns - 1) / columns);
        if (rowCount > 0 && across > 0 && tileHeight > 0 && tileWidth > 0) {
            // Takes off the 8-point gaps between rows, then 40 for the texts under each ring. In a
            // 300 by 300 tile with two rows and two columns the height leaves (300 - 8) / 2 - 40 =
            // 106.
            const double byHeight = (tileHeight - 8.0 * (rowCount - 1)) / rowCount - 40;
            const double byWidth = tileWidth / across - 16;
            // The tighter direction decides; in that same tile the width would allow 300 / 2 - 16
            // = 134, so 106 wins. A single row may only shrink, to half at least, while a grid may
            // grow to double.
            const double grow = std::clamp(std::min(byHeight, byWidth) / m.dim, 0.5, columns == 0 ? 1.0 : 2.0);
            // The bolt size stays as it was because deviceRing works out its bolt from inner.
            m = {m.dim * grow, m.lineWidth * grow, m.inner * grow, m.bolt};
        }
        if (columns == 0)
            return ringRow(shown, m).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        Views rows;
        for (int i = 0; i < shown.size(); i += columns)
            rows.push_back(ringRow(shown.mid(i, columns), m, i));
        return VStack(rows).spacing(columns == 1 ? 6 : 8).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View comboView(const QColor& tint) const
    {
        // The computer already has the large ring on top, so its own entry, id "mac", is left out
        // of the row below. If nothing else remains, the row gives way to the "No devices" note.
        QVector<BatteryWidget::DeviceItem> others;
        for (const auto& item : items)
            if (item.id != QLatin1String("mac"))
                others.push_back(item);
        const QString title = snapshot.hasBattery ? L(QStringLiteral("weather.loc.thisMac"), QStringLiteral("This computer"))
                                                  : L(QStringLiteral("battery.title"), QStringLiteral("Battery"));
        View top = HStack({ring(tint, BatteryWidget::ringSize(L_::combo, size)),
                           VStack({text(title, Font::system(13, Weight::Bold), primary(), 1, QStringLiteral("title")),
                                   text(status(), Font::system(10, Weight::Semibold), charging() ? accent() : secondary(), 0.8,
                                        QStringLiteral("status")),
                                   text(detail(), Font::system(10, Weight::Medium), secondary(), 0.7, QStringLiteral("detail"))})
                               .alignment(HAlign::Leading)
                               .spacing(2),
                           Spacer(0)})
                       .spacing(12)
                       .alignment(VAlign::Center);
        View divider = Rect().fill(TileTheme::withOpacity(theme.separator.toQColor(), 0.5)).frame({.height = 1});
        View bottom = others.isEmpty()
            ? noDevices()
            : ringRow(others.mid(0, BatteryWidget::dashboardLimit(size)), BatteryWidget::deviceRingSize(true))
                  .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        return VStack({top, divider, bottom}).spacing(8);
    }

    View body(L_ layout, const QColor& tint) const
    {
        using O = LiquidBattery::Orientation;
        // There is no default label, so a compiler can warn when a new layout lacks a case. The
        // empty View after the switch covers a value outside the enum.
        switch (layout) {
        case L_::liquidSmall:
            // The height is held at 0 or more, as a tile under 4 points high would otherwise ask
            // for a negative frame.
            return cell(tint, O::vertical, false, 15, 9).frame(46, std::max(tileHeight - 4, 0.0));
        case L_::liquidWide:
            return HStack({cell(tint, O::horizontal, false, 15, 9).frame(92, 46), textColumn(), Spacer(0)})
                .spacing(10)
                .alignment(VAlign::Center);
        case L_::liquidLarge:
            return VStack({header(), Spacer(0), cell(tint, O::horizontal, true, 22, 12).frame({.height = 62, .maxWidth = kInfinity}),
                           detailLine(), Spacer(0)})
                .spacing(8);
        case L_::ringSmall:
            return ring(tint, BatteryWidget::ringSize(layout, size));
        case L_::ringWide:
            return HStack({ring(tint, BatteryWidget::ringSize(layout, size)), textColumn(), Spacer(0)})
                .spacing(10)
                .alignment(VAlign::Center);
        case L_::ringLarge:
            return VStack({header(), Spacer(0), ring(tint, BatteryWidget::ringSize(layout, size)), Spacer(0), detailLine(),
                           levelBar(tint)})
                .spacing(8);
        case L_::devices:
            return devicesView();
        case L_::combo:
            return comboView(tint);
        }
        return View();
    }

    // The order of the paddings matters: those before the background widen the capsule, while the
    // one after it lifts the capsule 2 points off the tile's lower edge.
    View caption() const
    {
        return Text(detail())
            .font(Font::system(9, Weight::Bold).monospacedDigit())
            .foreground(QColor(Qt::white))
            .lineLimit(1)
            .minimumScaleFactor(0.7)
            .padding(Edge::Horizontal, 6)
            .padding(Edge::Vertical, 2)
            .background(Fill(QColor::fromRgbF(0, 0, 0, 0.6f)), Shape::capsule())
            .padding(Edge::Bottom, 2)
            .id(QStringLiteral("caption"));
    }
};

} // namespace

BatteryView::BatteryView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    setAttribute(Qt::WA_Hover);
    // The motion has to follow the environment and the first reading has to be in place before
    // relayout() at the end, which uses both.
    followEnvironment(m_motion, m_env);
    m_snapshot = read();
    // A shown accessory list that changes redraws at once.
    connect(&AccessoryBatteries::shared(), &AccessoryBatteries::changed, this, [this] {
        if (style() == QLatin1String("devices") || style() == QLatin1String("combo"))
            relayout();
    });
    // Connected for all styles, since the power saver state enters every tint, not just those of
    // the accessory rings.
    connect(&PowerProfiles::shared(), &PowerProfiles::changed, this, [this] { relayout(); });
    // UPower's answers arrive between clock ticks (and a paused clock never ticks).
    connect(&UPowerState::shared(), &UPowerState::changed, this, &BatteryView::readAgain);
    m_source = TimeSource::make(true, m_env.tickerReference, this, [this](const QDateTime& t) { tick(t); });
    relayout();
}

BatteryView::~BatteryView() = default;

// A pinned reading is used in stills too; the demo battery steps in only when none is pinned.
BatterySnapshot BatteryView::read() const
{
    // Stills show the same charging battery on every machine.
    if (m_env.snapshotMode && !BatteryReader::pinned)
        return BatteryWidget::demoSnapshot();
    return BatteryReader::read();
}

// Hides QWidget::style(): within this class the name gives the option's text, while a call through
// a QWidget pointer gives the QStyle.
QString BatteryView::style() const
{
    return BatteryOptions::style().text(instance());
}

bool BatteryView::liveAnimation() const
{
    return BatteryOptions::animate().text(instance()) == QLatin1String("on");
}

bool BatteryView::mayScanBluetooth() const
{
    return BatteryWidget::mayScanBluetooth(style(), m_env.snapshotMode, m_env.isLiveSurface,
                                           AccessoryBatteries::shared().accessAllowed());
}

// The computer's own reading and the accessories go into one list. Stills take sample accessories,
// so they do not depend on what is connected.
QVector<BatteryWidget::DeviceItem> BatteryView::deviceItems() const
{
    return BatteryWidget::deviceItems(m_snapshot, m_env.snapshotMode ? BatteryWidget::demoDevices()
                                                                     : AccessoryBatteries::shared().devices());
}

// The rules are gathered on each call and nothing is cached, so a changed option, theme or power
// profile shows with the next relayout(). Without a theme store, uniform colours count as off.
QColor BatteryView::deviceTint(int percent, bool charging) const
{
    BatteryWidget::TintRules rules;
    rules.themeMode = BatteryOptions::colorMode().text(instance()) == QLatin1String("theme");
    rules.uniformColors = m_env.themeStore && m_env.themeStore->uniformColors();
    // Pictures show no machine's power profile.
    rules.lowPower = !m_env.snapshotMode && PowerProfiles::shared().lowPower();
    return BatteryWidget::deviceTint(percent, charging, TileTheme::resolve(m_env).accent.toQColor(), rules);
}

void BatteryView::tick(const QDateTime& now)
{
    // The refresh is only started here. A list that changes comes back through the changed signal
    // connected in the constructor, whichever tick asked for it.
    if (mayScanBluetooth())
        AccessoryBatteries::shared().refreshIfStale(now, false);
    readAgain();
}

void BatteryView::readAgain()
{
    const BatterySnapshot next = read();
    // Equal readings end here, so a tick without news costs no layout. The new one is stored
    // before relayout(), which draws from m_snapshot.
    if (next == m_snapshot)
        return;
    m_snapshot = next;
    relayout();
}

void BatteryView::setEnvironment(const ViewEnvironment& environment)
{
    // The environment is stored first because followEnvironment and read() both use it. The layout
    // then runs even if the reading is the same, as theme, motion or surface may have changed.
    m_env = environment;
    followEnvironment(m_motion, m_env);
    m_snapshot = read();
    relayout();
}

void BatteryView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Asks for accessories as soon as the tile appears rather than at the next tick, under the same
// permission rule as tick().
void BatteryView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    if (mayScanBluetooth())
        AccessoryBatteries::shared().refreshIfStale(SnapshotClock::systemNow(), true);
}

void BatteryView::enterEvent(QEnterEvent* event)
{
    TileView::enterEvent(event);
    // Set before relayout(), which takes the flag as the caption's fade target: 1 with the pointer
    // inside, 0 without.
    m_hovering = true;
    relayout();
}

void BatteryView::leaveEvent(QEvent* event)
{
    TileView::leaveEvent(event);
    m_hovering = false;
    relayout();
}

// Matches the liquid's timeline to the present layout, so relayout() calls it each time. The
// timeline runs only for a liquid layout with the animation on, a battery present, no reduced
// motion and no still; otherwise it is removed or paused.
void BatteryView::updatePacing()
{
    const L_ kind = layoutKind();
    const bool liquid = kind == L_::liquidSmall || kind == L_::liquidWide || kind == L_::liquidLarge;
    const bool moves = liquid && liveAnimation() && m_snapshot.hasBattery && !m_env.reduceMotion && !m_env.snapshotMode;
    const double rate = moves ? m_env.animationPace.fps(20) : 0;
    if (!liquid) {
        delete m_paced;
        return;
    }
    // A rate of 20 gives 0.05 s between frames. At rate 0 the timeline is paused, and the 1.0
    // merely avoids dividing by zero.
    const double interval = rate > 0 ? 1.0 / rate : 1.0;
    if (!m_paced) {
        m_paced = new PacedTimelineView(interval, !(rate > 0), {}, this, [this](const PacedContext& c) {
            // Milliseconds become seconds, and an invalid date counts as 0. The clock is told
            // whether the timeline is paused; a call arriving during its construction, before
            // m_paced is assigned, counts as paused. The result goes into the time shared with the
            // cell's canvas.
            const double seconds = c.date.isValid() ? c.date.toMSecsSinceEpoch() / 1000.0 : 0.0;
            *m_sceneTime = m_clock.time(seconds, m_paced ? m_paced->paused() : true);
            // Only the cell moves: the number and texts stay as laid out.
            if (const auto r = m_layout.frame(QStringLiteral("cell")))
                update(r->toAlignedRect().adjusted(-1, -1, 1, 1));
        });
    } else {
        // An existing timeline is adjusted in place rather than rebuilt when a layout changes only
        // its pace or pauses it.
        m_paced->setInterval(interval);
        m_paced->setPaused(!(rate > 0));
    }
}

// Leaves out the animate option; relayout() combines the two, so the overlay is used only when
// both allow it.
bool BatteryView::boltPulses() const
{
    return !m_env.reduceMotion && !m_env.snapshotMode;
}

void BatteryView::placeBolt(const std::optional<QRectF>& place, const QColor& tint)
{
    if (!place) {
        // Hidden, the pulse forgets its beats: charging again, it beats again.
        if (m_bolt)
            m_bolt->hide();
        return;
    }
    // Made on first need, so a tile that never shows a pulsing bolt has no overlay for it.
    // Afterwards it is hidden and reused.
    if (!m_bolt)
        m_bolt = new PulseView(overlayLayer());
    // Undoes the multiplication in bolt(), turning the box's width back into the glyph's point
    // size.
    const double points = place->width() / SymbolLibrary::kBoxPerPoint;
    RenderServerPulse pulse;
    // Size and colour, alpha included, are part of the key, so a bolt with another look gets
    // another key.
    pulse.key = QStringLiteral("bolt-%1-%2").arg(points).arg(tint.isValid() ? tint.name(QColor::HexArgb) : QString());
    pulse.glow = tint;
    pulse.beats = boltBeats;
    pulse.contentSize = place->size();
    pulse.content = [tint, points](QPainter& p, QSizeF size) {
        kit::Symbol3DPictures::paint(p, QStringLiteral("bolt.fill"), points, QRectF(QPointF(), size), QBrush(tint));
    };
    pulse.reduceMotion = m_env.reduceMotion;
    pulse.snapshot = m_env.snapshotMode;
    pulse.pace = m_env.animationPace;
    // The overlay covers the glyph's place grown by outset on each side, rounded outwards to whole
    // pixels.
    const double o = PulseView::outset;
    m_bolt->setGeometry(place->adjusted(-o, -o, o, o).toAlignedRect());
    // The closure holds pulse by reference and can be called only while this call runs. It renders
    // at the widget's pixel ratio, so the picture is sharp on dense screens.
    m_bolt->apply(pulse, [&pulse, this] {
        return RenderServerPulse::picture(pulse.content, pulse.contentSize, pulse.key, devicePixelRatioF());
    });
    m_bolt->show();
}

// The one path from state to picture: collect, build the tree, run it, then place what depends on
// the resulting frames. It can be called at any time, and it repaints the whole tile.
void BatteryView::relayout()
{
    const Theme theme = TileTheme::resolve(m_env);
    BatteryLayout l;
    l.size = m_size;
    l.theme = theme;
    l.snapshot = m_snapshot;
    l.tintOf = [this](int percent, bool charging) { return deviceTint(percent, charging); };
    l.animated = liveAnimation();
    l.reduceMotion = m_env.reduceMotion;
    l.boltPulses = l.animated && boltPulses();
    l.time = m_sceneTime;
    l.motion = &m_motion;
    const L_ kind = layoutKind();
    // Only these two layouts show accessories; for the others the list stays empty, and so does
    // the last field of the logged line.
    if (kind == L_::devices || kind == L_::combo)
        l.items = deviceItems();
    const QColor tint = deviceTint(m_snapshot.percent, m_snapshot.isCharging);
    if (m_env.isLiveSurface) {
        // What a live tile shows, once per change: the line session tests wait for.
        QStringList rings;
        for (const auto& item : std::as_const(l.items))
            rings << QStringLiteral("%1 %2").arg(item.name, BatteryWidget::levelText(item.percent));
        // All five texts go in with one arg call, so a "%1" inside one of them is not taken for a
        // placeholder.
        const QString shown = QStringLiteral("%1 | %2 | %3 | %4 | %5")
                                  .arg(BatteryWidget::levelText(m_snapshot.percent), BatteryWidget::status(m_snapshot),
                                       BatteryWidget::detail(m_snapshot), tint.name(), rings.join(QStringLiteral(", ")));
        if (shown != m_logged) {
            m_logged = shown;
            qCInfo(lcBatteryTile).noquote() << "Battery tile shows" << shown;
        }
    }

    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    l.tileHeight = h;
    l.tileWidth = w;
    // Without any area an empty view replaces the former layout, so old frames cannot be found,
    // and the pacing is still brought in line.
    if (!(w > 0) || !(h > 0)) {
        m_layout.run(View(), size());
        updatePacing();
        return;
    }
    Views layers{l.body(kind, tint).frame(w, h)};
    // The caption belongs to the small and tall sizes, which leave the detail text out of their
    // main layouts; it needs a battery to describe.
    const bool caption = (m_size == WidgetSize::small || m_size == WidgetSize::tall) && style() != QLatin1String("devices")
        && m_snapshot.hasBattery;
    // The caption fades in and out with the pointer (0.35 s); unhovered it is laid out unseen, so it can fade away.
    if (caption)
        layers.push_back(Faded(&m_motion, QStringLiteral("captionFade"), m_hovering ? 1 : 0, ValueMotion::ease(0.35, QEasingCurve::InOutQuad),
                               l.caption())
                             .frame({.width = w, .height = h, .alignment = Alignment::Bottom}));
    m_layout.run(ZStack(layers).frame(w, h), size());
    // Has to follow the run, which produces the frame. When the battery is not charging no part
    // has this id, so the missing frame hides the pulse. The colour is the accent that the plain
    // glyph uses too.
    placeBolt(l.boltPulses ? m_layout.frame(QStringLiteral("bolt")) : std::nullopt, theme.accent.toQColor());
    updatePacing();
    update();
}

} // namespace qv
