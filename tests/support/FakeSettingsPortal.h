#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusVariant>
#include <QHash>
#include <QObject>
#include <QVariant>

namespace qv::test {

// The desktop's settings portal (org.freedesktop.portal.Settings) on a bus:
// answers Read and ReadOne from `values` ("namespace key" → value) and
// announces a change as the portal does. `withReadOne` false plays an older
// portal that has only Read.
class FakeSettingsPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    QHash<QString, QVariant> values;
    bool withReadOne = true;

    ~FakeSettingsPortal() override;
    // Serves the portal's name and object on `bus`; test programs that share
    // one bus wait for the name (10 s at most) rather than answer in another's place.
    bool serve(QDBusConnection bus);
    // Sets a value and sends SettingChanged for it.
    void change(const QString& ns, const QString& key, const QVariant& value);

public slots:
    QDBusVariant ReadOne(const QString& ns, const QString& key);
    QDBusVariant Read(const QString& ns, const QString& key);

private:
    QDBusVariant lookup(const QString& ns, const QString& key);

    QDBusConnection m_bus{QString()};
};

} // namespace qv::test
