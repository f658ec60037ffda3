/*
 * Replays one film with a wait between runs. Showing the scene arms the wait, the wait's end
 * starts the player, and the player's change from playing to stopped arms the wait again. Hiding
 * the scene or pressing the button while it plays breaks this circle by clearing a flag before the
 * player stops. The tile's state and instance are worked out from the player on request.
 */
#include "ShowMeScene.h"

#include <QTimer>
#include <algorithm>

namespace qv {

namespace {

// The wait between films on the main thread's clock.
class ShowMeLoopTimer final : public DemoScheduler {
public:
    ShowMeLoopTimer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Moved out before the call, since the callback may schedule the next wait and would
            // otherwise replace the function that is running.
            auto fire = std::move(m_fire);
            m_fire = {};
            if (fire)
                fire();
        });
    }
    void schedule(double seconds, std::function<void()> fire) override
    {
        m_fire = std::move(fire);
        // Seconds become whole milliseconds, so 0.9 gives 900; a negative wait counts as 0.
        m_timer.start(int(std::max(0.0, seconds) * 1000));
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

} // namespace

ShowMeScene::ShowMeScene(const QString& kind, bool reduceMotion, bool snapshot, std::unique_ptr<DemoScheduler> playerClock,
                         std::unique_ptr<DemoScheduler> loopClock, QObject* parent)
    : QObject(parent)
    , m_kind(kind)
    , m_reduceMotion(reduceMotion)
    , m_snapshot(snapshot)
    , m_film(kind.isEmpty() ? std::nullopt : InteractionDemo::script(kind))
    , m_player(playerClock ? std::make_unique<InteractionDemoPlayer>(std::move(playerClock))
                           : std::make_unique<InteractionDemoPlayer>())
    , m_loopClock(loopClock ? std::move(loopClock) : std::make_unique<ShowMeLoopTimer>())
{
    connect(m_player.get(), &InteractionDemoPlayer::changed, this, [this] {
        const bool playing = m_player->isPlaying();
        // An end is the step from playing to not playing; changes within a running film are just
        // passed on.
        const bool ended = m_wasPlaying && !playing;
        m_wasPlaying = playing;
        if (ended)
            armLoop();
        emit changed();
    });
}

ShowMeScene::~ShowMeScene()
{
    m_loopClock->cancel();
    m_player->stop();
}

double ShowMeScene::fit(double baseHeight)
{
    // The negated test also catches NaN. A base height of 400 gives 262 / 400 = 0.655, while 150
    // would give 1.75 and is cut to 1.3.
    if (!(baseHeight >= 1))
        return largestFit;
    return std::min(fitHeight / baseHeight, largestFit);
}

DemoState ShowMeScene::shownState() const
{
    if (m_snapshot && m_film)
        return InteractionDemoPlayer::still(*m_film, 0, 0);
    return m_player->state();
}

WidgetInstance ShowMeScene::instance() const
{
    const DemoState state = shownState();
    const WidgetSize size = m_film ? m_film->size : WidgetSize::large;
    // Seeds only while a film plays; at rest the film's own settings.
    std::optional<WidgetSettings> settings;
    if (state.demo)
        settings = state.tileSettings();
    else if (m_film && !m_film->settings.isEmpty())
        settings = m_film->settings;
    return WidgetInstance(m_id, m_kind, size, 0, 0, -1, -1, std::nullopt, std::nullopt, settings);
}

void ShowMeScene::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    // Set before the player stops, so an end reported by stop() finds the scene hidden and arms no
    // new wait.
    m_shown = shown;
    if (shown) {
        armLoop();
        return;
    }
    // Leaving the page: no film runs and no wait is left to play one.
    m_loopClock->cancel();
    m_player->stop();
}

void ShowMeScene::armLoop()
{
    if (!m_film || !m_shown || !m_loops || m_reduceMotion || m_snapshot || m_player->isPlaying())
        return;
    m_loopClock->schedule(loopDelay, [this] {
        if (!m_shown || !m_loops || m_player->isPlaying() || !m_film)
            return;
        // No reduced motion here: armLoop() has already returned in that case, while toggle()
        // passes the setting on.
        m_player->play(*m_film, false);
    });
}

void ShowMeScene::toggle()
{
    if (!m_film || m_snapshot)
        return;
    if (m_player->isPlaying()) {
        // Cleared before stop() for the same reason as m_shown: the reported end must not arm the
        // loop again.
        m_loops = false;
        m_loopClock->cancel();
        m_player->stop();
        return;
    }
    m_loops = true;
    m_loopClock->cancel();
    m_player->play(*m_film, m_reduceMotion);
}

} // namespace qv
