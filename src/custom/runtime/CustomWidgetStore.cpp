#include "CustomWidgetStore.h"

#include "CustomWidgetRuntime.h"
#include "settings/FileSync.h"

namespace qv {

namespace {
CustomWidgetStore::ViewFactory& viewFactory()
{
    static CustomWidgetStore::ViewFactory factory;
    return factory;
}
} // namespace

CustomWidgetStore::CustomWidgetStore(Options options, QObject* parent) : QObject(parent), m_options(std::move(options))
{
    m_file = m_options.filePath.isEmpty() ? standardFile() : m_options.filePath;
}
CustomWidgetStore::~CustomWidgetStore() = default;
QString CustomWidgetStore::standardFile() { return {}; }
std::optional<CustomWidgetDefinition> CustomWidgetStore::definition(const QUuid&) const { return std::nullopt; }
std::optional<CustomWidgetDefinition> CustomWidgetStore::definitionForKind(const QString&) const { return std::nullopt; }
std::optional<CustomWidgetDefinition> CustomWidgetStore::definitionNamed(const QString&) const { return std::nullopt; }
std::shared_ptr<const WidgetDefinition> CustomWidgetStore::widgetDefinition(const QString&) { return nullptr; }
QString CustomWidgetStore::historyPath() const { return {}; }
CustomWidgetDefinition CustomWidgetStore::add(const CustomWidgetDefinition& d, SaveResult*) { return d; }
CustomWidgetStore::SaveResult CustomWidgetStore::update(const CustomWidgetDefinition&) { return SaveResult::failed; }
CustomWidgetStore::SaveResult CustomWidgetStore::remove(const QUuid&) { return SaveResult::failed; }
std::optional<CustomWidgetDefinition> CustomWidgetStore::duplicate(const QUuid&) { return std::nullopt; }
std::variant<CustomWidgetDefinition, CustomWidgetStore::ImportError> CustomWidgetStore::importWidget(const QString&)
{
    return ImportError{};
}
QList<CustomWidgetHistory::Version> CustomWidgetStore::versions(const QUuid& id) const { return m_history.versionsOf(id); }
std::optional<CustomWidgetDefinition> CustomWidgetStore::restore(const CustomWidgetHistory::Version&) { return std::nullopt; }
std::optional<CustomWidgetDefinition> CustomWidgetStore::restoreDeleted(const CustomWidgetHistory::Version&)
{
    return std::nullopt;
}
void CustomWidgetStore::reload() {}
void CustomWidgetStore::setViewFactory(ViewFactory factory) { viewFactory() = std::move(factory); }
QString CustomWidgetStore::nextCopyName(const QString& name, const QStringList&) { return name; }
void CustomWidgetStore::load() {}
CustomWidgetStore::SaveResult CustomWidgetStore::save() { return SaveResult::failed; }
void CustomWidgetStore::saveHistory() {}
std::shared_ptr<const WidgetDefinition> CustomWidgetStore::makeWidgetDefinition(const CustomWidgetDefinition&) const
{
    return nullptr;
}
QDateTime CustomWidgetStore::now() const { return QDateTime::currentDateTimeUtc(); }

} // namespace qv
