#pragma once

#include <memory>

namespace qv {

class CustomEditorCheckupAdapter;
class CustomStores;
class CustomWidgetCatalog;
class CustomWidgetRuntime;
class CustomWidgetStore;

// The user's custom widgets made usable: the store installed as the
// registry's provider of "custom.<UUID>" kinds and handed to tiles, the
// runtime that keeps live tiles current, the link commands' reload.
class CustomWidgetsSetup {
public:
    // The application's: the standard file followed across processes, the
    // runtime over the small stores (`stores` may come later).
    CustomWidgetsSetup();
    ~CustomWidgetsSetup();
    void startRuntime(CustomStores& stores);

    // A command-line mode's: the file and the file confirmations read,
    // nothing written (no side file, no answer cache, no store).
    static void installForModes();

    CustomWidgetStore& store() const { return *m_store; }
    CustomWidgetRuntime* runtime() const { return m_runtime.get(); }

private:
    std::unique_ptr<CustomWidgetStore> m_store;
    std::unique_ptr<CustomWidgetRuntime> m_runtime;
    std::unique_ptr<CustomWidgetCatalog> m_catalog;
    // The editor's check over the runtime.
    std::unique_ptr<CustomEditorCheckupAdapter> m_checkup;
};

} // namespace qv
