#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetOption.h"

#include <QString>

namespace qv {

class GridStore;

// A two-way text binding over one key of an instance's settings map, the way
// every settings view edits its options. It holds no copy of the map: each
// read goes to the instance, and each write reads the instance afresh, stores
// the value (also when it equals the default; a key is never removed) and
// hands the instance back to the binding's owner.
class SettingsBinding {
public:
    SettingsBinding(WidgetInstanceBinding instance, QString key, QString fallback);

    // The stored text (an empty text is returned as stored), else the default.
    QString get() const;
    void set(const QString& value) const;

    const QString& key() const { return m_key; }
    const QString& fallback() const { return m_fallback; }

private:
    WidgetInstanceBinding m_instance;
    QString m_key;
    QString m_fallback;
};

// `bind(instance, "style", "analog")`.
SettingsBinding bind(const WidgetInstanceBinding& instance, const QString& key, const QString& fallback);
// A declared option's key and default.
SettingsBinding bind(const WidgetInstanceBinding& instance, const WidgetOption& option);

// The instance binding a settings window hands its views: reads the instance
// from the store's layout and writes it back through GridStore::updateInstance
// (which saves only a real change). An id the layout lacks reads as an empty
// instance of that id and writes nothing.
WidgetInstanceBinding instanceBinding(GridStore& store, const QUuid& id);

} // namespace qv
