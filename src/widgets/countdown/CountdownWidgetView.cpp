#include "widgets/countdown/CountdownWidgetView.h"

#include "kit/OncePainter.h"
#include "host/TileContentShadow.h"
#include "host/TileOverlayLayer.h"
#include "parts/TileTheme.h"
#include "time/PacedTimelineView.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/countdown/CountdownBody.h"
#include "widgets/countdown/CountdownModel.h"
#include "widgets/common/MotionOverlayView.h"
#include "widgets/countdown/PulsingDotView.h"
#include "parts/RingGauge.h"
#include "parts/RollingNumber.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>


namespace qv {

namespace {

// The cells of `rect` (a rolling number laid out in it) whose characters
// differ between `before` and `after`, as the number draws them: whole when
// the lengths differ or the font does not resolve.
QRectF changedCells(const QRectF& rect, const QString& before, const QString& after, const kit::Font& font)
{
    const kit::ResolvedFont rf = kit::resolveFont(font.monospacedDigit());
    const double lineHeight = rf.ascent + rf.descent;
    if (before.size() != after.size() || !rf.valid || !(lineHeight > 0))
        return rect;
    qsizetype first = 0, last = after.size() - 1;
    while (first < after.size() && after.at(first) == before.at(first))
        ++first;
    while (last > first && after.at(last) == before.at(last))
        --last;
    if (first >= after.size())
        return rect;
    // From the first changed character to the last: two advances, not one a character.
    const double scale = rect.height() / lineHeight;
    const double x0 = first ? kit::textAdvance(rf, after.left(first), true) * scale : 0;
    const double x1 = last + 1 < after.size() ? kit::textAdvance(rf, after.left(last + 1), true) * scale : rect.width();
    return QRectF(rect.x() + x0, rect.y(), std::max(x1 - x0, 0.0), rect.height());
}

} // namespace

CountdownWidgetView::CountdownWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    readSettings();
    // Each second repaints the changed digits alone: the rest is not drawn for them.
    m_layout.setCullMargin(8);
    m_source = TimeSource::make(true, m_env.tickerReference, this, [this](const QDateTime& t) { showTime(t); });
    m_motion.setHeld(!m_env.allowsMotion());
    relayout();
}

CountdownWidgetView::~CountdownWidgetView() = default;

PulsingDotView* CountdownWidgetView::pulsingDot() const { return m_pulse; }

PacedTimelineView* CountdownWidgetView::pacedTimeline() const { return m_paced; }

MotionOverlayView* CountdownWidgetView::rollingLayer() const { return m_rolls; }

void CountdownWidgetView::motionFrame()
{
    // On the live desktop a roll's frames are drawn above the content, so they
    // neither repaint the tile nor blur its shadow again.
    if (!m_rolls && m_env.isLiveSurface)
        m_rolls = new MotionOverlayView(this, &m_motion);
    if (m_rolls)
        m_rolls->frame();
    else
        update();
}

void CountdownWidgetView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    readSettings();
    m_motion.setHeld(!m_env.allowsMotion());
    relayout();
}

void CountdownWidgetView::readSettings()
{
    m_stored = CountdownModel::stored(instance());
    m_nowFace.reset();
    m_moments.reset();
}

const CountdownWidgetView::Moments& CountdownWidgetView::moments(const QDateTime& time)
{
    // Zones turn their days and years on whole minutes.
    const qint64 minute = time.toSecsSinceEpoch() / 60;
    if (!m_moments || m_moments->minute != minute) {
        const QDateTime target = CountdownModel::target(m_stored, time);
        m_moments = Moments{minute, target, CountdownModel::createdAnchor(m_stored, target, time)};
    }
    return *m_moments;
}

std::optional<QString> CountdownWidgetView::slowFace(const QDateTime& time, const QDateTime& target) const
{
    if (!time.isValid())
        return std::nullopt;
    const CountdownModel::Remaining r(time, target);
    if (r.isPast)
        return QStringLiteral("past");
    if (m_size != WidgetSize::small)
        return std::nullopt;
    const auto unit = CountdownModel::biggestUnit(r);
    return unit.value + u' ' + unit.label;
}

void CountdownWidgetView::showTime(const QDateTime& time)
{
    // A small tile shows its biggest unit alone, a reached one its seal: drawn
    // again when that changes, not every second.
    if (m_now.isValid() && time.toSecsSinceEpoch() / 60 != m_now.toSecsSinceEpoch() / 60)
        readSettings();
    // The last second's face kept while its settings stand.
    const auto before = !m_now.isValid() ? std::nullopt
        : m_nowFace                      ? *m_nowFace
                                         : slowFace(m_now, CountdownModel::target(m_stored, m_now));
    const QDateTime target = moments(time).target;
    const auto after = slowFace(time, target);
    const bool same = before && after && *before == *after;
    m_now = time;
    m_nowFace = after;
    if (same)
        return;
    if (!isVisible()) {
        m_dirty = true;
        return;
    }
    if (rollInPlace(time, target))
        return;
    relayout();
}

