#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

namespace qv {

class SegmentedSelector;

// Activity settings: whether the tile lists the busiest programs, and a note
// on how often it measures and what it reads.
class ActivitySettingsView : public QWidget {
    Q_OBJECT
public:
    explicit ActivitySettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                  QWidget* parent = nullptr);

    SegmentedSelector* processes() const { return m_processes; }

private:
    SegmentedSelector* m_processes = nullptr;
};

} // namespace qv
