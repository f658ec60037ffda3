/*
 * Runs the world clock tile: it lays out a WorldClockBody for the shown instant and keeps moving
 * hands in separate views on the overlay layer. The shown instant is the pinned time, the last
 * minute or the system time, plus the hour shift from hours(). Scrolling changes the shift,
 * configure() then picks how the hands move and lays out anew, and easeShift() lets the hands
 * catch up. The hands read m_handTime when they paint, so a hand clock or a running ease moves
 * them by changing that shared object and calling handsMoved(). placeHands() needs the dial frames
 * and zones that layoutBody() stores.
 */
#include "widgets/worldclock/WorldClockView.h"

#include "host/TileContentShadow.h"
#include "host/TileOverlayLayer.h"
#include "kit/Font.h"
#include "parts/RollingNumber.h"
#include "parts/ScrollStepReceiver.h"
#include "parts/SecondHandView.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "time/LocalCalendar.h"
#include "time/PacedTimelineView.h"
#include "time/SnapshotClock.h"
#include "time/SteppedTimeSource.h"
#include "time/TimeSource.h"
#include "widgets/common/TileFigureArea.h"
#include "widgets/worldclock/DialHandsView.h"
#include "widgets/worldclock/WorldClockWidget.h"

#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace qv {

using namespace kit;

namespace {

// The instant `hours` from `t`; an instant out of range shows the present.
QDateTime shiftedBy(const QDateTime& t, qint64 hours)
{
    qint64 seconds = 0;
    // The shift can come from a stored setting, so the product is checked: signed overflow would
    // be undefined. Normally -6 hours become -21600 seconds.
    if (__builtin_mul_overflow(hours, qint64(3600), &seconds))
        return t;
    const QDateTime out = t.addSecs(seconds);
    return out.isValid() ? out : t;
}

} // namespace

WorldClockView::WorldClockView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // Called with the new minute. The first layout is made even while the tile is hidden, as
    // m_dials is still empty then. Later minutes try minuteInPlace() first and lay out the whole
    // tile when that declines.
    m_minutes = TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) {
        m_now = t;
        // A hidden tile only notes the minute; it lays out when shown.
        if (!isVisible() && !m_dials.isEmpty()) {
            m_dirty = true;
            return;
        }
        if (minuteInPlace()) {
            // The hand views carry the shown instant in their spec, so they need the new minute
            // even when the content's layout stands.
            placeHands();
            return;
        }
        relayout();
    });
    // A minute repaints the times alone: the rest is not drawn for them.
    m_layout.setCullMargin(8);
    ScrollStepReceiver::onScrollSteps(this, [this](int steps) { step(steps); });
    configure();
}

WorldClockView::~WorldClockView() = default;

void WorldClockView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    configure();
}

// The shift from scrolling wins. When it is 0, the hours stored with the instance count, and
// without those there is no shift.
qint64 WorldClockView::hours() const
{
    if (m_shift != 0)
        return m_shift;
    return WorldClockWidget::shiftSeed(instance()).value_or(0);
}

QString WorldClockView::chipText(qint64 hours)
{
    if (hours < 0)
        return L(QStringLiteral("worldclock.shift.earlier"), QStringLiteral("\u2212%d h"), -hours);
    if (hours > 0)
        return L(QStringLiteral("worldclock.shift.later"), QStringLiteral("+%d h"), hours);
    return {};
}

bool WorldClockView::isEasingShift() const
{
    return m_shiftEase && m_shiftEase->state() == QAbstractAnimation::Running;
}

// Moves the shift by whole hours and holds it between -maxShift and maxShift. A step that changes
// nothing, as at either end, returns before any layout.
void WorldClockView::step(int steps)
{
    const int v = int(std::clamp<qint64>(qint64(m_shift) + steps, -maxShift, maxShift));
    if (v == m_shift)
        return;
    // Where the hands stand now, read before m_shift changes. If an ease towards 2 hours still
    // lags by -1800000 ms, this is 1.5, so a quick second step goes on from there without a jump.
    const double from = double(hours()) + double(m_handTime->easeMs) / 3600000.0;
    const double chip = m_chipOpacity;
    m_shift = v;
    // The shift takes part in the choice of the hand mode, so the mode is settled before the ease
    // begins.
    configure();
    easeShift(from, chip, 0.12);
}

