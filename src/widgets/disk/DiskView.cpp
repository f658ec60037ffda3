/*
 * Draws the disk tile and turns pointer, keyboard and timer events into new layouts of it.
 * relayout() is the hub: it takes the list from volumes(), has a DiskTileLayout build the view
 * tree, then places real button widgets over the frames that tree reports under its string ids.
 * Those ids ("open.", "eject.", "mini.", "row." plus a path, and "primary" and "ring") tie
 * drawing, clicks, hover and repaint regions together, so the builder and relayout() must agree on
 * them. Two shared doubles, the glow time and the arc's share, are read at paint time, so the
 * pulse and the ring's ease repaint their parts without a new layout. The environment, the service
 * and the options have to be in place before relayout() runs, because volumes() depends on all
 * three.
 */
#include "widgets/disk/DiskView.h"
#include "kit/Symbol3D.h"
#include "widgets/disk/DiskOptions.h"

#include "kit/Font.h"
#include "kit/View.h"
#include "look/ThemeColor.h"
#include "look/ThemeStore.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "parts/WidgetWaiting.h"
#include "platform/FileManager.h"
#include "settings/Localization.h"
#include "time/PacedTimelineView.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/disk/DiskWidget.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace qv {

using namespace kit;

namespace {

// Gives the lighter end of the gradient on both the ring's arc and the bar's fill; the other end
// is the plain tint.
QColor diskTowardWhite(const QColor& c)
{
    return ThemeColor::mix(c, QColor(Qt::white), 0.29);
}

// The critical glow's opacity at scene time t.
double diskGlowOpacity(double t)
{
    // Swings between 0.04 and 0.24, so the glow dims but does not vanish. With t in seconds one
    // swing takes 2π/3, about 2.1 s.
    return 0.14 + 0.1 * std::sin(3 * t);
}

// A row's button as the keyboard reaches it: Tab gives it the focus, Space or Return presses it.
class DiskRowButton : public DrawnButtonArea {
public:
    // The base receives a copy of the action and m_press takes the original. Bases are initialised
    // before members, so the move comes after the copy; moving it into the base instead would
    // leave m_press empty and the keys dead.
    DiskRowButton(QWidget* parent, const QString& name, std::function<void()> action)
        : DrawnButtonArea(parent, name, action)
        , m_press(std::move(action))
    {
        // Focus comes by Tab and not by a click, so pressing a row with the mouse does not leave
        // it highlighted as the keyboard's row.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The press is accepted here so that it does not travel on to the parent. Other keys, and
        // these keys when there is no action, take the base class's course.
        if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_press) {
            m_press();
            event->accept();
            return;
        }
        DrawnButtonArea::keyPressEvent(event);
    }

private:
    std::function<void()> m_press;
};

// A snapshot of what one layout needs, filled by relayout() and dropped when that returns. Its
// methods only build views; the two shared pointers are the part that stays live afterwards,
// through the copies held by the canvas painters.
struct DiskTileLayout {
    WidgetSize size;
    Theme theme;
    const ThemeStore* store = nullptr;
    QList<DiskVolume> volumes;
    std::optional<QString> highlighted;
    std::shared_ptr<double> glowTime;
    std::shared_ptr<const double> arc; // the first ring's share drawn now, read at paint time

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor tint(const DiskVolume& v) const
    {
        // Without a store the volume's plain colour is used. With one, the store gets the theme
        // and a 1 for a critical volume or a 0 for the others.
        const QColor c = DiskWidget::color(v);
        return store ? store->tint(c, DiskWidget::isCritical(v) ? 1 : 0, &theme) : c;
    }
    QString name(const DiskVolume& v) const { return DiskWidget::plainName(v.name); }

    View symbol(const DiskVolume& v, double size) const
    {
        return Symbol3D(DiskWidget::symbol(v), size).foreground(tint(v));
    }