bool CountdownWidgetView::rollInPlace(const QDateTime& time, const QDateTime& target)
{
    // A second changes the digits of the rolling numbers: they take their new
    // digits in the places they have, without a new body or layout. Anything
    // else that changed (a unit gone, a digit more, the progress moved by a
    // twentieth of a percent) is laid out anew.
    constexpr double progressSlack = 0.0005;
    if (m_dirty || !m_laid)
        return false;
    const CountdownModel::Remaining remaining(time, target);
    const double progress = CountdownModel::progressFrom(moments(time).anchor, target, time);
    if (!(std::abs(progress - m_laidProgress) < progressSlack))
        return false;
    const CountdownBody::Tick tick = CountdownBody::tick(m_size, remaining, progress);
    if (tick.still != *m_laid)
        return false;
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    QList<std::pair<QString, std::shared_ptr<RollingNumber>>> changed;
    for (const auto& [id, text] : tick.rolling) {
        auto part = std::dynamic_pointer_cast<RollingNumber>(m_motion.existing(id));
        if (!part || part->text().size() != text.size())
            return false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] != part->text()[i] && !(digit(text[i]) && digit(part->text()[i])))
                return false;
        }
        if (part->text() != text)
            changed.push_back({id, part});
    }
    for (const auto& [id, text] : tick.rolling) {
        for (const auto& [changedId, part] : std::as_const(changed)) {
            if (changedId != id)
                continue;
            const QString before = part->text();
            part->retext(text);
            // Shown at once (motion held): the cells of its changed characters
            // are drawn again, not the shadow around them, which their minute
            // keeps (a second's change is its last digit or two); a roll asks
            // for its own frames.
            if (!part->isRolling()) {
                if (const auto r = m_layout.frame(id))
                    TileContentShadow::updateContentInside(
                        this, changedCells(*r, before, text, part->font()).toAlignedRect().adjusted(-2, -2, 2, 2));
            }
        }
    }
    ++m_rolledInPlace;
    return true;
}

void CountdownWidgetView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_dirty)
        relayout();
}

void CountdownWidgetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void CountdownWidgetView::relayout()
{
    layoutBody();
    update();
}

void CountdownWidgetView::layoutBody()
{
    const QDateTime now = m_now.isValid() ? m_now
        : m_env.pinnedTime                ? *m_env.pinnedTime
                                          : SnapshotClock::systemNow();
    CountdownBody body(m_size, now, m_stored, TileTheme::resolve(m_env));
    body.setMotion(&m_motion);
    using R = CountdownPulseDot::Rendering;
    const CountdownPulseDot dot = CountdownPulseDot::choose(m_env.animationPace, m_env.reduceMotion,
                                                            m_env.isLiveSurface, m_env.coreAnimationAtAnyPace,
                                                            m_env.snapshotMode);
    if (dot.rendering != R::paced || dot.rate != m_dot.rate) {
        delete m_paced;
        *m_pacedTime = QDateTime();
    }
    if (dot.rendering != R::layer)
        delete m_pulse;
    m_dot = dot;
    body.setDot(dot.rendering, m_pacedTime);
    m_layout.run(body.view(size()), size());
    m_kept.clear();
    m_rolling.emplace();
    for (const QString& id : m_motion.ids()) {
        // The ring's arc changes only with a new layout: no second's cells of its own.
        if (std::dynamic_pointer_cast<RingGlide>(m_motion.existing(id)))
            continue;
        auto part = std::dynamic_pointer_cast<RollingNumber>(m_motion.existing(id));
        if (!part) {
            m_rolling.reset();
            break;
        }
        if (const std::optional<QRectF> frame = m_layout.frame(id))
            m_rolling->push_back({id, std::move(part), *frame, {}});
    }
    m_dirty = false;
    m_laid = CountdownBody::tick(m_size, body.remaining(), body.progress()).still;
    m_laidProgress = body.progress();
    // A roll begun by this body is placed where this layout put it.
    if (m_rolls && m_motion.isMoving())
        m_rolls->frame();

    const std::optional<QRectF> place = m_layout.frame(QStringLiteral("pulse"));
    if (dot.rendering == R::paced && !m_paced) {
        m_paced = new PacedTimelineView(1.0 / dot.rate, false, {}, this, [this](const PacedContext& c) {
            *m_pacedTime = c.date;
            if (const auto r = m_layout.frame(QStringLiteral("pulse")))
                update(r->toAlignedRect().adjusted(-4, -4, 4, 4));
        });
    }
    if (dot.rendering == R::layer && place) {
        // Above the content: its frames neither redraw the tile nor blur its shadow.
        if (!m_pulse)
            m_pulse = new PulsingDotView(overlayLayer());
        const double o = PulsingDotView::outset;
        m_pulse->setGeometry(place->adjusted(-o, -o, o, o).toAlignedRect());
        m_pulse->update(TileTheme::resolve(m_env).accent.toQColor(), dot.frameRate);
        m_pulse->show();
    } else if (m_pulse) {
        m_pulse->hide();
    }
}

