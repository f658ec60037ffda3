#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "services/toolbox/ToolboxTool.h"

#include <QHash>
#include <QList>
#include <QWidget>

class QLabel;

namespace qv {

class SegmentedSelector;
class ToolboxService;
class SettingsToggle;

// Toolbox settings: a switch per tool (the ones this desktop cannot do shown
// disabled), the keep-awake length and whether the display stays on too.
class ToolboxSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit ToolboxSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                 QWidget* parent = nullptr);

    // Switches `tool` on or off in the instance's list (the list is rewritten
    // even when nothing is removed; switching on a listed tool writes nothing).
    void toggle(ToolboxTool tool, bool on);

    SettingsToggle* toolToggle(ToolboxTool tool) const { return m_toggles.value(int(tool)); }
    const QList<SegmentedSelector*>& selectors() const { return m_selectors; }

private:
    void showAvailability(const ToolboxService* service);

    WidgetInstanceBinding m_instance;
    QHash<int, QLabel*> m_details;
    QHash<int, SettingsToggle*> m_toggles;
    QHash<int, bool> m_available; // as the service last said; a tool not found out yet counts as available
    QList<SegmentedSelector*> m_selectors;
};

} // namespace qv
