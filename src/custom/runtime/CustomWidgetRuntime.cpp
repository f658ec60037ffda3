#include "CustomWidgetRuntime.h"

#include "CustomSamplers.h"

namespace qv {

CustomWidgetRuntime::CustomWidgetRuntime(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)),
      m_samplers(std::make_unique<CustomSamplers>(m_options.procRoot, m_options.sysRoot))
{
    m_probe = m_options.probe ? m_options.probe : std::make_shared<CustomSourceProbe>();
}
CustomWidgetRuntime::~CustomWidgetRuntime() = default;
void CustomWidgetRuntime::refresh(const CustomWidgetDefinition&, const QDateTime&) {}
std::optional<CustomWidgetRuntime::SourceState> CustomWidgetRuntime::sourceState(const CustomWidgetDefinition&) const
{
    return std::nullopt;
}
CustomValueBag CustomWidgetRuntime::bag(const CustomWidgetDefinition&, const QDateTime& now) const
{
    return CustomValueBag::empty(now);
}
void CustomWidgetRuntime::seed(const CustomSource&, const CustomJSON&) {}
void CustomWidgetRuntime::seed(const CustomSource&, const QString&) {}
void CustomWidgetRuntime::forceReload(const CustomSource&) {}
void CustomWidgetRuntime::forceReload(const CustomWidgetDefinition&) {}
QList<double> CustomWidgetRuntime::history(const QString& key, const std::optional<QString>&) const
{
    return m_histories.value(key);
}
QString CustomWidgetRuntime::historyKey(const CustomWidgetDefinition& d, int row, int index)
{
    return CustomWidgetDefinition::uuidText(d.id) + QLatin1Char('|') + QString::number(row) + QLatin1Char('|') +
           QString::number(index);
}
void CustomWidgetRuntime::discard(const QUuid&) {}
std::optional<CustomWidgetRuntime::SourceState> CustomWidgetRuntime::state(const QString& key) const
{
    const auto it = m_sources.constFind(key);
    return it == m_sources.constEnd() ? std::nullopt : std::optional(*it);
}
void CustomWidgetRuntime::fetchIfDue(const CustomSource&, const QDateTime&) {}
void CustomWidgetRuntime::checkFileIfDue(const CustomSource&, const QDateTime&) {}
void CustomWidgetRuntime::recordHistory(const CustomWidgetDefinition&, const QDateTime&) {}
void CustomWidgetRuntime::store(const QString& key, SourceState state) { m_sources.insert(key, std::move(state)); emit changed(); }
QDateTime CustomWidgetRuntime::current() const
{
    return m_options.clock ? m_options.clock() : QDateTime::currentDateTimeUtc();
}

} // namespace qv
