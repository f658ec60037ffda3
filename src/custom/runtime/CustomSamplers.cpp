#include "CustomSamplers.h"

namespace qv {

CustomSamplers::CustomSamplers(QString procRoot, QString sysRoot, QObject* parent)
    : QObject(parent), m_proc(std::move(procRoot)), m_sys(std::move(sysRoot))
{
}
CustomSamplers::~CustomSamplers() = default;
void CustomSamplers::sampleSystemIfDue(const QDateTime&) {}
void CustomSamplers::sampleNetworkIfDue(const QDateTime&) {}
void CustomSamplers::sampleSensorsIfDue(const QDateTime&) {}
CustomSamplers::NetSample CustomSamplers::readNetwork(const QDateTime& now) const { return {0, 0, now}; }
CustomAppValues::Net CustomSamplers::rates(const std::optional<NetSample>&, const NetSample&) { return {}; }
std::optional<double> CustomSamplers::fanShare(double, std::optional<double>) { return std::nullopt; }
std::optional<double> CustomSamplers::plausibleWatts(double) { return std::nullopt; }

} // namespace qv
