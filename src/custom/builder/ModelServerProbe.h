#pragma once

#include "CustomAIAvailability.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace qv {

namespace platform {
class ModelServer;
}

// Keeps the last answer of the model server to "which models do you have?",
// as an availability. Asked when the Custom Widgets section shows, every 15 s
// while it shows, and before each build. QVX_AI_AVAILABILITY and a switched-off
// "quorvane.ai.enabled" decide without asking. Main thread.
class ModelServerProbe : public QObject {
    Q_OBJECT
public:
    // How a server is made from the preferences and the key at the moment of
    // asking (tests give one on a local port); none when the address may not
    // be asked.
    using ServerMaker = std::function<std::shared_ptr<platform::ModelServer>(const std::optional<QString>& key)>;

    static inline const QString serverKey = QStringLiteral("quorvane.ai.server");
    static inline const QString modelKey = QStringLiteral("quorvane.ai.model");
    static inline const QString enabledKey = QStringLiteral("quorvane.ai.enabled");
    static inline const QString secretAccount = QStringLiteral("ai.server");

    static constexpr int watchIntervalMs = 15000;

    explicit ModelServerProbe(ServerMaker maker = {}, QObject* parent = nullptr);
    ~ModelServerProbe() override;

    // The one probe the program's views, wish bar and lab share.
    static ModelServerProbe& shared();

    // The server the preferences name, with the key last read; none when its
    // address is refused. Each call makes a new one.
    std::shared_ptr<platform::ModelServer> server() const;
    // The program's servers: "quorvane.ai.server" (https, or http on this
    // computer), "quorvane.ai.model" and the key.
    static std::shared_ptr<platform::ModelServer> fromPreferences(const std::optional<QString>& key);

    // The last answer; unavailable before the first.
    CustomAIBuilder::Availability availability() const { return m_availability; }
    // The model the builds use: "quorvane.ai.model", else the first the
    // server listed in its last answer; empty before one.
    QString modelName() const;

    // The models the server listed in its last answer, in its order.
    QStringList listedModels() const { return m_listedModels; }

    // The preferences name another server or model: what the last answer
    // listed is forgotten and the new server is asked at once.
    void settingsChanged();
    // The key the window stored (none: removed), used from the next question on.
    void setKey(const std::optional<QString>& key);

    // Asks now (at most 3 s) and gives the new answer; answers that arrive
    // after a newer question was asked are dropped.
    QCoro::Task<CustomAIBuilder::Availability> ask();

    // Counted: the first start asks at once and every 15 s until the last
    // stop; the section's views call them as they show and hide.
    void startWatching();
    void stopWatching();
    bool isWatching() const { return m_watchers > 0; }

signals:
    void availabilityChanged(qv::CustomAIBuilder::Availability availability);
    // The models of the last answer changed (another server, another list).
    void listingChanged();

private:
    void store(CustomAIBuilder::Availability availability);

    ServerMaker m_maker;
    CustomAIBuilder::Availability m_availability = CustomAIBuilder::Availability::unavailable;
    QTimer* m_timer = nullptr;
    int m_watchers = 0;
    quint64 m_question = 0;
    std::optional<QString> m_key;
    bool m_keyRead = false;
    QStringList m_listedModels;
};

} // namespace qv
