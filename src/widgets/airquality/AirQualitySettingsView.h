#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

namespace qv {

class PlaceSettingsView;
class SegmentedSelector;

// Air Quality settings: the place, the index scale the tile starts on, a note
// and the data provider's credit.
class AirQualitySettingsView : public QWidget {
    Q_OBJECT
public:
    explicit AirQualitySettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                    QWidget* parent = nullptr);

    PlaceSettingsView* place() const { return m_place; }
    SegmentedSelector* scale() const { return m_scale; }

private:
    PlaceSettingsView* m_place = nullptr;
    SegmentedSelector* m_scale = nullptr;
};

} // namespace qv
