#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QWidget>

namespace qv {

class SegmentedSelector;

// The flip clock's settings: cards, hours, seconds (with a hint) and date,
// each written the moment it is chosen.
class FlipClockSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit FlipClockSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                   QWidget* parent = nullptr);

    void refresh();
    SegmentedSelector* selector(const QString& key) const;

private:
    QList<SegmentedSelector*> m_selectors;
};

} // namespace qv
