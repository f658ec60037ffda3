/*
 * Declares a settings page that keeps pointers to its selectors and lap table, so both can be
 * refreshed or looked up after construction.
 */
#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QWidget>

namespace qv {

class SegmentedSelector;
class StopwatchLapTable;

// The stopwatch's settings: hundredths and laps, then the lap table.
class StopwatchSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit StopwatchSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                   QWidget* parent = nullptr);

    void refresh();
    SegmentedSelector* selector(const QString& key) const;
    StopwatchLapTable* lapTable() const { return m_table; }

private:
    // In schema order, which is also the order of the rows.
    QList<SegmentedSelector*> m_selectors;
    StopwatchLapTable* m_table;
};

} // namespace qv
