#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

namespace qv {

class PlaceSettingsView;
class SegmentedSelector;
class SettingsToggle;

// Rain Radar settings: the place, the map's width, official warnings and the
// loop through the radar's hours, with a note on where the radar reaches.
class RainRadarSettings : public QWidget {
    Q_OBJECT
public:
    explicit RainRadarSettings(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                               QWidget* parent = nullptr);

    PlaceSettingsView* place() const { return m_place; }
    SegmentedSelector* zoom() const { return m_zoom; }
    SettingsToggle* toggle(const QString& key) const;

private:
    PlaceSettingsView* m_place = nullptr;
    SegmentedSelector* m_zoom = nullptr;
    SettingsToggle* m_warnings = nullptr;
    SettingsToggle* m_loop = nullptr;
};

} // namespace qv
