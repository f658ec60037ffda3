/*
 * Builds and refreshes the cards that edit the rows of a widget draft, one card per row, with
 * container rows holding a further list of cards inside them. A card keeps only a path and an id:
 * it looks its row up in the model whenever it needs it and sends changes back to the model by
 * path. Refreshing runs from the top down: a list matches its cards to the rows by id, hands each
 * card its current path and syncs it, and the card then runs the update closures that its make
 * functions registered. The outermost list has to start each pass, because it writes the shared
 * state bytes that the cards compare to decide whether to redraw.
 */
#include "CustomRowEditor.h"

#include "CustomElementEditor.h"
#include "CustomRowEditorParts.h"
#include "CustomWidgetEditorModel.h"
#include "EditorField.h"
#include "settings/Localization.h"
#include "ui/kit/InlineMenu.h"

#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QTimer>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

Q_DECLARE_LOGGING_CATEGORY(lcCustomEditorView)

namespace qv {

namespace {

// Gives a margin-free line whose layout is a QHBoxLayout, which rowLineLayout() takes for granted.
QWidget* rowLine(QWidget* parent, int spacing)
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return w;
}

// The cast is unchecked, so pass only widgets that came from rowLine().
QHBoxLayout* rowLineLayout(QWidget* line)
{
    return static_cast<QHBoxLayout*>(line->layout());
}

// The dot after each index keeps paths apart: {1, 2} gives "1.2." while {12} gives "12.". An empty
// path gives empty bytes.
QByteArray pathKey(const CustomRowPath& path)
{
    QByteArray out;
    for (const int i : path) {
        out += QByteArray::number(i);
        out += '.';
    }
    return out;
}

// The nested rows' box, with its accent rule along the leading edge.
class NestedBox : public QWidget {
public:
    NestedBox(const QColor& rule, QWidget* parent) : QWidget(parent), m_rule(rule) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Paints over the two leftmost pixels at full height; the left margin that makeNested()
        // sets keeps the children clear of them.
        p.fillRect(QRectF(0, 0, 2, height()), m_rule);
    }

private:
    QColor m_rule;
};

} // namespace

// ---- List ----

CustomRowList::CustomRowList(CustomEditorContext& context, const CustomRowPath& parentPath, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_parent(parentPath)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
}

// Brings the cards in line with the draft's rows at this level, reusing a card wherever its row
// still exists. Widgets are only added, dropped or moved when the list of cards itself has
// changed.
void CustomRowList::sync()
{
    CustomWidgetEditorModel* model = m_context.model;
    // Only the outermost list has an empty parent path, so the shared state is written once per
    // pass, before any card reads it. It gathers what cards show but their own row does not hold:
    // the widget's sizes, the open look panels and the canvas selection. With a look panel open at
    // {0} and the selection at {0, 1}, the bytes after the sizes are "|0.,|0.1.".
    if (m_parent.isEmpty()) {
        QByteArray state;
        for (const WidgetSize s : model->draft().sizes)
            state += rawValue(s).toUtf8() + ',';
        state += '|';
        for (const CustomRowPath& p : model->lookOpen())
            state += pathKey(p) + ',';
        state += '|';
        if (model->canvasSelection())
            state += pathKey(*model->canvasSelection());
        m_context.state = state;
    }
    // Something for rows to point at when the owner is gone or holds no nested rows; the loop
    // below then runs zero times and all cards of this list are dropped.
    static const QList<CustomRow> none;
    const QList<CustomRow>* rows = &model->draft().rows;
    if (!m_parent.isEmpty()) {
        // The pointer leads into the draft itself, so nothing may edit the model while this
        // function still uses rows.
        const CustomRow* owner = CustomRowPaths::row(model->draft().rows, m_parent);
        rows = owner && owner->rows ? &*owner->rows : &none;
    }
    // Cards are found by row id and not by position, so a row that moved keeps its card. take()
    // removes each match, which leaves only the cards without a row in here after the loop.
    QHash<QUuid, CustomRowEditor*> byId;
    for (CustomRowEditor* card : m_cards)
        byId.insert(card->rowId(), card);
    QList<CustomRowEditor*> next;
    next.reserve(rows->size());
    for (int i = 0; i < rows->size(); ++i) {
        // The path of a row is its list's path plus its own index: row 1 under the parent {2}
        // becomes {2, 1}, and row 1 of the outermost list becomes {1}.
        const CustomRowPath path = m_parent + CustomRowPath{i};
        CustomRowEditor* card = byId.take((*rows)[i].id);
        if (card)
            card->setPath(path);
        else
            card = new CustomRowEditor(m_context, path, this);
        next << card;
    }
    for (CustomRowEditor* gone : std::as_const(byId)) {
        // Deletion waits for the event loop, so a card whose own button led to this pass is not
        // destroyed while its click handler is still on the stack.
        gone->hide();
        gone->setParent(nullptr);
        gone->deleteLater();
    }
    // Compares pointers, so an edit to a row's values leaves the layout alone. On a difference
    // every card is taken out first and appended again, which is what puts moved cards in their
    // new order.
    if (next != m_cards) {
        for (CustomRowEditor* card : next)
            m_layout->removeWidget(card);
        for (CustomRowEditor* card : next) {
            m_layout->addWidget(card);
            card->show();
        }
        m_cards = next;
    }
    // Comes last, when every card already has its new path, because a card finds its row through
    // that path.
    for (CustomRowEditor* card : m_cards)
        card->sync();
}

