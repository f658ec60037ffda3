#pragma once

#include "platform/BatterySnapshot.h"

#include <QObject>
#include <functional>
#include <optional>

namespace qv {

// Whether this machine is short of power: the power-saver profile is on, or
// it runs on its battery at 20 % or less. Tells one listener when that
// verdict changes. No timer: it looks again when the system reports a change.
class PowerWatcher : public QObject {
    Q_OBJECT
public:
    // Why power is short; no percentage: the low-power profile.
    struct Reason {
        std::optional<int> batteryPercent;
        friend bool operator==(const Reason&, const Reason&) = default;
    };
    struct Sources {
        std::function<BatterySnapshot()> battery;
        std::function<bool()> lowPower;
        // Connects the system's change reports to refresh(); may be empty.
        std::function<void(PowerWatcher&)> observe;
    };
    static constexpr int constrainedAtOrBelow = 20;

    explicit PowerWatcher(Sources sources, QObject* parent = nullptr);
    // UPower's battery (else the kernel's), power-profiles-daemon's profile.
    static PowerWatcher& shared();

    // Observes and looks once; a second call does nothing.
    void start();
    void refresh();

    bool isConstrained() const { return m_constrained; }
    const std::optional<Reason>& reason() const { return m_reason; }
    // Called with each new verdict (the first look included, when constrained).
    std::function<void(bool)> onChange;

private:
    Sources m_sources;
    bool m_started = false;
    bool m_constrained = false;
    std::optional<Reason> m_reason;
};

} // namespace qv