    // `side` is the square the layout gives the ring.
    View ring(const DiskVolume& v, bool compact, double side) const
    {
        // The stroke's width, which also decides the inset of the arc and the smallest square
        // worth drawing in.
        const double w = compact ? 6 : 8;
        const double reading = std::clamp(DiskWidget::usedShare(v), 0.0, 1.0);
        const QColor t = tint(v);
        const bool critical = DiskWidget::isCritical(v);
        const QColor track = TileTheme::withOpacity(primary(), 0.1);
        // The painter captures copies of the shared pointers rather than `this`: the layout object
        // is a local of relayout(), while the canvas may be painted again for every animation
        // frame.
        const auto time = glowTime;
        const std::shared_ptr<const double> eased = arc;
        View gauge = Canvas([w, reading, eased, t, critical, track, time](QPainter& p, const QRectF& r) {
                         // A value below 0 means that no arc has been set yet, and then the
                         // reading itself is drawn. The clamp keeps the sweep within one turn.
                         const double share = eased && *eased >= 0 ? std::clamp(*eased, 0.0, 1.0) : reading;
                         const double side = std::min(r.width(), r.height());
                         // A square no larger than the stroke would leave the inset box below with
                         // no size, so nothing is drawn.
                         if (side <= w)
                             return;
                         const QRectF square(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
                         p.save();
                         p.setRenderHint(QPainter::Antialiasing);
                         if (critical) {
                             // A soft halo standing in for the blurred disc.
                             QRadialGradient glow(square.center(), side / 2 + 9);
                             // The time is read here, at paint, which is what lets the pulse
                             // timeline change the glow by a repaint alone.
                             const QColor c = TileTheme::withOpacity(t, diskGlowOpacity(*time));
                             glow.setColorAt(0, c);
                             // Holds the colour out to the ring's edge and lets it fade over the 9
                             // px beyond. For a side of 72 the gradient's radius is 45 and the
                             // stop is 72 / 90 = 0.8, which is 36 px, the edge itself.
                             glow.setColorAt(side / (side + 18), c);
                             glow.setColorAt(1, QColor(0, 0, 0, 0));
                             p.setPen(Qt::NoPen);
                             p.setBrush(glow);
                             p.drawEllipse(square.center(), side / 2 + 9, side / 2 + 9);
                         }
                         // A pen draws half its width on either side of its path, so the box is
                         // inset by half the stroke to keep the ring inside the square.
                         const QRectF box = square.adjusted(w / 2, w / 2, -w / 2, -w / 2);
                         RingGroove{w, track, 1, 0}.paint(p, box);
                         if (share > 0) {
                             // The gradient starts at twelve o'clock and runs counter-clockwise
                             // while the arc runs clockwise, so the arc meets its stops in
                             // reverse: it begins at the lighter colour and nears the plain tint
                             // as the disk fills.
                             QConicalGradient g(box.center(), 90);
                             g.setColorAt(0, t);
                             g.setColorAt(1, diskTowardWhite(t));
                             QPen pen(QBrush(g), w, Qt::SolidLine, Qt::RoundCap);
                             pen.setMiterLimit(10);
                             p.setPen(pen);
                             p.setBrush(Qt::NoBrush);
                             // Qt counts arcs in sixteenths of a degree, with negative spans going
                             // clockwise. A share of 0.25 gives -1440, a quarter turn from the top
                             // to three o'clock.
                             p.drawArc(box, 90 * 16, -int(std::lround(360 * 16 * share)));
                         }
                         p.restore();
                     }).id(QStringLiteral("ring.gauge"));
        // The number may shrink to 0.6 of its font before it is cut off, since the room inside the
        // ring is fixed while the text's length is not.
        View centre = VStack({Text(DiskWidget::bytes(v.free))
                                  .font(Font::system(compact ? 12 : 14, Weight::Bold, Design::Rounded))
                                  .foreground(primary())
                                  .lineLimit(1)
                                  .minimumScaleFactor(0.6)
                                  .id(QStringLiteral("ring.free")),
                              Text(L(QStringLiteral("disk.free"), QStringLiteral("free")))
                                  .font(Font::system(compact ? 8.5 : 9, Weight::Semibold))
                                  .foreground(secondary())})
                          .spacing(-1)
                          // A small ring keeps room for its free bytes: "78.33 GB" fits a 70 pt ring.
                          .padding(Edge::Horizontal, compact || side < 100 ? 3 : 10);
        return ZStack({gauge, centre}).padding(compact ? 3 : 5).id(QStringLiteral("ring"));
    }

    View usageBar(const DiskVolume& v, double height) const
    {
        // A volume with a total below 1 counts as empty, so an unknown size draws the bare track
        // instead of a share of nothing.
        const double share = v.total < 1 ? 0 : std::clamp(DiskWidget::usedShare(v), 0.0, 1.0);
        const QColor t = tint(v);
        const QColor track = TileTheme::withOpacity(primary(), 0.1);
        const bool critical = DiskWidget::isCritical(v);
        const auto time = glowTime;
        return Canvas([share, t, track, critical, time](QPainter& p, const QRectF& r) {
                   p.save();
                   p.setRenderHint(QPainter::Antialiasing);
                   if (critical) {
                       // The bar of a nearly full disk glows with its ring's pulse.
                       QPainterPath halo;
                       // The halo reaches 3 px past the bar, with the corner radius grown by the
                       // same 3 so that the outline stays parallel. relayout() adds 4 px around
                       // the row to the repaint region, which covers it.
                       halo.addRoundedRect(r.adjusted(-3, -3, 3, 3), r.height() / 2 + 3, r.height() / 2 + 3);
                       p.fillPath(halo, TileTheme::withOpacity(t, diskGlowOpacity(*time)));
                   }
                   // From here on coordinates start at the bar's own corner, so the fill and its
                   // gradients need no offset.
                   p.translate(r.topLeft());
                   // Plain capsules: a flat track and a fill lit along its length, 1.5 pt proud of the track.
                   p.setPen(Qt::NoPen);
                   p.setBrush(track);
                   p.drawRoundedRect(QRectF(QPointF(), r.size()), r.height() / 2, r.height() / 2);
                   const double w = r.width() * share;
                   if (w > 0) {
                       // The fill is at least as wide as it is high, so a tiny share shows as a
                       // dot and not as a squashed capsule. On a bar 100 wide and 5 high, a share
                       // of 0.01 gives 1, which is drawn 8 wide and 8 high, from -1.5 to 6.5.
                       const QRectF fill(0, -1.5, std::max(w, r.height() + 3), r.height() + 3);
                       QLinearGradient g(0, 0, fill.width(), 0);
                       g.setColorAt(0, diskTowardWhite(t));
                       g.setColorAt(1, t);
                       p.setBrush(g);
                       p.drawRoundedRect(fill, fill.height() / 2, fill.height() / 2);
                       // A second pass over the same shape adds relief: faint white at the top,
                       // clear in the middle, faint black at the bottom.
                       QLinearGradient shine(0, fill.top(), 0, fill.bottom());
                       shine.setColorAt(0, QColor(255, 255, 255, 70));
                       shine.setColorAt(0.5, QColor(255, 255, 255, 0));
                       shine.setColorAt(1, QColor(0, 0, 0, 30));
                       p.setBrush(shine);
                       p.drawRoundedRect(fill, fill.height() / 2, fill.height() / 2);
                   }
                   p.restore();
               })
            .frame({.height = height, .maxWidth = kInfinity});
    }

    View freeText(const DiskVolume& v, double size) const
    {
        return Text(DiskWidget::bytes(v.free)).font(Font::system(size, Weight::Medium).monospacedDigit()).foreground(secondary()).lineLimit(1);
    }

    // relayout() looks for the "eject." id with the path to lay the clickable button over this
    // drawing. When the row does not draw it, no such frame exists and the button is put away.
    View ejectButton(const DiskVolume& v) const
    {
        const QColor ink = primary();
        return Symbol3D(QStringLiteral("eject.fill"), 9)
            .foreground(ink)
            .padding(3)
            .background(Fill(TileTheme::withOpacity(ink, 0.14)), Shape::circle())
            .frame({.minWidth = 19, .minHeight = 20})
            .id(QStringLiteral("eject.") + v.path)
            .id(QStringLiteral("eject")); // where a film clicks it
    }

    // The small entry below the ring on the tall size. The whole block carries the "mini." id, so
    // it is both the click target and the area repainted when a critical volume pulses.
    View miniRow(const DiskVolume& v) const
    {
        return VStack({HStack({symbol(v, 9), Text(name(v)).font(Font::system(9.5, Weight::Semibold)).foreground(primary()).lineLimit(1).minimumScaleFactor(0.7)})
                           .spacing(3),
                       usageBar(v, 5), freeText(v, 9).font(Font::system(9, Weight::Medium).monospacedDigit())})
            .alignment(HAlign::Leading)
            .spacing(3)
            .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})
            .id(QStringLiteral("mini.") + v.path);
    }

    // Builds one volume's row from two parts: the "open." block with label and bar, and the eject
    // button while the row is highlighted. The "row." id wraps both, so hovering over either, or
    // over the gap between them, counts as the same row.
    View row(const DiskVolume& v, bool compact) const
    {
        View label;
        // The wide size stacks the free space under the name; the others put both on one line.
        if (size == WidgetSize::wide) {
            label = VStack({Text(name(v)).font(Font::system(10.5, Weight::Semibold)).foreground(primary()).lineLimit(1).id(QStringLiteral("name.") + v.path),
                            freeText(v, 9.5)})
                        .alignment(HAlign::Leading)
                        .spacing(2);
        } else {
            Views cells;
            if (!compact)
                cells.push_back(symbol(v, 10));
            cells.push_back(Text(name(v)).font(Font::system(11, Weight::Semibold)).foreground(primary()).lineLimit(1).minimumScaleFactor(0.7).id(QStringLiteral("name.") + v.path));
            cells.push_back(Spacer(4));
            // The free space keeps its full width, so in a narrow row it is the name that shrinks
            // and is then cut.
            cells.push_back(freeText(v, 10.5).fixedSize());
            label = HStack(cells).spacing(5);
        }
        View open = VStack({label, usageBar(v, compact ? 5 : 6)})
                        .alignment(HAlign::Leading)
                        .spacing(2)
                        .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})
                        .id(QStringLiteral("open.") + v.path)
                        .id(QStringLiteral("vol-") + v.path); // where a film points
        Views parts{open};
        // An unset highlight equals no path, so without hover or focus no row shows the button.
        // Showing it takes width from the open block, which is why a change of highlight needs a
        // new layout and not just a repaint.
        if (DiskWidget::offersEject(v) && highlighted == v.path)
            parts.push_back(ejectButton(v));
        return HStack(parts).spacing(4).frame({.maxWidth = kInfinity}).id(QStringLiteral("row.") + v.path);
    }

    // Takes up to `count` volumes from the front of the list, so the volume in the ring also heads
    // the rows. Fewer volumes simply give fewer rows.
    View rows(int count, bool compact, double spacing) const
    {
        Views list;
        for (int i = 0; i < std::min<int>(count, volumes.size()); ++i)
            list.push_back(row(volumes[i], compact));
        return VStack(list).alignment(HAlign::Leading).spacing(spacing).frame({.maxWidth = kInfinity, .alignment = Alignment::Leading});
    }

    // The value keeps its full width and the label gives way, shrinking to 0.6 of its size at
    // most.
    View line(const QString& label, const QString& value, bool strong) const
    {
        return HStack({Text(label).font(Font::system(11, Weight::Medium)).foreground(secondary()).lineLimit(1).minimumScaleFactor(0.6),
                       Spacer(4),
                       Text(value)
                           .font(Font::system(strong ? 13 : 12, strong ? Weight::Bold : Weight::Semibold, Design::Rounded).monospacedDigit())
                           .foreground(primary())
                           .lineLimit(1)
                           .fixedSize()})
            .spacing(8);
    }

    View facts(const DiskVolume& v) const
    {
        return VStack({Text(name(v)).font(Font::system(14, Weight::Bold)).foreground(primary()).lineLimit(1).minimumScaleFactor(0.7),
                       line(L(QStringLiteral("disk.used"), QStringLiteral("Used")), DiskWidget::bytes(DiskWidget::used(v)), true),
                       line(L(QStringLiteral("disk.free.label"), QStringLiteral("Free")), DiskWidget::bytes(v.free), false),
                       line(L(QStringLiteral("disk.available.label"), QStringLiteral("Available")), DiskWidget::bytes(v.available), false),
                       Rect().fill(theme.separator.toQColor()).frame({.height = 1, .maxWidth = kInfinity}),
                       line(L(QStringLiteral("disk.total"), QStringLiteral("Size")), DiskWidget::bytes(v.total), false)})
            .alignment(HAlign::Leading)
            .spacing(7)
            .id(QStringLiteral("facts"));
    }

    View availableLine(const DiskVolume& v) const
    {
        return Text(DiskWidget::bytes(v.available) + QLatin1Char(' ') + L(QStringLiteral("disk.available"), QStringLiteral("available")))
            .font(Font::system(11, Weight::Medium))
            .foreground(secondary())
            .lineLimit(1)
            .id(QStringLiteral("available"));
    }

    View empty() const
    {
        return VStack({Symbol3D(QStringLiteral("internaldrive"), 26).foreground(TileTheme::withOpacity(secondary(), 0.7)),
                       Text(L(QStringLiteral("disk.none"), QStringLiteral("No disks found")))
                           .font(Font::system(11))
                           .foreground(secondary())
                           .id(QStringLiteral("empty"))})
            .spacing(6);
    }

    // Chooses the arrangement for the tile's size. Small and tall tag the ring and its caption
    // "primary", since they have no row for the first volume to be opened from; the other sizes
    // leave opening to the rows.
    View body() const
    {
        if (volumes.isEmpty())
            return empty();
        using S = WidgetSize;
        // Valid only because the empty list has returned above; the cases below rely on a first
        // volume.
        const DiskVolume& first = volumes.first();
        const auto full = [](View v) { return v.frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}); };
        const auto caption = [&](Weight weight) {
            return Text(name(first)).font(Font::system(10, weight)).foreground(secondary()).lineLimit(1).minimumScaleFactor(0.7);
        };
        switch (size) {
        case S::small:
            // ring() uses its last argument only to choose the padding of its text, so the number
            // has to repeat the frame given next to it, here and in the other cases.
            return VStack({ring(first, true, 62).frame(62, 62), caption(Weight::Medium)}).spacing(3).id(QStringLiteral("primary"));
        case S::tall: {
            Views minis;
            // Starts at 1 because the ring already shows volume 0. Five volumes give entries 1 and
            // 2; a single volume gives none.
            for (int i = 1; i < std::min<int>(3, volumes.size()); ++i)
                minis.push_back(miniRow(volumes[i]));
            Views column{VStack({ring(first, false, 74).frame(74, 74), caption(Weight::Semibold)}).spacing(3).id(QStringLiteral("primary")), Spacer(0)};
            for (const View& m : minis)
                column.push_back(m);
            return VStack(column).spacing(6).padding(Edge::Vertical, 2);
        }
        case S::wide:
            return HStack({ring(first, false, 70).frame(70, 70), rows(2, true, 4)}).spacing(10).padding(Edge::Horizontal, 6);
        case S::banner:
            return HStack({ring(first, false, 80).frame(80, 80), rows(3, true, 4)}).spacing(10).padding(Edge::Horizontal, 6);
        case S::large:
            return VStack({ring(first, false, 104).frame(104, 104), rows(4, false, 7)}).spacing(8).padding(Edge::Horizontal, 3).padding(Edge::Bottom, 2);
        case S::wideTall:
            return HStack({VStack({ring(first, false, 128).frame(128, 128), availableLine(first)}).spacing(4), rows(4, false, 7)})
                .spacing(14)
                .padding(Edge::Horizontal, 8);
        case S::panorama:
            return HStack({VStack({ring(first, false, 112).frame(112, 112), availableLine(first)}).spacing(4),
                           facts(first).frame({.width = 112, .alignment = Alignment::Leading}), rows(4, true, 7)})
                .spacing(14)
                .padding(Edge::Horizontal, 8);
        // Any size not named above gets the fullest arrangement: ring and facts side by side, with
        // up to four rows below.
        default:
            return VStack({HStack({ring(first, false, 128).frame(128, 128), full(facts(first))}).spacing(14), rows(4, false, 12)})
                .spacing(14)
                .padding(Edge::Horizontal, 3)
                .padding(Edge::Bottom, 2);
        }
    }
};

} // namespace

