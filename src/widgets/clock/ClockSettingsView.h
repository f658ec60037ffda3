#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace qv {

class SegmentedSelector;

// The clock's settings: style, time format, seconds and date, each written
// into the instance's settings the moment it is chosen.
class ClockSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit ClockSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                               QWidget* parent = nullptr);

    // Re-reads the instance (after another writer changed it).
    void refresh();
    // The selector of a settings key ("style", "format", "seconds", "date").
    SegmentedSelector* selector(const QString& key) const;

private:
    QList<SegmentedSelector*> m_selectors;
};

} // namespace qv
