/*
 * Shows the time in a tile and repaints as little of it as each new time permits. configure()
 * picks a time source and a hand mode from the environment, then lays out. The source delivers
 * times to showTime(), which notes them while the tile is hidden, moves the hands if the written
 * texts are unchanged, and otherwise lays out again. layoutBody() records the text keys and the
 * dial's rectangle that those choices rest on. The laid-out dial reads its hands' time through the
 * shared m_handTime, so the hands can move without a new layout.
 */
#include "widgets/clock/ClockWidgetView.h"

#include "host/TileContentShadow.h"
#include "host/TileOverlayLayer.h"
#include "kit/Drawing.h"
#include "parts/SecondHandView.h"
#include "scene/StraightFrames.h"
#include "time/PacedTimelineView.h"
#include "time/SnapshotClock.h"
#include "time/SteppedTimeSource.h"
#include "time/TickCoordinator.h"
#include "time/TimeSource.h"
#include "parts/TileTheme.h"

#include <QPainter>
#include <QPaintEvent>
#include <QVariantAnimation>
#include <algorithm>

namespace qv {

namespace {

// The dial's hub, kept above a second hand that runs in a layer view of its own.
// Over a tile's lifted overlay layer it casts the content's shadow itself,
// kept as one picture: the hand's frames repaint it many times a second.
class HubView : public QWidget {
public:
    explicit HubView(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    double diameter = 0;
    ClockDialColors colors;
    // Room around the hub for its shadow's blur and offset, in points.
    static constexpr int kShadowRoom = 8;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Under any other parent the cast gives null, and the hub is then painted directly,
        // without a shadow or a kept picture.
        const auto* layer = qobject_cast<const TileOverlayLayer*>(parentWidget());
        const auto shadow = layer ? layer->shadow() : std::nullopt;
        const double scale = kit::pictureScale(p);
        // Holds everything the drawing depends on; a new input to paintHub() or to the shadow
        // belongs here too, or a stale picture would stay. Radius -1 marks the absence of a
        // shadow.
        const Key key{diameter, scale, size(), colors, shadow ? shadow->color : QColor(),
                      shadow ? shadow->radius : -1, shadow ? shadow->offset : QPointF()};
        // A second hand below keeps this drawing over its frames while it is the same.
        if (!(key == m_drawn)) {
            m_drawn = key;
            StraightFrames::drawingChanged(*this);
        }
        if (!shadow) {
            ClockDial::paintHub(p, QRectF(rect()).center(), diameter, colors);
            return;
        }
        if (!(key == m_key) || m_picture.isNull()) {
            m_picture = TileOverlayLayer::withShadow(size(), scale, *shadow, [this](QPainter& hp) {
                ClockDial::paintHub(hp, QRectF(rect()).center(), diameter, colors);
            });
            m_key = key;
        }
        p.drawImage(QPointF(), m_picture);
    }

private:
    struct Key {
        double diameter = 0, scale = 0;
        QSize size;
        ClockDialColors colors;
        QColor shadowColor;
        double shadowRadius = 0;
        QPointF shadowOffset;
        friend bool operator==(const Key&, const Key&) = default;
    };
    QImage m_picture;
    // Describes m_picture and is set only when that is rendered, while m_drawn follows each paint.
    // If the shadow goes and comes back unchanged, m_drawn changes twice, but this key still
    // matches and the picture is used again.
    Key m_key;
    Key m_drawn; // what was last painted
};

const WidgetInstance* instanceOf(const ViewEnvironment& env)
{
    // Points into the environment passed in, so the result is good only while that object lives
    // and keeps its instance.
    return env.widgetInstance ? &*env.widgetInstance : nullptr;
}

} // namespace

ClockWidgetView::ClockWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : TileView(parent)
    , m_size(size)
    , m_env(environment)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(sizeHint());
    // A step of the hands repaints the dial alone: the texts around it are left out.
    m_layout.setCullMargin(8);
    // Comes last, because it ends in a layout that needs the size and the cull margin set above.
    configure();
}

ClockWidgetView::~ClockWidgetView() = default;

SecondHandView* ClockWidgetView::secondHand() const { return m_secondHand; }

PacedTimelineView* ClockWidgetView::pacedTimeline() const { return m_paced; }

QSize ClockWidgetView::sizeHint() const { return nominalPoints(m_size).toSize(); }

bool ClockWidgetView::renderAnyPace() const { return m_env.coreAnimationAtAnyPace; }

QDateTime ClockWidgetView::shownOrCurrentTime() const
{
    if (m_now.isValid())
        return m_now;
    return m_env.pinnedTime ? *m_env.pinnedTime : SnapshotClock::systemNow();
}