// The service is bound and the options are read before the first relayout(), which needs both to
// list the volumes. The refresh timer is only set up here; updateRefresh() starts it once the tile
// is visible.
DiskView::DiskView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
    , m_opener([](const QString& path) { platform::FileManager::openFolder(path); })
{
    setPaintsInPool(true);
    // Without tracking, Qt sends moves only while a button is held, and hoverAt() would not see a
    // plain hover.
    setMouseTracking(true);
    m_refresh.setInterval(refreshMs);
    m_refresh.setTimerType(Qt::CoarseTimer);
    connect(&m_refresh, &QTimer::timeout, this, &DiskView::refreshRound);
    bindService();
    readOptions();
    relayout();
}

// Can be called again at any time: the same service changes nothing, so the signal is not
// connected twice. A different one first drops the old connections to this view, so that two
// services do not both drive the layout.
void DiskView::bindService()
{
    DiskService* wanted = m_env.services.disks;
    if (wanted == m_service)
        return;
    if (m_service)
        disconnect(m_service, nullptr, this, nullptr);
    m_service = wanted;
    if (m_service)
        connect(m_service, &DiskService::volumesChanged, this, [this] {
            // The demo's volumes do not come from the service, so its readings need no new layout
            // there.
            if (!sampleMode())
                relayout();
        });
}

