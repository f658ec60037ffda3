#pragma once

#include "look/Theme.h"
#include "ui/kit/Binding.h"

#include <QLineEdit>

namespace qv {

// The editor's one-line text field: writes its binding as the user types,
// is never rewritten while it has the focus, and reads the binding again
// when editing ends.
class EditorField : public QLineEdit {
    Q_OBJECT
public:
    EditorField(Binding<QString> text, const QString& placeholder, bool monospaced, const Theme& chrome,
                QWidget* parent = nullptr);
    // Shows the bound value unless the field is being typed in.
    void sync();
    // The width at which the whole placeholder shows, padding included.
    int placeholderWidth() const;
    // A fixed width, widened where the placeholder would be cut.
    void setFittedWidth(int width);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Binding<QString> m_text;
    QColor m_fill;
};

} // namespace qv