void ClockWidgetView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    configure();
}

// Runs at construction and on each new environment. The options are read first, since the time
// source and the hand mode both depend on them, and the layout comes last, when the helper views
// for the chosen mode exist.
void ClockWidgetView::configure()
{
    m_options = ClockOptions::read(instanceOf(m_env));
    const ClockOptions& options = m_options;
    const bool pinned = m_env.pinnedTime.has_value();
    m_motion.setHeld(!m_env.allowsMotion());
    const ClockTimeSource kind = ClockBody::timeSource(options, m_size, m_env.snapshotMode, m_env.isLiveSurface,
                                                       renderAnyPace(), pinned);
    // The kind alone cannot tell whether a source exists, as m_sourceKind starts out as second;
    // hence the other two tests. A source of the right kind is kept.
    if (!m_hasSource || kind != m_sourceKind || !m_source) {
        delete m_source;
        m_sourceKind = kind;
        m_hasSource = true;
        auto content = [this](const QDateTime& t) { showTime(t); };
        TickCoordinator* ticker = m_env.tickerReference;
        if (kind == ClockTimeSource::stepped)
            m_source = new SteppedTimeSource(10, ticker, this, content);
        else
            m_source = TimeSource::make(kind == ClockTimeSource::second, ticker, this, content);
    }

    // A digital face has no hands, so it takes the plain mode, and the branches below then remove
    // any paced timeline, second hand and hub.
    m_handMode = options.isAnalog
        ? ClockDial::handMode(pinned, m_env.snapshotMode, options.showSeconds, m_env.isLiveSurface, renderAnyPace(),
                              m_env.reduceMotion, m_env.animationPace)
        : ClockHandMode::plain;

    if (m_handMode == ClockHandMode::paced) {
        if (!m_paced) {
            m_paced = new PacedTimelineView(0.05, false, {}, this, [this](const PacedContext& c) {
                // Only notes the date and asks for a repaint; paintEvent() hands it to the dial.
                // m_now stays as it was, so the written time does not follow this timeline.
                m_pacedNow = c.date;
                // Only the dial: a picture of the tile renders it alone.
                if (!m_dialRect.isEmpty())
                    TileContentShadow::updateContent(this, m_dialRect.toAlignedRect().adjusted(-2, -2, 2, 2));
            });
        }
    } else if (m_paced) {
        delete m_paced;
        // Cleared so that a later return to paced mode does not paint the hands at an old date
        // before the first new one arrives.
        m_pacedNow = {};
    }

    if (m_handMode == ClockHandMode::renderServer) {
        if (!m_secondHand) {
            m_secondHand = new SecondHandView(overlayLayer());
            m_secondHand->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        if (!m_hub)
            m_hub = new HubView(overlayLayer());
    } else {
        // The guarded pointers become null on deletion, and deleting null does nothing, so this
        // branch may run again and again.
        delete m_secondHand;
        delete m_hub;
    }
    relayout();
}

void ClockWidgetView::showTime(const QDateTime& time)
{
    m_now = time;
    // A hidden tile only notes the time; it lays out when shown or drawn.
    if (!isVisible()) {
        m_dirty = true;
        return;
    }
    // The key and the hands' bounds read no colours: the plain theme will do.
    ClockBody body(m_size, time, m_options, Theme(), m_env.reduceMotion);
    // An empty key means that no layout has recorded its texts yet, so there is nothing to compare
    // with and a layout must come first.
    if (!m_dirty && !m_textKey.isEmpty() && body.textKey() == m_textKey) {
        moveHands(body);
        return;
    }
    // A new written time with the rest as it was: laid out again, but only
    // the hands and the time are repainted where nothing else moved.
    const bool onlyTime = !m_dirty && !m_restKey.isEmpty() && body.restKey() == m_restKey;
    // Both must be copied before relayout(), which overwrites the frames and the hands' time;
    // repaintNarrowly() needs the old values to cover what was drawn there.
    const std::vector<kit::Layout::Frame> frames = m_layout.frames();
    const QDateTime hands = *m_handTime;
    relayout(!onlyTime);
    if (onlyTime && !repaintNarrowly(frames, hands)) {
        m_tickRegion = rect();
        update();
    }
}

// Called after the new layout, so m_layout and m_handTime already hold the new state and the
// arguments the old one. Each false leaves the whole repaint to showTime().
bool ClockWidgetView::repaintNarrowly(const std::vector<kit::Layout::Frame>& before, const QDateTime& handsBefore)
{
    const std::vector<kit::Layout::Frame> after = m_layout.frames();
    const auto same = [](const kit::Layout::Frame& a, const kit::Layout::Frame& b) {
        return a.id == b.id && a.rect == b.rect;
    };
    // The frames must match in number, order, id and rectangle. If one has moved, its old place
    // would need repainting too, and the area gathered below does not cover that.
    if (before.size() != after.size() || !std::equal(before.begin(), before.end(), after.begin(), same))
        return false;
    // A running fade changes the colon's opacity as well, and its own steps repaint the whole
    // tile.
    if (m_colonFade && m_colonFade->state() == QAbstractAnimation::Running)
        return false;
    // The texts reach a little past their frames (glyphs, the rolling digits' edges).
    constexpr int margin = 8;
    QRect area;
    for (const QString& id : {QStringLiteral("time"), QStringLiteral("day"), QStringLiteral("year")})
        if (const auto frame = m_layout.frame(id))
            area |= frame->toAlignedRect().adjusted(-margin, -margin, margin, margin);
    if (!m_dialRect.isEmpty()) {
        ClockBody body(m_size, shownOrCurrentTime(), m_options, Theme(), m_env.reduceMotion);
        body.setHands(handsBefore, m_handMode != ClockHandMode::renderServer);
        ClockDialSpec spec = body.dialSpec(m_dialRect.width(), false);
        // Measured twice, with the old time and then the new: the first part erases the old hands
        // and the second draws them where they now stand.
        QRectF hands = ClockDial::handsBounds(m_dialRect, spec);
        spec.handTime = *m_handTime;
        hands |= ClockDial::handsBounds(m_dialRect, spec);
        area |= hands.toAlignedRect();
    }
    if (const auto parts = kit::placeOfParts(m_motion, m_layout, margin))
        area |= *parts;
    else
        return false;
    if (area.isEmpty())
        return false;
    m_tickRegion = QRegion(area);
    update(m_tickRegion);
    return true;
}

// Needs a layout to have run, for the dial's rectangle and the old hands' time. In renderServer
// mode the false passed to setHands() leaves the second hand to SecondHandView, which is placed
// separately below.
void ClockWidgetView::moveHands(ClockBody& body)
{
    body.setHands(ClockDial::handTime(m_handMode, m_now, m_env.pinnedTime.value_or(QDateTime())),
                  m_handMode != ClockHandMode::renderServer);
    ClockDialSpec spec = body.dialSpec(m_dialRect.width(), false);
    const QDateTime next = spec.handTime;
    QRegion region;
    if (!m_dialRect.isEmpty()) {
        // Where the hands were and where they go, as one rectangle (a plain
        // clip keeps the face's blit on the fast path); the rest stays as drawn.
        spec.handTime = *m_handTime;
        // m_handTime still holds the old time here and is overwritten only after both areas are
        // joined; set earlier, the old hands would not be erased.
        QRectF area = ClockDial::handsBounds(m_dialRect, spec);
        spec.handTime = next;
        area |= ClockDial::handsBounds(m_dialRect, spec);
        region = area.toAlignedRect();
    }
    *m_handTime = next;
    m_tickRegion = region;
    if (m_secondHand && m_secondHand->isVisible())
        m_secondHand->place(m_now);
    // Without a dial the region is empty and no repaint is requested, since the texts are the same
    // as before.
    if (!region.isEmpty())
        update(region);
}

void ClockWidgetView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Catches up with a time that arrived while the tile was hidden. If paintEvent() has already
    // laid the body out, the flag is clear.
    if (m_dirty)
        relayout();
}

void ClockWidgetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Everything the body draws from is set before run(), and the keys and the dial's rectangle are
// taken afterwards, so they describe this layout. It asks for no repaint: that is up to the
// caller.
ClockBody ClockWidgetView::layoutBody()
{
    const ClockOptions& options = m_options;
    const QDateTime now = shownOrCurrentTime();
    ClockBody body(m_size, now, options, TileTheme::resolve(m_env), m_env.reduceMotion);
    body.setColonOpacity(m_colonOpacity);
    body.setKeepsPickedColors(TileTheme::keepsPickedColors(m_env));
    body.setMotion(&m_motion);
    *m_handTime = ClockDial::handTime(m_handMode, now, m_env.pinnedTime.value_or(QDateTime()));
    body.setHands(*m_handTime, m_handMode != ClockHandMode::renderServer);
    // Shares the pointer, not the time, so that moveHands() and paintEvent() can change the hands'
    // time after the layout.
    body.setHandSource(m_handTime);
    m_layout.run(body.view(size()), size());
    ++m_passes;
    m_dirty = false;
    m_textKey = body.textKey();
    m_restKey = body.restKey();
    // Without a "dial" frame this is an empty rectangle, which the other methods take as having no
    // hands to repaint.
    m_dialRect = m_layout.frame(QStringLiteral("dial")).value_or(QRectF());
    return body;
}

