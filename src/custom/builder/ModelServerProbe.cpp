#include "ModelServerProbe.h"

#include "platform/ModelServer.h"

#include <QTimer>

namespace qv {

ModelServerProbe::ModelServerProbe(ServerMaker maker, QObject* parent) : QObject(parent), m_maker(std::move(maker)) {}
ModelServerProbe::~ModelServerProbe() = default;

ModelServerProbe& ModelServerProbe::shared()
{
    static ModelServerProbe probe;
    return probe;
}

QCoro::Task<CustomAIBuilder::Availability> ModelServerProbe::ask() { co_return m_availability; }
void ModelServerProbe::startWatching() { ++m_watchers; }
void ModelServerProbe::stopWatching() { m_watchers = std::max(0, m_watchers - 1); }

void ModelServerProbe::store(CustomAIBuilder::Availability availability)
{
    if (availability == m_availability)
        return;
    m_availability = availability;
    emit availabilityChanged(availability);
}

} // namespace qv
