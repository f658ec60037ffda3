/*
 * Draws the Bluetooth devices tile and handles its pointer input. relayout() collects options,
 * device state and hover into a BTLayout, runs the view tree from its body() through m_layout, and
 * then places clickable areas over the frames found by id. A press reaches pressButton(), which
 * flips a sample or asks the store, and the store's change signal leads back to relayout().
 * usesDemoData() decides between samples and store throughout, so drawing and pressing act on the
 * same source.
 */
#include "widgets/btdevices/BTDevicesView.h"
#include "widgets/common/TileFigureArea.h"
#include "kit/Symbol3D.h"

#include "kit/Font.h"
#include "kit/IsolatedText.h"
#include "kit/SymbolLibrary.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "parts/PlateMaterial.h"
#include "parts/RingGauge.h"
#include "parts/Sphere3D.h"
#include "parts/TileTheme.h"
#include "parts/TurningWheel.h"
#include "platform/PowerProfiles.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "widgets/btdevices/BTDevicesOptions.h"
#include "widgets/btdevices/BTDevicesWidget.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

using namespace kit;

namespace {

// These prefixes tie drawing to input: BTLayout tags its views with them, and the view looks the
// frames up again for hover and clicks. A connecting button's wheel is kept under the button's own
// id, which is how relayout() finds wheels whose button has gone.
const QString kRow = QStringLiteral("row.");
const QString kButton = QStringLiteral("button.");
const QString kTurnOn = QStringLiteral("turnOn");

// A negative level means unknown and reads as a dash, while 0 reads as "0%".
QString levelText(const BTDevice& d) { return d.percent < 0 ? QStringLiteral("\u2014") : QString::number(d.percent) + u'%'; }

// A raised capsule with a label drawn in it, clipped to its frame.
void paintCapsuleButton(QPainter& p, const QRectF& r, const QColor& fill, const QColor& ink, const QString& label, double points,
                        bool spinner, bool border, double spin = 0)
{
    if (r.isEmpty())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(r.topLeft());
    PlateMaterial{InsettableShape::capsule(), QBrush(fill), true, 1, 1, p.device()->devicePixelRatioF(), true}.paint(p, r.size());
    if (border) {
        p.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.18f), 1));
        p.setBrush(Qt::NoBrush);
        // The one-point outline is drawn half a point inside the frame, so the radius comes from
        // the reduced height: 19 high gives 9.
        const double radius = (r.height() - 1) / 2;
        p.drawRoundedRect(QRectF(0.5, 0.5, r.width() - 1, r.height() - 1), radius, radius);
    }
    QFont f = drawnFont(points, QFont::Bold);
    QFontMetricsF m(f);
    // Shrinks to 0.7 of its size before it is cut.
    const double room = r.width() - (spinner ? 16 : 6);
    // A 62 point button leaves 56 for the label, or 46 beside the wheel.
    if (m.horizontalAdvance(label) > room) {
        // Pixel sizes are whole numbers of at least 1, so 8 points shrinks to 6 (5.6 rounded). The
        // metrics are taken again because the cut below must measure the smaller font.
        f.setPixelSize(std::max(1, int(std::lround(points * 0.7))));
        m = QFontMetricsF(f);
    }
    const QString text = m.elidedText(label, Qt::ElideRight, room);
    const double tw = m.horizontalAdvance(text);
    // Centres label and wheel as one group; the wheel's share is 12 points, added back to x once
    // it is drawn.
    double x = (r.width() - tw - (spinner ? 12 : 0)) / 2;
    if (spinner) {
        // A wheel of eight spokes, darker towards the lead, turned by `spin` degrees.
        const QPointF c(x + 4.5, r.height() / 2);
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4 + spin * M_PI / 180;
            QColor s = ink;
            s.setAlphaF(float(ink.alphaF() * (0.25 + 0.75 * i / 7.0)));
            p.setPen(QPen(s, 1.1, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * 1.8, c + QPointF(std::cos(a), std::sin(a)) * 3.6);
        }
        x += 12;
    }
    p.setPen(ink);
    p.setFont(f);
    p.drawText(QRectF(x, 0, tw + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.restore();
}

// Everything one layout pass needs, filled in by relayout() and dropped when that returns. The
// methods turn it into a tree of views without asking the store. Painting happens later, so the
// canvas callbacks capture the values they need by copy; capturing `this` would leave them
// pointing at a layout that no longer exists.
struct BTLayout {
    WidgetSize size = WidgetSize::wide;
    Theme theme;
    BTDevicesWidget::Tint tint;
    QColor connected;
    QList<BTDevice> devices; // the visible list
    // Kept apart from an empty `devices`, because known devices can be hidden by the option for
    // disconnected ones; empty() words the two cases differently.
    bool noneKnown = true;
    bool radioOff = false;
    kit::Motion* motion = nullptr;
    bool demo = true;
    // An address; without one, no row matches in deviceRows().
    std::optional<QString> hovered;
    // Addresses the store is connecting, joined by the seeded one if there is any.
    QSet<QString> connecting;
    QSet<QString> failed;

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor accent() const { return theme.accent.toQColor(); }
    QColor batteryTint(const BTDevice& d) const { return BTDevicesWidget::batteryTint(d, tint); }

    // The dot has a fixed 5 by 5 frame in either style; compact rows ask for the flat one, the
    // other layouts for the shaded one.
    View dot(const BTDevice& d, double offOpacity, bool shaded) const
    {
        const QColor c = d.isConnected ? connected : TileTheme::withOpacity(secondary(), offOpacity);
        return Canvas([c, shaded](QPainter& p, const QRectF& r) {
                   if (shaded) {
                       Sphere3D::paint(p, r, c);
                       return;
                   }
                   p.save();
                   p.setRenderHint(QPainter::Antialiasing);
                   p.setPen(Qt::NoPen);
                   p.setBrush(c);
                   p.drawEllipse(r);
                   p.restore();
               })
            .frame(5, 5);
    }

    View bar(const BTDevice& d, double height) const
    {
        // An unknown level leaves the bare track, and a reading above 100 fills it without running
        // past the end.
        const double f = d.percent < 0 ? 0 : std::clamp(d.percent / 100.0, 0.0, 1.0);
        const QColor tintColour = batteryTint(d);
        const QColor track = TileTheme::withOpacity(secondary(), 0.2);
        return Canvas([f, tintColour, track](QPainter& p, const QRectF& r) {
                   if (r.width() <= 0 || r.height() <= 0)
                       return;
                   p.save();
                   p.setRenderHint(QPainter::Antialiasing);
                   p.translate(r.topLeft());
                   PlateMaterial{InsettableShape::capsule(), QBrush(track), false, 1, 1, p.device()->devicePixelRatioF(), true}.paint(p, r.size());
                   // The fill is at least as wide as it is high, so a low level keeps its capsule
                   // shape: on a track 60 wide and 3.5 high, 2 % would be 1.2 wide but is drawn
                   // 5.9 wide.
                   if (f > 0) {
                       // Stands out 1.2 points above and below the track.
                       const QRectF fill(0, -1.2, std::max(f * r.width(), r.height() + 2.4), r.height() + 2.4);
                       QLinearGradient g(fill.topLeft(), fill.topRight());
                       g.setColorAt(0, TileTheme::mix(tintColour, Qt::white, 0.29));
                       g.setColorAt(1, tintColour);
                       // The plate paints from the origin. The fill starts at x = 0, so this shift
                       // is vertical and the horizontal gradient still lines up.
                       p.translate(fill.topLeft());
                       PlateMaterial{InsettableShape::capsule(), QBrush(g), true, 1, 1, p.device()->devicePixelRatioF(), true}.paint(p, fill.size());
                   }
                   p.restore();
               })
            .frame({.height = height, .maxWidth = kInfinity});
    }

    // An attempt under way takes precedence over an earlier failure, and both come before the
    // plain connect or disconnect wording.
    QString buttonLabel(const BTDevice& d, bool connectingNow, bool failedNow) const
    {
        if (connectingNow)
            return L(QStringLiteral("bt.connecting"), QStringLiteral("Connecting\u2026"));
        if (failedNow)
            return L(QStringLiteral("bt.unreachable"), QStringLiteral("Not reachable"));
        return d.isConnected ? L(QStringLiteral("bt.disconnect"), QStringLiteral("Disconnect"))
                             : L(QStringLiteral("bt.connect"), QStringLiteral("Connect"));
    }

    View actionButton(const BTDevice& d) const
    {
        // A device that cannot be connected from here gets a label of the same size as a button,
        // which keeps the rows aligned. Its id has a different prefix, so placeButtons() gives it
        // an explanation instead of a click area. Once such a device is connected it passes this
        // test and gets the disconnect button.
        if (!d.isConnected && !d.canConnectFromMac())
            return Text(L(QStringLiteral("bt.appleOnly"), QStringLiteral("on the device")))
                .font(Font::system(7.5, Weight::Medium))
                .foreground(secondary())
                .lineLimit(1)
                .minimumScaleFactor(0.7)
                .frame(62, 19)
                .id(QStringLiteral("onDevice.") + d.address);
        const bool connectingNow = connecting.contains(d.address);
        // A failure stops showing as soon as a new attempt starts or the device connects by other
        // means.
        const bool failedNow = !connectingNow && !d.isConnected && failed.contains(d.address);
        const QString label = buttonLabel(d, connectingNow, failedNow);
        QColor fill, ink;
        if (connectingNow || d.isConnected) {
            fill = TileTheme::withOpacity(secondary(), 0.2);
            ink = primary();
        } else if (failedNow) {
            fill = QColor::fromRgbF(1, 0.23f, 0.19f, 0.45f);
            ink = primary();
        } else {
            fill = theme.prominentFill(false, false).toQColor();
            ink = theme.prominentLabel().toQColor();
        }
        // The wheel turns while the connection is under way.
        // Only a connecting button keeps a wheel, so a frame repaints the buttons that turn.
        std::shared_ptr<TurningWheel> wheel;
        // A wheel is requested for a connecting button, or when there is no motion to look in.
        // Otherwise an existing wheel is merely looked up and stopped, so idle buttons do not
        // create one.
        if (connectingNow || !motion)
            wheel = TurningWheel::in(motion, kButton + d.address, connectingNow);
        else if ((wheel = std::dynamic_pointer_cast<TurningWheel>(motion->existing(kButton + d.address))))
            wheel->setTurning(false);
        // The callback shares ownership of the wheel and reads its angle at paint time, so turning
        // it takes a repaint but no new layout.
        return Canvas([fill, ink, label, connectingNow, wheel](QPainter& p, const QRectF& r) {
                   paintCapsuleButton(p, r, fill, ink, label, 8, connectingNow, true, wheel ? wheel->angle() : 0);
               })
            .frame(62, 19)
            .id(kButton + d.address);
    }

    // One row for the sizes that list devices across the tile: icon, then name with dot over level
    // bar, then the button if asked for. `big` swaps in larger fonts, wider spacing and a 40 point
    // disc behind the icon.
    View fullRow(const BTDevice& d, bool showButton, bool big) const
    {
        // A device not connected is quieter by its ink, as far as it still reads.
        const double quiet = d.isConnected ? 1 : 0.77;
        // Texts are quieted through their colour, with the theme passed in; a connected device
        // keeps its colours unchanged.
        const auto quieted = [&](const QColor& c) { return quiet < 1 ? TileTheme::quietInk(theme, c, quiet) : c; };
        const QColor symbolColour = d.isConnected ? accent() : TileTheme::withOpacity(secondary(), quiet);
        View icon = big ? ZStack({Canvas([c = TileTheme::withOpacity(primary(), 0.07)](QPainter& p, const QRectF& r) {
                                      p.save();
                                      p.translate(r.topLeft());
                                      PlateMaterial{InsettableShape::circle(), QBrush(c), false, 1, 1, p.device()->devicePixelRatioF(), true}
                                          .paint(p, r.size());
                                      p.restore();
                                  }),
                                  Symbol(d.symbol).font(Font::system(20)).foreground(symbolColour)})
                              .frame(40, 40)
                        : Symbol(d.symbol).font(Font::system(13)).foreground(symbolColour).frame({.width = 20});
        // Symbol and disc are dimmed here as one picture, unlike the texts, which take quieted
        // ink.
        if (quiet < 1)
            icon = icon.opacity(quiet);
        Views lines{HStack({Text(kit::isolatedName(d.name))
                                .font(Font::system(big ? 13 : 10.5, Weight::Semibold))
                                .foreground(quieted(primary()))
                                .lineLimit(1)
                                .truncationMode(Truncation::Middle)
                                .minimumScaleFactor(0.75)
                                .id(QStringLiteral("name.") + d.address),
                            dot(d, 0.5, true)})
                        .spacing(4)};
        // A disconnected device with a known level still shows its bar. A connected one without a
        // level shows an empty track and a dash, and just the remaining case says "Not connected".
        // The fixed width of the level text, 36 or 31, keeps the bars ending at the same place
        // from row to row.
        if (d.isConnected || d.percent >= 0)
            lines.push_back(HStack({bar(d, big ? 5 : 3.5).opacity(quiet),
                                    Text(levelText(d))
                                        .font(Font::system(big ? 12 : 10, Weight::Semibold).monospacedDigit())
                                        .foreground(quieted(d.percent < 0 ? secondary() : primary()))
                                        .lineLimit(1)
                                        .minimumScaleFactor(0.8)
                                        .multilineTextAlignment(TextAlign::Trailing)
                                        .frame({.width = big ? 36.0 : 31.0, .alignment = Alignment::Trailing})
                                        .id(QStringLiteral("level.") + d.address)})
                                 .spacing(5));
        else
            lines.push_back(Text(L(QStringLiteral("bt.notConnected"), QStringLiteral("Not connected")))
                                .font(Font::system(big ? 10.5 : 8.5, Weight::Medium))
                                .foreground(quieted(secondary()))
                                .lineLimit(1));
        Views row{HStack({icon, VStack(lines).alignment(HAlign::Leading).spacing(big ? 5 : 2)})
                      .spacing(big ? 11 : 8)
                      .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})};
        if (showButton)
            row.push_back(actionButton(d));
        // The id is set on the stretched frame, so hovering counts across the whole row, its spare
        // space and its button included.
        return HStack(row).spacing(8).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}).id(kRow + d.address);
    }

    // The narrow row of the tall size. It has no button, and a disconnected device is dimmed as a
    // whole instead of text by text.
    View compactRow(const BTDevice& d) const
    {
        return VStack({HStack({Symbol3D(d.symbol, 10).foreground(theme.labelInk(theme.accent, false).toQColor()),
                               Text(levelText(d))
                                   .font(Font::system(11, Weight::Semibold).monospacedDigit())
                                   .foreground(primary())
                                   .lineLimit(1)
                                   .id(QStringLiteral("level.") + d.address),
                               Spacer(2), dot(d, 0.6, false)})
                           .spacing(3),
                       Text(kit::isolatedName(d.name))
                           .font(Font::system(10, Weight::Medium))
                           .foreground(primary())
                           .lineLimit(2)
                           .truncationMode(Truncation::Middle)
                           .minimumScaleFactor(0.83)
                           .id(QStringLiteral("name.") + d.address),
                       bar(d, 3.5)})
            .alignment(HAlign::Leading)
            .spacing(3)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Leading})
            .opacity(d.isConnected ? 1 : 0.77)
            .id(kRow + d.address);
    }

    View header(int count) const
    {
        return HStack({Symbol3D(QStringLiteral("wave.3.right.circle.fill"), 11).foreground(accent()),
                       Text(L(QStringLiteral("bt.title"), QStringLiteral("Devices")))
                           .font(Font::system(12, Weight::Bold))
                           .foreground(primary())
                           .lineLimit(1)
                           .fixedSize(Axes::Horizontal),
                       Spacer(6),
                       Text(L(QStringLiteral("bt.connectedCount"), QStringLiteral("%d connected"), count))
                           .font(Font::system(9, Weight::Semibold))
                           .foreground(secondary())
                           .lineLimit(1)
                           .minimumScaleFactor(0.8)
                           .id(QStringLiteral("connectedCount"))})
            .spacing(7)
            .id(QStringLiteral("header"));
    }

    View strip() const
    {
        const QString label = L(QStringLiteral("bt.turnOn"), QStringLiteral("Turn On"));
        // The width follows the translated label. The 18 points added exceed the 6 that
        // paintCapsuleButton() sets aside, so the label is neither shrunk nor cut.
        const double width = QFontMetricsF(drawnFont(8, QFont::Bold)).horizontalAdvance(label) + 18;
        const QColor fill = theme.prominentFill(false, false).toQColor(), ink = theme.prominentLabel().toQColor();
        return HStack({Symbol(QStringLiteral("bolt.horizontal.circle")).font(Font::system(10, Weight::Semibold)).foreground(secondary()),
                       Text(L(QStringLiteral("bt.radioOff"), QStringLiteral("Bluetooth is off")))
                           .font(Font::system(9.5, Weight::Semibold))
                           .foreground(secondary())
                           .lineLimit(1)
                           .minimumScaleFactor(0.8)
                           .id(QStringLiteral("radioOff")),
                       Spacer(4),
                       Canvas([fill, ink, label](QPainter& p, const QRectF& r) { paintCapsuleButton(p, r, fill, ink, label, 8, false, false); })
                           .frame(width, 17)
                           .id(kTurnOn)})
            .spacing(6)
            .id(QStringLiteral("strip"));
    }

    View deviceRows(const BTDevicesWidget::Rows& plan) const
    {
        Views stack;
        if (plan.showHeader) {
            int count = 0;
            // Counts over the whole visible list, so the header can name more connected devices
            // than there are rows.
            for (const BTDevice& d : devices)
                count += d.isConnected ? 1 : 0;
            stack.push_back(header(count));
        }
        // Drawn between header and rows. relayout() places the click area by the same conditions,
        // so the two must change together.
        if (radioOff)
            stack.push_back(strip());
        // The row allowance takes the strip into account, and the minimum keeps the loop below
        // inside a shorter list.
        const int n = std::min<int>(BTDevicesWidget::rowsShown(plan, radioOff), int(devices.size()));
        const bool big = BTDevicesWidget::bigRows(size, plan.limit, int(devices.size()));
        for (int i = 0; i < n; ++i) {
            const BTDevice& d = devices[i];
            // Compact rows ignore the hover; in the other sizes a row has its button either
            // permanently or while it is pointed at.
            if (size == WidgetSize::tall)
                stack.push_back(compactRow(d));
            else
                stack.push_back(fullRow(d, plan.showButtons || hovered == d.address, big));
        }
        return VStack(stack).alignment(HAlign::Leading).spacing(plan.showHeader ? 6 : 2);
    }

    // The single device of a size without rows, drawn as a ring around its symbol. An unknown
    // level gives an empty ring and a dash in the quieter colour.
    View small(const BTDevice& d) const
    {
        const double f = d.percent < 0 ? 0 : d.percent / 100.0;
        const QColor tintColour = batteryTint(d), track = TileTheme::withOpacity(secondary(), 0.2);
        return VStack({ZStack({Canvas([f, tintColour, track](QPainter& p, const QRectF& r) {
                                   RingGauge::paint(p, r, f, f, 5, tintColour, track);
                               }),
                               Symbol3D(d.symbol, 15).foreground(primary())})
                           .frame(40, 40)
                           .id(QStringLiteral("ring")),
                       Text(kit::isolatedName(d.name))
                           .font(Font::system(9, Weight::Semibold))
                           .foreground(primary())
                           .lineLimit(1)
                           .truncationMode(Truncation::Middle)
                           .minimumScaleFactor(0.65)
                           .id(QStringLiteral("name.") + d.address),
                       HStack({dot(d, 0.5, true), Text(levelText(d))
                                                      .font(Font::system(10, Weight::Bold).monospacedDigit())
                                                      .foreground(d.percent < 0 ? secondary() : primary())
                                                      .lineLimit(1)
                                                      .id(QStringLiteral("level.") + d.address)})
                           .spacing(3)})
            .spacing(3)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    // Tells a computer without known devices from one whose known devices are all filtered out, by
    // symbol as well as by text.
    View empty() const
    {
        const bool smallSize = size == WidgetSize::small;
        Views parts{Symbol3D(noneKnown ? QStringLiteral("wave.3.right.circle") : QStringLiteral("wave.3.right.circle.fill"),
                             smallSize ? 20 : 26)
                        .foreground(secondary()),
                    Text(noneKnown ? L(QStringLiteral("bt.noneKnown"), QStringLiteral("No Bluetooth devices"))
                                   : L(QStringLiteral("bt.noneConnected"), QStringLiteral("Nothing connected")))
                        .font(Font::system(smallSize ? 8.5 : 10.5, Weight::Semibold))
                        .foreground(secondary())
                        .multilineTextAlignment(TextAlign::Center)
                        .lineLimit(2)
                        .minimumScaleFactor(0.7)
                        .id(QStringLiteral("empty"))};
        // The pairing hint would mislead when devices are known but hidden, and the small tile
        // leaves it out.
        if (!smallSize && noneKnown)
            parts.push_back(Text(L(QStringLiteral("bt.empty"), QStringLiteral("Pair a device in System Settings")))
                                .font(Font::system(8.5, Weight::Medium))
                                .foreground(TileTheme::withOpacity(secondary(), 0.7))
                                .multilineTextAlignment(TextAlign::Center)
                                .lineLimit(2)
                                .minimumScaleFactor(0.7)
                                .id(QStringLiteral("emptyHint")));
        return VStack(parts).spacing(smallSize ? 4 : 6).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View body() const
    {
        // Must stay first: small() below takes the first device and needs a list that is not
        // empty.
        if (devices.isEmpty())
            return empty();
        if (const auto plan = BTDevicesWidget::rows(size))
            return deviceRows(*plan);
        // A size without a row plan shows one device, the first after sorting, so the sort option
        // picks it.
        return small(devices.constFirst());
    }
};

} // namespace

