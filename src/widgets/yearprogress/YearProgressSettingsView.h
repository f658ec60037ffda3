#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

namespace qv {

class SegmentedSelector;

// The year progress settings: the span and the style (the styles the
// instance's size can show).
class YearProgressSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit YearProgressSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                      QWidget* parent = nullptr);

    SegmentedSelector* spanSelector() const { return m_span; }
    SegmentedSelector* styleSelector() const { return m_style; }

private:
    SegmentedSelector* m_span;
    SegmentedSelector* m_style;
};

} // namespace qv