DiskView::~DiskView() = default;

// The service is held in a QPointer, so one that is destroyed reads as null and the tile falls
// back to the demo.
bool DiskView::sampleMode() const
{
    return m_env.snapshotMode || m_env.showsDemoContent || m_env.interactionDemo || !m_service;
}

// Built anew on every call: the demo's or the service's list, filtered by the chosen mode, and in
// a played demo also without the volumes its seed marks as ejected. Callers therefore see the
// current state, and "first" may name another volume from one call to the next.
QList<DiskVolume> DiskView::volumes() const
{
    const QList<DiskVolume> source = sampleMode() ? DiskWidget::demoVolumes() : m_service ? m_service->volumes() : QList<DiskVolume>();
    QList<DiskVolume> shown = DiskWidget::visible(source, m_mode);
    if (m_env.interactionDemo)
        shown = DiskWidget::withoutEjected(shown, m_ejectedSeed);
    return shown;
}

// The pointer wins over the keyboard, so at most one row is highlighted even when both are on
// different rows.
std::optional<QString> DiskView::highlighted() const
{
    if (m_hovered)
        return m_hovered;
    if (m_focused)
        return m_focused;
    if (m_env.interactionDemo && !m_hoverSeed.isEmpty())
        return m_hoverSeed;
    return std::nullopt;
}

