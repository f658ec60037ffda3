#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <optional>

namespace qv::platform {

// Whether the user asked the desktop for solid surfaces: the settings
// portal's contrast ("org.freedesktop.appearance" "contrast", 1 = high),
// else GNOME's high-contrast switch as the portal hands it on. Read without
// blocking at start and followed through the portal's change signal; no
// portal leaves transparency on. Tests install another.
class TransparencyPreference : public QObject {
    Q_OBJECT
public:
    static TransparencyPreference& current();
    // Installs another (not owned); null goes back to the process's own.
    static void setCurrent(TransparencyPreference* preference);

    // A preference that listens to nothing (tests set it by hand).
    TransparencyPreference() = default;
    // One that follows the portal on `bus`.
    explicit TransparencyPreference(QDBusConnection bus, QObject* parent = nullptr);

    static constexpr const char* appearanceNamespace = "org.freedesktop.appearance";
    static constexpr const char* contrastKey = "contrast";
    static constexpr const char* a11yNamespace = "org.gnome.desktop.a11y.interface";
    static constexpr const char* highContrastKey = "high-contrast";

    bool reduceTransparency() const { return m_reduce; }
    void setReduceTransparency(bool reduce);

signals:
    void reduceTransparencyChanged(bool reduce);

private slots:
    void settingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& ns, const QString& key);
    void take(const QString& ns, const QString& key, const QVariant& value);
    void decide();

    std::optional<QDBusConnection> m_bus;
    bool m_reduce = false;
    std::optional<bool> m_contrast;     // the portal's own key
    std::optional<bool> m_highContrast; // GNOME's
};

} // namespace qv::platform
