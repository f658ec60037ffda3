#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "widgets/common/SettingsBinding.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace qv {

namespace platform {
class SoundPlayer;
}

// A choice of the timer's settings as a capsule chip: the accent's plate when
// chosen. `outlined` chips pad their title and ring the chosen one.
class TimerChip : public QAbstractButton {
    Q_OBJECT
public:
    TimerChip(const QString& value, const QString& title, const Theme& chrome, bool outlined, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
    Theme m_chrome;
    bool m_outlined;
};

// A declared option's values as chips in columns of at least a width; a
// click stores its value.
class TimerChipGrid : public QWidget {
    Q_OBJECT
public:
    TimerChipGrid(const WidgetOption& option, const WidgetInstanceBinding& instance, qreal minimumColumn,
                  const Theme& chrome, QWidget* parent = nullptr);
    // The stored value when offered, else the default.
    QString selectedValue() const;
    QAbstractButton* button(const QString& value) const;
    void refresh();

signals:
    void chosen(const QString& value);

private:
    const WidgetOption& m_option;
    WidgetInstanceBinding m_instance;
    QList<TimerChip*> m_chips;
};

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
    QAbstractButton* presetButton(qint64 minutes) const;
    QLineEdit* labelField() const { return m_label; }
    TimerChipGrid* soundChips() const { return m_sound; }
    TimerChipGrid* lengthChips() const { return m_length; }
    QLabel* minutesText() const { return m_minutesText; }

private:
    WidgetInstanceBinding m_instance;
    platform::SoundPlayer* m_player;
    QToolButton* m_minus = nullptr;
    QToolButton* m_plus = nullptr;
    Theme m_chrome;
    QList<TimerChip*> m_presets;
    QLabel* m_minutesText = nullptr;
    QLineEdit* m_label = nullptr;
    TimerChipGrid* m_sound = nullptr;
    TimerChipGrid* m_length = nullptr;
};

} // namespace qv
