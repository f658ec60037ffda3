#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

namespace qv {

class SegmentedSelector;

// The world clock settings: the time format and the second hands.
class WorldClockSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit WorldClockSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                    QWidget* parent = nullptr);

    SegmentedSelector* formatSelector() const { return m_format; }
    SegmentedSelector* secondsSelector() const { return m_seconds; }

private:
    SegmentedSelector* m_format;
    SegmentedSelector* m_seconds;
};

} // namespace qv
