#pragma once

#include <QDBusConnection>
#include <QObject>

class QDBusMessage;

namespace qv::platform {

// Whether a screen reader runs: the accessibility bus's "ScreenReaderEnabled"
// (org.a11y.Status on the session bus), read without blocking at start and
// followed through its property changes. Off without an answer.
class ScreenReaderStatus : public QObject {
    Q_OBJECT
public:
    explicit ScreenReaderStatus(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    static ScreenReaderStatus& shared();

    bool enabled() const { return m_enabled; }

signals:
    void changed(bool enabled);

private slots:
    void propertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    void read();
    void take(const QVariant& value);

    QDBusConnection m_bus;
    bool m_enabled = false;
};

} // namespace qv::platform
