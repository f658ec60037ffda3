#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace qv {

class GlassSlider;
class SegmentedSelector;

// The Password Generator's settings page: the default length, and whether
// digits and symbols are included. The tile can still change both for the
// moment; only this page writes them.
class PasswordGeneratorSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit PasswordGeneratorSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                           QWidget* parent = nullptr);

    // "length" read as a whole number clamped to 8…32; 18 for anything else.
    static int lengthValue(const std::optional<WidgetSettings>& settings);
    // The length a slider value 0…1 writes: round(8 + 24 v).
    static int lengthFor(double value);

    GlassSlider* slider() const { return m_slider; }
    QLabel* lengthLabel() const { return m_value; }
    const QList<SegmentedSelector*>& selectors() const { return m_selectors; }

private:
    WidgetInstanceBinding m_instance;
    GlassSlider* m_slider = nullptr;
    QLabel* m_value = nullptr;
    QList<SegmentedSelector*> m_selectors;
};

} // namespace qv