// Takes the scrolled shift back, to the stored hours if there are any, and eases the hands like
// step() does, over 0.2 instead of 0.12 seconds.
void WorldClockView::resetShift()
{
    if (m_shift == 0)
        return;
    const double from = double(hours()) + double(m_handTime->easeMs) / 3600000.0;
    const double chip = m_chipOpacity;
    m_shift = 0;
    configure();
    easeShift(from, chip, 0.2);
}

// Eases the hands and the chip to the shift that already applies. The texts show the new hour at
// once, since shownTime() uses hours(); m_handTime->easeMs holds the distance the hands still lag
// and runs to 0.
void WorldClockView::easeShift(double fromHours, double fromChip, double seconds)
{
    const double to = double(hours());
    const double chipTo = to != 0 ? 1 : 0;
    if (!m_env.allowsMotion() || fromHours == to) {
        // Held motion: the new hour and the chip show at once.
        if (m_shiftEase)
            m_shiftEase->stop();
        // An animation stopped midway doesn't emit finished, so the end state is set here by hand.
        m_handTime->easeMs = 0;
        m_chipOpacity = chipTo;
        layoutBody();
        handsMoved();
        update();
        return;
    }
    // One animation serves all eases. Its handlers read m_easeFrom, m_chipFrom and hours() at each
    // step instead of capturing values, so a restart needs no new connections.
    if (!m_shiftEase) {
        m_shiftEase = new QVariantAnimation(this);
        m_shiftEase->setStartValue(0.0);
        m_shiftEase->setEndValue(1.0);
        m_shiftEase->setEasingCurve(QEasingCurve::OutCubic);
        connect(m_shiftEase, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            const double p = value.toDouble();
            const double target = double(hours());
            const double shown = m_easeFrom + (target - m_easeFrom) * p;
            // From 0 to 1 hour, progress 0.5 shows 0.5 hours, which makes the lag -1800000 ms: the
            // hands stand half an hour before the shown time.
            m_handTime->easeMs = qint64(std::llround((shown - target) * 3600000.0));
            m_chipOpacity = m_chipFrom + ((target != 0 ? 1.0 : 0.0) - m_chipFrom) * p;
            layoutBody();
            handsMoved();
            update();
        });
        connect(m_shiftEase, &QVariantAnimation::finished, this, [this] {
            m_handTime->easeMs = 0;
            m_chipOpacity = hours() != 0 ? 1 : 0;
            layoutBody();
            handsMoved();
            update();
        });
    }
    m_shiftEase->stop();
    // The starting values are set before start(), because the value handler computes from them.
    m_easeFrom = fromHours;
    m_chipFrom = fromChip;
    m_chipOpacity = fromChip;
    // At the start the lag covers the whole way, -3600000 ms from 0 to 1 hour, so the first frame
    // still shows the hands where they were.
    m_handTime->easeMs = qint64(std::llround((fromHours - to) * 3600000.0));
    m_shiftEase->setDuration(int(std::lround(seconds * 1000)));
    layoutBody();
    handsMoved();
    m_shiftEase->start();
}

void WorldClockView::leaveEvent(QEvent* event)
{
    TileView::leaveEvent(event);
    resetShift();
}

// A pinned time goes before the running clock. The system time fills in until the first minute has
// been noted.
QDateTime WorldClockView::shownTime() const
{
    const QDateTime base = m_env.pinnedTime ? *m_env.pinnedTime : m_now.isValid() ? m_now : SnapshotClock::systemNow();
    return shiftedBy(base, hours());
}

QDateTime WorldClockView::handedTime() const { return m_handTime->at(shownTime()); }

namespace {

// The pieces of a list that still exist.
template<typename T>
QList<T*> existing(const QList<QPointer<T>>& list)
{
    QList<T*> out;
    for (const auto& p : list)
        if (p)
            out << p.data();
    return out;
}

} // namespace

QList<SecondHandView*> WorldClockView::secondHands() const { return existing(m_hands); }
QList<DialHandsView*> WorldClockView::handViews() const { return existing(m_handViews); }
QList<DialHandsView*> WorldClockView::capViews() const { return existing(m_capViews); }

