#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace qv::platform {

// Data-less notices between processes of one user session, as D-Bus signals on
// the session bus. Without a session bus nothing is sent or received, silently.
class NoticeBus : public QObject {
    Q_OBJECT
public:
    static NoticeBus& shared();

    // Sends the notice `name` (letters, digits and underscores) in `space`
    // (a dotted D-Bus interface name).
    void post(const QString& space, const QString& name);

    // Calls `handler` on the main thread for each notice `name` in `space`,
    // including this process's own, for as long as `context` lives.
    // Returns false when the bus refused the registration.
    bool observe(const QString& space, const QString& name, QObject* context, std::function<void()> handler);

    // Calls `handler` on the main thread once the connection to the session bus
    // is lost (the bus ended with the session), for as long as `context` lives.
    // Returns false without a bus.
    bool observeDisconnect(QObject* context, std::function<void()> handler);

private:
    NoticeBus() = default;
    bool connectReceiver(const QString& path, const QString& space, const QString& name, QObject* context,
                         std::function<void()> handler);
};

} // namespace qv::platform
