#pragma once

#include "CustomRowEdits.h"
#include "custom/document/CustomElement.h"

#include <QFrame>
#include <QUuid>
#include <functional>

class QLabel;
class QVBoxLayout;

namespace qv {

struct CustomEditorContext;
class EditorDot;
class EditorField;
class EditorMenuLabel;
class EditorSlot;
class EditorTextButton;
class InlineMenu;

// The card of one element of a row: the type picker and the header menus,
// the fields of its kind, the formula builder, and the list order, action,
// condition and colour-rule editors. It writes straight into the draft
// through the row path and its index, and re-reads in `sync()`.
class CustomElementEditor : public QFrame {
public:
    CustomElementEditor(CustomEditorContext& context, const CustomRowPath& rowPath, int index, QWidget* parent);

    // Where the element now lies (after a row before it moved).
    void place(const CustomRowPath& rowPath, int index);
    const QUuid& elementId() const { return m_id; }
    const CustomRowPath& rowPath() const { return m_rowPath; }
    int index() const { return m_index; }
    // The element at the card's place, or as it was last drawn.
    CustomElement element() const;
    bool canDelete() const;
    void write(const std::function<void(CustomElement&)>& change);
    void sync();

    // View state of the formula builder.
    bool showsFormula() const { return m_showsFormula; }
    void setShowsFormula(bool shown);
    QString formulaLeft = QStringLiteral("cpu");
    QString formulaSign = QStringLiteral("*");
    QString formulaRight = QStringLiteral("2");
    std::optional<QString> formula() const;
    void insertFormula();
    void chooseImage();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CustomElement* current() const;
    QWidget* makeHeader();
    QWidget* makeFormula();
    void buildFields(EditorSlot* slot, QVBoxLayout* into);
    void buildRules(EditorSlot* slot, QVBoxLayout* into);
    void buildActionArea(EditorSlot* slot, QVBoxLayout* into);
    QWidget* makeActionEditor(QWidget* parent, EditorSlot* owner);
    QWidget* makeConditionLine(QWidget* parent, EditorSlot* owner, CustomElementEdits::ConditionUse use);
    QWidget* makeListOrder(QWidget* parent, EditorSlot* owner);
    QWidget* makeField(const CustomElementEdits::FieldSpec& spec, QWidget* parent, EditorSlot* owner);
    void refreshFormula();

    CustomEditorContext& m_context;
    CustomRowPath m_rowPath;
    int m_index = 0;
    QUuid m_id;
    mutable CustomElement m_last;
    bool m_synced = false;
    CustomElement m_drawn;
    bool m_drawnCanDelete = false;
    bool m_showsFormula = false;

    InlineMenu* m_typeMenu = nullptr;
    EditorMenuLabel* m_typeLabel = nullptr;
    InlineMenu* m_colorMenu = nullptr;
    EditorDot* m_dot = nullptr;
    InlineMenu* m_valueMenu = nullptr;
    InlineMenu* m_styleMenu = nullptr;
    EditorMenuLabel* m_styleLabel = nullptr;
    InlineMenu* m_lookMenu = nullptr;
    EditorMenuLabel* m_lookLabel = nullptr;
    InlineMenu* m_sizeMenu = nullptr;
    EditorMenuLabel* m_sizeLabel = nullptr;
    EditorTextButton* m_delete = nullptr;
    EditorSlot* m_fields = nullptr;
    EditorSlot* m_rules = nullptr;
    EditorSlot* m_actions = nullptr;
    QWidget* m_formula = nullptr;
    EditorField* m_formulaLeftField = nullptr;
    EditorField* m_formulaRightField = nullptr;
    EditorMenuLabel* m_signLabel = nullptr;
    EditorTextButton* m_insert = nullptr;
    QLabel* m_formulaMessage = nullptr;
};

} // namespace qv
