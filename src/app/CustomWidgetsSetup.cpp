/*
 * Builds the custom widget store, runtime, catalog and editor checkup, and registers them with the
 * shared places that tiles, the registry and the reloader read. The application does it in two
 * stages: construction makes the store available without a runtime, and startRuntime adds the live
 * parts once the small stores exist. Command-line modes instead use one set of objects that lasts
 * for the whole process. The shared places hold plain pointers, so the destructor takes them back
 * before the objects go.
 */
#include "CustomWidgetsSetup.h"

#include "CustomEditorCheckupAdapter.h"
#include "custom/runtime/CustomWidgetCatalog.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/runtime/CustomWidgetStore.h"
#include "custom/view/CustomActionRunner.h"
#include "model/WidgetRegistry.h"
#include "platform/WindowApplications.h"
#include "services/ApplicationTileServices.h"
#include "services/calendar/CalendarService.h"
#include "services/custom/SourceReloader.h"
#include "services/media/MediaNowPlayingService.h"
#include "services/weather/WeatherService.h"
#include "settings/Localization.h"

#include <QMessageBox>
#include <QPushButton>

namespace qv {

namespace {

// The question a custom widget's click waits for (an address shown in full,
// an application's first start): a dialog whose default is to go on, and
// whose Escape or closing is a no.
bool askWithDialog(const QString& question, const QString& detail)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quorvane"), question, QMessageBox::NoButton);
    box.setInformativeText(detail);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* yes = box.addButton(L(QStringLiteral("common.continue"), QStringLiteral("Continue")), QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(L(QStringLiteral("common.cancel"), QStringLiteral("Cancel")), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    // Escape counts as the Cancel button, so any way out other than Continue gives false.
    return box.clickedButton() == yes;
}

// The "apps" values of custom widgets: the desktop's own window lists.
std::pair<std::optional<QString>, int> customWidgetApps()
{
    const platform::WindowApplications::Reading r = platform::WindowApplications::shared().read();
    return {r.front, r.count};
}

} // namespace

CustomWidgetsSetup::CustomWidgetsSetup() : m_store(std::make_unique<CustomWidgetStore>())
{
    WidgetRegistry::setCustomProvider(m_store.get());
    // The null runtime is a placeholder; startRuntime repeats this call with the real one.
    ApplicationTileServices::installCustomWidgets(m_store.get(), nullptr);
    CustomActionRunner::setAsk(askWithDialog);
}

CustomWidgetsSetup::~CustomWidgetsSetup()
{
    // The checkup goes first, because its destructor withdraws the editor's services while the
    // runtime they point to is still alive. The other members are then destroyed in reverse order
    // of declaration: catalog, runtime, store.
    m_checkup.reset();
    CustomActionRunner::setAsk(std::nullopt);
    // Another store may have been registered since; the provider is cleared only if it is still
    // this one.
    if (WidgetRegistry::customProvider() == m_store.get())
        WidgetRegistry::setCustomProvider(nullptr);
    ApplicationTileServices::installCustomWidgets(nullptr, nullptr);
    // If startRuntime was never called, m_catalog is null, and a match merely sets null again.
    if (SourceReloader::shared().catalog == m_catalog.get())
        SourceReloader::shared().catalog = nullptr;
}

void CustomWidgetsSetup::startRuntime(CustomStores& stores)
{
    CustomWidgetRuntime::Options options;
    // The runtime receives an address here, not a copy, so the caller must keep the stores alive
    // as long as the runtime.
    options.stores = &stores;
    options.calendar = &CalendarService::shared();
    // Passed as a function, so startRuntime itself doesn't touch the media service; the calendar
    // and weather services are fetched right here.
    options.nowPlaying = [] { return &MediaNowPlayingService::shared(); };
    options.weather = &WeatherService::shared();
    options.apps = customWidgetApps;
    m_runtime = std::make_unique<CustomWidgetRuntime>(options);
    m_store->setRuntime(m_runtime.get());
    // The catalog takes references to both the store and the runtime, so it can only be built
    // after them.
    m_catalog = std::make_unique<CustomWidgetCatalog>(*m_store, *m_runtime);
    SourceReloader::shared().catalog = m_catalog.get();
    ApplicationTileServices::installCustomWidgets(m_store.get(), m_runtime.get());
    m_checkup = std::make_unique<CustomEditorCheckupAdapter>(m_runtime.get());
    m_checkup->install(m_runtime.get());
}

// The static objects are created on the first call and never deleted, so the pointers registered
// below stay valid until the process ends. A second call registers the same objects again.
void CustomWidgetsSetup::installForModes()
{
    static CustomWidgetStore* store = [] {
        CustomWidgetStore::Options options;
        options.readOnly = true;
        return new CustomWidgetStore(options);
    }();
    static CustomWidgetRuntime* runtime = [] {
        CustomWidgetRuntime::Options options;
        options.apps = customWidgetApps;
        return new CustomWidgetRuntime(options);
    }();
    WidgetRegistry::setCustomProvider(store);
    ApplicationTileServices::installCustomWidgets(store, runtime);
    static CustomEditorCheckupAdapter* checkup = new CustomEditorCheckupAdapter(runtime);
    checkup->install(runtime);
}

} // namespace qv
