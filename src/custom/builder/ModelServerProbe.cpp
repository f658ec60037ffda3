/*
 * Asks the model server for its models and keeps the answer as an availability and a list, with a
 * signal when either changes. ask() does the work for the timer, for changed settings and for
 * outside callers, so several questions can be under way at once. A running number tells them
 * apart, and only the newest one may change the stored state.
 */
#include "ModelServerProbe.h"

#include "platform/ModelServer.h"
#include "platform/SecretStore.h"
#include "settings/Preferences.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace qv {

using CustomAIBuilder::Availability;

ModelServerProbe::ModelServerProbe(ServerMaker maker, QObject* parent)
    : QObject(parent), m_maker(maker ? std::move(maker) : ServerMaker(&ModelServerProbe::fromPreferences))
{
    m_timer = new QTimer(this);
    m_timer->setInterval(watchIntervalMs);
    // QCoro tasks start running when called, so the question goes out although the returned task
    // is dropped.
    connect(m_timer, &QTimer::timeout, this, [this] { ask(); });
}

ModelServerProbe::~ModelServerProbe() = default;

ModelServerProbe& ModelServerProbe::shared()
{
    // Never deleted, so no destructor runs for it while the program's statics are torn down.
    static ModelServerProbe* probe = new ModelServerProbe();
    return *probe;
}

std::shared_ptr<platform::ModelServer> ModelServerProbe::fromPreferences(const std::optional<QString>& key)
{
    const Preferences& preferences = Preferences::standard();
    QString address = preferences.stringValue(serverKey);
    if (address.trimmed().isEmpty())
        address = platform::ModelServer::defaultBase();
    const auto base = platform::ModelServer::acceptedBase(address);
    // A refused address gives no server, which ask() reports as unavailable.
    if (!base)
        return {};
    platform::ModelServer::Settings settings;
    settings.base = *base;
    settings.model = preferences.stringValue(modelKey).trimmed();
    settings.key = key;
    return std::make_shared<platform::ModelServer>(settings);
}

std::shared_ptr<platform::ModelServer> ModelServerProbe::server() const
{
    std::shared_ptr<platform::ModelServer> made = m_maker(m_key);
    // The model the last answer listed is the one a build uses: a server
    // that has gone since then says so, instead of naming no model.
    if (made && !m_listedModels.isEmpty())
        made->knowListedModel(m_listedModels.first());
    return made;
}

void ModelServerProbe::settingsChanged()
{
    // Forgotten before asking, so that server() and modelName() don't offer the old server's model
    // while the new answer is awaited.
    if (!m_listedModels.isEmpty()) {
        m_listedModels.clear();
        emit listingChanged();
    }
    ask();
}

void ModelServerProbe::setKey(const std::optional<QString>& key)
{
    m_key = key;
    // A key of none counts as read too, so later questions don't look in the secret store again.
    m_keyRead = true;
}

QCoro::Task<Availability> ModelServerProbe::ask()
{
    // With question 1 still waiting, a second call sets m_question to 2; the first then returns
    // its answer to its own caller but stores nothing.
    const quint64 question = ++m_question;
    QPointer<ModelServerProbe> self(this);
    if (const auto forced = CustomAIBuilder::forcedAvailability()) {
        store(*forced);
        co_return *forced;
    }
    const Preferences& preferences = Preferences::standard();
    // A preference that was never set counts as switched on.
    if (preferences.contains(enabledKey) && !preferences.boolValue(enabledKey)) {
        store(Availability::switchedOff);
        co_return Availability::switchedOff;
    }
    // The Secret Service may wait for an unlock prompt: read off this thread.
    if (!m_keyRead) {
        const std::optional<QString> key =
            co_await QtConcurrent::run([] { return SecretStore::get(ModelServerProbe::secretAccount); });
        // The probe may have been destroyed during the wait, so this check must come before any
        // member is touched; the same holds after list().
        if (!self)
            co_return Availability::unavailable;
        m_key = key;
        m_keyRead = true;
    }
    // Held here so that the server outlives the wait for its list.
    const std::shared_ptr<platform::ModelServer> asked = server();
    Availability answer = Availability::unavailable;
    if (asked) {
        const platform::ModelServer::Listing listing = co_await asked->list();
        if (!self)
            co_return Availability::unavailable;
        if (question == m_question && listing.models != m_listedModels) {
            m_listedModels = listing.models;
            emit listingChanged();
        }
        switch (listing.state) {
        case platform::ModelServer::State::ready: answer = Availability::ready; break;
        case platform::ModelServer::State::preparing: answer = Availability::preparing; break;
        case platform::ModelServer::State::unavailable: answer = Availability::unavailable; break;
        }
    }
    // Compared again, because a listener of listingChanged may have asked anew in the meantime.
    if (question == m_question)
        store(answer);
    co_return answer;
}

QString ModelServerProbe::modelName() const
{
    const QString chosen = Preferences::standard().stringValue(modelKey).trimmed();
    return chosen.isEmpty() ? m_listedModels.value(0) : chosen;
}

void ModelServerProbe::startWatching()
{
    if (m_watchers++ == 0) {
        m_timer->start();
        ask();
    }
}

void ModelServerProbe::stopWatching()
{
    // A surplus stop is ignored: at -1 the next start would not see 0 and would leave the timer
    // off.
    if (m_watchers == 0)
        return;
    if (--m_watchers == 0)
        m_timer->stop();
}

void ModelServerProbe::store(Availability availability)
{
    if (availability == m_availability)
        return;
    // Set before the signal, so that listeners calling availability() read the new value. A first
    // answer of unavailable equals the initial value and sends no signal.
    m_availability = availability;
    emit availabilityChanged(availability);
}

} // namespace qv
