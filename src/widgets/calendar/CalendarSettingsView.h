#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QHBoxLayout;

namespace qv {

class CalendarService;
class InlineMenu;
class SegmentedSelector;

// Calendar settings: which calendar the tile shows (once access is given;
// before that a button that asks, or one to the accounts settings when it
// was refused), a button that opens the calendar application, the view and
// the first weekday.
class CalendarSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit CalendarSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                  CalendarService* service = nullptr, std::function<void()> openApp = {},
                                  QWidget* parent = nullptr);

    // What the source row shows now: "picker", "permissions" or "allow".
    QString sourceControl() const { return m_control; }
    // The picker's choices as listed (label, value), and the label shown.
    QList<QPair<QString, QString>> choices() const;
    QString pickerLabel() const;
    InlineMenu* picker() const { return m_menu; }
    QList<SegmentedSelector*> selectors() const { return m_selectors; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildSource();
    QString selected() const;

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    QPointer<CalendarService> m_service;
    std::function<void()> m_openApp;
    QWidget* m_sourceHolder = nullptr;
    QHBoxLayout* m_sourceLayout = nullptr;
    QWidget* m_sourceControl = nullptr;
    InlineMenu* m_menu = nullptr;
    QString m_control;
    QList<SegmentedSelector*> m_selectors;
};

} // namespace qv
