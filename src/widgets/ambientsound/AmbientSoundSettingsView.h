#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace qv {

class AmbientSoundService;
class SegmentedSelector;

// Ambient Sound settings: the sound and the sleep-timer length of the one
// player (never the instance's settings), a line while a start has failed,
// and a note on where the sound comes from.
class AmbientSoundSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit AmbientSoundSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                      QWidget* parent = nullptr);

    SegmentedSelector* soundSelector() const { return m_sound; }
    SegmentedSelector* timerSelector() const { return m_timer; }
    QLabel* failure() const { return m_failure; }

private:
    void refresh();

    QPointer<AmbientSoundService> m_service;
    SegmentedSelector* m_sound = nullptr;
    SegmentedSelector* m_timer = nullptr;
    QLabel* m_failure = nullptr;
};

} // namespace qv
