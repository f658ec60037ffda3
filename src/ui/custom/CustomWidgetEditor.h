#pragma once

#include "custom/document/CustomWidgetDefinition.h"
#include "look/Theme.h"

#include <QDialog>
#include <functional>

class QLineEdit;

namespace qv {

// The sheet a custom widget is edited in, window-modal over the settings
// window, 860 × 596. For now it edits the name only; Save hands the working
// copy back, Cancel, Escape and the close button hand nothing back.
class CustomWidgetEditor : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 860;
    static constexpr int sheetHeight = 596;

    CustomWidgetEditor(const CustomWidgetDefinition& draft, const Theme& chrome, QWidget* parent = nullptr);

    std::function<void(const CustomWidgetDefinition&)> onSave;
    std::function<void()> onCancel;

    CustomWidgetDefinition draft() const;
    QLineEdit* nameField() const { return m_name; }
    void save();

protected:
    void reject() override;

private:
    CustomWidgetDefinition m_draft;
    QLineEdit* m_name = nullptr;
    bool m_done = false;
};

} // namespace qv