// Copies the samples, so presses in one tile do not change what another shows. The Turn On area
// has to exist before relayout() runs, because relayout() places it; that is why the layout comes
// last.
BTDevicesView::BTDevicesView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
    , m_samples(BTDevicesWidget::demoDevices())
{
    followEnvironment(m_motion, m_env);
    // Without tracking, Qt sends move events only while a mouse button is held, and rows would not
    // react to pointing.
    setMouseTracking(true);
    m_turnOn = new DrawnButtonArea(this, kTurnOn, [this] { turnOn(); });
    m_turnOn->hide();
    m_turnOn->setAccessibleName(L(QStringLiteral("bt.turnOn"), QStringLiteral("Turn On")));
    follow();
    relayout();
}

BTDevicesView::~BTDevicesView() = default;

// Runs again on a new environment, so the old tick subscription is dropped first; otherwise the
// view would be ticked twice.
void BTDevicesView::follow()
{
    // Ticks keep the store fresh; the store throttles and tells when it changed.
    QObject::disconnect(m_tick);
    m_tick = TickCoordinator::orDetached(m_env.tickerReference).subscribe(this, [this](const QDateTime& now) {
        // A hidden tile asks for nothing. A tick without a valid time falls back to the current
        // UTC time.
        if (mayRefresh() && isVisible())
            store()->refreshIfStale(now.isValid() ? now.toUTC() : QDateTime::currentDateTimeUtc(), false);
    });
    // Signals are rewired only when the store is a different one, which avoids a second connection
    // to the same store.
    if (m_followed != store()) {
        if (m_followed)
            disconnect(m_followed, nullptr, this, nullptr);
        m_followed = store();
        if (m_followed)
            connect(m_followed, &BluetoothDeviceStore::changed, this, [this] {
                // Samples do not depend on the store, so its changes need no new layout while they
                // are shown.
                if (!usesDemoData())
                    relayout();
            });
    }
}

