#pragma once

#include "services/custom/CustomSourceCatalog.h"

namespace qv {

class CustomWidgetRuntime;
class CustomWidgetStore;

// The link commands' view of the stored custom widgets: their names and
// source keys, and a reload of one source through the runtime.
class CustomWidgetCatalog : public CustomSourceCatalog {
    Q_OBJECT
public:
    CustomWidgetCatalog(CustomWidgetStore& store, CustomWidgetRuntime& runtime, QObject* parent = nullptr);

    QList<Definition> definitions() const override;
    void forceReload(const QString& cacheKey) override;

private:
    CustomWidgetStore& m_store;
    CustomWidgetRuntime& m_runtime;
};

} // namespace qv