// Adapts the tile to its environment, options and shift: held motion, the chip's opacity, the
// clock that drives the hands, and then the layout.
void WorldClockView::configure()
{
    const WorldClockHands mode = WorldClockBody::handMode(
        m_env.snapshotMode, hours() != 0, WorldClockWidget::showsSeconds(instance()),
        m_env.isLiveSurface, m_env.coreAnimationAtAnyPace, m_env.reduceMotion, m_env.animationPace);
    m_motion.setHeld(!m_env.allowsMotion());
    // If motion is switched off during an ease, the hands go straight to their goal; a lag left in
    // m_handTime would otherwise stay.
    if (!m_env.allowsMotion() && isEasingShift()) {
        m_shiftEase->stop();
        m_handTime->easeMs = 0;
    }
    if (!isEasingShift())
        m_chipOpacity = hours() != 0 ? 1 : 0;
    // The hand clock is replaced when the mode changes or when there is none, so one that fits
    // goes on running through other changes.
    if (mode != m_mode || !m_handClock) {
        delete m_handClock;
        m_mode = mode;
        // Cleared before the new clock is made, so a time from that clock isn't wiped. While it is
        // invalid, the hands fall back to the shown time, which is what still hands rely on.
        m_handTime->time = QDateTime();
        // A pinned time wins over the clocks: the hands show the handed instant.
        const auto take = [this](const QDateTime& t) {
            if (!m_env.pinnedTime)
                m_handTime->time = t;
            handsMoved();
        };
        TickCoordinator* ticker = m_env.tickerReference;
        switch (mode) {
        case WorldClockHands::still:
            break;
        case WorldClockHands::renderServer:
            m_handClock = new SteppedTimeSource(10, ticker, this, take);
            break;
        case WorldClockHands::ticks:
            m_handClock = TimeSource::make(true, ticker, this, take);
            break;
        case WorldClockHands::paced:
            m_handClock = new PacedTimelineView(0.05, false, {}, this,
                                                [take](const PacedContext& c) { take(c.date); });
            break;
        }
    }
    relayout();
}

void WorldClockView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void WorldClockView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Catches up on the minutes that passed while the tile was hidden.
    if (m_dirty)
        relayout();
}

// The layout goes first, as placeHands() works from the dial frames and zones it leaves behind.
void WorldClockView::relayout()
{
    layoutBody();
    placeHands();
    update();
}

// Builds the body for the shown instant, runs the layout and records what later steps need: the
// dial frames, the zones, and the key and theme that minuteInPlace() compares against.
void WorldClockView::layoutBody()
{
    const WidgetInstance* instance = this->instance();
    const qint64 shift = hours();
    const Theme theme = TileTheme::resolve(m_env);
    WorldClockBody body(m_size, shownTime(), instance, theme);
    const bool seconds = WorldClockWidget::showsSeconds(instance);
    // Moving hands live on the overlay layer; only still ones are drawn in the content.
    body.setHandsApart(m_mode != WorldClockHands::still);
    // With the clocks shifted, the dials show another hour than the present, and the second hand
    // is left out.
    body.setDrawsSecondHand(seconds && shift == 0);
    body.setHandSource(m_handTime);
    body.setMotion(&m_motion);
    body.setThemeStore(m_env.themeStore);
    if (shift != 0)
        m_chipText = chipText(shift);
    // The chip stays while it fades out after the clocks came back.
    const auto withChip = [&](View content) {
        if (m_chipText.isEmpty() || (shift == 0 && m_chipOpacity <= 0))
            return content;
        View chip = Text(m_chipText)
                        .font(Font::system(9.5, Weight::Bold, Design::Rounded).monospacedDigit())
                        .foreground(QColor(Qt::white))
                        .lineLimit(1)
                        .fixedSize()
                        .padding(EdgeInsets{2.5, 7, 2.5, 7})
                        .background(Capsule().fill(TileTheme::withOpacity(theme.accent.toQColor(), 0.92)))
                        .offset(0, -3);
        if (m_chipOpacity < 1)
            chip = chip.opacity(m_chipOpacity);
        return content.overlay(chip.id(QStringLiteral("shiftChip")), Alignment::Top);
    };
    m_layout.run(withChip(body.view(size())), size());
    // One size for every city name: a long one shrinks the others with it.
    double scale = 1;
    // Names at scales 1, 0.8 and 0.92 give 0.8, and the second run draws them all at that scale. A
    // name without a scale counts as 1, and the margin below 1 avoids a second run for a rounding
    // difference.
    for (const QString& id : body.nameIds())
        scale = std::min(scale, m_layout.textScale(id).value_or(1.0));
    if (scale < 0.999) {
        body.setNameScale(scale);
        m_layout.run(withChip(body.view(size())), size());
    }
    // Taken after the layout, so the key holds the chip text and opacity that were really drawn.
    m_laid = Laid{stillKey(body), theme};
    m_dials.clear();
    for (int i = 0; i < body.cities().size(); ++i)
        if (const auto r = m_layout.frame(QStringLiteral("dial%1").arg(i)))
            m_dials << *r;
    m_zones = body.zones();
    placeChipArea(shift);
    m_dirty = false;
}