// Stills and demo content do not start a refresh. Elsewhere a live surface may do so at once,
// while other surfaces need a store that is already authorised. A true result also means there is
// a store, which the callers rely on when they use it.
bool BTDevicesView::mayRefresh() const
{
    if (!store() || m_env.snapshotMode || m_env.showsDemoContent)
        return false;
    return m_env.isLiveSurface || store()->authorized();
}

bool BTDevicesView::usesDemoData() const
{
    // With one of these flags set the store is not consulted; otherwise its authorisation is the
    // deciding value, and a missing store counts as not authorised.
    if (m_env.snapshotMode || m_env.showsDemoContent || m_env.isLiveSurface)
        return BTDevicesWidget::usesDemoData(m_env.snapshotMode, m_env.showsDemoContent, m_env.isLiveSurface, false);
    return BTDevicesWidget::usesDemoData(false, false, false, store() && store()->authorized());
}

// False for samples and without a store, so the strip and the Turn On area belong to real data.
bool BTDevicesView::radioOff() const { return !usesDemoData() && store() && !store()->bluetoothOn(); }

QList<BTDevice> BTDevicesView::allDevices() const
{
    // Real data without a store gives an empty list, which is drawn as no known devices.
    if (!usesDemoData())
        return store() ? store()->devices() : QList<BTDevice>();
    // Seeds change only what is drawn; the samples stay as they are.
    return BTDevicesWidget::seeded(m_samples, seedsRead() ? BTDevicesOptions::connectedSeed().stored(instance()) : std::nullopt);
}