// ---- Card ----

CustomRowEditor::CustomRowEditor(CustomEditorContext& context, const CustomRowPath& path, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
    , m_path(path)
{
    // Counts cards built, over all lists that share this context; a reused card does not add to
    // it.
    ++m_context.cardsMade;
    // Read once and kept: the list matches cards to rows by this id, while the path may change
    // under the card at any pass.
    if (const CustomRow* r = row())
        m_id = r->id;
    setObjectName(QStringLiteral("rowCard"));
    setProperty("qvRowId", m_id.toString());
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(9, 9, 9, 9);
    m_column->setSpacing(7);
    // The make functions build widgets and register closures; whatever depends on the row's values
    // is filled in by the first sync(). Lines appear in the card in the order they are added here.
    m_column->addWidget(makeHeader());
    m_column->addWidget(makeSizes());
    m_column->addWidget(makeExtras());
    m_column->addWidget(makeFreeSpot());
    m_column->addWidget(makeLook());
    m_column->addWidget(makeColumns());
    m_elementsBox = makeElements();
    m_column->addWidget(m_elementsBox);
}

// Null once the path no longer leads to a row, so callers check before use. The result points into
// the draft and should be fetched again after an edit, not kept.
const CustomRow* CustomRowEditor::row() const
{
    return CustomRowPaths::row(m_context.model->draft().rows, m_path);
}

// The one way the controls change row values. An edit for a row that is gone is dropped. Some
// callers capture their argument by reference, which relies on editRow() running the change before
// it returns.
void CustomRowEditor::edit(const std::function<void(CustomRow&)>& change)
{
    if (!row())
        return;
    m_context.model->editRow(m_path, change);
}

// Only stores the path. The following sync() notices that it differs from m_drawnPath and
// refreshes the card.
void CustomRowEditor::setPath(const CustomRowPath& path)
{
    m_path = path;
}

void CustomRowEditor::sync()
{
    const CustomRow* r = row();
    if (!r)
        return;
    const QList<CustomRow>& rows = m_context.model->draft().rows;
    // Adds two facts about the surroundings that the row itself cannot tell: the sibling count,
    // which decides whether delete is enabled, and the parent's layout, which decides whether the
    // free spot shows. A count of 3 without a parent layout appends "|3|-".
    QByteArray state = m_context.state;
    state += '|' + QByteArray::number(CustomRowEdits::siblingCount(rows, m_path));
    const std::optional<CustomLayoutKind> parentLayout = CustomRowEdits::parentLayout(rows, m_path);
    state += '|' + (parentLayout ? rawValue(*parentLayout).toUtf8() : QByteArray("-"));
    // Returning here also skips the nested list and the element cards, so anything they show has
    // to be covered by the row, the path or the state bytes; a new outside input must be added to
    // the state or it will not be redrawn. m_synced forces the first pass even if the row equals a
    // default one.
    if (m_synced && m_drawnPath == m_path && m_drawnState == state && m_drawn == *r)
        return; // nothing this card or the cards inside it show has changed
    m_synced = true;
    m_drawnPath = m_path;
    m_drawnState = state;
    // A copy, since r points into the draft and would change along with it, leaving nothing to
    // compare against.
    m_drawn = *r;
    // No closure may append to m_syncs, as this loop is walking it. Parts that are made during the
    // walk register their closures in lists of their own.
    for (const auto& s : m_syncs)
        s();
    const bool container = r->isContainer();
    // Made the first time the row is a container and kept from then on; if the row stops being
    // one, the box is only hidden.
    if (container && !m_nestedBox) {
        m_nestedBox = makeNested();
        m_column->addWidget(m_nestedBox);
    }
    if (m_nestedBox) {
        m_nestedBox->setVisible(container);
        // The nested list looks up its owner by this path, so it must be set before the list is
        // synced. It is passed on even while hidden, which keeps the path current for when the row
        // becomes a container again.
        m_nested->setParentPath(m_path);
        if (container)
            m_nested->sync();
    }
    // The card shows either nested rows or elements, not both. Element cards of a container are
    // left as they are until the row is a plain one again.
    m_elementsBox->setVisible(!container);
    if (!container)
        syncElements(*r);
    // The selection outline is drawn in paintEvent() and is no widget of its own, so a changed
    // selection needs a repaint.
    update();
}

void CustomRowEditor::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    p.setPen(Qt::NoPen);
    // A path of length 1 is a top-level row; nested cards get a slightly stronger tint because
    // they lie on top of another card.
    p.setBrush(m_context.ink(m_context.chrome.textPrimary, m_path.size() == 1 ? 0.04 : 0.05));
    p.drawRoundedRect(r, 9, 9);
    // An unset selection compares unequal to any path, so no card is outlined then.
    if (m_context.model->canvasSelection() == m_path) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_context.chrome.accent.toQColor(), 1.5));
        // Inset by half of the 1.5 pen width, so that the whole stroke stays inside the widget and
        // is not clipped at its edge.
        p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 9, 9);
    }
}

