#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QWidget>

class QAbstractButton;
class QLabel;

namespace qv {

class SegmentedSelector;

// The focus timer's settings: the minutes of each phase and the rounds as
// clamped steppers, then whether the next phase starts on its own and the
// sound. It never touches the run state.
class PomodoroSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit PomodoroSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                  QWidget* parent = nullptr);

    void refresh();
    QAbstractButton* minus(const QString& key) const;
    QAbstractButton* plus(const QString& key) const;
    QLabel* value(const QString& key) const;
    SegmentedSelector* selector(const QString& key) const;

private:
    WidgetInstanceBinding m_instance;
    QList<SegmentedSelector*> m_selectors;
};

} // namespace qv