// Filters and sorts with the same two options that relayout() reads for drawing; a change to one
// belongs in both.
QList<BTDevice> BTDevicesView::visibleDevices() const
{
    const WidgetInstance* i = instance();
    const QString sortKey = BTDevicesOptions::sort().text(i);
    return BTDevicesWidget::visible(allDevices(), sortKey, BTDevicesOptions::showDisconnected().is(i, QStringLiteral("on")));
}

std::optional<QString> BTDevicesView::hoveredDevice() const
{
    // The real pointer comes before the seed, so a scripted hover gives way once a row is pointed
    // at.
    if (m_hovered)
        return m_hovered;
    return seedsRead() ? BTDevicesOptions::hoverSeed().stored(instance()) : std::nullopt;
}

void BTDevicesView::hoverDevice(const std::optional<QString>& address)
{
    if (address == m_hovered)
        return;
    // Compares what is drawn, not just m_hovered: when the pointer leaves, a seeded row may take
    // over, or may have been the one shown already, in which case nothing needs painting.
    const auto before = hoveredDevice();
    m_hovered = address;
    const auto after = hoveredDevice();
    if (before == after)
        return;
    // Only the rows that gain or lose their button are drawn again.
    QRectF dirty;
    // The frames are read before relayout(false) replaces them, for the row losing its button and
    // the one gaining it.
    for (const auto& a : {before, after})
        if (a)
            if (const auto f = m_layout.frame(kRow + *a))
                dirty |= *f;
    // Leaves out the update of the whole tile, since the two rows are repainted below.
    relayout(false);
    if (!dirty.isEmpty())
        update(dirty.toAlignedRect().adjusted(-2, -2, 2, 2));
}

