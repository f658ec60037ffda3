#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

// Change notices between the agent and settings processes. A notice carries no
// data: the receiver re-reads its own file or preferences.
class ProcessBridge : public QObject {
    Q_OBJECT
public:
    enum class Channel { grid, theme, prefs, profiles, rules, custom, workflows, toAgent, toSettings };

    // The bridge of this process, made on first use. Its namespace carries a
    // hash of the data folder when QVX_APP_SUPPORT_DIR names one, so that runs
    // over separate data folders in one session do not hear each other.
    static ProcessBridge& shared();
    static QString standardNamespace();
    // ".d" and a hash of the folder QVX_APP_SUPPORT_DIR names, else empty; the
    // application's bus names carry it too.
    static QString dataFolderSuffix();

    // A bridge over its own namespace (a dotted D-Bus interface name); tests and
    // helper processes use one of their own.
    explicit ProcessBridge(QString ns, QObject* parent = nullptr);

    static QString rawValue(Channel channel);
    static std::optional<Channel> channelFromRaw(const QString& raw);
    static QList<Channel> allChannels();

    // The prefix every notice name carries; both processes use the same one.
    QString ns() const { return m_namespace; }

    // Runs `handler` on the main thread for every notice of `channel`, this
    // process's own included, while `context` lives.
    void observe(Channel channel, QObject* context, std::function<void()> handler);
    void post(Channel channel);

private:
    QString m_namespace;
};

} // namespace qv