// ---- Header ----

QWidget* CustomRowEditor::makeHeader()
{
    const Theme& chrome = m_context.chrome;
    CustomWidgetEditorModel* model = m_context.model;
    auto* line = rowLine(this, 6);
    QHBoxLayout* h = rowLineLayout(line);
    m_title = editorCaption(QString(), 10, QFont::Bold, chrome.textSecondary.toQColor(), line);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    h->addWidget(m_title);
    m_layoutLabel = new EditorMenuLabel(10, QFont::DemiBold, nullptr);
    m_layoutLabel->symbolPoints = 9;
    auto* menu = new InlineMenu({}, 200, m_layoutLabel, chrome, line);
    menu->setObjectName(QStringLiteral("rowLayout"));
    menu->setProvider([this, model] {
        QList<InlineMenuItem> items;
        // The kind stays optional all the way to the model, because a choice can also stand for no
        // particular layout kind.
        for (const std::optional<CustomLayoutKind>& kind : CustomRowEdits::layoutChoices()) {
            InlineMenuItem item;
            item.title = CustomRowEdits::layoutTitle(kind);
            item.symbol = CustomRowEdits::layoutSymbol(kind);
            // Reads m_path when the item is picked, not when the list was built, so a card that
            // has moved since still acts on its own row. Choices that would not act on this row
            // are ignored.
            item.action = [this, model, kind] {
                if (row() && CustomRowEdits::layoutChoiceActs(m_path, kind))
                    model->chooseLayout(m_path, kind);
            };
            items << item;
        }
        return items;
    });
    h->addWidget(menu);
    h->addStretch(1);
    const QColor primary85 = m_context.ink(chrome.textPrimary, 0.85);
    // Runs on each full pass of sync(), not here. The colour is captured by value because the
    // local is gone by then.
    m_syncs << [this, primary85] {
        const CustomRow* r = row();
        if (!r)
            return;
        m_title->setText(CustomRowEdits::title(m_path));
        const auto kind = CustomRowEdits::effectiveLayout(*r);
        m_layoutLabel->setContent(CustomRowEdits::layoutSymbol(kind), CustomRowEdits::layoutTitle(kind), primary85);
    };
    auto* aligns = rowLine(line, 2);
    const struct {
        CustomAlign align;
        const char* symbol;
        const char* name;
    } alignments[] = {{CustomAlign::leading, "text.alignleft", "rowAlign_leading"},
                      {CustomAlign::center, "text.aligncenter", "rowAlign_center"},
                      {CustomAlign::trailing, "text.alignright", "rowAlign_trailing"}};
    for (const auto& a : alignments) {
        auto* b = new EditorTextButton(QString::fromLatin1(a.symbol), QString(), 9, QFont::Normal, chrome.textSecondary.toQColor(), aligns);
        b->setObjectName(QString::fromLatin1(a.name));
        b->box = QSize(22, 18);
        b->setFixedSize(22, 18);
        b->radius = 5;
        // Copied out because a refers to a local array that no longer exists when the click or the
        // sync happens.
        const CustomAlign value = a.align;
        connect(b, &QAbstractButton::clicked, this, [this, value] { edit([value](CustomRow& r) { r.align = value; }); });
        rowLineLayout(aligns)->addWidget(b);
        m_align << b;
        // Lights the button for the alignment that alignShown() reports, not for the stored field
        // directly. Without a row none is lit.
        m_syncs << [this, b, value] {
            const CustomRow* r = row();
            const bool on = r && CustomRowEdits::alignShown(*r) == value;
            b->fill = on ? m_context.chrome.accent.toQColor() : m_context.ink(m_context.chrome.textPrimary, 0.06);
            b->setColor(on ? QColor(Qt::white) : m_context.chrome.textSecondary.toQColor());
            b->update();
        };
    }
    h->addWidget(aligns);
    m_delete = new EditorTextButton(QStringLiteral("trash"), QString(), 10, QFont::Normal, chrome.textSecondary.toQColor(), line);
    m_delete->setObjectName(QStringLiteral("rowDelete"));
    m_delete->box = QSize(20, 18);
    m_delete->setFixedSize(20, 18);
    m_delete->setToolTip(L(QStringLiteral("custom.row.remove"), QStringLiteral("Remove this row")));
    connect(m_delete, &QAbstractButton::clicked, this, [this, model] {
        // Checked again at the click, on the draft as it is then, as the enabled state dates from
        // the last sync. A count of 1 blocks the removal, which keeps the last row of a level in
        // place.
        if (CustomRowEdits::siblingCount(model->draft().rows, m_path) >= 2)
            model->removeRow(m_path);
    });
    m_syncs << [this, model] { m_delete->setEnabled(CustomRowEdits::siblingCount(model->draft().rows, m_path) >= 2); };
    h->addWidget(m_delete);
    return line;
}

// ---- Show in ----

