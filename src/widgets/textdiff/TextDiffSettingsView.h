#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

namespace qv {

class SegmentedSelector;
class SettingsToggle;

// Text Compare settings: all lines or only the changes, and whether case
// and spaces at line ends count, with a note on how the tile is used.
class TextDiffSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit TextDiffSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                  QWidget* parent = nullptr);

    SegmentedSelector* show() const { return m_show; }
    SettingsToggle* ignoreCase() const { return m_case; }
    SettingsToggle* ignoreSpaces() const { return m_trim; }

private:
    SegmentedSelector* m_show = nullptr;
    SettingsToggle* m_case = nullptr;
    SettingsToggle* m_trim = nullptr;
};

} // namespace qv