void BTDevicesView::pressButton(const QString& address)
{
    // Works on this view's own samples, so trying the button in a demo does not touch a real
    // device.
    if (usesDemoData()) {
        for (BTDevice& d : m_samples)
            if (d.address == address) {
                d.isConnected = !d.isConnected;
                break;
            }
        relayout();
        return;
    }
    // A second press during an attempt is dropped, so it neither starts another one nor cancels
    // the first.
    if (!store() || store()->connecting().contains(address))
        return;
    // The device as the store lists it: what is drawn from seeds never reaches the store.
    for (const BTDevice& d : store()->devices()) {
        if (d.address != address)
            continue;
        // Acts on the store's current state, which may have changed since the button was drawn.
        // The loop ends straight after the request, so a list altered by the call is not walked
        // any further. A device that can't be connected from here is left alone.
        if (d.isConnected)
            store()->disconnectDevice(address);
        else if (d.canConnectFromMac())
            store()->connectDevice(address, BTDevicesOptions::soundOutput().is(instance(), QStringLiteral("on")));
        return;
    }
}

void BTDevicesView::turnOn()
{
    // The button has no effect on samples.
    if (!usesDemoData() && store())
        store()->turnBluetoothOn();
}

void BTDevicesView::setEnvironment(const ViewEnvironment& environment)
{
    // Must be set first: the motion, the subscriptions and the layout below read it.
    m_env = environment;
    followEnvironment(m_motion, m_env);
    follow();
    relayout();
}

