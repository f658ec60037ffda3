#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

class QDateTimeEdit;
class QLineEdit;

namespace qv {

// The countdown's settings: a name field and the target's date and time. A
// new date writes "target" and restarts the progress ("created") in one write.
class CountdownSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit CountdownSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                   QWidget* parent = nullptr);

    QLineEdit* nameField() const { return m_name; }
    QDateTimeEdit* picker() const { return m_picker; }

    // The picker's date: the stored target, else the next New Year after the system's now.
    static QDateTime shownTarget(const WidgetInstance& instance);
    // Stores `target` and the system's now as "created", in one write.
    static void writeTarget(const WidgetInstanceBinding& instance, const QDateTime& target);

private:
    QLineEdit* m_name = nullptr;
    QDateTimeEdit* m_picker = nullptr;
};

} // namespace qv
