/*
 * Turns bursts of screen and wake notices into one report about the displays. Each notice marks
 * the watcher as settling and starts the delayed settle task, which reads the displays and either
 * reports them, tries again or gives up. The signature of the last usable set is the baseline that
 * tells a real change from a notice that changed nothing. Sleep holds readings back until waking
 * starts a new round.
 */
#include "layouts/ScreenTopologyWatcher.h"

#include "platform/SleepWatcher.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>

Q_LOGGING_CATEGORY(lcDisplays, "quorvane.displays")

namespace qv {

namespace {
const QString settleKind = QStringLiteral("settle");
}

ScreenTopologyWatcher::ScreenTopologyWatcher(QObject* parent)
    : QObject(parent)
    , m_tasks(this)
{
}

ScreenTopologyWatcher& ScreenTopologyWatcher::shared()
{
    // Never deleted, so no destructor runs at program exit, when Qt's own objects may be gone
    // already.
    static ScreenTopologyWatcher* watcher = new ScreenTopologyWatcher;
    return *watcher;
}

QList<LayoutDisplay> ScreenTopologyWatcher::read() const
{
    return m_read ? m_read() : LayoutDisplay::currentDisplays();
}

void ScreenTopologyWatcher::start()
{
    if (m_started)
        return;
    m_started = true;
    // The baseline is taken before the signals are connected, so the first notice has something to
    // be compared with.
    m_lastSignature = LayoutDisplay::topologySignature(read());
    auto watchScreen = [this](QScreen* screen) {
        connect(screen, &QScreen::geometryChanged, this, &ScreenTopologyWatcher::scheduleSettle);
        connect(screen, &QScreen::availableGeometryChanged, this, &ScreenTopologyWatcher::scheduleSettle);
    };
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (QScreen* s : QGuiApplication::screens())
            watchScreen(s);
        // A screen added later needs its own geometry connections, or its resizing would go
        // unnoticed.
        connect(app, &QGuiApplication::screenAdded, this, [this, watchScreen](QScreen* s) {
            watchScreen(s);
            scheduleSettle();
        });
        connect(app, &QGuiApplication::screenRemoved, this, &ScreenTopologyWatcher::scheduleSettle);
        connect(app, &QGuiApplication::primaryScreenChanged, this, &ScreenTopologyWatcher::scheduleSettle);
    }
    platform::SleepWatcher& sleep = platform::SleepWatcher::shared();
    connect(&sleep, &platform::SleepWatcher::willSleep, this, &ScreenTopologyWatcher::beginSleep);
    connect(&sleep, &platform::SleepWatcher::didWake, this, &ScreenTopologyWatcher::wake);
}

void ScreenTopologyWatcher::setSettling(bool on)
{
    m_isSettling = on;
    emit settlingChanged(on);
}

void ScreenTopologyWatcher::setTransitioning(bool on)
{
    m_isTransitioning = on;
    emit transitioningChanged(on);
}

// Readings that can't be compared count as a change: no displays, no baseline, or a frame at most
// 1 wide or high. Only a list without these is judged by its signature.
bool ScreenTopologyWatcher::looksLikeAChange(const QList<LayoutDisplay>& displays, const std::optional<QString>& since)
{
    if (displays.isEmpty() || !since)
        return true;
    for (const LayoutDisplay& d : displays) {
        if (!(d.frame.width() > 1 && d.frame.height() > 1 && d.visibleFrame.width() > 1
              && d.visibleFrame.height() > 1))
            return true;
    }
    return LayoutDisplay::topologySignature(displays) != *since;
}

void ScreenTopologyWatcher::scheduleSettle()
{
    setSettling(true);
    // Once set, transitioning stays on through further notices, even if a later reading matches
    // the baseline again; evaluate() or sleep ends it.
    if (!m_isTransitioning && looksLikeAChange(read(), m_lastSignature))
        setTransitioning(true);
    m_attempts = 0;
    m_tasks.start(settleKind, {settleSeconds}, [this] { evaluate(); });
}

void ScreenTopologyWatcher::beginSleep()
{
    m_asleep = true;
    setTransitioning(false);
    setSettling(true);
    // A notice during sleep can start this task again; evaluate() then returns at once, and
    // settling stays on until the round that wake() starts.
    m_tasks.cancel(settleKind);
}

void ScreenTopologyWatcher::wake()
{
    m_asleep = false;
    scheduleSettle();
}

void ScreenTopologyWatcher::evaluate()
{
    if (m_asleep)
        return;
    const QList<LayoutDisplay> displays = read();
    if (LayoutDisplay::isUsableTopology(displays)) {
        // Settling ends before the report, so a listener that asks isSettling() is told false.
        // Transitioning ends after it, when directly connected listeners have already dealt with
        // the new set.
        setSettling(false);
        const QString signature = LayoutDisplay::topologySignature(displays);
        const bool changed = !m_lastSignature || signature != *m_lastSignature;
        m_lastSignature = signature;
        qCInfo(lcDisplays, "Displays settled: %lld screen(s), changed=%d", qint64(displays.size()), int(changed));
        emit settled(Change{displays, changed});
        setTransitioning(false);
        return;
    }
    // Readings 1 to 11 start another wait and the 12th gives up, about 24 s after the last notice.
    // The baseline is kept, so the next usable set is still compared with the last one reported.
    if (++m_attempts < maxUnusableReadings) {
        m_tasks.start(settleKind, {settleSeconds}, [this] { evaluate(); });
        return;
    }
    qCCritical(lcDisplays, "Display topology never became usable — giving up on this change");
    setSettling(false);
    setTransitioning(false);
}

} // namespace qv
