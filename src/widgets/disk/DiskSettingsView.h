#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

namespace qv {

class SegmentedSelector;

// Disks settings: all volumes or the startup volume alone, and a note on
// what a click and the colours do.
class DiskSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit DiskSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                              QWidget* parent = nullptr);

    SegmentedSelector* showSelector() const { return m_show; }

private:
    SegmentedSelector* m_show = nullptr;
};

} // namespace qv