void DiskView::hover(const std::optional<QString>& path)
{
    // Mouse moves arrive many times within one row; returning here keeps them from laying the tile
    // out each time.
    if (path == m_hovered)
        return;
    m_hovered = path;
    relayout();
}

void DiskView::open(const QString& path)
{
    // setOpener() may have installed an empty function, and calling that would throw.
    if (sampleMode() || !m_opener)
        return;
    // Its result is not examined: a volume gone meanwhile opens nothing.
    m_opener(path);
}

void DiskView::eject(const QString& path)
{
    if (sampleMode() || !m_service)
        return;
    // A button's action carries only a path, so the volume is looked up in the service's current
    // list. One that has gone, or that no longer offers ejecting, matches nothing and the click
    // has no effect.
    for (const DiskVolume& v : m_service->volumes())
        if (v.path == path && DiskWidget::offersEject(v))
            m_service->eject(v);
}

// Must run before volumes() is relied on, since m_mode decides which are shown. The two seeds take
// effect only in a played demo.
void DiskView::readOptions()
{
    const WidgetInstance* i = instance();
    m_mode = DiskOptions::show().text(i);
    m_ejectedSeed = DiskOptions::ejected().text(i);
    m_hoverSeed = DiskOptions::hover().text(i);
}

void DiskView::refreshRound()
{
    // The service reads at most once per 20 s, however many tiles ask.
    if (!sampleMode() && m_service)
        m_service->refresh(false, QDateTime::currentDateTimeUtc());
}

// Brings the timer in line with the present state and may be called repeatedly. It runs only while
// the tile is visible and shows real volumes.
void DiskView::updateRefresh()
{
    if (!isVisible() || sampleMode() || !m_service) {
        m_refresh.stop();
        return;
    }
    if (!m_refresh.isActive()) {
        m_refresh.start();
        // A QTimer first fires after a full interval, so without this round a tile just shown
        // would wait 20 s to ask for a reading.
        refreshRound();
    }
}

