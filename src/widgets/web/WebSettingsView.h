#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace qv {

class SegmentedSelector;
class SettingsSlider;

// Web Page settings: the address (stored as typed on Return, on leaving the
// field or half a second after the last key, so partial hosts never load),
// the zoom, the reload interval, whether clicks follow links, and what the
// page may do.
class WebSettingsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int commitDelayMs = 500;

    explicit WebSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(), QWidget* parent = nullptr);

    QLineEdit* addressField() const { return m_address; }
    QLabel* warning() const { return m_warning; }
    QLabel* zoomValue() const { return m_zoomValue; }
    SettingsSlider* zoomSlider() const { return m_slider; }
    SegmentedSelector* reloadSelector() const { return m_reload; }
    SegmentedSelector* clicksSelector() const { return m_clicks; }
    // Stores the field's text now (Return, leaving the field, the pause after typing).
    void commitAddress();

    static QString percent(double zoom);

private:
    void refreshWarning();

    WidgetInstanceBinding m_instance;
    QLineEdit* m_address = nullptr;
    QLabel* m_warning = nullptr;
    QLabel* m_zoomValue = nullptr;
    SettingsSlider* m_slider = nullptr;
    SegmentedSelector* m_reload = nullptr;
    SegmentedSelector* m_clicks = nullptr;
    QTimer m_commit;
};

} // namespace qv
