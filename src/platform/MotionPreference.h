#pragma once

#include <QObject>

namespace qv::platform {

// Whether the user asked the desktop for less motion. The process's own one
// reads the settings portal; tests install another. Off until something says
// otherwise.
class MotionPreference : public QObject {
    Q_OBJECT
public:
    static MotionPreference& current();
    // Installs another (not owned); null goes back to the process's own.
    static void setCurrent(MotionPreference* preference);

    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);

signals:
    void reduceMotionChanged(bool reduce);

private:
    bool m_reduceMotion = false;
};

} // namespace qv::platform
