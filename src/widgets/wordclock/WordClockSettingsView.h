#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

class QLabel;
class QSlider;

namespace qv {

class SegmentedSelector;

// The word clock settings: the language and the unlit letters' opacity.
class WordClockSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit WordClockSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                   QWidget* parent = nullptr);

    SegmentedSelector* languageSelector() const { return m_language; }
    // Over 0...0.4 in steps of 0.001.
    QSlider* restSlider() const { return m_slider; }
    QLabel* restValue() const { return m_value; }

    static constexpr int sliderSteps = 400;

private:
    void showRest(double rest);

    WidgetInstanceBinding m_instance;
    SegmentedSelector* m_language;
    QSlider* m_slider;
    QLabel* m_value;
};

} // namespace qv