std::optional<QString> CountdownWidgetView::keptKey(const QRect& rect) const
{
    if (!m_rolling)
        return std::nullopt;
    QString key;
    for (const Rolling& r : *m_rolling) {
        // A glyph's ink stays within a quarter of its line of its cell; the
        // cells here are the advances summed (no kerning): two points more.
        const double reach = r.frame.height() / 4 + 2;
        const QRectF near = QRectF(rect).adjusted(-reach, -reach, reach, reach);
        if (!r.frame.intersects(near))
            continue;
        const kit::ResolvedFont rf = kit::resolveFont(r.part->font().monospacedDigit());
        const double lineHeight = rf.ascent + rf.descent;
        if (!rf.valid || !(lineHeight > 0) || !rf.metrics)
            return std::nullopt;
        const double scale = r.frame.height() / lineHeight * rf.scale;
        const QString& text = r.part->text();
        key += r.id + u'=' + QString::number(text.size()) + u'@';
        double x = r.frame.left();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            double advance = rf.maxDigit;
            if (c < u'0' || c > u'9') {
                auto it = r.advances.constFind(c);
                if (it == r.advances.cend())
                    it = r.advances.insert(c, rf.metrics->horizontalAdvance(c));
                advance = *it;
            }
            advance *= scale;
            if (x + advance >= near.left() && x <= near.right())
                key += QString::number(i) + c;
            x += advance;
        }
        key += u';';
    }
    return key;
}

bool CountdownWidgetView::paintKept(QPaintEvent* event)
{
    // Only on a placed tile drawn through its shadow, whose repaints start
    // from clear pixels: the pixels kept from painting a part onto clear ones
    // are then what painting it again draws. Held still, a part shows only
    // what the layout and the rolling numbers' characters there give it.
    auto* shadow = qobject_cast<TileContentShadow*>(graphicsEffect());
    if (!m_env.isLiveSurface || m_env.snapshotMode || !shadow || !shadow->isEnabled() || m_motion.isMoving()
        || event->region().rectCount() != 1)
        return false;
    const QRect rect = event->rect() & this->rect();
    // A second's digits, not a repaint of much of the tile.
    if (rect.isEmpty() || qint64(rect.width()) * rect.height() * 8 > qint64(width()) * height())
        return false;
    if (m_dot.rendering == CountdownPulseDot::Rendering::paced) {
        const std::optional<QRectF> pulse = m_layout.frame(QStringLiteral("pulse"));
        if (pulse && pulse->adjusted(-8, -8, 8, 8).intersects(QRectF(rect)))
            return false;
    }
    const std::optional<QString> key = keptKey(rect);
    if (!key)
        return false;
    QPainter p(this);
    const qreal scale = p.device() ? p.device()->devicePixelRatioF() : 0;
    const QTransform device = p.deviceTransform();
    // On whole device pixels only.
    if (!(scale >= 1) || scale != std::floor(scale) || device.type() > QTransform::TxScale || device.m11() != scale
        || device.m22() != scale || device.dx() != std::floor(device.dx()) || device.dy() != std::floor(device.dy())) {
        p.end();
        return false;
    }
    for (const KeptPart& k : m_kept) {
        if (k.rect == rect && k.scale == scale && k.key == *key) {
            p.drawPixmap(rect.topLeft(), k.pixels);
            ++m_keptRepaints;
            return true;
        }
    }
    QImage picture(rect.size() * int(scale), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    {
        kit::OncePainter painting(picture);
        QPainter& q = *painting;
        q.setRenderHint(QPainter::Antialiasing);
        q.setRenderHint(QPainter::TextAntialiasing);
        q.translate(-rect.topLeft());
        q.setClipRect(rect);
        m_layout.paint(q);
    }
    // Taken over, not copied: kept without the paint engine it was painted with.
    QPixmap pixels = QPixmap::fromImage(std::move(picture));
    p.drawPixmap(rect.topLeft(), pixels);
    // A minute's seconds and their tens, and a few more.
    constexpr size_t keptMax = 96;
    if (m_kept.size() >= keptMax)
        m_kept.erase(m_kept.begin());
    m_kept.push_back({rect, scale, *key, std::move(pixels)});
    return true;
}

void CountdownWidgetView::paintEvent(QPaintEvent* event)
{
    // A tile hidden when its time arrived lays out when it is drawn.
    if (m_dirty)
        layoutBody();
    if (!paintKept(event))
        LaidOutTileView::paintEvent(event);
}

} // namespace qv
