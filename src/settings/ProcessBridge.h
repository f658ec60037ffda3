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

    static ProcessBridge& shared();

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
    explicit ProcessBridge(QString ns);
    QString m_namespace;
};

} // namespace qv
