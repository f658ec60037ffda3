#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QWidget>

namespace qv {

class PlaceSettingsView;
class SegmentedSelector;

// Moon settings: the place (this computer or a chosen city), the sky and its
// motion, and a note that only rise and set use the place.
class MoonSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit MoonSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                              QWidget* parent = nullptr);

    PlaceSettingsView* place() const { return m_place; }
    // The selector of "stars" or "animate".
    SegmentedSelector* selector(const QString& key) const;

private:
    PlaceSettingsView* m_place = nullptr;
    QList<SegmentedSelector*> m_selectors;
};

} // namespace qv