QString WorldClockView::chipName(qint64 hours)
{
    return L(QStringLiteral("worldclock.shift.a11y"), QStringLiteral("Clocks moved by %d hours"), hours);
}

// Lays a figure area over the chip, named by chipName(). It reads the chip's frame from the
// layout, so it must follow the run. With the shift back at 0 it hides at once, even while the
// chip is still fading.
void WorldClockView::placeChipArea(qint64 shift)
{
    const auto chip = m_layout.frame(QStringLiteral("shiftChip"));
    if (!chip || shift == 0) {
        if (m_chipArea)
            m_chipArea->hide();
        return;
    }
    if (!m_chipArea)
        m_chipArea = new TileFigureArea(QStringLiteral("shiftChip"), this);
    m_chipArea->setFigure(chipName(shift), {});
    m_chipArea->setGeometry(chip->toAlignedRect());
    m_chipArea->show();
}

// Describes all that a plain minute leaves alone. Two equal keys mean that no more than the digits
// of the times can differ.
QString WorldClockView::stillKey(const WorldClockBody& body) const
{
    // The shift and its chip, then each city as it shows: its name and
    // zone, day or night, offset, meridiem and its time with every digit a 0
    // (a time of another length or form lays out again).
    QString key = QString::number(hours()) + u'|' + m_chipText + u'|' + QString::number(m_chipOpacity) + u'|'
        + QString::number(int(m_mode));
    const QTimeZone local = LocalCalendar::zone();
    for (int i = 0; i < body.cities().size() && i < body.zones().size(); ++i) {
        const QTimeZone& zone = body.zones()[i];
        QString time = body.timeString(zone);
        // "09:41" and "09:42" both become "00:00" and match, while "9:59" and "10:00" become
        // "0:00" and "00:00" and force a layout.
        for (QChar& c : time)
            if (c >= u'0' && c <= u'9')
                c = u'0';
        key += u'|' + body.cities()[i].name + u'|' + QString::fromUtf8(zone.id()) + u'|'
            + QString::number(int(WorldClockBody::isDay(zone, body.now()))) + u'|'
            + WorldClockBody::offsetLabel(zone, body.now(), local) + u'|' + body.meridiem(zone) + u'|' + time;
    }
    return key;
}

// Tries to show a new minute by changing the time texts alone. It returns false, with nothing
// changed, when the tile has to be laid out anew.
bool WorldClockView::minuteInPlace()
{
    // Hands drawn in the content move with the minute; an easing shift
    // moves the hands and the chip: those lay out anew.
    if (m_dirty || !m_laid || m_mode == WorldClockHands::still || isEasingShift())
        return false;
    const Theme theme = TileTheme::resolve(m_env);
    const WorldClockBody body(m_size, shownTime(), instance(), theme);
    // A city passing into day or night, a new offset after a clock change, or another meridiem
    // alters the key and ends the shortcut here.
    if (!(theme == m_laid->theme) || stillKey(body) != m_laid->key)
        return false;
    struct Change {
        std::shared_ptr<RollingNumber> part;
        QString text;
        QRectF frame;
    };
    // The changes are collected first and applied after all cities have passed the checks, so a
    // failure at a later city doesn't leave some times already changed.
    QList<Change> changes;
    for (int i = 0; i < body.zones().size(); ++i) {
        const QString id = QStringLiteral("time%1").arg(i);
        auto part = std::dynamic_pointer_cast<RollingNumber>(m_motion.existing(id));
        const std::optional<QRectF> frame = m_layout.frame(id);
        const QString text = body.timeString(body.zones()[i]);
        if (!part || !frame || part->text().size() != text.size())
            return false;
        if (part->text() != text)
            changes.push_back({std::move(part), text, *frame});
    }
    for (const Change& c : std::as_const(changes)) {
        c.part->retext(c.text);
        // Shown at once (motion held), the time's place is drawn again, not
        // the shadow around it; a roll asks for its own frames.
        if (!c.part->isRolling())
            TileContentShadow::updateContentInside(this, c.frame.toAlignedRect().adjusted(-2, -2, 2, 2));
    }
    ++m_minutesInPlace;
    return true;
}