// Decides from the shown volumes whether the glow moves. The timeline is created at the first
// critical volume and then kept, paused when nothing pulses, so later changes only set its
// interval and its pause.
void DiskView::updatePulse()
{
    bool critical = false;
    for (const DiskVolume& v : volumes())
        critical = critical || DiskWidget::isCritical(v);
    const double fps = m_env.animationPace.fps(10);
    const bool pulsing = DiskWidget::pulses(critical, fps, m_env.reduceMotion, sampleMode());
    // Set before the timeline is touched, because its callback reads this to tell the clock
    // whether to hold still.
    m_pulsing = pulsing;
    if (!m_pulse) {
        if (!critical)
            return; // nothing glows: no timeline at all
        m_pulse = new PacedTimelineView(1.0, true, {}, this, [this](const PacedContext& c) {
            const double seconds = c.date.isValid() ? c.date.toMSecsSinceEpoch() / 1000.0 : 0.0;
            const double t = m_clock.time(seconds, !m_pulsing);
            // The shared double still holds the time last drawn, so an unchanged time means the
            // same picture and needs no repaint.
            if (t == *m_glowTime)
                return;
            *m_glowTime = t;
            // Only the glowing pieces repaint.
            if (!m_glowRegion.isEmpty())
                updatePart(m_glowRegion);
        });
    }
    // The rate is divided by only while pulsing; a rate of 10 gives a frame every 0.1 s. Otherwise
    // the interval is a nominal second on a paused timeline.
    m_pulse->setInterval(pulsing ? 1.0 / fps : 1.0);
    m_pulse->setPaused(!pulsing);
}

bool DiskView::isEasing() const
{
    return m_arcTimeline && !m_arcTimeline->paused();
}

// Moves the drawn arc towards a new share, at once or over easeSeconds. relayout() calls this on
// every pass, including those caused by hover or resize, so a repeated target has to be harmless.
void DiskView::easeArcTo(const QString& path, double target)
{
    const double fps = m_env.animationPace.fps(30);
    // The comparison is written as !(fps > 0) so that a rate of zero also ends here, ahead of the
    // divisions by it below.
    if (*m_arc < 0 || path != m_arcPath || !m_env.allowsMotion() || sampleMode() || !(fps > 0)) {
        // Pictures, demos, reduced motion and a volume first shown: the arc stands at the reading.
        *m_arc = target;
        m_arcTo = target;
        m_arcPath = path;
        // An ease still under way is stopped, or its next frame would pull the arc back towards
        // the old target.
        if (m_arcTimeline)
            m_arcTimeline->setPaused(true);
        return;
    }
    // The same target leaves a running ease alone. Without this, moving the pointer across rows
    // would restart it from the current position each time.
    if (target == m_arcTo)
        return;
    // A disk in use changes by a few bytes at every reading: an arc whose end
    // would move less than a pixel stands at the reading with no timeline.
    const auto ring = m_layout.frame(QStringLiteral("ring"));
    // The frame is that of the previous layout, as the new one has not run yet; without one the
    // length is 0 and the arc jumps. A ring of 80 at a pixel ratio of 2 has a circumference of
    // about 503 pixels, so changes below roughly 0.002 are not animated.
    const double circumference = ring ? M_PI * std::min(ring->width(), ring->height()) * devicePixelRatioF() : 0;
    // Only an arc at rest may jump. During an ease even a tiny change of target goes through the
    // code below, so the motion bends to it instead of snapping.
    if (!isEasing() && std::abs(target - *m_arc) * circumference < 1) {
        *m_arc = target;
        m_arcTo = target;
        return;
    }
    // Starts from what is drawn now, not from the old target, so a reading that arrives halfway
    // through continues without a visible jump.
    m_arcFrom = *m_arc;
    m_arcTo = target;
    m_arcStart = QDateTime::currentDateTimeUtc();
    if (!m_arcTimeline)
        m_arcTimeline = new PacedTimelineView(1.0 / fps, true, {}, this, [this](const PacedContext&) { arcFrame(); });
    m_arcTimeline->setInterval(1.0 / fps);
    m_arcTimeline->setPaused(false);
}

// One step of the ease. It writes the shared share that the ring's painter reads and asks for a
// repaint, without a new layout.
void DiskView::arcFrame()
{
    if (!m_arcStart.isValid() || !m_arcTimeline || m_arcTimeline->paused())
        return;
    // The clamp ends the ease at exactly 1 when a frame comes late, and holds it at 0 if the
    // system clock is set back meanwhile.
    const double t = std::clamp(m_arcStart.msecsTo(QDateTime::currentDateTimeUtc()) / (easeSeconds * 1000), 0.0, 1.0);
    // Fast at first and slow at the end. Halfway, after 300 ms, it gives 1 - 0.125 = 0.875, so an
    // arc going from 0.40 to 0.60 already stands at 0.575.
    const double eased = 1 - (1 - t) * (1 - t) * (1 - t);
    *m_arc = m_arcFrom + (m_arcTo - m_arcFrom) * eased;
    if (t >= 1)
        m_arcTimeline->setPaused(true);
    // Only the ring repaints.
    if (const auto r = m_layout.frame(QStringLiteral("ring")))
        updatePart(r->toAlignedRect().adjusted(-2, -2, 2, 2));
}