void BTDevicesView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The frames depend on the widget's size, and the clickable areas have to move with them.
    relayout();
}

void BTDevicesView::mouseMoveEvent(QMouseEvent* event)
{
    std::optional<QString> over;
    // The small and tall sizes draw no row buttons, so they have nothing to reveal. m_shown is the
    // list from the last layout and therefore matches the frames in m_layout.
    if (m_size != WidgetSize::small && m_size != WidgetSize::tall)
        for (const BTDevice& d : m_shown)
            if (const auto f = m_layout.frame(kRow + d.address); f && f->contains(event->position())) {
                over = d.address;
                break;
            }
    // Leaving a row clears the hover only when no other row took it.
    if (over || (m_hovered && !m_layout.frame(kRow + *m_hovered)))
        hoverDevice(over);
    else if (m_hovered) {
        // Reached when no row lies under the pointer but the hovered one is still laid out, as in
        // the gap between two rows.
        const auto f = m_layout.frame(kRow + *m_hovered);
        if (!f || !f->contains(event->position()))
            hoverDevice(std::nullopt);
    }
    TileView::mouseMoveEvent(event);
}

void BTDevicesView::leaveEvent(QEvent* event)
{
    TileView::leaveEvent(event);
    // No more move events come once the pointer is outside, so the last row would otherwise stay
    // marked.
    hoverDevice(std::nullopt);
}