// Matches the overlay views to the dials: it deletes those beyond the count, creates the ones that
// are lacking and gives each its frame, zone and colours. Calling it again reuses the existing
// views.
void WorldClockView::placeHands()
{
    const bool apart = m_mode != WorldClockHands::still;
    const bool separate = m_mode == WorldClockHands::renderServer;
    // Still hands are part of the content, so the count is 0 then and the trimming below removes
    // all overlay views. A mode without a separate second hand removes the second hands and caps
    // in the same way.
    const int count = apart ? int(std::min(m_dials.size(), m_zones.size())) : 0;
    const int separateCount = separate ? count : 0;
    const auto trim = [](auto& list, int n) {
        while (list.size() > n)
            delete list.takeLast().data();
    };
    trim(m_handViews, count);
    trim(m_hands, separateCount);
    trim(m_capViews, separateCount);
    if (count == 0)
        return;

    TileOverlayLayer* layer = overlayLayer();
    const Theme theme = TileTheme::resolve(m_env);
    const MiniDial::Colors colors{theme.textSecondary.toQColor(), theme.textPrimary.toQColor(),
                                  theme.accent.toQColor()};
    const QDateTime shown = shownTime();
    const QDateTime handed = handedTime();
    // The second hand sweeps when no time is pinned, motion isn't reduced, and the pace is smooth
    // or the environment lets it sweep at any pace.
    const bool sweeping = !m_env.pinnedTime && !m_env.reduceMotion
        && (m_env.animationPace.kind() == AnimationPace::Kind::smooth || m_env.coreAnimationAtAnyPace);
    for (int i = 0; i < count; ++i) {
        if (m_handViews.size() <= i)
            m_handViews << new DialHandsView(DialHandsView::Piece::hands, layer);
        if (DialHandsView* hands = m_handViews[i]) {
            // The view gets m_handTime itself and not a copy of its time, so later changes by the
            // clock or an ease reach it with a refresh alone.
            hands->setSpec({m_dials[i], m_zones[i], !separate, colors, m_handTime, shown});
            hands->show();
            hands->raise();
        }
        if (!separate)
            continue;
        // A separate second hand over the hour and minute hands, the cap over both.
        if (m_hands.size() <= i) {
            auto* hand = new SecondHandView(layer);
            hand->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_hands << hand;
        }
        if (SecondHandView* hand = m_hands[i]) {
            SweepingSecondHand spec;
            spec.diameter = m_dials[i].width();
            spec.color = colors.accent;
            spec.now = handed;
            spec.sweeping = sweeping;
            spec.style = {0.4, 1, 0, false, 1};
            // The widget takes whole pixels around the dial, while the spec keeps the exact
            // diameter: a dial 41.4 wide at position 0 gets a widget 42 wide.
            hand->setGeometry(m_dials[i].toAlignedRect());
            // A sweeping hand checks its drift on every tick; a ticking one
            // jumps to each tick, unless a capture pins the handed time.
            hand->configure(spec, m_env.animationPace, m_env.pinnedTime ? nullptr : m_env.tickerReference);
            hand->show();
            hand->raise();
        }
        if (m_capViews.size() <= i)
            m_capViews << new DialHandsView(DialHandsView::Piece::cap, layer);
        if (DialHandsView* cap = m_capViews[i]) {
            cap->setSpec({m_dials[i], m_zones[i], false, colors, m_handTime, shown});
            cap->show();
            // Raised last, after the hands and the second hand of this dial, so the order from
            // bottom to top comes out the same on each call.
            cap->raise();
        }
    }
}

// Shows a changed m_handTime without a layout: the hand views repaint, and second hands that don't
// sweep are put at the handed time. A sweeping one runs by itself and is left alone.
void WorldClockView::handsMoved()
{
    for (const auto& h : std::as_const(m_handViews))
        if (h)
            h->refresh();
    if (m_hands.isEmpty())
        return;
    const QDateTime handed = handedTime();
    for (const auto& h : std::as_const(m_hands))
        if (h && !h->isSweeping())
            h->place(handed);
}

} // namespace qv
