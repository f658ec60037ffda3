#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "widgets/system/SystemMetric.h"

#include <QAbstractButton>
#include <QSet>
#include <QWidget>

namespace qv {

class ThemeStore;

// System settings: which metrics the tile shows, as four toggles, and a note
// about GPU readings. Every toggle writes "metrics" at once, in the order
// cpu, gpu, ram, disk; the last metric cannot be switched off.
class SystemSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SystemSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                QWidget* parent = nullptr);

    // The metrics named exactly in the stored value (all four when absent); may be empty.
    QSet<SysMetric> selected() const;
    void toggle(SysMetric metric);
    QAbstractButton* button(SysMetric metric) const;

    // The value a toggle writes, from what is stored.
    static QString toggled(const QSet<SysMetric>& selected, SysMetric metric);

private:
    void refresh();

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    QList<QAbstractButton*> m_buttons;
};

} // namespace qv
