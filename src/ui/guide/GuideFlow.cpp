/*
 * Holds the logic of the first-run guide without any widgets: the text and buttons of each step,
 * moving between steps, and what happens at the end. Effects outside the flow go through hooks,
 * nearly all of which may be unset and are tested before use. Both ways of finishing meet in
 * finish(), which runs the hooks in a fixed order. The last two functions read an optional fixed
 * time for the guide from the environment.
 */
#include "GuideFlow.h"

#include "settings/Localization.h"

#include <QtGlobal>
#include <cmath>
#include <algorithm>

namespace qv {

GuideFlow::StepText GuideFlow::text(int step)
{
    // Clamped first, so a step out of range shows the nearest page instead of none.
    switch (clampStep(step)) {
    case 0:
        return {L(QStringLiteral("guide.1.title"), QStringLiteral("Welcome to Quorvane")),
                L(QStringLiteral("guide.1.body"),
                  QStringLiteral("Widgets for your desktop, made of glass and showing live data. You place them where you "
                                 "like, and setting up takes about a minute."))};
    case 1:
        return {L(QStringLiteral("guide.2.title"), QStringLiteral("Add widgets")),
                L(QStringLiteral("guide.2.body"),
                  QStringLiteral("Pick any widget in the sidebar, then drag its preview onto your desktop or press "
                                 "“Place on Desktop”."))};
    case 2:
        return {L(QStringLiteral("guide.3.title"), QStringLiteral("Arrange freely")),
                L(QStringLiteral("guide.3.body"),
                  QStringLiteral("Drag tiles anywhere you like. An invisible snap grid keeps everything aligned."))};
    case 3:
        return {L(QStringLiteral("guide.4.title"), QStringLiteral("Right-click for options")),
                L(QStringLiteral("guide.menu.body"),
                  QStringLiteral("Every tile has its own menu: its settings, the size, the glass, a locked position, "
                                 "and Remove."))};
    case 4:
        return {L(QStringLiteral("guide.stacks.title"), QStringLiteral("Stack widgets")),
                L(QStringLiteral("guide.stacks.body"),
                  QStringLiteral("Drop one widget onto another and they share one spot. Swipe or use the arrows to flip "
                                 "through them."))};
    default:
        return {L(QStringLiteral("guide.looks6.title"), QStringLiteral("Six looks for your widgets")),
                L(QStringLiteral("guide.looks6.body"),
                  QStringLiteral("Liquid bends your wallpaper like a lens, Liquid Dark does it in smoked glass, Clear "
                                 "lets it shine through, and Frosted and the two solid looks keep everything calm. You "
                                 "pick yours in Settings & Design."))};
    }
}

bool GuideFlow::showsLoginChoice() const
{
    // A missing loginEnabled hook counts as not enabled, so the choice is then shown.
    return isLast() && !(m_hooks.loginEnabled && m_hooks.loginEnabled());
}

QList<GuideFlow::Button> GuideFlow::buttons() const
{
    QList<Button> list;
    // The first step has nothing to go back to: step 0 offers only next, a middle step back and
    // next.
    if (m_step >= 1)
        list << Button::back;
    if (isLast())
        list << Button::moreOptions << Button::startFrosted;
    else
        list << Button::next;
    return list;
}

void GuideFlow::go(int change)
{
    // Keeps the direction asked for, even where the clamp leaves the step unchanged.
    m_direction = change;
    m_step = clampStep(m_step + change);
    m_showsOptions = false;
}

void GuideFlow::pressReturn()
{
    if (isLast())
        startWithFrosted();
    else
        go(+1);
}

void GuideFlow::close()
{
    if (m_hooks.onClose)
        m_hooks.onClose();
}

void GuideFlow::finish(bool tryLooks)
{
    m_showsOptions = false;
    // Unticked, nothing is registered and an existing entry stays.
    if (m_startAtLogin && !(m_hooks.loginEnabled && m_hooks.loginEnabled()) && m_hooks.enableLogin)
        m_hooks.enableLogin();
    if (m_hooks.glassSeen)
        m_hooks.glassSeen();
    // The callback may end the sheet that holds this flow.
    const std::function<void()> setUp = m_hooks.onSetUpDesktop;
    // Without an onTryLooks hook a request to try the looks falls back to closing.
    if (tryLooks && m_hooks.onTryLooks)
        m_hooks.onTryLooks();
    else if (m_hooks.onClose)
        m_hooks.onClose();
    // Runs last, after the guide has been told to close or to show the looks.
    if (setUp)
        setUp();
}

// Turns raw text into a time, or nothing if it is empty or not a number. "12.5" gives 12.5, "-3"
// gives 0, "90000" gives 86400 and "abc" gives nothing.
std::optional<double> guidePinnedTime(const QByteArray& raw)
{
    if (raw.isEmpty())
        return std::nullopt;
    // The C locale's conversion, whatever the process's locale.
    bool ok = false;
    const double value = raw.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return std::clamp(value, 0.0, 86400.0);
}

std::optional<double> guidePinnedTime()
{
    // Read once per process, so later changes to the variable have no effect.
    static const std::optional<double> pinned = guidePinnedTime(qgetenv("QVN_GUIDE_T"));
    return pinned;
}

} // namespace qv
