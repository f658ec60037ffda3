/*
 * Funnels both kinds of feedback through one gate: the switch, the silence check, then a gap
 * measured from the last feedback of either kind. Clock, silence check, performer and last time
 * share one static state, which reset() replaces whole.
 */
#include "Haptics.h"

#include "Preferences.h"
#include "platform/SoundPlayer.h"

#include <chrono>

namespace qv {

namespace {
struct State {
    std::function<void()> perform;
    std::function<double()> clock;
    std::function<bool()> silenced;
    double last = 0;
};

State& state()
{
    static State s;
    return s;
}

double uptime()
{
    if (state().clock)
        return state().clock();
    // The steady clock cannot jump when the wall clock is set, so the gaps stay true.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool silenced()
{
    if (state().silenced)
        return state().silenced();
    return platform::SoundPlayer::silencedByEnvironment();
}

void feedback(double minimumGap)
{
    if (!Haptics::isEnabled() || silenced())
        return;
    const double now = uptime();
    if (now - state().last < minimumGap)
        return;
    // Noted even without a performer. After a hover at 1.00, an align at 1.05 passes (0.05 is over
    // 0.04), then a hover at 1.10 is dropped (0.05 is under 0.09).
    state().last = now;
    if (state().perform)
        state().perform();
}
} // namespace

QString Haptics::enabledKey()
{
    return QStringLiteral("quorvane.haptics");
}

bool Haptics::isEnabled(const Preferences& preferences)
{
    const QVariant v = preferences.object(enabledKey());
    return v.typeId() == QMetaType::Bool ? v.toBool() : true;
}

bool Haptics::isEnabled()
{
    return isEnabled(Preferences::standard());
}

void Haptics::align()
{
    feedback(0.04);
}

void Haptics::hover()
{
    feedback(0.09);
}

void Haptics::setPerformer(std::function<void()> perform)
{
    state().perform = std::move(perform);
}

void Haptics::setClock(std::function<double()> uptimeSeconds)
{
    state().clock = std::move(uptimeSeconds);
}

void Haptics::setSilencedCheck(std::function<bool()> check)
{
    state().silenced = std::move(check);
}

void Haptics::reset()
{
    state() = State{};
}

} // namespace qv
