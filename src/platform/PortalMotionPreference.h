#pragma once

#include "MotionPreference.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <optional>

namespace qv::platform {

// Reduce motion as the desktop's settings portal tells it: the portal's own
// "reduced-motion" appearance key where the portal has it, else GNOME's
// "enable-animations". Read without blocking at start and followed through
// the portal's change signal; no portal leaves motion on.
class PortalMotionPreference : public MotionPreference {
    Q_OBJECT
public:
    explicit PortalMotionPreference(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    static constexpr const char* appearanceNamespace = "org.freedesktop.appearance";
    static constexpr const char* reducedMotionKey = "reduced-motion";
    static constexpr const char* interfaceNamespace = "org.gnome.desktop.interface";
    static constexpr const char* animationsKey = "enable-animations";

private slots:
    void settingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& ns, const QString& key);
    void take(const QString& ns, const QString& key, const QVariant& value);
    void decide();

    QDBusConnection m_bus;
    std::optional<bool> m_reducedMotion; // the portal's own key
    std::optional<bool> m_animations;    // GNOME's
};

} // namespace qv::platform