QWidget* CustomRowEditor::makeSizes()
{
    const Theme& chrome = m_context.chrome;
    CustomWidgetEditorModel* model = m_context.model;
    m_sizes = rowLine(this, 4);
    m_sizes->setObjectName(QStringLiteral("rowSizes"));
    rowLineLayout(m_sizes)->addWidget(
        editorCaption(L(QStringLiteral("custom.row.showIn"), QStringLiteral("Show in")), 9.5, QFont::Medium, chrome.textSecondary.toQColor(), m_sizes));
    // The first closure builds a key from the draft's sizes, the second makes one chip per size in
    // the same order. The key therefore covers everything the set of chips depends on; which chips
    // are lit is left to the closures given to addSync().
    auto* chips = new EditorSlot(
        [model] {
            QByteArray key;
            for (const WidgetSize s : model->draft().sizes)
                key += rawValue(s).toUtf8() + ',';
            return key;
        },
        [this, model](EditorSlot* slot, QBoxLayout* into) {
            auto* all = new EditorChip(L(QStringLiteral("custom.row.allSizes"), QStringLiteral("All sizes")), m_context.chrome, slot);
            all->setObjectName(QStringLiteral("rowSize_all"));
            // An unset showIn means no restriction, so choosing all sizes clears the value and
            // does not list every size.
            connect(all, &QAbstractButton::clicked, this, [this] { edit([](CustomRow& r) { r.showIn.reset(); }); });
            into->addWidget(all);
            slot->addSync([this, all] {
                const CustomRow* r = row();
                all->setOn(!r || !r->showIn);
            });
            for (const WidgetSize size : model->draft().sizes) {
                auto* chip = new EditorChip(spanHint(size), m_context.chrome, slot);
                chip->setObjectName(QStringLiteral("rowSize_") + rawValue(size));
                connect(chip, &QAbstractButton::clicked, this, [this, size] { edit([size](CustomRow& r) { CustomRowEdits::toggleShowIn(r, size); }); });
                into->addWidget(chip);
                slot->addSync([this, chip, size] {
                    const CustomRow* r = row();
                    // While showIn is unset no single size is lit, although the row then shows in
                    // all of them; the first chip stands for that case.
                    chip->setOn(r && r->showIn && r->showIn->contains(size));
                });
            }
        },
        Qt::Horizontal, 4, m_sizes);
    rowLineLayout(m_sizes)->addWidget(chips);
    rowLineLayout(m_sizes)->addStretch(1);
    m_syncs << [this, chips, model] {
        // With fewer than two sizes there is nothing to choose between. The sizes are part of the
        // shared state, so adding or removing one gets past the early return in sync() and reaches
        // this closure.
        m_sizes->setVisible(model->draft().sizes.size() >= 2);
        chips->sync();
    };
    return m_sizes;
}

// ---- Card and show-if ----

QWidget* CustomRowEditor::makeExtras()
{
    const Theme& chrome = m_context.chrome;
    CustomWidgetEditorModel* model = m_context.model;
    auto* line = rowLine(this, 6);
    line->setObjectName(QStringLiteral("rowExtras"));
    auto* card = new EditorChip(L(QStringLiteral("custom.row.card"), QStringLiteral("On a card")), chrome, line);
    card->setObjectName(QStringLiteral("rowCardChip"));
    connect(card, &QAbstractButton::clicked, this, [this] { edit([](CustomRow& r) { CustomRowEdits::toggleCard(r); }); });
    rowLineLayout(line)->addWidget(card);
    CustomConditionLine::Spec spec;
    spec.symbol = QStringLiteral("eye");
    spec.valuePlaceholder = QStringLiteral("{choice:view}");
    spec.thanPlaceholder = L(QStringLiteral("custom.ph.rowThan"), QStringLiteral("Week"));
    spec.thanWidth = 80;
    spec.addTitle = L(QStringLiteral("custom.row.showIf"), QStringLiteral("Only show the row when…"));
    spec.addAsChip = true;
    // Returns a copy of the condition, empty when the row has none or is gone.
    spec.read = [this] {
        const CustomRow* r = row();
        return r ? r->showIf : std::nullopt;
    };
    // Wraps a change to the condition in a change to the row, so it passes through edit() and is
    // dropped like any other when the row is gone.
    spec.edit = [this](const std::function<void(std::optional<CustomCondition>&)>& change) {
        edit([&change](CustomRow& r) { change(r.showIf); });
    };
    spec.start = [model] { return CustomRowEdits::startingCondition(model->draft()); };
    auto* condition = new CustomConditionLine(spec, chrome, line);
    condition->setObjectName(QStringLiteral("rowShowIf"));
    rowLineLayout(line)->addWidget(condition, 1);
    m_syncs << [this, card, condition] {
        const CustomRow* r = row();
        card->setOn(r && r->card == true);
        condition->sync();
    };
    return line;
}

// ---- Free spot ----

