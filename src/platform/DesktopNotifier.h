#pragma once

#include <QString>

namespace qv::platform {

// Shows one notification to the user at once: a title and a plain-text body.
// Posting never waits and never fails loudly: without a notification service
// the notice is dropped.
class DesktopNotifier {
public:
    virtual ~DesktopNotifier() = default;
    virtual void post(const QString& title, const QString& body) = 0;
};

// org.freedesktop.Notifications on the session bus (or on the named
// connection): Notify sent without awaiting a reply. The body is escaped,
// since a server may read it as markup.
class FreedesktopNotifier : public DesktopNotifier {
public:
    FreedesktopNotifier();
    // A connection made with QDBusConnection::connectToBus under this name.
    explicit FreedesktopNotifier(const QString& connectionName);

    void post(const QString& title, const QString& body) override;

    // "&", "<" and ">" as entities; everything else as it stands.
    static QString escapedBody(const QString& body);

private:
    QString m_connection;
};

} // namespace qv::platform
