#pragma once

#include "look/Theme.h"

#include <QWidget>
#include <functional>

namespace qv {

class CustomWidgetEditorModel;
class EditorTextButton;

// The values reference: a hint, a fold button and, while open, the values of
// this computer, of the app and the filters; a click on a row copies its token.
class CustomValuesCard : public QWidget {
public:
    CustomValuesCard(CustomWidgetEditorModel* model, const Theme& chrome, std::function<void(const QString&)> copy,
                     QWidget* parent);
    void sync();

private:
    void buildGroups();
    CustomWidgetEditorModel* m_model;
    Theme m_chrome;
    std::function<void(const QString&)> m_copy;
    EditorTextButton* m_toggle = nullptr;
    QWidget* m_groups = nullptr;
};

} // namespace qv
