#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "widgets/common/SettingsBinding.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace qv {

namespace platform {
class SoundPlayer;
}

class SegmentedSelector;

// The timer's settings: the duration (steppers and preset chips), a label,
// the sound and how long it rings. A duration chosen while the timer is not
// running also resets the stored remainder.
class TimerSettingsView : public QWidget {
    Q_OBJECT
public:
    // `player` plays the chosen sound's preview; null takes the system's.
    explicit TimerSettingsView(const WidgetInstanceBinding& instance, platform::SoundPlayer* player = nullptr,
                               const Theme& chrome = Theme::appChrome(), QWidget* parent = nullptr);

    void refresh();
    void setMinutes(qint64 minutes);

    QToolButton* minusButton() const { return m_minus; }
    QToolButton* plusButton() const { return m_plus; }
    QToolButton* presetButton(qint64 minutes) const;
    QLineEdit* labelField() const { return m_label; }
    SegmentedSelector* soundChips() const { return m_sound; }
    SegmentedSelector* lengthChips() const { return m_length; }
    QLabel* minutesText() const { return m_minutesText; }

private:
    WidgetInstanceBinding m_instance;
    platform::SoundPlayer* m_player;
    QToolButton* m_minus = nullptr;
    QToolButton* m_plus = nullptr;
    QList<QToolButton*> m_presets;
    QLabel* m_minutesText = nullptr;
    QLineEdit* m_label = nullptr;
    SegmentedSelector* m_sound = nullptr;
    SegmentedSelector* m_length = nullptr;
};

} // namespace qv
