/*
 * Turns a film's beats into a flat list of timed steps and runs them one at a time through a
 * single scheduler slot. play() builds the list, next() arms the first remaining step, and fire()
 * runs it, publishes the state and arms the following one, until the last step stops the film.
 * stop() raises m_generation, so a callback armed for an earlier film is recognised and ignored.
 * still() works a state out directly from the beats, without running the plan.
 */
#include "host/InteractionDemoPlayer.h"

#include "host/FilmState.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace qv {

namespace {

class TimerDemoScheduler final : public DemoScheduler {
public:
    TimerDemoScheduler()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The callback leaves m_fire before it runs, because running it usually schedules the
            // next step and stores a new callback there; clearing m_fire afterwards would wipe
            // that one.
            auto fire = std::move(m_fire);
            m_fire = {};
            if (fire)
                fire();
        });
    }
    void schedule(double seconds, std::function<void()> fire) override
    {
        m_fire = std::move(fire);
        m_timer.setTimerType(Qt::PreciseTimer);
        // Whole milliseconds, never below 1: 0.35 s becomes 350, and 0.001 s becomes 1.
        m_timer.start(std::max(1, int(std::lround(seconds * 1000.0))));
    }
    void cancel() override
    {
        m_timer.stop();
        m_fire = {};
    }

private:
    QTimer m_timer;
    std::function<void()> m_fire;
};

using Player = InteractionDemoPlayer;
using G = WidgetInteractionGuide::Gesture;

constexpr DemoTransition easeOut(double d) { return {d, QEasingCurve::OutCubic}; }
constexpr DemoTransition easeIn(double d) { return {d, QEasingCurve::InCubic}; }
constexpr DemoTransition easeInOut(double d) { return {d, QEasingCurve::InOutCubic}; }
constexpr DemoTransition linear(double d) { return {d, QEasingCurve::Linear}; }

// On a shared key the value in `from` wins. Keys missing from `from` stay, so a frame can change a
// seed but not remove it.
void merge(WidgetSettings& into, const WidgetSettings& from)
{
    for (auto it = from.cbegin(); it != from.cend(); ++it)
        into.insert(it.key(), it.value());
}

// Only pointer movements lose their animation under reduce motion.
void moveTo(DemoState& s, QPointF to, const QStringList& anchors, DemoTransition how, bool reduceMotion)
{
    s.position = to;
    s.anchors = anchors;
    s.pointerMotion = reduceMotion ? DemoTransition{} : how;
}

} // namespace

WidgetSettings DemoState::tileSettings() const
{
    WidgetSettings out = demo ? demo->settings : WidgetSettings{};
    merge(out, seeds);
    return out;
}

InteractionDemoPlayer::InteractionDemoPlayer(QObject* parent)
    : InteractionDemoPlayer(nullptr, parent)
{
}

InteractionDemoPlayer::InteractionDemoPlayer(std::unique_ptr<DemoScheduler> scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler ? std::move(scheduler) : std::make_unique<TimerDemoScheduler>())
{
}

InteractionDemoPlayer::~InteractionDemoPlayer()
{
    ++m_generation;
    m_scheduler->cancel();
}

void InteractionDemoPlayer::play(const InteractionDemo& demo, bool reduceMotion)
{
    stop();
    m_state.demo = demo;
    // The film starts at the parking point, below the tile's lower edge (y 1.12), with no
    // transition, so the first beat's move sets out from there.
    m_state.position = parking;
    m_state.pointerMotion = {};
    m_script = plan(demo.beats, reduceMotion);
    emit changed();
    next();
}

void InteractionDemoPlayer::stop()
{
    ++m_generation;
    m_scheduler->cancel();
    m_pending = {};
    m_script.clear();
    reset();
}

// Emits only if something shown was set, so stopping an idle player is silent. The click and notch
// counts carry over because their listeners react to a rise.
void InteractionDemoPlayer::reset()
{
    const DemoState before = m_state;
    DemoState fresh;
    fresh.position = m_state.position;
    fresh.clicks = m_state.clicks;
    fresh.notches = m_state.notches;
    m_state = fresh;
    if (before.demo || before.visible || before.gesture || before.step || !before.seeds.isEmpty() || before.outcome
        || before.pressed || before.carried || !before.anchors.isEmpty())
        emit changed();
}