// A line of the card made the first time it shows: most rows never stand on
// a free canvas or hold a grid, and a long widget has many rows.
QWidget* CustomRowEditor::madeWhenShown(std::function<bool()> shown, std::function<QWidget*(QWidget*, Syncs&)> make)
{
    auto* box = new QWidget(this);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    // Held by shared pointers because the closure below is stored as a std::function, which may be
    // copied; all copies must see the same part and the same list.
    auto syncs = std::make_shared<Syncs>();
    auto part = std::make_shared<QWidget*>(nullptr);
    m_syncs << [box, shown = std::move(shown), make = std::move(make), syncs, part] {
        const bool on = shown();
        // The part is made before its closures run, so it is filled in the same pass in which it
        // first shows. It is made at most once and afterwards only shown or hidden.
        if (on && !*part) {
            *part = make(box, *syncs);
            box->layout()->addWidget(*part);
            (*part)->show();
        }
        box->setVisible(on);
        // Runs for a hidden part too, which keeps its fields up to date; before the part exists
        // the list is empty.
        for (const auto& s : std::as_const(*syncs))
            s();
    };
    return box;
}

// Whether this line shows depends on the parent's layout and not on the row, which is why sync()
// includes that layout in its comparison.
QWidget* CustomRowEditor::makeFreeSpot()
{
    return madeWhenShown(
        [this] { return CustomRowEdits::parentLayout(m_context.model->draft().rows, m_path) == CustomLayoutKind::free; },
        [this](QWidget* box, Syncs& syncs) {
            const Theme& chrome = m_context.chrome;
            const QColor secondary = chrome.textSecondary.toQColor();
            QWidget* spotLine = rowLine(box, 6);
            spotLine->setObjectName(QStringLiteral("rowFreeSpot"));
            QHBoxLayout* h = rowLineLayout(spotLine);
            h->addWidget(new EditorGlyph(QStringLiteral("move.3d"), 9.5, secondary, spotLine));
            using S = CustomRowEdits::Spot;
            const struct {
                S spot;
                const char* name;
            } spots[] = {{S::x, "X"}, {S::y, "Y"}, {S::w, "W"}, {S::h, "H"}};
            for (const auto& s : spots) {
                h->addWidget(editorCaption(QString::fromLatin1(s.name), 9.5, QFont::Bold, secondary, spotLine));
                const S spot = s.spot;
                // The field gets a reader and a writer instead of a row pointer, so it follows the
                // card when its path changes. A position shows 50 as its placeholder, a width or
                // height the word for automatic.
                auto* field = new EditorField(
                    {[this, spot] {
                         const CustomRow* r = row();
                         return r ? CustomRowEdits::spotText(*r, spot) : QString();
                     },
                     [this, spot](const QString& t) { edit([spot, &t](CustomRow& r) { CustomRowEdits::setSpot(r, spot, t); }); }},
                    spot == S::x || spot == S::y ? QStringLiteral("50") : L(QStringLiteral("custom.ph.auto"), QStringLiteral("auto")),
                    false, chrome, spotLine);
                field->setObjectName(QStringLiteral("rowSpot_") + QString::fromLatin1(s.name));
                field->setFixedWidth(46);
                h->addWidget(field);
                // Goes into the part's own list and not into m_syncs, which is being walked while
                // this code runs.
                syncs << [field] { field->sync(); };
            }
            h->addWidget(editorCaption(QStringLiteral("%"), 9.5, QFont::Normal, secondary, spotLine));
            h->addStretch(1);
            return spotLine;
        });
}

// ---- Look ----

