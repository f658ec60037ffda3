#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

class QLabel;

namespace qv {

class Preferences;
class SegmentedSelector;

// Speed Test settings: how often a test runs by itself, and what a test does.
class SpeedTestSettings : public QWidget {
    Q_OBJECT
public:
    explicit SpeedTestSettings(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                               QWidget* parent = nullptr);

    SegmentedSelector* schedule() const { return m_schedule; }
    QLabel* note() const { return m_note; }
    // The note for the server the preferences name.
    static QString noteText(const Preferences& preferences);

private:
    SegmentedSelector* m_schedule = nullptr;
    QLabel* m_note = nullptr;
};

} // namespace qv
