#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class SegmentedSelector;
class TerminalApprovals;

// The Terminal's settings: shell or monitor mode and, in monitor mode, the
// command and how often it runs. A typed command is stored only on Return,
// Apply or a preset, never keystroke by keystroke, so a monitor tile never
// runs a half-typed command. A command that came with a setup picked from
// outside is shown with an Allow button until the user allows it here.
class TerminalSettings : public QWidget {
    Q_OBJECT
public:
    explicit TerminalSettings(const WidgetInstanceBinding& instance, const Theme& chrome = Theme::appChrome(),
                              QWidget* parent = nullptr);

    SegmentedSelector* mode() const { return m_mode; }
    SegmentedSelector* interval() const { return m_interval; }
    QLineEdit* commandField() const { return m_command; }
    QPushButton* applyButton() const { return m_apply; }
    QPushButton* allowButton() const { return m_allow; }
    const QList<QPushButton*>& presets() const { return m_presets; }
    QWidget* monitorBlock() const { return m_monitorBlock; }
    QLabel* heldNotice() const { return m_held; }

    // Stores the command as typed (the empty text included).
    void commit(const QString& command);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    WidgetInstanceBinding m_instance;
    TerminalApprovals* m_approvals = nullptr;
    SegmentedSelector* m_mode = nullptr;
    SegmentedSelector* m_interval = nullptr;
    QWidget* m_intervalRow = nullptr;
    QWidget* m_monitorBlock = nullptr;
    QLineEdit* m_command = nullptr;
    QPushButton* m_apply = nullptr;
    QList<QPushButton*> m_presets;
    QLabel* m_held = nullptr;
    QPushButton* m_allow = nullptr;
};

} // namespace qv
