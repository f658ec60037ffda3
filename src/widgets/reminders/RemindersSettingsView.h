#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace qv {

class RemindersService;
class SegmentedSelector;
class SettingsToggle;

// One reminder list to choose: its colour as a small ball, its title, and a
// check mark on the chosen one.
class ReminderListRow : public QAbstractButton {
    Q_OBJECT
public:
    ReminderListRow(const QString& id, const QString& title, const QColor& color, bool selected, const Theme& chrome,
                    QWidget* parent = nullptr);
    const QString& listID() const { return m_id; }
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_id;
    QString m_title;
    QColor m_color;
    bool m_selected;
    Theme m_chrome;
};

// Reminders settings: all lists or one (chosen from the service's lists), the
// order, and whether the last week's completed reminders are shown. Shown
// without access, it withdraws the service's reminders and lists.
class RemindersSettingsView : public QWidget {
    Q_OBJECT
public:
    RemindersSettingsView(const WidgetInstanceBinding& instance, RemindersService* service,
                          const Theme& chrome = Theme::appChrome(), QWidget* parent = nullptr);

    SegmentedSelector* scopeSelector() const { return m_scope; }
    SegmentedSelector* sortSelector() const { return m_sort; }
    SettingsToggle* completedToggle() const { return m_completed; }
    QWidget* listPicker() const { return m_picker; }
    QList<ReminderListRow*> listRows() const;
    // The note that the stored list is gone, or that no lists are known; none shown.
    QString pickerNote() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuildPicker();

    WidgetInstanceBinding m_instance;
    QPointer<RemindersService> m_service;
    Theme m_chrome;
    SegmentedSelector* m_scope = nullptr;
    SegmentedSelector* m_sort = nullptr;
    SettingsToggle* m_completed = nullptr;
    QWidget* m_picker = nullptr;
    QVBoxLayout* m_pickerColumn = nullptr;
    QList<ReminderListRow*> m_rows;
    QPointer<QLabel> m_note;
};

} // namespace qv