void InteractionDemoPlayer::next()
{
    if (m_script.isEmpty())
        return;
    Step step = m_script.takeFirst();
    m_pending = std::move(step.act);
    const quint64 generation = m_generation;
    QPointer<InteractionDemoPlayer> self(this);
    // The callback holds a guarded pointer and the generation, while the action itself waits in
    // m_pending. A planned wait of 0 is raised to shortestWait.
    m_scheduler->schedule(std::max(step.wait, shortestWait), [self, generation] {
        if (self)
            self->fire(generation);
    });
}

void InteractionDemoPlayer::fire(quint64 generation)
{
    if (generation != m_generation || !m_state.demo || !m_pending)
        return;
    // Moved to a local first: the action may call stop(), which clears m_pending and would
    // otherwise destroy the function while it runs.
    auto act = std::move(m_pending);
    m_pending = {};
    act(*this);
    if (generation != m_generation)
        return; // the action stopped the film
    emit changed();
    next();
}

// Each wait counts from the step before, not from the film's start. `carry` hands a beat's closing
// pause to whatever comes next. One click beat without arrive seeds, frames or glide and with hold
// 1 gives 0.35, 0, 0.85, 0.16, 0, 1, 0.55.
QList<InteractionDemoPlayer::Step> InteractionDemoPlayer::plan(const QList<InteractionDemo::Beat>& beats, bool reduceMotion)
{
    QList<Step> script;
    auto add = [&script](double wait, std::function<void(Player&)> act) { script.append({wait, std::move(act)}); };

    add(0.35, [](Player& p) {
        p.m_state.visible = true;
        p.m_state.fade = easeOut(0.2);
    });

    double carry = 0;
    for (const InteractionDemo::Beat& b : beats) {
        // The beat is captured by value, since the step runs long after plan() has returned.
        add(carry, [b, reduceMotion](Player& p) {
            DemoState& s = p.m_state;
            s.gesture = b.gesture;
            s.step = b.step;
            s.outcome.reset();
            s.chip = easeOut(0.2);
            moveTo(s, b.at, b.anchors, easeInOut(0.75), reduceMotion);
        });
        // The pointer travels for 0.75 s, so it rests 0.1 s before the gesture. Arrive seeds take
        // that moment instead and push the gesture back another 0.45 s.
        double leadIn = 0.85;
        if (!b.arrive.isEmpty()) {
            add(0.85, [arrive = b.arrive](Player& p) { merge(p.m_state.seeds, arrive); });
            leadIn = 0.45;
        }
        // A beat without frames gets one empty frame, so the loop below runs once and
        // frames.last() is valid.
        const InteractionDemo::Frames frames = b.frames.isEmpty() ? InteractionDemo::Frames{WidgetSettings{}} : b.frames;

        if (b.gesture != G::drag || !b.dragTo) {
            const bool gliding = b.glides();
            // A 2 s glide over 5 frames steps every 0.5 s, so the last frame lands as the pointer
            // arrives. The lower bound of 1 avoids dividing by zero for a single frame.
            const double interval = gliding ? b.glide / std::max<qsizetype>(1, frames.size() - 1) : b.gap.value_or(0.55);
            if (b.gesture == G::click || b.gesture == G::type) {
                const QString press = b.press ? *b.press : (b.anchors.isEmpty() ? QString() : b.anchors.first());
                add(leadIn, [press](Player& p) {
                    p.m_state.clicks += 1;
                    if (!press.isEmpty())
                        p.m_state.seeds.insert(FilmState::pressKey, press);
                });
                add(0.16, [press, outcome = b.outcome](Player& p) {
                    if (!press.isEmpty())
                        p.m_state.seeds.insert(FilmState::pressKey, QString());
                    if (outcome) {
                        p.m_state.outcome = outcome;
                        p.m_state.chip = easeOut(0.2);
                    }
                });
                leadIn = 0;
            }
            for (qsizetype i = 0; i < frames.size(); ++i) {
                add(i == 0 ? leadIn : interval, [b, i, frame = frames.at(i), gliding, reduceMotion](Player& p) {
                    DemoState& s = p.m_state;
                    if (gliding && i == 0)
                        moveTo(s, b.glideTo.value_or(b.at), b.glideAnchors, linear(b.glide), reduceMotion);
                    if (b.gesture == G::scroll)
                        s.notches += 1;
                    merge(s.seeds, frame);
                });
            }
            carry = gliding ? interval / 2 + b.hold : b.hold;
        } else {
            add(leadIn, [carries = b.carries](Player& p) {
                p.m_state.pressed = true;
                p.m_state.carried = carries;
                p.m_state.carry = easeOut(0.15);
            });
            // Anchors are preferred over the position, so they are emptied to let the drop point
            // decide where the pointer goes.
            add(0.25, [to = *b.dragTo, reduceMotion](Player& p) {
                moveTo(p.m_state, to, {}, easeInOut(0.9), reduceMotion);
            });
            // The frames share one second from the start of the 0.9 s move. With 4 frames, three
            // show at 0.25, 0.5 and 0.75 s, and the last comes with the release at 1 s.
            const qsizetype n = frames.size();
            double drop = 1;
            if (n > 1) {
                for (qsizetype i = 0; i + 1 < n; ++i)
                    add(1.0 / double(n), [frame = frames.at(i)](Player& p) { merge(p.m_state.seeds, frame); });
                drop = 1.0 / double(n);
            }
            add(drop, [last = frames.last()](Player& p) {
                p.m_state.pressed = false;
                p.m_state.carried.reset();
                p.m_state.carry = easeOut(0.15);
                merge(p.m_state.seeds, last);
            });
            carry = b.hold;
        }
    }

    add(carry, [reduceMotion](Player& p) {
        moveTo(p.m_state, parking, {}, easeInOut(0.5), reduceMotion);
        p.m_state.visible = false;
        p.m_state.fade = easeIn(0.4);
    });
    // Waits out the 0.5 s move and the 0.4 s fade. stop() changes the generation, so fire()
    // returns without publishing again.
    add(0.55, [](Player& p) { p.stop(); });
    return script;
}

