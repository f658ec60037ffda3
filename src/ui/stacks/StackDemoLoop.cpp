/*
 * Feeds wall-clock seconds from a paced timeline to the view that draws the demonstration. The
 * timeline consults StackDemoPhase::moving on the same time base, and both objects follow one
 * reduce-motion flag. That flag is worked out again whenever the platform preference signals a
 * change.
 */
#include "StackDemoLoop.h"

#include "StackDemoPhase.h"
#include "StackDemoView.h"
#include "platform/MotionPreference.h"
#include "scene/ReduceMotion.h"
#include "time/PacedTimelineView.h"

#include <QResizeEvent>

namespace qv {

namespace {

bool motionReduced() { return platform::MotionPreference::current().reduceMotion() || ReduceMotion::enabled(); }

} // namespace

StackDemoLoop::StackDemoLoop(double scale, ThemeStore* theme, TickCoordinator* ticker, bool still, QWidget* parent)
    : QWidget(parent)
    , m_reduceMotion(still || motionReduced())
    , m_still(still)
{
    setObjectName(QStringLiteral("StackDemoLoop"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    StackDemoView::Setup setup;
    setup.scale = scale;
    setup.period = StackDemoPhase::loopPeriod;
    setup.reduceMotion = m_reduceMotion;
    setup.theme = theme;
    setup.ticker = ticker;
    setup.snapshot = still;
    // Made before the timeline, whose frame callback dereferences m_view.
    m_view = new StackDemoView(setup, this);
    m_timeline = new PacedTimelineView(
        1.0 / 30, m_reduceMotion,
        [](const QDateTime& date) { return StackDemoPhase::moving(StackDemoPhase::referenceSeconds(date)); }, this,
        [this](const PacedContext& context) {
            const QDateTime date = context.date.isValid() ? context.date : QDateTime::currentDateTimeUtc();
            m_view->setTime(StackDemoPhase::referenceSeconds(date));
        });
    connect(&platform::MotionPreference::current(), &platform::MotionPreference::reduceMotionChanged, this,
            [this] { applyMotion(); });
}

void StackDemoLoop::applyMotion()
{
    // A still loop stays reduced whatever the preference becomes; otherwise either source alone is
    // enough to stop the motion.
    m_reduceMotion = m_still || motionReduced();
    m_view->setReduceMotion(m_reduceMotion);
    m_timeline->setPaused(m_reduceMotion);
}

QSize StackDemoLoop::sizeHint() const { return m_view->sizeHint(); }

void StackDemoLoop::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The view takes the whole area and centres its canvas itself while painting, so no offset is
    // needed here.
    m_view->setGeometry(rect());
}

} // namespace qv
