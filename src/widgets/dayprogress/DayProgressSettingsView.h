#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

class QComboBox;

namespace qv {

class SegmentedSelector;

// Day progress settings: the whole day or the user's hours, with the first
// and last hour of those; each written the moment it is chosen.
class DayProgressSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit DayProgressSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                     QWidget* parent = nullptr);

    SegmentedSelector* spanSelector() const { return m_span; }
    QComboBox* startPicker() const { return m_start; }
    QComboBox* endPicker() const { return m_end; }
    // Whether the hour pickers are offered (the user's hours are chosen).
    bool showsHours() const;

private:
    SegmentedSelector* m_span = nullptr;
    QComboBox* m_start = nullptr;
    QComboBox* m_end = nullptr;
    QWidget* m_hours = nullptr;
};

} // namespace qv
