#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

namespace qv {

class SegmentedSelector;

// Calculator settings: the tape on or off, with its note.
class CalculatorSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit CalculatorSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                    QWidget* parent = nullptr);

    SegmentedSelector* tape() const { return m_tape; }

private:
    SegmentedSelector* m_tape = nullptr;
};

} // namespace qv
