#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <optional>

namespace qv::platform {

// The settings portal's "color-scheme" (0 no preference, 1 dark, 2 light),
// read without blocking at start and followed through its change signal.
class PortalColorScheme : public QObject {
    Q_OBJECT
public:
    explicit PortalColorScheme(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    static PortalColorScheme& shared();

    // None before the answer, without a portal, or for an answer of another type.
    std::optional<uint> scheme() const { return m_pinned ? m_pinned : m_scheme; }
    // Answers `scheme` whatever the portal says, for a tool that measures one
    // look; none follows the portal again.
    void pin(std::optional<uint> scheme);
    // Asks and waits (at most a second) when no answer came yet: for a report
    // made before the event loop runs.
    void readNow();

signals:
    void changed();

private slots:
    void settingChanged(const QString& ns, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& method);
    void take(const QVariant& value);

    QDBusConnection m_bus;
    std::optional<uint> m_scheme;
    std::optional<uint> m_pinned;
    bool m_answered = false;
};

} // namespace qv::platform
