/*
 * Draws and edits one element of a widget draft as a card. The card holds a row path and an index
 * rather than the element itself: reads look it up in the model's draft, and edits go back through
 * write() to the model. sync() then brings the header and three slots (fields, colour rules,
 * action and condition) in line with the draft, and each slot has a key describing the layout its
 * builder would make. The last element seen is kept as a fallback for when the address no longer
 * resolves. The formula builder stands apart: its operands live in the card and reach the draft
 * only when inserted.
 */
#include "CustomElementEditor.h"

#include "CustomRowEditorParts.h"
#include "CustomWidgetEditorModel.h"
#include "DialogFileChooser.h"
#include "custom/document/CustomFileSource.h"
#include "EditorField.h"
#include "custom/document/CustomHistory.h"
#include "platform/FileChooser.h"
#include "settings/Localization.h"
#include "ui/kit/FirstFitLayout.h"
#include "ui/kit/FlowLayout.h"
#include "ui/kit/InlineMenu.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

// The names become part of widget object names in makeField(): Key::min gives "elementField_min".
// Renaming one changes how that field is found by name.
QString elementKeyName(CustomElementEdits::Key key)
{
    using CustomElementEdits::Key;
    switch (key) {
    case Key::text: return QStringLiteral("text");
    case Key::path: return QStringLiteral("path");
    case Key::symbol: return QStringLiteral("symbol");
    case Key::suffix: return QStringLiteral("suffix");
    case Key::min: return QStringLiteral("min");
    case Key::max: return QStringLiteral("max");
    case Key::limit: return QStringLiteral("limit");
    case Key::items: return QStringLiteral("items");
    case Key::colors: return QStringLiteral("colors");
    case Key::tracking: return QStringLiteral("tracking");
    case Key::outline: return QStringLiteral("outline");
    case Key::name: return QStringLiteral("name");
    case Key::every: return QStringLiteral("every");
    case Key::minutes: return QStringLiteral("minutes");
    }
    return {};
}

// The zero margins matter because lines are nested inside slots and other lines; the default
// layout margins would add up and indent the content.
QWidget* elementLine(QWidget* parent, int spacing)
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return w;
}

// Use this only on widgets from elementLine(). The cast is unchecked, and a widget with another
// kind of layout would make it undefined behaviour.
QHBoxLayout* elementRow(QWidget* line)
{
    return static_cast<QHBoxLayout*>(line->layout());
}

// Room a growing field needs for its whole placeholder.
int fieldWidth(QWidget* w)
{
    // Controls that are not editor fields have no placeholder to measure, so their size hint
    // stands in.
    auto* field = qobject_cast<EditorField*>(w);
    return field ? field->placeholderWidth() : w->sizeHint().width();
}

} // namespace

