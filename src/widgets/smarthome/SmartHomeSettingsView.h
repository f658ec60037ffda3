#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class HomeAssistantService;
class SegmentedSelector;
class SettingsTokenRow;
class WidgetWaiting;

// Smart Home settings: the six buttons of this widget (kind, symbol, target
// and label, written at once) and the Home Assistant connection all Smart
// Home widgets share: the address (stored on Return or a test), the token
// (kept in the secret store, never shown back) and a connection test.
class SmartHomeSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SmartHomeSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                                   QWidget* parent = nullptr);

    static const QStringList& symbols();

    QLineEdit* targetField(int n) const { return m_targets.value(n - 1); }
    QLineEdit* labelField(int n) const { return m_labels.value(n - 1); }
    SegmentedSelector* kindSelector(int n) const { return m_kinds.value(n - 1); }
    QLineEdit* addressField() const { return m_address; }
    QLabel* addressNote() const { return m_addressNote; }
    QLineEdit* tokenField() const { return m_token; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* removeButton() const { return m_remove; }
    QPushButton* testButton() const { return m_test; }
    QLabel* statusLabel() const { return m_status; }
    // Whether the token row shows the saved form.
    bool showsSavedToken() const;

    void saveToken();
    void testConnection();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* slotRow(int n);
    void refreshSlot(int n);
    void refreshConnection();

    WidgetInstanceBinding m_instance;
    Theme m_chrome;
    QPointer<HomeAssistantService> m_service;
    QList<QLineEdit*> m_targets;
    QList<QLineEdit*> m_labels;
    QList<SegmentedSelector*> m_kinds;
    QLineEdit* m_address = nullptr;
    QLabel* m_addressNote = nullptr;
    SettingsTokenRow* m_tokenRow = nullptr;
    QLineEdit* m_token = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_test = nullptr;
    QLabel* m_status = nullptr;
    WidgetWaiting* m_waiting = nullptr;
};

} // namespace qv