QList<double> InteractionDemoPlayer::planWaits(const InteractionDemo& demo, bool reduceMotion)
{
    QList<double> waits;
    for (const Step& s : plan(demo.beats, reduceMotion))
        waits.append(std::max(s.wait, shortestWait));
    return waits;
}

DemoState InteractionDemoPlayer::still(const InteractionDemo& demo, int beat, int frame)
{
    DemoState s;
    if (beat < 0 || beat >= demo.beats.size())
        return s;
    s.demo = demo;
    s.visible = true;
    // Seeds build up as in playback: earlier beats count in full, this one up to `frame`. A
    // negative frame leaves just this beat's arrive seeds.
    for (int h = 0; h <= beat; ++h) {
        const InteractionDemo::Beat& b = demo.beats.at(h);
        merge(s.seeds, b.arrive);
        for (qsizetype j = 0; j < b.frames.size(); ++j)
            if (h < beat || j <= frame)
                merge(s.seeds, b.frames.at(j));
    }
    const InteractionDemo::Beat& b = demo.beats.at(beat);
    const qsizetype n = b.frames.size();
    s.position = b.dragTo.value_or(b.at);
    s.anchors = b.dragTo ? QStringList{} : b.anchors;
    if (b.glide > 0 && b.glideTo && n > 1) {
        // A frame past either end holds the glide at its end.
        const double u = std::clamp(double(frame) / double(n - 1), 0.0, 1.0);
        // With 5 frames, frame 1 gives u = 0.25, a quarter of the way. Between the ends the
        // anchors are empty, so this position applies.
        s.position = b.at + (*b.glideTo - b.at) * u;
        s.anchors = frame <= 0 ? b.anchors : (frame >= n - 1 ? b.glideAnchors : QStringList{});
    }
    // Of 3 frames, 0 and 1 show the item held and 2 shows it dropped. With one frame or none,
    // frame 0 is already the drop.
    if (b.dragTo && frame < std::max<qsizetype>(n - 1, 0)) {
        s.pressed = true;
        s.carried = b.carries;
    }
    s.gesture = b.gesture;
    s.step = b.step;
    s.outcome = b.outcome;
    return s;
}

} // namespace qv