void BTDevicesView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    // Coming on screen forces one rescan.
    if (mayRefresh())
        store()->refreshIfStale(QDateTime::currentDateTimeUtc(), true);
}

void BTDevicesView::relayout() { relayout(true); }

// Rebuilds the whole picture from current state and then moves the click areas to match. The order
// is fixed: data, layout run, placing. Passing false leaves the repaint to the caller, as
// hoverDevice() does with its two rows.
void BTDevicesView::relayout(bool repaint)
{
    const WidgetInstance* i = instance();
    BTLayout l;
    l.size = m_size;
    l.theme = TileTheme::resolve(m_env);
    l.demo = usesDemoData();
    l.tint.themeColors = BTDevicesOptions::colorMode().is(i, QStringLiteral("theme"));
    l.tint.uniform = m_env.themeStore && m_env.themeStore->uniformColors();
    // Snapshots leave low power out, so their battery colours do not follow the power mode of the
    // computer rendering them.
    l.tint.lowPower = !m_env.snapshotMode && PowerProfiles::shared().lowPower();
    l.tint.accent = l.theme.accent.toQColor();
    l.connected = l.tint.uniform ? l.theme.accent.toQColor() : BTDevicesWidget::connectedGreen;
    const QList<BTDevice> all = allDevices();
    // Taken before the filter below, so that hidden devices still count as known.
    l.noneKnown = all.isEmpty();
    l.devices = BTDevicesWidget::visible(all, BTDevicesOptions::sort().text(i), BTDevicesOptions::showDisconnected().is(i, QStringLiteral("on")));
    l.radioOff = radioOff();
    l.hovered = hoveredDevice();
    l.motion = &m_motion;
    // Samples have no attempts or failures of their own; for them a connecting state can come from
    // the seed alone.
    if (!l.demo && store()) {
        l.connecting = store()->connecting();
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The store may list old failures too. Those no longer recent at this moment are skipped,
        // and their buttons return to the normal wording.
        for (auto it = store()->failed().cbegin(); it != store()->failed().cend(); ++it)
            if (store()->recentlyFailed(it.key(), now))
                l.failed.insert(it.key());
    }
    if (seedsRead())
        if (const auto seed = BTDevicesOptions::connectingSeed().stored(i))
            l.connecting.insert(*seed);
    // Kept for mouseMoveEvent(), which must test against the rows of this very layout.
    m_shown = l.devices;
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    // Has to run before the wheels are checked and the buttons placed, since both look up frames
    // by id.
    m_layout.run(l.body().padding(2).frame(w, h), size());
    // A wheel whose button is no longer shown stops: nothing turns out of sight.
    for (const QString& id : m_motion.ids())
        if (const auto wheel = std::dynamic_pointer_cast<TurningWheel>(m_motion.existing(id)); wheel && !m_layout.frame(id))
            wheel->setTurning(false);
    placeButtons(l.devices);
    // Repeats the conditions under which body() draws the strip: an empty list or a size without
    // rows has none, even with Bluetooth off.
    const bool strip = l.radioOff && !l.devices.isEmpty() && BTDevicesWidget::rows(m_size).has_value();
    m_turnOn->place(strip ? m_layout.frame(kTurnOn).value_or(QRectF()) : QRectF());
    if (repaint)
        update();
}

