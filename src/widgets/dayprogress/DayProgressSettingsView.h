#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QWidget>

class QComboBox;

namespace qv {

class SegmentedSelector;

// Day progress settings: the whole day or the user's hours, with the first
// and last hour of those, and the arc's colours (the sky's or the theme's),
// each explained by a hint; each written the moment it is chosen.
class DayProgressSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit DayProgressSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                     QWidget* parent = nullptr);

    SegmentedSelector* spanSelector() const { return m_span; }
    // The selector of an option of the kind's schema ("span", "palette").
    SegmentedSelector* selector(const QString& key) const;
    QComboBox* startPicker() const { return m_start; }
    QComboBox* endPicker() const { return m_end; }
    // Whether the hour pickers are offered (the user's hours are chosen).
    bool showsHours() const;
    QWidget* hoursHint() const { return m_hoursHint; }
    QWidget* paletteHint() const { return m_paletteHint; }

private:
    SegmentedSelector* m_span = nullptr;
    QComboBox* m_start = nullptr;
    QComboBox* m_end = nullptr;
    QWidget* m_hours = nullptr;
    QWidget* m_hoursHint = nullptr;
    QWidget* m_paletteHint = nullptr;
    QList<SegmentedSelector*> m_selectors;
};

} // namespace qv
