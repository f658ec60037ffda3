#pragma once

#include <QObject>

namespace qv::platform {

// Whether the application shows in the taskbar (regular) or lives only in the
// tray and on the desktop (accessory). Linux has no activation policy: the
// application's wish is kept here, and its titled top-level windows carry it
// as the tool-window type, which taskbars and pagers skip.
class TaskbarPresence : public QObject {
    Q_OBJECT
public:
    enum class Policy { regular, accessory };

    static TaskbarPresence& shared();
    // Tests install a fake; nullptr restores the real one.
    static void setShared(TaskbarPresence* presence);

    // The policy the application asked for last.
    virtual Policy applicationPolicy() const;
    // What the windows show now: accessory when every visible titled window is
    // a tool window, regular when one is not; the application's policy when
    // no such window is open.
    virtual Policy windowPolicy() const;
    // Asks for a policy; false when it was refused.
    virtual bool request(Policy policy);
    // Brings the application's windows to the front.
    virtual void activate();

signals:
    void policyChanged(qv::platform::TaskbarPresence::Policy policy);

protected:
    TaskbarPresence() = default;
    Policy m_policy = Policy::regular;
};

} // namespace qv::platform
