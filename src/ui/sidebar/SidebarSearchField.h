#pragma once

#include <QLineEdit>
#include <functional>

namespace qv {

// The search box above the widget sidebar. Each edit is reported at once; Up
// and Down move the sidebar's highlight, Return opens it, Escape empties the
// box; all of these stay with an input method while it composes. Ctrl+F in
// its window focuses it and selects its text unless a modal dialog is up.
class SidebarSearchField : public QLineEdit {
    Q_OBJECT
public:
    explicit SidebarSearchField(QWidget* parent = nullptr);

    // Called with -1 (Up) or +1 (Down); false lets the field handle the key.
    std::function<bool(int step)> onMove;
    // Called for Return; false lets the field handle the key.
    std::function<bool()> onOpen;

    // Takes the sidebar's text without disturbing a composition or the caret.
    void setQuery(const QString& query);
    void setNarrow(bool narrow);
    bool isComposing() const { return m_composing; }

signals:
    void queryEdited(const QString& query);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void focusAndSelect();

    bool m_composing = false;
};

} // namespace qv