void DiskView::setEnvironment(const ViewEnvironment& environment)
{
    // Stored first because every step after it reads m_env. The service is bound before
    // updateRefresh() looks at it, and the options are read before relayout() filters by them.
    m_env = environment;
    bindService();
    if (m_waiting)
        m_waiting->setEnvironment(m_env);
    readOptions();
    updateRefresh();
    relayout();
}

// Returns the button for an id, creating it once. When it already exists the given action is
// ignored, so an action may capture only what its id fixes, such as the path; anything that can
// change has to be looked up when it runs.
DrawnButtonArea* DiskView::area(const QString& id, std::function<void()> action)
{
    if (auto it = m_areas.find(id); it != m_areas.end() && *it)
        return *it;
    auto* a = new DiskRowButton(this, id, std::move(action));
    // Routes the button's enter, leave and focus events to eventFilter(), which turns them into
    // the highlight.
    a->installEventFilter(this);
    m_areas.insert(id, a);
    return a;
}

// Derives the highlight from the buttons' events and then passes them on to the base, without
// consuming them itself.
bool DiskView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // A row's open or eject button with the keyboard focus highlights the row, which shows its eject button.
        const QString path = watched->objectName().section(u'.', 1);
        if (!path.isEmpty() && !watched->objectName().startsWith(QLatin1String("primary"))) {
            if (event->type() == QEvent::FocusIn) {
                m_focused = path;
                relayout();
            } else if (m_focused == path) {
                // The focus may be moving to the same row's other button: decide once it has landed.
                QTimer::singleShot(0, this, [this, path] {
                    // A focus-in on another row may have come first, and its highlight must stay.
                    if (m_focused != path)
                        return;
                    QWidget* now = QApplication::focusWidget();
                    // Focus on the other button of the same row keeps the highlight. Clearing it
                    // during the focus-out would lay the row out without its eject button just as
                    // Tab moves there.
                    if (!now || now->parentWidget() != this || now->objectName().section(u'.', 1) != path) {
                        m_focused.reset();
                        relayout();
                    }
                });
            }
        }
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        // The areas are named after what they cover: "open.", "eject." or "mini." and the path.
        const QString name = watched->objectName();
        const QString path = name.section(u'.', 1);
        if (name.startsWith(QLatin1String("primary")) || path.isEmpty()) {
            // The small tiles' ring opens a volume but highlights no row.
        } else if (event->type() == QEvent::Enter) {
            hover(path);
        } else if (m_hovered == path) {
            // Leaving for the same row's other button keeps it highlighted; another row may have taken it already.
            const auto row = m_layout.frame(QStringLiteral("row.") + path);
            // Mini entries have no "row." frame, so leaving one clears the hover at once.
            if (!row || !row->contains(QPointF(mapFromGlobal(QCursor::pos()))))
                hover(std::nullopt);
        }
    }
    return LaidOutTileView::eventFilter(watched, event);
}

// Covers the parts of a row that no button lies over, such as the gap before the eject button. It
// tests against the frames of the last layout; on sizes without rows nothing matches and the hover
// is cleared.
void DiskView::hoverAt(const QPointF& point)
{
    for (const DiskVolume& v : volumes())
        if (const auto r = m_layout.frame(QStringLiteral("row.") + v.path); r && r->contains(point)) {
            hover(v.path);
            return;
        }
    hover(std::nullopt);
}

void DiskView::mouseMoveEvent(QMouseEvent* event)
{
    hoverAt(event->position());
    TileView::mouseMoveEvent(event);
}

void DiskView::leaveEvent(QEvent* event)
{
    TileView::leaveEvent(event);
    // The pointer may only have gone onto one of the tile's own buttons.
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        hover(std::nullopt);
}

void DiskView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The frames, and the buttons placed on them, are worked out for one tile size, so a new size
    // needs a new layout.
    relayout();
}

void DiskView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    updateRefresh();
}

void DiskView::hideEvent(QHideEvent* event)
{
    TileView::hideEvent(event);
    // showEvent() starts the timer again through updateRefresh(), which also asks for a reading at
    // once.
    m_refresh.stop();
}

