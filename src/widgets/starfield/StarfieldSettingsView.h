#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QWidget>

namespace qv {

class SegmentedSelector;

// Starfield settings: colour, sky, density and animation, each a segmented
// choice written the moment it is chosen, with a hint below.
class StarfieldSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit StarfieldSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                   QWidget* parent = nullptr);

    // The selector of an option ("color", "sky", "density", "animate").
    SegmentedSelector* selector(const QString& key) const;
    QWidget* hint() const { return m_hint; }

private:
    QList<SegmentedSelector*> m_selectors;
    QWidget* m_hint = nullptr;
};

} // namespace qv
