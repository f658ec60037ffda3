#pragma once

#include "layouts/DesktopTasks.h"
#include "layouts/LayoutDisplay.h"

#include <QObject>
#include <functional>
#include <optional>

namespace qv {

// The one source of display changes: after screens are added, removed or
// resized, or the machine wakes, it waits until the display set has been
// quiet for 2 s and usable, then reports the settled set once. While a change
// looks real it says it is transitioning, so the desktop can veil its tiles.
class ScreenTopologyWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr double settleSeconds = 2.0;
    static constexpr int maxUnusableReadings = 12;

    struct Change {
        QList<LayoutDisplay> displays;
        bool topologyChanged = false;
    };

    explicit ScreenTopologyWatcher(QObject* parent = nullptr);
    static ScreenTopologyWatcher& shared();

    // Begins watching Qt's screens and system sleep; a second call does nothing.
    void start();
    bool isSettling() const { return m_isSettling; }
    bool isTransitioning() const { return m_isTransitioning; }

    static bool looksLikeAChange(const QList<LayoutDisplay>& displays, const std::optional<QString>& since);

    // Notices, public so that tests and the platform hooks reach them.
    void scheduleSettle();
    void beginSleep();
    void wake();

    // Tests read fake displays and step time by hand.
    void setDisplayReader(std::function<QList<LayoutDisplay>()> reader) { m_read = std::move(reader); }
    DesktopTasks& tasks() { return m_tasks; }

signals:
    // Every assignment is announced, also of an unchanged value.
    void settlingChanged(bool settling);
    void transitioningChanged(bool transitioning);
    void settled(const qv::ScreenTopologyWatcher::Change& change);

private:
    QList<LayoutDisplay> read() const;
    void setSettling(bool on);
    void setTransitioning(bool on);
    void evaluate();

    DesktopTasks m_tasks;
    std::function<QList<LayoutDisplay>()> m_read;
    bool m_isSettling = false;
    bool m_isTransitioning = false;
    int m_attempts = 0;
    std::optional<QString> m_lastSignature;
    bool m_asleep = false;
    bool m_started = false;
};

} // namespace qv
