#include "widgets/worldclock/WorldClockView.h"

#include "kit/Font.h"
#include "parts/ScrollStepReceiver.h"
#include "parts/SecondHandView.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "time/PacedTimelineView.h"
#include "time/SnapshotClock.h"
#include "time/SteppedTimeSource.h"
#include "time/TimeSource.h"
#include "widgets/worldclock/WorldClockWidget.h"

#include <QPainter>
#include <algorithm>

namespace qv {

using namespace kit;

namespace {

// The instant `hours` from `t`; an instant out of range shows the present.
QDateTime shiftedBy(const QDateTime& t, qint64 hours)
{
    qint64 seconds = 0;
    if (__builtin_mul_overflow(hours, qint64(3600), &seconds))
        return t;
    const QDateTime out = t.addSecs(seconds);
    return out.isValid() ? out : t;
}

} // namespace

WorldClockView::WorldClockView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    m_minutes = TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) {
        m_now = t;
        relayout();
    });
    ScrollStepReceiver::onScrollSteps(this, [this](int steps) { step(steps); });
    configure();
}

WorldClockView::~WorldClockView() = default;

void WorldClockView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    configure();
}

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

void WorldClockView::step(int steps)
{
    const int v = int(std::clamp<qint64>(qint64(m_shift) + steps, -maxShift, maxShift));
    if (v == m_shift)
        return;
    m_shift = v;
    configure();
}

void WorldClockView::resetShift()
{
    if (m_shift == 0)
        return;
    m_shift = 0;
    configure();
}

void WorldClockView::leaveEvent(QEvent* event)
{
    TileView::leaveEvent(event);
    resetShift();
}

QDateTime WorldClockView::shownTime() const
{
    const QDateTime base = m_env.pinnedTime ? *m_env.pinnedTime : m_now.isValid() ? m_now : SnapshotClock::systemNow();
    return shiftedBy(base, hours());
}

QList<SecondHandView*> WorldClockView::secondHands() const
{
    QList<SecondHandView*> out;
    for (const auto& h : m_hands)
        if (h)
            out << h.data();
    return out;
}

void WorldClockView::configure()
{
    const WorldClockHands mode = WorldClockBody::handMode(
        m_env.snapshotMode, hours() != 0, WorldClockWidget::showsSeconds(instance()),
        m_env.isLiveSurface, m_env.coreAnimationAtAnyPace, m_env.reduceMotion, m_env.animationPace);
    m_motion.setHeld(!m_env.allowsMotion());
    if (mode != m_mode || !m_handClock) {
        delete m_handClock;
        m_mode = mode;
        *m_handTime = QDateTime();
        TickCoordinator* ticker = m_env.tickerReference;
        switch (mode) {
        case WorldClockHands::still:
            break;
        case WorldClockHands::renderServer:
            m_handClock = new SteppedTimeSource(10, ticker, this, [this](const QDateTime& t) {
                *m_handTime = t;
                repaintDials();
            });
            break;
        case WorldClockHands::ticks:
            m_handClock = TimeSource::make(true, ticker, this, [this](const QDateTime& t) {
                *m_handTime = t;
                repaintDials();
            });
            break;
        case WorldClockHands::paced:
            m_handClock = new PacedTimelineView(0.05, false, {}, this, [this](const PacedContext& c) {
                *m_handTime = c.date;
                repaintDials();
            });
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

void WorldClockView::relayout()
{
    const WidgetInstance* instance = this->instance();
    const qint64 shift = hours();
    const Theme theme = TileTheme::resolve(m_env);
    WorldClockBody body(m_size, shownTime(), instance, theme);
    const bool seconds = WorldClockWidget::showsSeconds(instance);
    body.setDrawsSecondHand(m_mode == WorldClockHands::still ? seconds && shift == 0
                                                             : m_mode != WorldClockHands::renderServer);
    body.setHandSource(m_mode == WorldClockHands::still ? nullptr : m_handTime);
    body.setMotion(&m_motion);
    View content = body.view(size());
    if (shift != 0)
        content = content.overlay(Text(chipText(shift))
                                      .font(Font::system(9.5, Weight::Bold, Design::Rounded).monospacedDigit())
                                      .foreground(QColor(Qt::white))
                                      .lineLimit(1)
                                      .fixedSize()
                                      .padding(EdgeInsets{2.5, 7, 2.5, 7})
                                      .background(Capsule().fill(TileTheme::withOpacity(theme.accent.toQColor(), 0.92)))
                                      .offset(0, -3)
                                      .id(QStringLiteral("shiftChip")),
                                  Alignment::Top);
    m_layout.run(content, size());
    m_dials.clear();
    for (int i = 0; i < body.cities().size(); ++i)
        if (const auto r = m_layout.frame(QStringLiteral("dial%1").arg(i)))
            m_dials << *r;

    // A separate sweeping second hand over each dial on the live surface.
    const bool sweeping = m_mode == WorldClockHands::renderServer;
    while (m_hands.size() > (sweeping ? m_dials.size() : 0))
        delete m_hands.takeLast().data();
    for (int i = 0; sweeping && i < m_dials.size(); ++i) {
        if (m_hands.size() <= i) {
            auto* hand = new SecondHandView(this);
            hand->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_hands << hand;
        }
        SecondHandView* hand = m_hands[i];
        if (!hand)
            continue;
        SweepingSecondHand spec;
        spec.diameter = m_dials[i].width();
        spec.color = theme.accent.toQColor();
        spec.now = QDateTime::currentDateTime();
        spec.sweeping = !m_env.reduceMotion
            && (m_env.animationPace.kind() == AnimationPace::Kind::smooth || m_env.coreAnimationAtAnyPace);
        spec.style = {0.4, 1, 0, false, 1};
        hand->setGeometry(m_dials[i].toAlignedRect());
        hand->configure(spec, m_env.animationPace, m_env.tickerReference);
        hand->show();
    }
    update();
}

void WorldClockView::repaintDials()
{
    for (const QRectF& r : std::as_const(m_dials))
        update(r.toAlignedRect().adjusted(-2, -2, 2, 2));
}

} // namespace qv
