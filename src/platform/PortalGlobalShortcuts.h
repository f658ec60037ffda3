#pragma once

#include "HotKeyBackend.h"

#include <QDBusConnection>
#include <QString>

class QDBusMessage;

namespace qv::platform {

// The desktop portal's global shortcuts (Wayland): one shortcut,
// "toggle-widgets", bound with the combination as its preferred trigger. A
// refusal or a missing portal answers registered(false).
class PortalGlobalShortcuts : public HotKeyBackend {
    Q_OBJECT
public:
    static inline const QString shortcutId = QStringLiteral("toggle-widgets");

    explicit PortalGlobalShortcuts(QObject* parent = nullptr);
    PortalGlobalShortcuts(const QDBusConnection& bus, QObject* parent);

    void grab(quint32 keysym, quint16 modifiers) override;
    void release() override;

    // The portal's trigger text for a keysym and X11 modifier mask, e.g. "CTRL+ALT+k".
    static QString trigger(quint32 keysym, quint16 modifiers);

private slots:
    void onResponse(const QDBusMessage& message);
    void onActivated(const QDBusMessage& message);

private:
    QString requestPath(const QString& token) const;
    void call(const QString& method, const QList<QVariant>& arguments, const QString& token);
    void bind();

    QDBusConnection m_bus;
    QString m_session;
    QString m_pendingSessionRequest;
    QString m_pendingBindRequest;
    QString m_trigger;
    int m_serial = 0;
};

} // namespace qv::platform