QWidget* CustomRowEditor::makeLook()
{
    const Theme& chrome = m_context.chrome;
    CustomWidgetEditorModel* model = m_context.model;
    const QColor secondary = chrome.textSecondary.toQColor();
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("rowLook"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    auto* header = new EditorTextButton(QStringLiteral("chevron.right"), L(QStringLiteral("custom.look"), QStringLiteral("Size and look")), 9.5,
                                        QFont::DemiBold, secondary, box);
    header->setObjectName(QStringLiteral("rowLookHeader"));
    // Whether the panel is open is kept in the model by path, not in the card. A toggle changes no
    // row, yet the card redraws because the shared state lists the open paths.
    connect(header, &QAbstractButton::clicked, this, [this, model] { model->toggleLookOpen(m_path); });
    auto* marker = new QWidget(box);
    marker->setFixedSize(5, 5);
    marker->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(chrome.accent.toQColor().name()));
    marker->setObjectName(QStringLiteral("rowLookMarker"));
    auto* headLine = rowLine(box, 4);
    rowLineLayout(headLine)->addWidget(header);
    rowLineLayout(headLine)->addWidget(marker);
    rowLineLayout(headLine)->addStretch(1);
    col->addWidget(headLine);

    m_lookBox = box;
    // The panel is made the first time it opens: a closed one costs nothing
    // when a widget of many rows opens.
    m_syncs << [this, model, header, marker] {
        const CustomRow* r = row();
        const bool open = model->lookOpen().contains(m_path);
        header->setSymbol(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
        // Shown whether the panel is open or closed, so a closed one still tells that the row has
        // look values set.
        marker->setVisible(r && CustomRowEdits::hasLook(*r));
        // Has to come before the closures below are run, so that the panel is filled as soon as it
        // opens.
        if (open && !m_lookPanel)
            makeLookPanel();
        if (m_lookPanel) {
            m_lookPanel->setVisible(open);
            // These run for a closed panel as well once it has been made, so its fields are
            // current when it opens again.
            for (const auto& s : m_lookSyncs)
                s();
        }
    };
    return box;
}

// Called from a closure in m_syncs when the look first opens, with m_lookPanel still null.
// Everything it needs to refresh therefore goes into m_lookSyncs, which the same closure walks
// right afterwards.
void CustomRowEditor::makeLookPanel()
{
    const Theme& chrome = m_context.chrome;
    const QColor secondary = chrome.textSecondary.toQColor();
    m_lookPanel = new QWidget(m_lookBox);
    auto* panel = new QVBoxLayout(m_lookPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->setSpacing(6);
    using F = CustomRowEdits::LookField;
    // Builds a caption with its field underneath. This lambda is used only inside this function
    // and may hold chrome by reference; the reader and writer within it outlive the call and
    // capture just the card and the field kind.
    auto lookField = [this, &chrome, secondary](QWidget* parent, F field, const QString& key, const QString& title, const QString& placeholder,
                                                const QString& name) {
        auto* w = new QWidget(parent);
        auto* v = new QVBoxLayout(w);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(2);
        v->addWidget(editorCaption(L(key, title), 9, QFont::Medium, secondary, w));
        auto* e = new EditorField(
            {[this, field] {
                 const CustomRow* r = row();
                 return r ? CustomRowEdits::lookText(*r, field) : QString();
             },
             [this, field](const QString& t) { edit([field, &t](CustomRow& r) { CustomRowEdits::setLook(r, field, t); }); }},
            placeholder, false, chrome, w);
        e->setObjectName(name);
        // Never narrower than its whole placeholder; the neighbours give way.
        e->setMinimumWidth(e->placeholderWidth());
        v->addWidget(e);
        m_lookSyncs << [e] { e->sync(); };
        return w;
    };
    // Moves ready-made items into one line. Chips and labels get stretch 0 and keep their own
    // width, while the others get 1 and share what is left; three look fields thus divide the line
    // between them.
    auto addLine = [&](const QList<QWidget*>& items, int spacing) {
        auto* l = rowLine(m_lookPanel, spacing);
        for (QWidget* item : items) {
            item->setParent(l);
            rowLineLayout(l)->addWidget(item, dynamic_cast<EditorChip*>(item) || dynamic_cast<QLabel*>(item) ? 0 : 1);
        }
        panel->addWidget(l);
        return l;
    };
    addLine({lookField(m_lookPanel, F::width, "custom.look.width", "Width", "fill", "lookWidth"),
             lookField(m_lookPanel, F::height, "custom.look.height", "Height", "fill", "lookHeight"),
             lookField(m_lookPanel, F::padding, "custom.look.padding", "Padding", "0", "lookPadding")},
            6);
    addLine({lookField(m_lookPanel, F::background, "custom.look.background", "Background", "glass, accent, #223344", "lookBackground"),
             lookField(m_lookPanel, F::corner, "custom.look.corner", "Corners", "10", "lookCorner")},
            6);
    auto* shadow = new EditorChip(L(QStringLiteral("custom.look.shadow"), QStringLiteral("Shadow")), chrome, m_lookPanel);
    shadow->setObjectName(QStringLiteral("lookShadow"));
    connect(shadow, &QAbstractButton::clicked, this, [this] { edit([](CustomRow& r) { CustomRowEdits::toggleShadow(r); }); });
    QWidget* third = addLine({lookField(m_lookPanel, F::border, "custom.look.border", "Border", "accent", "lookBorder"),
                              lookField(m_lookPanel, F::opacity, "custom.look.opacity", "Opacity", "1", "lookOpacity"),
                              lookField(m_lookPanel, F::rotation, "custom.look.rotation", "Turn", "0", "lookRotation")},
                             6);
    // Aligned to the bottom so the chip stands level with the input boxes, not with the captions
    // above them.
    rowLineLayout(third)->addWidget(shadow, 0, Qt::AlignBottom);
    auto* valignLine = rowLine(m_lookPanel, 4);
    rowLineLayout(valignLine)->addWidget(
        editorCaption(L(QStringLiteral("custom.look.valign"), QStringLiteral("Up and down")), 9.5, QFont::Medium, secondary, valignLine));
    QList<std::pair<EditorChip*, QString>> valigns;
    const struct {
        const char* value;
        const char* key;
        const char* title;
    } chips[] = {{"top", "custom.look.top", "Top"}, {"center", "custom.look.middle", "Middle"}, {"bottom", "custom.look.bottom", "Bottom"}};
    for (const auto& c : chips) {
        auto* chip = new EditorChip(L(QString::fromLatin1(c.key), QString::fromLatin1(c.title)), chrome, valignLine);
        const QString value = QString::fromLatin1(c.value);
        chip->setObjectName(QStringLiteral("lookValign_") + value);
        connect(chip, &QAbstractButton::clicked, this, [this, value] { edit([value](CustomRow& r) { CustomRowEdits::setValign(r, value); }); });
        rowLineLayout(valignLine)->addWidget(chip);
        valigns << std::make_pair(chip, value);
    }
    rowLineLayout(valignLine)->addStretch(1);
    panel->addWidget(valignLine);
    // Adds the panel below the header line of the box that makeLook() built, whose layout is a
    // QVBoxLayout, so the cast holds.
    static_cast<QVBoxLayout*>(m_lookBox->layout())->addWidget(m_lookPanel);
    m_lookSyncs << [this, shadow, valigns] {
        const CustomRow* r = row();
        shadow->setOn(r && r->style && r->style->shadow == true);
        // Lights the chip whose value equals the shown one: "top" lights the first and leaves the
        // other two off. A missing row counts as "center".
        const QString shown = r ? CustomRowEdits::valignShown(*r) : QStringLiteral("center");
        for (const auto& [chip, value] : valigns)
            chip->setOn(shown == value);
    };
}

// ---- Containers ----

QWidget* CustomRowEditor::makeColumns()
{
    // Depends on the row itself being a grid container, unlike the free spot, which looks at the
    // parent.
    return madeWhenShown(
        [this] {
            const CustomRow* r = row();
            return r && r->isContainer() && r->layout == CustomLayoutKind::grid;
        },
        [this](QWidget* box, Syncs& syncs) {
            const Theme& chrome = m_context.chrome;
            QWidget* columns = rowLine(box, 4);
            columns->setObjectName(QStringLiteral("rowColumns"));
            rowLineLayout(columns)->addWidget(editorCaption(L(QStringLiteral("custom.grid.columns"), QStringLiteral("Columns")), 9.5,
                                                            QFont::Medium, chrome.textSecondary.toQColor(), columns));
            for (int n = 1; n <= 6; ++n) {
                auto* chip = new EditorChip(QString::number(n), chrome, columns);
                chip->setObjectName(QStringLiteral("rowColumns_%1").arg(n));
                connect(chip, &QAbstractButton::clicked, this, [this, n] { edit([n](CustomRow& r) { r.columns = n; }); });
                rowLineLayout(columns)->addWidget(chip);
                syncs << [this, chip, n] {
                    const CustomRow* r = row();
                    // At most one chip is lit; a column count outside 1 to 6 lights none.
                    chip->setOn(r && CustomRowEdits::columnsShown(*r) == n);
                };
            }
            rowLineLayout(columns)->addStretch(1);
            return columns;
        });
}

// Called from sync() and not from the constructor, so a plain row carries no nested list. The new
// list has no cards until its own sync() runs, and the nesting ends at rows that are not
// containers.
QWidget* CustomRowEditor::makeNested()
{
    const Theme& chrome = m_context.chrome;
    auto* box = new NestedBox(m_context.ink(chrome.accent, 0.35), this);
    box->setObjectName(QStringLiteral("rowNested"));
    auto* col = new QVBoxLayout(box);
    // The left margin leaves room for the two-pixel rule that NestedBox paints.
    col->setContentsMargins(10, 0, 0, 0);
    col->setSpacing(8);
    m_nested = new CustomRowList(m_context, m_path, 8, box);
    col->addWidget(m_nested);
    auto* add = new EditorTextButton(QStringLiteral("plus.rectangle"), L(QStringLiteral("custom.addRowInside"), QStringLiteral("Add row inside")),
                                     10.5, QFont::Medium, chrome.accent.toQColor(), box);
    add->setObjectName(QStringLiteral("rowAddInside"));
    // Only changes the draft; the card for the new row is made when the nested list is next
    // synced.
    connect(add, &QAbstractButton::clicked, this, [this] { edit([](CustomRow& r) { CustomRowEdits::addRowInside(r); }); });
    auto* line = rowLine(box, 0);
    rowLineLayout(line)->addWidget(add);
    rowLineLayout(line)->addStretch(1);
    col->addWidget(line);
    return box;
}

// ---- Elements ----

QWidget* CustomRowEditor::makeElements()
{
    const Theme& chrome = m_context.chrome;
    auto* box = new QWidget(this);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(7);
    // The element cards get a widget of their own, so syncElements() can take them out and append
    // them again without disturbing the add button below.
    auto* list = new QWidget(box);
    m_elementsLayout = new QVBoxLayout(list);
    m_elementsLayout->setContentsMargins(0, 0, 0, 0);
    m_elementsLayout->setSpacing(6);
    col->addWidget(list);
    auto* label = new EditorMenuLabel(10.5, QFont::Medium, nullptr);
    label->chevron = false;
    label->setContent(QStringLiteral("plus.circle"), L(QStringLiteral("custom.addElement"), QStringLiteral("Add element")), chrome.accent.toQColor());
    auto* add = new InlineMenu({}, 176, label, chrome, box);
    add->setObjectName(QStringLiteral("rowAddElement"));
    add->setProvider([this] {
        QList<InlineMenuItem> items;
        for (const CustomElementType t : CustomElementTypes::allCases()) {
            InlineMenuItem item;
            item.title = CustomElementTypes::title(t);
            item.symbol = CustomElementTypes::symbol(t);
            // The element is created inside the change, so each pick makes a new one, which goes
            // to the end of the row. It needs an id of its own, as syncElements() matches cards by
            // id.
            item.action = [this, t] { edit([t](CustomRow& r) { r.elements.append(CustomElementEdits::newElement(t)); }); };
            items << item;
        }
        return items;
    });
    // Where the open list's rows are, for the window test.
    connect(add, &InlineMenu::openChanged, this, [add](bool open) {
        if (!open)
            return;
        // Waits 150 ms so the popup has time to be laid out before positions are read. With add as
        // context object the call is cancelled if the menu is destroyed, and the popup is checked
        // again because it may have closed meanwhile.
        QTimer::singleShot(150, add, [add] {
            if (!add->popup())
                return;
            qCInfo(lcCustomEditorView, "custom editor add-element menu lists %d entries", int(add->items().size()));
            int i = 0;
            // Pairs buttons with items by position alone, so it relies on the popup's buttons
            // being found in item order. The check on i stops at surplus buttons.
            for (QAbstractButton* b : add->popup()->findChildren<QAbstractButton*>()) {
                if (i >= add->items().size())
                    break;
                const QPoint c = b->mapToGlobal(b->rect().center());
                qCInfo(lcCustomEditorView, "custom editor control editorMenuRow_%s at %d %d", qPrintable(add->items()[i++].title), c.x(), c.y());
            }
        });
    });
    auto* line = rowLine(box, 0);
    rowLineLayout(line)->addWidget(add);
    rowLineLayout(line)->addStretch(1);
    col->addWidget(line);
    return box;
}

// Reports what the widgets show, not what the row holds. isVisible() also needs every ancestor to
// be visible, so a card that is not on screen reports 0 alignments and 0 elements. A container
// reports 0 elements too, even if old element cards are still kept in its hidden box. A typical
// ending is "3 alignments | delete enabled | 2 elements".
QString CustomRowEditor::summary() const
{
    const QStringList parts{m_title->text(), m_layoutLabel->text(),
                            QStringLiteral("%1 alignments").arg(std::count_if(m_align.begin(), m_align.end(), [](QWidget* b) { return b->isVisible(); })),
                            m_delete->isEnabled() ? QStringLiteral("delete enabled") : QStringLiteral("delete disabled"),
                            QStringLiteral("%1 elements").arg(m_elementsBox->isVisible() ? m_elements.size() : 0)};
    return parts.join(QStringLiteral(" | "));
}

// Turns a widget into a name that is unique by its place in the form. The two value names are
// answered at once without a card; an unnamed widget gives an empty string.
QString customFormPlace(const QWidget* widget)
{
    const QString name = widget->objectName();
    if (name == QLatin1String("valuesToggle"))
        return QStringLiteral("editorValuesToggle");
    if (name == QLatin1String("valueRow"))
        return QStringLiteral("editorValue_") + widget->property("qvToken").toString();
    if (name.isEmpty())
        return {};
    const CustomElementEditor* element = nullptr;
    // Climbs from the parent and stops at the nearest row card, so a widget in a nested row gets
    // that row's full path. The nearest element editor passed on the way is remembered.
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (!element)
            element = dynamic_cast<const CustomElementEditor*>(w);
        if (const auto* row = dynamic_cast<const CustomRowEditor*>(w)) {
            QStringList path;
            for (const int i : row->path())
                path << QString::number(i + 1);
            // Row numbers count from 1, while the element index is used as it is. For the path {0,
            // 2}, the delete button becomes "editorRow_1.3_rowDelete", and a widget named "field"
            // in element 1 becomes "editorRow_1.3_el1_field".
            QString place = QStringLiteral("editorRow_") + path.join(QLatin1Char('.')) + QLatin1Char('_');
            if (element)
                place += QStringLiteral("el%1_").arg(element->index());
            return place + name;
        }
    }
    // Reached when no ancestor is a row card.
    return {};
}

// Does for a row's elements what CustomRowList::sync() does for rows: match by id, drop the rest,
// reorder only if needed, then sync. The passed row must stay valid throughout, so nothing here
// may edit the draft.
void CustomRowEditor::syncElements(const CustomRow& r)
{
    QHash<QUuid, CustomElementEditor*> byId;
    for (CustomElementEditor* card : m_elements)
        byId.insert(card->elementId(), card);
    QList<CustomElementEditor*> next;
    next.reserve(r.elements.size());
    QWidget* list = m_elementsLayout->parentWidget();
    for (int i = 0; i < r.elements.size(); ++i) {
        CustomElementEditor* card = byId.take(r.elements[i].id);
        // A kept card is told its place again even if it did not move, since the row's own path
        // may have changed.
        if (card)
            card->place(m_path, i);
        else
            card = new CustomElementEditor(m_context, m_path, i, list);
        next << card;
    }
    for (CustomElementEditor* gone : std::as_const(byId)) {
        gone->hide();
        gone->setParent(nullptr);
        gone->deleteLater();
    }
    if (next != m_elements) {
        for (CustomElementEditor* card : next)
            m_elementsLayout->removeWidget(card);
        for (CustomElementEditor* card : next) {
            m_elementsLayout->addWidget(card);
            card->show();
        }
        m_elements = next;
    }
    // Every element card is synced, because sync() only gets here after finding that something in
    // the row or around it has changed.
    for (CustomElementEditor* card : m_elements)
        card->sync();
}

} // namespace qv
