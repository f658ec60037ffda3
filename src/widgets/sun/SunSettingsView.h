#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

namespace qv {

class PlaceSettingsView;

// Sunrise & Sunset settings: the place (this computer or a chosen city) and a
// note that everything is computed here.
class SunSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SunSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                             QWidget* parent = nullptr);

    PlaceSettingsView* place() const { return m_place; }

private:
    PlaceSettingsView* m_place = nullptr;
};

} // namespace qv