CustomElementEditor::CustomElementEditor(CustomEditorContext& context, const CustomRowPath& rowPath, int index, QWidget* parent)
    : QFrame(parent)
    , m_context(context)
    , m_rowPath(rowPath)
    , m_index(index)
{
    ++m_context.cardsMade;
    // If the address does not resolve, m_last stays a default element and the card still has
    // something to draw.
    if (const CustomElement* e = current())
        m_last = *e;
    // Taken once. Neither place() nor sync() changes it, so it still names the element the card
    // was made for after the card has moved.
    m_id = m_last.id;
    setObjectName(QStringLiteral("elementCard"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(7, 7, 7, 7);
    col->setSpacing(5);
    col->addWidget(makeHeader());
    // The key is the type alone, because the type is all that buildFields() looks at when it
    // chooses the controls. If the builder comes to depend on something else, that has to enter
    // the key too.
    m_fields = new EditorSlot([this] { return QByteArray::number(int(element().type)); },
                              [this](EditorSlot* s, QBoxLayout* into) { buildFields(s, static_cast<QVBoxLayout*>(into)); },
                              Qt::Vertical, 5, this);
    col->addWidget(m_fields);
    m_rules = new EditorSlot(
        [this] {
            const CustomElement e = element();
            // "-" marks types without colour rules. It differs from "0", which stands for a type
            // that may have rules but has none yet and therefore shows the add button.
            if (!CustomElementEdits::showsRules(e.type))
                return QByteArray("-");
            return QByteArray::number(int(e.rules ? e.rules->size() : 0));
        },
        [this](EditorSlot* s, QBoxLayout* into) { buildRules(s, static_cast<QVBoxLayout*>(into)); }, Qt::Vertical, 4, this);
    col->addWidget(m_rules);
    m_actions = new EditorSlot(
        [this] {
            const CustomElement e = element();
            // Type and line sharing together decide the layout in buildActionArea(). For a type
            // numbered 3 the key is "3s" when action and condition share a line and "3v" when they
            // are stacked.
            QByteArray key = QByteArray::number(int(e.type));
            key += CustomElementEdits::actionAndConditionShareLine(e) ? "s" : "v";
            return key;
        },
        [this](EditorSlot* s, QBoxLayout* into) { buildActionArea(s, static_cast<QVBoxLayout*>(into)); }, Qt::Vertical, 5, this);
    col->addWidget(m_actions);
    // The formula builder is made when it is first asked for.
    sync();
}

// Returns null when the path leads to no row or the index lies outside it, which happens once the
// draft has changed under the card. The pointer leads into the draft, so it must not be kept
// across an edit; take a copy with element() instead.
const CustomElement* CustomElementEditor::current() const
{
    using namespace CustomElementEdits;
    const CustomRow* row = CustomRowPaths::row(m_context.model->draft().rows, m_rowPath);
    if (!row || m_index < 0 || m_index >= row->elements.size())
        return nullptr;
    return &row->elements[m_index];
}

// Always yields an element, the live one or else the last one sync() saw. The control callbacks
// can thus run after the element has gone without testing for null.
CustomElement CustomElementEditor::element() const
{
    using namespace CustomElementEdits;
    if (const CustomElement* e = current())
        return *e;
    return m_last;
}

// A row keeps at least one element: with two elements either may go, with one the answer is false.
// A path that no longer resolves also gives false.
bool CustomElementEditor::canDelete() const
{
    using namespace CustomElementEdits;
    const CustomRow* row = CustomRowPaths::row(m_context.model->draft().rows, m_rowPath);
    return row && row->elements.size() > 1;
}

// Changes only the address. The controls keep showing the old element until sync() runs, while
// edits already go to the new one.
void CustomElementEditor::place(const CustomRowPath& rowPath, int index)
{
    using namespace CustomElementEdits;
    m_rowPath = rowPath;
    m_index = index;
}

// The route by which the controls change the element. Without a live element nothing is written,
// and the fallback in m_last is never edited. The change, and often the text inside it, is
// captured by reference, so this depends on editRow() running the callback before it returns.
void CustomElementEditor::write(const std::function<void(CustomElement&)>& change)
{
    using namespace CustomElementEdits;
    const int index = m_index;
    if (!current())
        return;
    m_context.model->editRow(m_rowPath, [index, &change](CustomRow& row) {
        // The index is checked again against the row the model passes in, since that is the row
        // being changed.
        if (index >= 0 && index < row.elements.size())
            change(row.elements[index]);
    });
}

// Can be called after any change of the draft, because a card whose element and delete state are
// unchanged returns at once. A card without a live element always goes on and draws m_last.
void CustomElementEditor::sync()
{
    using namespace CustomElementEdits;
    const CustomElement* e = current();
    // Compared separately because it depends on the neighbours: when a row shrinks from two
    // elements to one, the remaining element is equal to before but its delete button must be
    // disabled.
    const bool deletable = canDelete();
    if (e && m_synced && *e == m_drawn && deletable == m_drawnCanDelete)
        return; // nothing of this card changed
    if (e)
        m_last = *e;
    // Records what is about to be shown for the next comparison. It comes from m_last, which is
    // already refreshed if the element exists.
    m_drawn = m_last;
    m_drawnCanDelete = deletable;
    m_synced = true;
    const CustomElement& el = m_last;
    const Theme& chrome = m_context.chrome;
    const QColor primary85 = m_context.ink(chrome.textPrimary, 0.85);
    const QColor secondary = chrome.textSecondary.toQColor();
    const QColor accent = chrome.accent.toQColor();
    m_typeLabel->setContent(CustomElementTypes::symbol(el.type), CustomElementTypes::title(el.type), primary85);
    // The type title can be longer or shorter than the one before, so the layout has to ask for
    // the menu's size again.
    m_typeMenu->updateGeometry();
    // All header menus exist from the start and are merely shown or hidden by type, which keeps a
    // type change from rebuilding the header.
    m_colorMenu->setVisible(showsMenu(el.type, Menu::color));
    m_dot->setColor(m_context.colorOf(el.color));
    m_valueMenu->setVisible(showsMenu(el.type, Menu::value));
    m_styleMenu->setVisible(showsMenu(el.type, Menu::style));
    // An element without a style of its own is labelled as body text; the draft is not given that
    // value.
    m_styleLabel->setContent(QString(), CustomTextStyles::label(el.style.value_or(CustomTextStyle::body)), secondary);
    m_lookMenu->setVisible(showsMenu(el.type, Menu::look));
    // The accent colour tells the user that this menu holds a setting that differs from none,
    // without opening it. The size menu below does the same for scale and opacity.
    m_lookLabel->setContent(QStringLiteral("textformat"), QString(), lookIsSet(el) ? accent : secondary);
    m_sizeMenu->setVisible(showsMenu(el.type, Menu::size));
    m_sizeLabel->setContent(QStringLiteral("arrow.up.left.and.arrow.down.right"), QString(),
                            el.scale || el.opacity ? accent : secondary);
    m_delete->setEnabled(deletable);
    m_delete->setColor(m_context.ink(chrome.textSecondary, deletable ? 0.8 : 0.3));
    // The slots come last, after m_last is current, because their keys and callbacks read through
    // element() and may fall back to it.
    m_fields->sync();
    m_rules->sync();
    m_actions->sync();
}

void CustomElementEditor::paintEvent(QPaintEvent*)
{
    using namespace CustomElementEdits;
    // The background is painted by hand with no outline, so the rounded shape is the fill alone.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_context.chrome.surfaceElevated.toQColor());
    p.drawRoundedRect(QRectF(rect()), 7, 7);
}

// ---- Header ----

QWidget* CustomElementEditor::makeHeader()
{
    using namespace CustomElementEdits;
    // Builds the controls without their current values; sync() supplies those, so it must run
    // before the card is shown. Menu entries come from providers that read the element when they
    // are called, and the item lists passed to the constructors are empty.
    const Theme& chrome = m_context.chrome;
    auto* line = elementLine(this, 6);
    QHBoxLayout* row = elementRow(line);

    m_typeLabel = new EditorMenuLabel(10.5, QFont::DemiBold, nullptr);
    m_typeMenu = new InlineMenu({}, 176, m_typeLabel, chrome, line);
    m_typeMenu->setObjectName(QStringLiteral("elementType"));
    m_typeMenu->setProvider([this] {
        QList<InlineMenuItem> items;
        for (const CustomElementType t : CustomElementTypes::allCases()) {
            InlineMenuItem item;
            item.title = CustomElementTypes::title(t);
            item.symbol = CustomElementTypes::symbol(t);
            // Changes the type and nothing else. Text, colour and other values stay in the
            // element, even those the new type has no control for. The new type also changes the
            // keys of the slots.
            item.action = [this, t] { write([t](CustomElement& e) { e.type = t; }); };
            items << item;
        }
        return items;
    });
    row->addWidget(m_typeMenu);
    row->addStretch(1);

    m_dot = new EditorDot(chrome.separator.toQColor(), nullptr);
    m_colorMenu = new InlineMenu({}, 150, m_dot, chrome, line);
    m_colorMenu->setObjectName(QStringLiteral("elementColor"));
    // The menu is reduced to the dot, so the colour itself is the label. sync() recolours it
    // through m_dot.
    m_colorMenu->setFixedSize(16, 16);
    m_colorMenu->setProvider([this] {
        QList<InlineMenuItem> items;
        for (const QString& word : colorWords()) {
            InlineMenuItem item;
            item.title = m_context.colorLabel(word);
            item.action = [this, word] { write([word](CustomElement& e) { e.color = word; }); };
            items << item;
        }
        return items;
    });
    row->addWidget(m_colorMenu);

    auto* valueLabel = new EditorMenuLabel(10, QFont::Normal, nullptr);
    // This label never changes, which is why it is a local variable while the other menu labels
    // are members that sync() updates.
    valueLabel->setContent(QStringLiteral("curlybraces"), QString(), chrome.textSecondary.toQColor());
    m_valueMenu = new InlineMenu({}, 330, valueLabel, chrome, line);
    m_valueMenu->setObjectName(QStringLiteral("elementValues"));
    m_valueMenu->setToolTip(L(QStringLiteral("custom.values.help"), QStringLiteral("Insert a value")));
    m_valueMenu->setProvider([this] {
        QList<InlineMenuItem> items;
        for (const ValueEntry& v : valueEntries()) {
            InlineMenuItem item;
            item.title = v.title;
            // The entries belong to a list that ends with this loop, so the action needs its own
            // copy of the token.
            const QString token = v.token;
            item.action = [this, token] { write([token](CustomElement& e) { insert(e, token); }); };
            items << item;
        }
        InlineMenuItem formulaItem;
        formulaItem.title = L(QStringLiteral("custom.values.formula"), QStringLiteral("Calculate with two values…"));
        formulaItem.symbol = QStringLiteral("function");
        // Toggles the builder below the card and leaves the draft alone, unlike the entries above
        // it.
        formulaItem.action = [this] { setShowsFormula(!m_showsFormula); };
        items << formulaItem;
        return items;
    });
    row->addWidget(m_valueMenu);

    m_styleLabel = new EditorMenuLabel(10, QFont::Normal, nullptr);
    m_styleMenu = new InlineMenu({}, 150, m_styleLabel, chrome, line);
    m_styleMenu->setObjectName(QStringLiteral("elementStyle"));
    m_styleMenu->setProvider([this] {
        QList<InlineMenuItem> items;
        for (const CustomTextStyle s : CustomTextStyles::allCases()) {
            InlineMenuItem item;
            item.title = CustomTextStyles::label(s);
            item.action = [this, s] { write([s](CustomElement& e) { e.style = s; }); };
            items << item;
        }
        return items;
    });
    row->addWidget(m_styleMenu);

    m_lookLabel = new EditorMenuLabel(10, QFont::Normal, nullptr);
    m_lookMenu = new InlineMenu({}, 170, m_lookLabel, chrome, line);
    m_lookMenu->setObjectName(QStringLiteral("elementLook"));
    m_lookMenu->setToolTip(L(QStringLiteral("custom.look.help"), QStringLiteral("Typeface, weight and lines")));
    m_lookMenu->setProvider([this] {
        QList<InlineMenuItem> items;
        // Reads the element when the provider runs, so the check marks match the draft at that
        // moment and not at the time the header was built.
        for (const LookEntry& entry : lookEntries(element())) {
            InlineMenuItem item;
            item.title = entry.title;
            if (entry.checked)
                item.symbol = QStringLiteral("checkmark");
            item.action = [this, entry] { write([entry](CustomElement& e) { applyLook(e, entry); }); };
            items << item;
        }
        return items;
    });
    row->addWidget(m_lookMenu);

    m_sizeLabel = new EditorMenuLabel(10, QFont::Normal, nullptr);
    m_sizeMenu = new InlineMenu({}, 150, m_sizeLabel, chrome, line);
    m_sizeMenu->setObjectName(QStringLiteral("elementSize"));
    m_sizeMenu->setToolTip(L(QStringLiteral("custom.size.help"), QStringLiteral("Size and strength")));
    m_sizeMenu->setProvider([this] {
        QList<InlineMenuItem> items;
        for (const SizeEntry& entry : sizeEntries(element())) {
            InlineMenuItem item;
            item.title = entry.title;
            if (entry.checked)
                item.symbol = QStringLiteral("checkmark");
            // One menu serves two settings. The flag tells applySize() whether the value is an
            // opacity or a scale, so both have to be captured together.
            const bool opacity = entry.opacity;
            const double value = entry.value;
            item.action = [this, opacity, value] { write([opacity, value](CustomElement& e) { applySize(e, opacity, value); }); };
            items << item;
        }
        return items;
    });
    row->addWidget(m_sizeMenu);

    m_delete = new EditorTextButton(QStringLiteral("xmark.circle.fill"), QString(), 10.5, QFont::Normal,
                                    chrome.textSecondary.toQColor(), line);
    m_delete->setObjectName(QStringLiteral("elementDelete"));
    m_delete->box = QSize(18, 18);
    m_delete->setFixedSize(18, 18);
    connect(m_delete, &QAbstractButton::clicked, this, [this] {
        const int index = m_index;
        // Checked again on the click because the enabled state dates from the last sync() and the
        // row may have shrunk since.
        if (!current() || !canDelete())
            return;
        // The callback captures the index and not the card, so removing the element does not
        // depend on the card's own members.
        m_context.model->editRow(m_rowPath, [index](CustomRow& row) {
            if (index >= 0 && index < row.elements.size())
                row.elements.removeAt(index);
        });
    });
    row->addWidget(m_delete);
    return line;
}

// ---- Fields ----

QWidget* CustomElementEditor::makeField(const CustomElementEdits::FieldSpec& spec, QWidget* parent, EditorSlot* owner)
{
    using namespace CustomElementEdits;
    // Makes the control for one field description. Controls whose content follows the element
    // register an update with the owner slot; the picture button and the hint have fixed text and
    // need none.
    const Theme& chrome = m_context.chrome;
    const QColor primary85 = m_context.ink(chrome.textPrimary, 0.85);
    const QColor secondary = chrome.textSecondary.toQColor();
    switch (spec.control) {
    case Control::field: {
        // The callbacks outlive the caller's list of specs, which is local to buildFields(), so
        // they need a copy. Capturing the parameter by reference would leave them dangling.
        const FieldSpec s = spec;
        auto* field = new EditorField(
            {[this, s] { return fieldText(element(), s, Localization::locale()); },
             [this, s](const QString& t) { write([&s, &t](CustomElement& e) { setFieldText(e, s, t); }); }},
            spec.placeholderText(), spec.mono, chrome, parent);
        field->setObjectName(QStringLiteral("elementField_") + elementKeyName(spec.key));
        // A positive width is a fixed fit. Zero or less marks a growing field, the same test
        // buildFields() uses to arrange the line.
        if (spec.width > 0)
            field->setFittedWidth(spec.width);
        owner->addSync([field] { field->sync(); });
        return field;
    }
    case Control::shapeMenu: {
        auto* label = new EditorMenuLabel(10.5, QFont::DemiBold, nullptr);
        auto* menu = new InlineMenu({}, 140, label, chrome, parent);
        menu->setObjectName(QStringLiteral("elementShape"));
        menu->setProvider([this] {
            QList<InlineMenuItem> items;
            for (const QString& kind : shapeKinds()) {
                InlineMenuItem item;
                item.title = shapeTitle(kind);
                item.action = [this, kind] { write([kind](CustomElement& e) { e.symbol = kind; }); };
                items << item;
            }
            return items;
        });
        // The chosen shape is stored in the symbol member, so this menu writes and shows that
        // member.
        owner->addSync([this, label, primary85] { label->setContent(QString(), shapeTitle(element().symbol), primary85); });
        return menu;
    }
    case Control::spanMenu: {
        auto* label = new EditorMenuLabel(10, QFont::Normal, nullptr);
        label->symbolPoints = 9;
        auto* menu = new InlineMenu({}, 130, label, chrome, parent);
        menu->setObjectName(QStringLiteral("elementSpan"));
        menu->setProvider([this] {
            QList<InlineMenuItem> items;
            // The first entry clears the span instead of storing a word for it; an absent span has
            // its own title.
            InlineMenuItem minutes;
            minutes.title = spanTitle(std::nullopt);
            minutes.action = [this] { write([](CustomElement& e) { e.span.reset(); }); };
            items << minutes;
            for (const CustomHistory::Span span : {CustomHistory::Span::day, CustomHistory::Span::week, CustomHistory::Span::month}) {
                InlineMenuItem item;
                item.title = CustomHistory::title(span);
                // The element stores the span as its raw text, not as the enum, so the conversion
                // happens before the capture.
                const QString raw = CustomHistory::rawValue(span);
                item.action = [this, raw] { write([raw](CustomElement& e) { e.span = raw; }); };
                items << item;
            }
            return items;
        });
        owner->addSync([this, label, secondary] {
            label->setContent(QStringLiteral("clock.arrow.circlepath"), spanTitle(element().span), secondary);
        });
        return menu;
    }
    case Control::resetMenu: {
        auto* label = new EditorMenuLabel(10, QFont::Normal, nullptr);
        label->symbolPoints = 9;
        auto* menu = new InlineMenu({}, 120, label, chrome, parent);
        menu->setObjectName(QStringLiteral("elementReset"));
        menu->setProvider([this] {
            QList<InlineMenuItem> items;
            // These raw words go into the draft as they are; only the titles are localized.
            // Changing a word here would change what is saved in the element.
            for (const QString& raw : {QStringLiteral("day"), QStringLiteral("week"), QStringLiteral("never")}) {
                InlineMenuItem item;
                item.title = resetTitle(raw);
                item.action = [this, raw] { write([raw](CustomElement& e) { e.reset = raw; }); };
                items << item;
            }
            return items;
        });
        owner->addSync([this, label, secondary] {
            label->setContent(QStringLiteral("arrow.counterclockwise"), resetTitle(element().reset), secondary);
        });
        return menu;
    }
    case Control::chooseImage: {
        auto* button = new EditorTextButton(QString(), spec.placeholderText(), 11, QFont::DemiBold, chrome.accent.toQColor(), parent);
        button->setObjectName(QStringLiteral("elementChooseImage"));
        connect(button, &QAbstractButton::clicked, this, [this] { chooseImage(); });
        return button;
    }
    case Control::hint: {
        auto* hint = editorCaption(spec.placeholderText(), 9.5, QFont::Normal, secondary, parent, true);
        hint->setObjectName(QStringLiteral("elementHint"));
        return hint;
    }
    case Control::listOrder: return makeListOrder(parent, owner);
    }
    // A value outside the enum still gets an empty widget, so callers can add the result to a
    // layout without a null test.
    return new QWidget(parent);
}

// Turns each list of specs into one line, in one of three ways: a lone list editor or hint takes
// the full width, a single growing field at the front gets a first-fit line, and the rest goes
// into a wrapping flow.
void CustomElementEditor::buildFields(EditorSlot* slot, QVBoxLayout* into)
{
    using namespace CustomElementEdits;
    const TypeBlock block = typeBlock(element().type);
    for (const QList<FieldSpec>& specs : block.lines) {
        // These bring their own layout or wrapped text, so they go straight into the column.
        if (specs.size() == 1 && (specs[0].control == Control::listOrder || specs[0].control == Control::hint)) {
            into->addWidget(makeField(specs[0], slot, slot));
            continue;
        }
        const auto growing = [](const FieldSpec& spec) { return spec.control == Control::field && spec.width <= 0; };
        // True when the first field grows, something follows it and nothing after it grows. Widths
        // 0, 60, 60 qualify; 60, 0 and 0, 0 do not, and neither does a single field. Those use the
        // flow below.
        const bool leadGrows = specs.size() > 1 && growing(specs[0]) && std::none_of(specs.begin() + 1, specs.end(), growing);
        if (leadGrows) {
            // The growing field first, the rest beside it while the field's whole
            // placeholder still shows, else on the line below.
            auto* line = new QWidget(slot);
            // The lead is made before the layout because the layout's constructor needs the width
            // of its placeholder.
            QWidget* lead = makeField(specs[0], line, slot);
            auto* fit = new FirstFitLayout(fieldWidth(lead), 5, 6, line);
            fit->addWidget(lead);
            auto* rest = elementLine(line, 6);
            for (int i = 1; i < specs.size(); ++i)
                elementRow(rest)->addWidget(makeField(specs[i], rest, slot));
            // Fixed at its size hint, so spare width goes to the lead field and not to the
            // controls beside it.
            rest->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            fit->addWidget(rest);
            into->addWidget(line);
            continue;
        }
        // Side by side while each growing field shows its whole placeholder,
        // else wrapped like words onto the next line.
        auto* line = new QWidget(slot);
        auto* flow = new GrowingFlowLayout(6, 5, line);
        for (const FieldSpec& spec : specs) {
            QWidget* w = makeField(spec, line, slot);
            if (growing(spec)) {
                // The minimum makes the flow wrap before the field becomes too narrow for its
                // placeholder.
                w->setMinimumWidth(fieldWidth(w));
            } else if (w->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag) {
                // A control that is not meant to grow loses its expand flag; otherwise it would
                // compete with the growing fields for spare width. The policy is a value, so the
                // changed copy has to be set again.
                QSizePolicy policy = w->sizePolicy();
                policy.setHorizontalPolicy(QSizePolicy::Preferred);
                w->setSizePolicy(policy);
            }
            flow->addWidget(w);
        }
        into->addWidget(line);
    }
}

// Builds sort, filter and column controls for a list element as one block. Their updates are
// registered with the owner slot, so the block has no sync of its own.
QWidget* CustomElementEditor::makeListOrder(QWidget* parent, EditorSlot* owner)
{
    using namespace CustomElementEdits;
    const Theme& chrome = m_context.chrome;
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(5);
    // Sort line.
    auto* sortLine = elementLine(box, 6);
    elementRow(sortLine)->addWidget(new EditorGlyph(QStringLiteral("arrow.up.arrow.down"), 9.5, chrome.textSecondary.toQColor(), sortLine));
    // Has no update of its own here; the closure below refreshes it together with the direction
    // button.
    auto* sort = new EditorField({[this] { return boundText(element().sort); },
                                  [this](const QString& t) { write([&t](CustomElement& e) { bind(e.sort, t); }); }},
                                 L(QStringLiteral("custom.ph.listSort"), QStringLiteral("Sort by field, e.g. points")), true, chrome,
                                 sortLine);
    sort->setObjectName(QStringLiteral("listSort"));
    elementRow(sortLine)->addWidget(sort, 1);
    auto* direction = new EditorTextButton(QString(), QString(), 10, QFont::DemiBold, chrome.accent.toQColor(), sortLine);
    direction->setObjectName(QStringLiteral("listDirection"));
    connect(direction, &QAbstractButton::clicked, this, [this] { write([](CustomElement& e) { toggleDescending(e); }); });
    elementRow(sortLine)->addWidget(direction);
    owner->addSync([this, sort, direction] {
        sort->sync();
        const CustomElement e = element();
        // A direction means nothing without a sort field, so the button stays hidden until one is
        // entered.
        direction->setVisible(e.sort.has_value());
        // An unset direction reads like false, smallest first. The comparison with true covers
        // both.
        direction->setLabel(e.descending == true ? L(QStringLiteral("custom.list.down"), QStringLiteral("Largest first"))
                                                 : L(QStringLiteral("custom.list.up"), QStringLiteral("Smallest first")));
    });
    col->addWidget(sortLine);
    // Filter line.
    QWidget* filter = makeConditionLine(box, owner, ConditionUse::filter);
    filter->setObjectName(QStringLiteral("listFilter"));
    col->addWidget(filter);
    // Columns.
    auto* columns = new EditorField(
        {[this] { return columnsText(element().columns); },
         [this](const QString& t) { write([&t](CustomElement& e) { columnsBind(e.columns, t); }); }},
        L(QStringLiteral("custom.ph.listColumns"), QStringLiteral("Columns instead of a line: {item:name} || {item:price}")), true,
        chrome, box);
    columns->setObjectName(QStringLiteral("listColumns"));
    owner->addSync([columns] { columns->sync(); });
    col->addWidget(columns);
    return box;
}

// One builder for two conditions: the filter picks entries of a list, the other decides whether
// the element is shown. Symbols, example texts and the edited member follow from the use; reading
// and writing must select the same member.
QWidget* CustomElementEditor::makeConditionLine(QWidget* parent, EditorSlot* owner, CustomElementEdits::ConditionUse use)
{
    using namespace CustomElementEdits;
    CustomConditionLine::Spec spec;
    const bool filter = use == ConditionUse::filter;
    spec.symbol = filter ? QStringLiteral("line.3.horizontal.decrease") : QStringLiteral("eye");
    spec.addSymbol = spec.symbol;
    spec.valuePlaceholder = filter ? QStringLiteral("{item:points}") : QStringLiteral("{weather.rain}");
    spec.thanPlaceholder = filter ? QStringLiteral("100") : QStringLiteral("50");
    spec.thanWidth = 58;
    spec.addTitle = filter ? L(QStringLiteral("custom.list.where"), QStringLiteral("Only entries where…"))
                           : L(QStringLiteral("custom.cond.add"), QStringLiteral("Only show when…"));
    spec.read = [this, filter] {
        const CustomElement e = element();
        return filter ? e.filter : e.showIf;
    };
    spec.edit = [this, filter](const std::function<void(std::optional<CustomCondition>&)>& change) {
        // Hands over the optional itself rather than the condition in it, so the line can add,
        // change or remove the condition with one callback.
        write([filter, &change](CustomElement& e) { change(filter ? e.filter : e.showIf); });
    };
    // A new condition starts from a default made for this use.
    spec.start = [use] { return startCondition(use); };
    auto* line = new CustomConditionLine(spec, m_context.chrome, parent);
    owner->addSync([line] { line->sync(); });
    return line;
}

// ---- Colour rules ----

void CustomElementEditor::buildRules(EditorSlot* slot, QVBoxLayout* into)
{
    using namespace CustomElementEdits;
    // The controls refer to a rule by its position. Adding or removing a rule changes the count
    // and with it the slot's key, whereas editing a threshold or colour leaves the key as it is.
    const CustomElement e = element();
    if (!showsRules(e.type))
        return;
    const Theme& chrome = m_context.chrome;
    const QColor primary85 = m_context.ink(chrome.textPrimary, 0.85);
    const int count = int(e.rules ? e.rules->size() : 0);
    // Positions move when a rule is removed: of two rules, deleting rule 0 makes the former rule 1
    // the new rule 0. The callbacks therefore look up position i afresh instead of holding on to a
    // rule.
    for (int i = 0; i < count; ++i) {
        auto* line = elementLine(slot, 6);
        QHBoxLayout* row = elementRow(line);
        auto* whenLabel = new EditorMenuLabel(10, QFont::DemiBold, nullptr);
        auto* when = new InlineMenu({}, 100, whenLabel, chrome, line);
        when->setObjectName(QStringLiteral("ruleWhen_%1").arg(i));
        when->setProvider([this, i] {
            QList<InlineMenuItem> items;
            for (const CustomColorRule::When w : {CustomColorRule::When::below, CustomColorRule::When::above}) {
                InlineMenuItem item;
                item.title = CustomColorRule::title(w);
                item.action = [this, i, w] { write([i, w](CustomElement& el) { setRuleWhen(el, i, w); }); };
                items << item;
            }
            return items;
        });
        row->addWidget(when);
        auto* threshold = new EditorField(
            {[this, i] {
                 const CustomElement el = element();
                 // The rule may be gone while its line still exists, so a position past the end
                 // gives empty text.
                 return el.rules && i < el.rules->size() ? thresholdText(el.rules->at(i).value, Localization::locale()) : QString();
             },
             [this, i](const QString& t) { write([i, &t](CustomElement& el) { setThreshold(el, i, t); }); }},
            QStringLiteral("20"), false, chrome, line);
        threshold->setObjectName(QStringLiteral("ruleThreshold_%1").arg(i));
        threshold->setFixedWidth(56);
        row->addWidget(threshold);
        // The separator colour is a placeholder until the first update sets the rule's own colour.
        auto* dot = new EditorDot(chrome.separator.toQColor(), nullptr);
        auto* color = new InlineMenu({}, 150, dot, chrome, line);
        color->setObjectName(QStringLiteral("ruleColor_%1").arg(i));
        color->setFixedSize(16, 16);
        color->setProvider([this, i] {
            QList<InlineMenuItem> items;
            for (const QString& word : colorWords()) {
                InlineMenuItem item;
                item.title = m_context.colorLabel(word);
                item.action = [this, i, word] { write([i, word](CustomElement& el) { setRuleColor(el, i, word); }); };
                items << item;
            }
            return items;
        });
        row->addWidget(color);
        row->addStretch(1);
        auto* remove = new EditorTextButton(QStringLiteral("xmark.circle.fill"), QString(), 10, QFont::Normal,
                                            chrome.textSecondary.toQColor(), line);
        remove->setObjectName(QStringLiteral("ruleRemove_%1").arg(i));
        connect(remove, &QAbstractButton::clicked, this, [this, i] { write([i](CustomElement& el) { removeRule(el, i); }); });
        row->addWidget(remove);
        // Updates the three controls of a line in one go.
        slot->addSync([this, i, whenLabel, threshold, dot, primary85] {
            const CustomElement el = element();
            // Same guard as in the threshold field: a line whose rule was removed is left as it
            // is.
            if (!el.rules || i >= el.rules->size())
                return;
            const CustomColorRule& r = el.rules->at(i);
            whenLabel->setContent(QString(), CustomColorRule::title(r.when), primary85);
            threshold->sync();
            dot->setColor(m_context.colorOf(r.color));
        });
        into->addWidget(line);
    }
    // At the limit the button is not built at all. Removing a rule lowers the count, which changes
    // the key and makes room for the button again.
    if (count < maximumRules) {
        auto* add = new EditorTextButton(QStringLiteral("paintpalette"), L(QStringLiteral("custom.rule.add"), QStringLiteral("Colour by value")),
                                         10.5, QFont::Medium, chrome.accent.toQColor(), slot);
        add->setObjectName(QStringLiteral("ruleAdd"));
        connect(add, &QAbstractButton::clicked, this, [this] { write([](CustomElement& el) { addRule(el); }); });
        // A line of its own with a stretch behind the button keeps it at its natural width on the
        // left.
        auto* line = elementLine(slot, 0);
        elementRow(line)->addWidget(add);
        elementRow(line)->addStretch(1);
        into->addWidget(line);
    }
}

// ---- Action and condition ----

QWidget* CustomElementEditor::makeActionEditor(QWidget* parent, EditorSlot* owner)
{
    using namespace CustomElementEdits;
    // This refers to the theme inside m_context, so the slot builder below may capture it by
    // reference: it stays valid as long as the context does, not just for this call.
    const Theme& chrome = m_context.chrome;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("actionEditor"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(3);
    // A slot inside the owner slot, so that choosing another action rebuilds only this row and
    // leaves the condition beside or below it alone.
    auto* inner = new EditorSlot(
        [this] {
            const CustomElement e = element();
            // With no action or with refresh there is no target field, so these two keys need
            // nothing more.
            if (!e.action)
                return QByteArray("none");
            if (e.action->type == CustomAction::Kind::refresh)
                return QByteArray("refresh");
            // The kind is part of the key because the placeholder and the typeface of the target
            // field are fixed when it is made. Going from one kind with a target to another needs
            // a new field.
            return QByteArray(e.action->type == CustomAction::Kind::open ? "mono" : "plain") + CustomAction::rawValue(e.action->type).toUtf8();
        },
        [this, &chrome](EditorSlot* slot, QBoxLayout* into) {
            into->addWidget(new EditorGlyph(QStringLiteral("cursorarrow.click"), 9.5, chrome.textSecondary.toQColor(), slot));
            auto* label = new EditorMenuLabel(10, QFont::Normal, nullptr);
            auto* menu = new InlineMenu({}, 190, label, chrome, slot);
            menu->setObjectName(QStringLiteral("actionMenu"));
            menu->setProvider([this] {
                QList<InlineMenuItem> items;
                InlineMenuItem none;
                // Clears the action through the same function that sets one, by passing no kind.
                none.title = L(QStringLiteral("custom.action.none"), QStringLiteral("No click action"));
                none.action = [this] { write([](CustomElement& e) { chooseAction(e, std::nullopt); }); };
                items << none;
                for (const CustomAction::Kind k :
                     {CustomAction::Kind::open, CustomAction::Kind::app, CustomAction::Kind::shortcut, CustomAction::Kind::copy,
                      CustomAction::Kind::refresh, CustomAction::Kind::count, CustomAction::Kind::choose, CustomAction::Kind::timer,
                      CustomAction::Kind::set}) {
                    InlineMenuItem item;
                    item.title = CustomAction::title(k);
                    item.symbol = CustomAction::symbol(k);
                    item.action = [this, k] { write([k](CustomElement& e) { chooseAction(e, k); }); };
                    items << item;
                }
                return items;
            });
            into->addWidget(menu);
            slot->addSync([this, label] {
                const CustomElement e = element();
                if (e.action)
                    label->setContent(QString(), CustomAction::title(e.action->type), m_context.chrome.accent.toQColor());
                else
                    label->setContent(QString(), L(QStringLiteral("custom.action.none"), QStringLiteral("No click action")),
                                      m_context.chrome.textSecondary.toQColor());
            });
            const CustomElement e = element();
            // Must agree with the key above, which gives no action and refresh their own values
            // because they lack this field.
            if (e.action && e.action->type != CustomAction::Kind::refresh) {
                auto* target = new EditorField(
                    {[this] {
                         const CustomElement el = element();
                         // Both the action and its target may be absent, and each case shows as an
                         // empty field.
                         return el.action ? el.action->target.value_or(QString()) : QString();
                     },
                     [this](const QString& t) { write([&t](CustomElement& el) { setActionTarget(el, t); }); }},
                    actionPlaceholder(e.action->type), e.action->type == CustomAction::Kind::open, chrome, slot);
                target->setObjectName(QStringLiteral("actionTarget"));
                into->addWidget(target, 1);
                slot->addSync([target] { target->sync(); });
            } else {
                // Takes the place of the target field, so the menu stays on the left instead of
                // spreading over the row.
                into->addStretch(1);
            }
        },
        Qt::Horizontal, 6, box);
    col->addWidget(inner);
    static const QColor orange = QColor::fromRgbF(0.93f, 0.55f, 0.15f);
    auto* warnLine = elementLine(box, 4);
    warnLine->setObjectName(QStringLiteral("actionWarningLine"));
    elementRow(warnLine)->addWidget(new EditorGlyph(QStringLiteral("exclamationmark.triangle.fill"), 9.5, orange, warnLine));
    auto* warning = editorCaption(QString(), 9.5, QFont::Normal, orange, warnLine, true);
    warning->setObjectName(QStringLiteral("actionWarning"));
    elementRow(warnLine)->addWidget(warning, 1);
    col->addWidget(warnLine);
    // The owner reaches the inner slot only through this closure; without it the action row would
    // never be updated.
    owner->addSync([this, inner, warnLine, warning] {
        inner->sync();
        const CustomElement e = element();
        const std::optional<QString> problem = e.action ? e.action->problem() : std::nullopt;
        // When the problem goes away the line is hidden and keeps its old text, which is replaced
        // before it is shown with a different problem.
        warnLine->setVisible(problem.has_value());
        if (problem && warning->text() != *problem)
            warning->setText(*problem);
    });
    return box;
}

void CustomElementEditor::buildActionArea(EditorSlot* slot, QVBoxLayout* into)
{
    using namespace CustomElementEdits;
    // Reads the element once and lays out for that state. What is decided here, the type and
    // whether the line is shared, is what the key of m_actions contains.
    const CustomElement e = element();
    const bool action = takesAction(e.type);
    const bool condition = takesCondition(e.type);
    if (!action && !condition)
        return;
    if (actionAndConditionShareLine(e)) {
        auto* line = elementLine(slot, 12);
        if (action)
            elementRow(line)->addWidget(makeActionEditor(line, slot));
        // With an action beside it the condition keeps its own width and a trailing stretch takes
        // the rest. Alone on the line it gets stretch factor 1 and fills it.
        elementRow(line)->addWidget(makeConditionLine(line, slot, ConditionUse::showIf), action ? 0 : 1);
        if (action)
            elementRow(line)->addStretch(1);
        into->addWidget(line);
        return;
    }
    if (action)
        into->addWidget(makeActionEditor(slot, slot));
    if (condition)
        into->addWidget(makeConditionLine(slot, slot, ConditionUse::showIf));
}

// ---- Formula ----

std::optional<QString> CustomElementEditor::formula() const
{
    using namespace CustomElementEdits;
    // The namespace has to be spelled out: inside the class the plain name finds this method,
    // which takes no arguments, before the using directive is considered.
    return CustomElementEdits::formula(formulaLeft, formulaSign, formulaRight);
}

void CustomElementEditor::setShowsFormula(bool shown)
{
    using namespace CustomElementEdits;
    // Set before anything else because refreshFormula() does nothing while the flag is false.
    m_showsFormula = shown;
    // Hiding a builder that was never made should not create it.
    if (!m_formula && !shown)
        return;
    if (!m_formula) {
        m_formula = makeFormula();
        // Added at the end of the card's column, below the action area. It is made once and
        // afterwards only shown or hidden.
        layout()->addWidget(m_formula);
    }
    m_formula->setVisible(shown);
    refreshFormula();
}

// Writes the formula into the element as a "calc:" value and closes the builder. If the two sides
// give no formula nothing happens and the builder stays open. The operands are kept, so reopening
// it shows them again.
void CustomElementEditor::insertFormula()
{
    using namespace CustomElementEdits;
    const std::optional<QString> f = formula();
    if (!f)
        return;
    const QString token = QStringLiteral("calc:") + *f;
    write([&token](CustomElement& e) { insert(e, token); });
    setShowsFormula(false);
}

QWidget* CustomElementEditor::makeFormula()
{
    using namespace CustomElementEdits;
    // The fields read and write the card's own operands, not the draft, so half-typed input never
    // reaches the widget.
    const Theme& chrome = m_context.chrome;
    auto* box = new QWidget(this);
    box->setObjectName(QStringLiteral("formulaBuilder"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* line = elementLine(box, 6);
    QHBoxLayout* row = elementRow(line);
    row->addWidget(new EditorGlyph(QStringLiteral("function"), 11, chrome.textSecondary.toQColor(), line));
    m_formulaLeftField = new EditorField({[this] { return formulaLeft; },
                                          [this](const QString& t) {
                                              // Storing comes first, since refreshFormula()
                                              // computes from the stored operands. That method
                                              // also uses m_insert and m_formulaMessage, which are
                                              // created further down, so this must not run before
                                              // the builder is complete.
                                              formulaLeft = t;
                                              refreshFormula();
                                          }},
                                         L(QStringLiteral("custom.formula.value"), QStringLiteral("Value, e.g. cpu")), true, chrome, line);
    m_formulaLeftField->setObjectName(QStringLiteral("formulaLeft"));
    row->addWidget(m_formulaLeftField, 1);
    auto* signButton = new EditorTextButton(QString(), signShown(formulaSign), 12, QFont::Bold, chrome.textPrimary.toQColor(), nullptr);
    QColor fill = chrome.textPrimary.toQColor();
    fill.setAlphaF(0.08f);
    signButton->fill = fill;
    signButton->box = QSize(22, 20);
    // The button serves only as the face of the menu around it. Without this attribute it would
    // take the clicks itself and the menu would not get them.
    signButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A fixed list instead of a provider, because the signs do not depend on the element.
    QList<InlineMenuItem> signs;
    for (const QString& sign : formulaSigns()) {
        InlineMenuItem item;
        item.title = signShown(sign);
        item.action = [this, sign, signButton] {
            formulaSign = sign;
            // sync() does not cover the builder, so the face has to be updated by hand when the
            // sign changes.
            signButton->setLabel(signShown(sign));
            refreshFormula();
        };
        signs << item;
    }
    auto* signMenu = new InlineMenu(signs, 70, signButton, chrome, line);
    signMenu->setObjectName(QStringLiteral("formulaSign"));
    signMenu->setFixedSize(22, 20);
    row->addWidget(signMenu);
    // Works like the left field and is checked together with it: a change on either side judges
    // the whole formula anew.
    m_formulaRightField = new EditorField({[this] { return formulaRight; },
                                           [this](const QString& t) {
                                               formulaRight = t;
                                               refreshFormula();
                                           }},
                                          L(QStringLiteral("custom.formula.other"), QStringLiteral("Value or number")), true, chrome, line);
    m_formulaRightField->setObjectName(QStringLiteral("formulaRight"));
    row->addWidget(m_formulaRightField, 1);
    m_insert = new EditorTextButton(QString(), L(QStringLiteral("custom.formula.insert"), QStringLiteral("Insert")), 10.5, QFont::DemiBold,
                                    chrome.accent.toQColor(), line);
    m_insert->setObjectName(QStringLiteral("formulaInsert"));
    connect(m_insert, &QAbstractButton::clicked, this, [this] { insertFormula(); });
    row->addWidget(m_insert);
    col->addWidget(line);
    m_formulaMessage = editorCaption(QString(), 9.5, QFont::Normal, chrome.textSecondary.toQColor(), box, true);
    m_formulaMessage->setObjectName(QStringLiteral("formulaMessage"));
    col->addWidget(m_formulaMessage);
    return box;
}

// Brings the insert button and the message in line with the operands. The early return also
// protects the pointers, which are set only once the builder has been made and that happens with
// the flag on.
void CustomElementEditor::refreshFormula()
{
    using namespace CustomElementEdits;
    if (!m_showsFormula)
        return;
    const std::optional<QString> f = formula();
    m_insert->setEnabled(f.has_value());
    m_insert->setColor(f ? m_context.chrome.accent.toQColor() : m_context.chrome.textSecondary.toQColor());
    // The formula is dereferenced only in the branch where it exists; it fills the placeholder in
    // the text, so the user sees exactly what would be inserted.
    m_formulaMessage->setText(
        f ? L(QStringLiteral("custom.formula.result"),
              QStringLiteral("Inserts {calc:%@}. Both sides may be a value's name (cpu, weather.temp, data:price) or a number."), *f)
          : L(QStringLiteral("custom.formula.unknown"),
              QStringLiteral("One side is not a value the widget knows. Use a name from the list of values, or a number.")));
}

// ---- Picture ----

void CustomElementEditor::chooseImage()
{
    using namespace CustomElementEdits;
    // A chooser given in the context takes precedence over the usual dialog.
    FileChooser& chooser = m_context.chooser ? *m_context.chooser : DialogFileChooser::current();
    QStringList patterns{QStringLiteral("*.png"),  QStringLiteral("*.jpg"),  QStringLiteral("*.jpeg"), QStringLiteral("*.gif"),
                         QStringLiteral("*.tif"),  QStringLiteral("*.tiff"), QStringLiteral("*.webp")};
    // HEIC depends on the image plugins installed with Qt. The patterns are offered only if one is
    // there to read such files, and either format name brings in both endings.
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    if (readable.contains("heic") || readable.contains("heif"))
        patterns << QStringLiteral("*.heic") << QStringLiteral("*.heif");
    FileChooser::Request request;
    request.title = L(QStringLiteral("custom.file.picture"), QStringLiteral("Choose a picture"));
    request.acceptLabel = L(QStringLiteral("common.choose"), QStringLiteral("Choose"));
    // Qt expects the title followed by the patterns in parentheses, separated by spaces, as in
    // "Pictures (*.png *.jpg)".
    request.nameFilters = {L(QStringLiteral("custom.file.pictures"), QStringLiteral("Pictures")) + QStringLiteral(" (")
                           + patterns.join(QLatin1Char(' ')) + QLatin1Char(')')};
    request.directory = QDir::homePath();
    // Uses the editor's dialog as the parent if there is one, else the window that contains this
    // card.
    const std::optional<QString> path = chooser.openFile(m_context.dialog ? m_context.dialog : window(), request);
    // No path or an empty one leaves both the element and the file permission as they were.
    if (!path || path->isEmpty())
        return;
    const QString plain = *path;
    // A picture the user chose is one this widget may read.
    if (m_context.model)
        CustomFileAccess::confirm(m_context.model->draft().id, plain);
    // Comes after the confirmation, so the path is already permitted when the changed draft causes
    // the picture to be read. The path is stored in the element's text member.
    write([&plain](CustomElement& e) { e.text = plain; });
}

} // namespace qv
