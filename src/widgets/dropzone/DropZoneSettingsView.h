#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace qv {

// The Drop Zone's settings: how it is used, how many files are parked, and
// Clear all, which writes an empty list and nothing else.
class DropZoneSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit DropZoneSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                  QWidget* parent = nullptr);

    void clearAll();

private:
    void refresh();

    WidgetInstanceBinding m_instance;
    QLabel* m_count = nullptr;
    QPushButton* m_clear = nullptr;
};

} // namespace qv
