#pragma once

#include "CustomAIPromptSheetModel.h"
#include "look/Theme.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qv {

class WishChip;

// The AI builder sheet: a build on the model server from a wish, and the
// copy-paste prompt for any assistant with its pasted answer. Embedded in the
// Custom Widgets page's assistant section, or standalone (560 wide, Cancel
// and Escape) for a picture. Built once and updated in place.
class CustomAIPromptSheet : public QWidget {
    Q_OBJECT
public:
    CustomAIPromptSheet(CustomAIPromptSheetModel::Options options, const Theme& chrome, QWidget* parent = nullptr);
    ~CustomAIPromptSheet() override;

    CustomAIPromptSheetModel& model() { return *m_model; }
    QLineEdit* wishField() const { return m_field; }
    WishChip* buildButton() const { return m_build; }
    WishChip* copyButton() const { return m_copy; }
    WishChip* pasteButton() const { return m_paste; }
    WishChip* toggleButton() const { return m_toggle; }
    WishChip* cancelButton() const { return m_cancel; }
    QWidget* promptBox() const { return m_promptBox; }
    QWidget* buildPanel() const { return m_panel; }
    QLabel* availabilityLabel() const { return m_availability; }
    QLabel* problemLabel() const { return m_problem; }
    QLabel* statusLabel() const { return m_status; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void sync();

    Theme m_chrome;
    CustomAIPromptSheetModel* m_model;
    QWidget* m_panel = nullptr;
    QWidget* m_orCaption = nullptr;
    QLabel* m_availability = nullptr;
    QLineEdit* m_field = nullptr;
    WishChip* m_build = nullptr;
    QLabel* m_status = nullptr;
    QWidget* m_promptBox = nullptr;
    QWidget* m_problemRow = nullptr;
    QLabel* m_problem = nullptr;
    WishChip* m_copy = nullptr;
    WishChip* m_paste = nullptr;
    WishChip* m_toggle = nullptr;
    WishChip* m_cancel = nullptr;
};

} // namespace qv
