#pragma once

#include "CustomRowEdits.h"

#include <QList>
#include <QUuid>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace qv {

struct CustomEditorContext;
class CustomConditionLine;
class CustomElementEditor;
class CustomRowEditor;
class EditorChip;
class EditorField;
class EditorGlyph;
class EditorMenuLabel;
class EditorSlot;
class EditorTextButton;
class InlineMenu;

// The cards of the rows of one list (the draft's rows, or a container's),
// reconciled by row id: a card is made for a new row, dropped with its row
// and moved with it, never rebuilt.
class CustomRowList : public QWidget {
public:
    CustomRowList(CustomEditorContext& context, const CustomRowPath& parentPath, int spacing, QWidget* parent);
    void setParentPath(const CustomRowPath& path) { m_parent = path; }
    void sync();
    const QList<CustomRowEditor*>& cards() const { return m_cards; }

private:
    CustomEditorContext& m_context;
    CustomRowPath m_parent;
    QVBoxLayout* m_layout;
    QList<CustomRowEditor*> m_cards;
};

// The card of one row: header (title, layout, alignment, delete), the size,
// extras and free-spot lines, the look section, then its nested rows or its
// elements.
class CustomRowEditor : public QWidget {
public:
    CustomRowEditor(CustomEditorContext& context, const CustomRowPath& path, QWidget* parent);
    void setPath(const CustomRowPath& path);
    const CustomRowPath& path() const { return m_path; }
    const QUuid& rowId() const { return m_id; }
    void sync();
    QList<CustomElementEditor*> elementCards() const { return m_elements; }
    CustomRowList* nested() const { return m_nested; }
    // "Row 1 | Elements in a row | 3 alignments | delete disabled | 2 elements", read off the card's controls.
    QString summary() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CustomRow* row() const;
    void edit(const std::function<void(CustomRow&)>& change);
    QWidget* makeHeader();
    QWidget* makeSizes();
    QWidget* makeExtras();
    using Syncs = QList<std::function<void()>>;
    QWidget* madeWhenShown(std::function<bool()> shown, std::function<QWidget*(QWidget*, Syncs&)> make);
    QWidget* makeFreeSpot();
    QWidget* makeLook();
    void makeLookPanel();
    QWidget* makeColumns();
    QWidget* makeNested();
    QWidget* makeElements();
    void syncElements(const CustomRow& row);

    CustomEditorContext& m_context;
    CustomRowPath m_path;
    QUuid m_id;
    // What the card showed last, to skip a sync that changes nothing.
    bool m_synced = false;
    CustomRow m_drawn;
    CustomRowPath m_drawnPath;
    QByteArray m_drawnState;

    QList<std::function<void()>> m_syncs;
    QLabel* m_title = nullptr;
    EditorMenuLabel* m_layoutLabel = nullptr;
    QList<EditorTextButton*> m_align;
    EditorTextButton* m_delete = nullptr;
    QWidget* m_sizes = nullptr;
    QWidget* m_lookBox = nullptr;
    QWidget* m_lookPanel = nullptr; // made when the look first opens
    QList<std::function<void()>> m_lookSyncs;
    QWidget* m_nestedBox = nullptr;
    CustomRowList* m_nested = nullptr;
    QWidget* m_elementsBox = nullptr;
    QVBoxLayout* m_elementsLayout = nullptr;
    QList<CustomElementEditor*> m_elements;
    QVBoxLayout* m_column = nullptr;
};

// The name a window test finds a control of the Content or values card by
// ("editorRow_1_el0_elementField_text", "editorValue_{time}"); empty for others.
QString customFormPlace(const QWidget* widget);

} // namespace qv
