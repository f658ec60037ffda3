#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QWidget>

class QLabel;

namespace qv {

class AppUsageService;
class KitButton;
class SegmentedSelector;

// App Time settings: the range, apps or kinds of use, the goal with its
// hours (shown while a goal is chosen), how often the list updates, and the
// button that clears what was counted.
class AppUsageSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit AppUsageSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                  QWidget* parent = nullptr);

    const QList<SegmentedSelector*>& selectors() const { return m_selectors; }
    QWidget* hoursRow() const { return m_hoursRow; }
    KitButton* clearButton() const { return m_clear; }

private:
    void showHours(const QString& goal);

    QList<SegmentedSelector*> m_selectors;
    QWidget* m_hoursRow = nullptr;
    QLabel* m_hoursNote = nullptr;
    KitButton* m_clear = nullptr;
};

} // namespace qv