// Rebuilds the view tree, then the buttons, the glow region and the pulse from the frames it
// yields. The order matters: buttons and region need the new frames, and easeArcTo() needs the
// previous ones.
void DiskView::relayout()
{
    const QList<DiskVolume> shown = volumes();
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    const Theme theme = TileTheme::resolve(m_env);
    // Collects the ids of the buttons this layout needs; those left out are put away at the end.
    QSet<QString> used;
    m_glowRegion = QRegion();
    // Running an empty view drops the old frames, and since `used` stays empty all buttons are put
    // away while the waiting picture stands.
    if (!sampleMode() && m_service && !m_service->hasRead()) {
        // Until the first reading comes back: no "No disks found" on a machine that has disks.
        m_layout.run(View(), size());
        if (!m_waiting) {
            m_waiting = new WidgetWaiting({QStringLiteral("internaldrive"), std::nullopt, theme, 26, false, std::nullopt}, m_env, this);
            m_waiting->show();
        }
        m_waiting->setGeometry(rect().adjusted(8, 8, -8, -8));
    } else {
        // Deleting a null pointer does nothing, and the QPointer clears itself, so a later wait
        // creates a new picture.
        delete m_waiting;
        DiskTileLayout l;
        l.size = m_size;
        l.theme = theme;
        l.store = m_env.themeStore;
        l.volumes = shown;
        l.highlighted = highlighted();
        l.glowTime = m_glowTime;
        // Comes before the layout runs, so the arc has a real share by the time its canvas can be
        // painted. With no volumes the arc is left as it was.
        if (!shown.isEmpty())
            easeArcTo(shown.first().path, std::clamp(DiskWidget::usedShare(shown.first()), 0.0, 1.0));
        l.arc = m_arc;
        m_layout.run(l.body().frame(w, h), size());

        const bool interactive = m_size == WidgetSize::small || m_size == WidgetSize::tall;
        if (!shown.isEmpty() && interactive) {
            const QString path = shown.first().path;
            if (const auto r = m_layout.frame(QStringLiteral("primary"))) {
                // The button outlives this layout and keeps its first action, so the action asks
                // for the first volume when clicked rather than capturing today's path.
                auto* a = area(QStringLiteral("primary"), [this] {
                    const auto list = volumes();
                    if (!list.isEmpty())
                        open(list.first().path);
                });
                a->place(*r);
                a->setToolTip(L(QStringLiteral("disk.openHint"), QStringLiteral("%@ of %@ used \u00b7 click to open"),
                                DiskWidget::bytes(DiskWidget::used(shown.first())), DiskWidget::bytes(shown.first().total)));
                used.insert(QStringLiteral("primary"));
            }
            Q_UNUSED(path);
        }
        for (const DiskVolume& v : shown) {
            const QString tip = L(QStringLiteral("disk.openHint"), QStringLiteral("%@ of %@ used \u00b7 click to open"),
                                  DiskWidget::bytes(DiskWidget::used(v)), DiskWidget::bytes(v.total));
            // Rows carry "open." and the tall size's entries "mini."; an id the current size did
            // not draw has no frame and gets no button.
            for (const QString& prefix : {QStringLiteral("open."), QStringLiteral("mini.")}) {
                if (const auto r = m_layout.frame(prefix + v.path)) {
                    const QString path = v.path;
                    auto* a = area(prefix + v.path, [this, path] { open(path); });
                    a->setToolTip(tip);
                    a->place(*r);
                    used.insert(prefix + v.path);
                }
            }
            if (const auto r = m_layout.frame(QStringLiteral("eject.") + v.path)) {
                const QString path = v.path;
                auto* a = area(QStringLiteral("eject.") + v.path, [this, path] { eject(path); });
                a->setToolTip(L(QStringLiteral("disk.eject"), QStringLiteral("Eject")));
                a->place(*r);
                // Keeps the eject button above the row's open button, so that a click there ejects
                // rather than opens.
                a->raise();
                // Tab goes from a row's open button to its eject button.
                if (auto open = m_areas.value(QStringLiteral("open.") + v.path))
                    QWidget::setTabOrder(open, a);
                used.insert(QStringLiteral("eject.") + v.path);
            }
            if (DiskWidget::isCritical(v)) {
                // The 4 px margin takes in the 3 px by which the bar's halo passes its edge; a
                // smaller region would leave stale glow behind.
                if (const auto r = m_layout.frame(QStringLiteral("row.") + v.path))
                    m_glowRegion += r->adjusted(-4, -4, 4, 4).toAlignedRect();
                if (const auto r = m_layout.frame(QStringLiteral("mini.") + v.path))
                    m_glowRegion += r->adjusted(-4, -4, 4, 4).toAlignedRect();
            }
        }
        // The ring shows the first volume alone, so only that one can make it glow. The margin of
        // 10 covers the 9 px halo around the gauge.
        if (!shown.isEmpty() && DiskWidget::isCritical(shown.first()))
            if (const auto r = m_layout.frame(QStringLiteral("ring")))
                m_glowRegion += r->adjusted(-10, -10, 10, 10).toAlignedRect();
    }
    // Buttons that are not needed get an empty rectangle and stay in the hash for reuse. They are
    // not deleted here, as this can run from within a button's own focus or enter event. Entries
    // whose widget is already gone are erased, with the iterator taken from erase().
    for (auto it = m_areas.begin(); it != m_areas.end();) {
        if (!*it) {
            it = m_areas.erase(it);
            continue;
        }
        if (!used.contains(it.key()))
            (*it)->place(QRectF());
        ++it;
    }
    // Comes after the region is rebuilt, so the timeline's next frame repaints the places where
    // the glow now is.
    updatePulse();
    // A reading repaints the volumes it changed, not the tile.
    updateIfChanged();
}

} // namespace qv