void ClockWidgetView::relayout(bool repaintAll)
{
    {
        // The banner colon fades between its two opacities, unless motion is held.
        const ClockOptions& options = m_options;
        const QDateTime now = shownOrCurrentTime();
        const double target = ClockBody(m_size, now, options, Theme(), m_env.reduceMotion).colonOn() ? 1.0 : 0.35;
        const bool banner = ClockBody::layoutFor(m_size, options.isAnalog) == ClockLayout::digitalBanner;
        // The target is stored at once, so further layouts with the same colon state do not
        // restart the fade.
        if (target != m_colonTarget) {
            m_colonTarget = target;
            if (banner && m_env.allowsMotion() && isVisible()) {
                if (!m_colonFade) {
                    m_colonFade = new QVariantAnimation(this);
                    m_colonFade->setDuration(500);
                    m_colonFade->setEasingCurve(QEasingCurve::InOutQuad);
                    connect(m_colonFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                        m_colonOpacity = v.toDouble();
                        // The opacity is given to the body when it is laid out, so each step of
                        // the fade needs a layout as well as a repaint.
                        layoutBody();
                        update();
                    });
                }
                m_colonFade->stop();
                // Starts from the opacity now shown: a fade turned round at 0.6 goes on from 0.6
                // without a jump.
                m_colonFade->setStartValue(m_colonOpacity);
                m_colonFade->setEndValue(target);
                m_colonFade->start();
            } else {
                if (m_colonFade)
                    m_colonFade->stop();
                // Hidden tiles, held motion and layouts other than the banner take the new opacity
                // at once, with any fade stopped first so that it cannot overwrite it.
                m_colonOpacity = target;
            }
        }
    }
    // Must follow the block above, because layoutBody() reads the colon's opacity.
    const ClockBody body = layoutBody();
    const ClockOptions& options = body.options();
    const QDateTime& now = body.now();

    if (m_secondHand) {
        const double d = m_dialRect.width();
        m_secondHand->setGeometry(m_dialRect.toAlignedRect());
        if (d > 0 && options.showSeconds) {
            SweepingSecondHand hand;
            hand.diameter = d;
            hand.color = body.theme().accent.toQColor();
            hand.now = now;
            // Reduced motion wins over the rest; then a smooth pace sweeps, and any other pace
            // sweeps only if renderAnyPace() says so.
            hand.sweeping = m_env.reduceMotion ? false
                : m_env.animationPace.kind() == AnimationPace::Kind::smooth ? true
                                                                            : renderAnyPace();
            hand.style = {0.41, 1.4, 0.12, true, 1.5};
            // A sweeping hand checks its drift on every tick; a ticking one
            // jumps to each tick: the tile's own steps come only every 10 s.
            m_secondHand->configure(hand, m_env.animationPace, m_env.tickerReference);
            m_secondHand->show();
        } else {
            m_secondHand->hide();
        }
        // The cast holds because configure() puts nothing but a HubView into m_hub.
        if (auto* hub = static_cast<HubView*>(m_hub.data())) {
            const Theme& theme = body.theme();
            hub->diameter = d;
            hub->colors = {theme.textSecondary.toQColor(), theme.textPrimary.toQColor(), theme.accent.toQColor()};
            // Adds 4 points and the shadow's room on both sides: a hub of 6 gives 6 + 4 + 16 = 26.
            // The square is centred on the dial, as the hub is painted at its view's centre.
            const double side = ClockDial::hubDiameter(d) + 4 + 2 * HubView::kShadowRoom;
            hub->setGeometry(QRectF(m_dialRect.center() - QPointF(side / 2, side / 2), QSizeF(side, side))
                                 .toAlignedRect());
            hub->setVisible(d > 0 && options.showSeconds);
            // Keeps the hub over the second hand, which shares its parent.
            hub->raise();
            hub->update();
        }
    }
    if (repaintAll) {
        m_tickRegion = rect();
        update();
    }
}

void ClockWidgetView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A hidden tile can still be drawn into a picture, so a noted time is laid out here.
    // layoutBody() is used because relayout() could ask for another repaint from within this one.
    if (m_dirty)
        layoutBody();
    // Only the hands follow the paced timeline; the texts keep the tile's time.
    if (m_handMode == ClockHandMode::paced && m_pacedNow.isValid())
        *m_handTime = m_pacedNow;
    m_layout.paint(p);
}

} // namespace qv
