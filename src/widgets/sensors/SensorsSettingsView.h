#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

namespace qv {

class SegmentedSelector;

// Temperature settings: the unit, whether the large tile shows the fans, and
// a note on how the readings are taken.
class SensorsSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SensorsSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                 QWidget* parent = nullptr);

    SegmentedSelector* unit() const { return m_unit; }
    SegmentedSelector* fans() const { return m_fans; }

private:
    SegmentedSelector* m_unit = nullptr;
    SegmentedSelector* m_fans = nullptr;
};

} // namespace qv