// Brings the child areas in line with the buttons and labels just laid out: existing ones are
// moved and renamed, new ones added, and those without a frame removed. It reads m_layout, so it
// belongs after the layout run.
void BTDevicesView::placeButtons(const QList<BTDevice>& shown)
{
    QSet<QString> placed;
    const bool busyKnown = !usesDemoData() && store();
    for (const BTDevice& d : shown) {
        // A row without a drawn button has no frame here; its id stays out of `placed`, and
        // dropOthers() is told so.
        const auto frame = m_layout.frame(kButton + d.address);
        if (!frame)
            continue;
        // Copied by value into the callback, which is called long after this loop and its list are
        // gone.
        const QString address = d.address;
        DrawnButtonArea* area = m_buttons.area(kButton + address, [this, address] { pressButton(address); });
        // Disabled while its attempt runs.
        area->place(busyKnown && store()->connecting().contains(d.address) ? QRectF() : *frame);
        // Named by what its face says and the device it acts on.
        const QString face = m_layout.textLines(kButton + d.address).join(QLatin1Char(' '));
        area->setAccessibleName(face.isEmpty() ? d.name : face + QLatin1Char(' ') + d.name);
        area->setToolTip(radioOff() && !d.isConnected ? L(QStringLiteral("bt.connect.radioHelp"), QStringLiteral("Turns Bluetooth on and connects"))
                                                      : QString());
        placed.insert(kButton + d.address);
    }
    // Must follow the loop, when the set of current buttons is complete.
    m_buttons.dropOthers(placed);
    QSet<QString> labelled;
    for (const BTDevice& d : shown) {
        const QString id = QStringLiteral("onDevice.") + d.address;
        const auto frame = m_layout.frame(id);
        if (!frame)
            continue;
        // A new id starts as a null pointer in the map, so one test covers both a first appearance
        // and an area that has since been deleted.
        QPointer<TileFigureArea>& area = m_onDevice[id];
        if (!area)
            area = new TileFigureArea(id, this);
        area->setFigure(L(QStringLiteral("bt.appleOnly"), QStringLiteral("on the device")) + QLatin1Char(' ') + d.name, {});
        const QString why = L(QStringLiteral("bt.appleOnly.help"),
                              QStringLiteral("This computer can't connect to a phone, tablet or watch over Bluetooth. "
                                             "Their battery still shows here while they're connected."));
        // Qt treats tooltip text that looks like markup as rich text, so the tooltip is escaped;
        // the accessible description takes the plain wording.
        area->setToolTip(why.toHtmlEscaped());
        area->setAccessibleDescription(why);
        area->setGeometry(frame->toAlignedRect());
        area->show();
        labelled.insert(id);
    }
    // Removes labels that were not placed this time, along with entries whose widget is already
    // gone. The iterator moves on by itself only for kept entries, because erase() returns the
    // next one. deleteLater() waits for the event loop, so an area is not destroyed in the middle
    // of handling an event.
    for (auto it = m_onDevice.begin(); it != m_onDevice.end();) {
        if (labelled.contains(it.key()) && it.value()) {
            ++it;
            continue;
        }
        if (it.value())
            it.value()->deleteLater();
        it = m_onDevice.erase(it);
    }
}

bool BTDevicesView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // The "on the device" labels explain themselves; the buttons' own tooltips show as theirs.
        if (!TileFigureArea::showTip(this, static_cast<QHelpEvent*>(event)))
            QToolTip::hideText();
        // Reports the event as handled with or without a label under the pointer, so the base
        // class does not process it as well; without one, a tip still on screen is hidden first.
        return true;
    }
    return LaidOutTileView::event(event);
}

} // namespace qv
