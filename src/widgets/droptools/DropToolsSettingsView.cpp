/*
 * Builds the Drop Tools settings page: two pickers bound to the widget instance, then a workflow
 * list with an inline editor. The pickers are made once, while rebuild recreates the list and
 * editor from the store, m_draft and m_error. Actions follow one pattern: change the draft or the
 * store, set or clear the error, then call rebuild. A set m_draft means the editor is open, and
 * its fields write into that copy until saveDraft passes it to the store.
 */
#include "widgets/droptools/DropToolsSettingsView.h"

#include "services/files/FileReference.h"
#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/UIStyle.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/common/SettingsSymbol.h"
#include "widgets/droptools/DropToolsWidget.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv {

namespace {

// The sizes are kept as text because the selectors work with string values. The instance picker
// and the workflow editor both read this list, so an entry added here appears in both; it must
// parse as a whole number, since the editor stores it through toInt.
const QStringList& sides()
{
    static const QStringList list{QStringLiteral("800"), QStringLiteral("1200"), QStringLiteral("1600"), QStringLiteral("2400"),
                                  QStringLiteral("3200")};
    return list;
}

QList<QPair<QString, QString>> sideOptions()
{
    QList<QPair<QString, QString>> out;
    for (const QString& s : sides())
        out.append({s, s + QStringLiteral(" px")});
    return out;
}

QLabel* caption(const QString& text, const Theme& chrome, QWidget* parent)
{
    QLabel* l = UI::label(text, UI::font(11), UI::color(chrome.textSecondary), parent);
    l->setWordWrap(true);
    return l;
}

// Returns the row widget and hands its layout back through line. The layout is installed on the
// widget, which owns it, so callers just add children and place the widget.
QWidget* row(QWidget* parent, QHBoxLayout** line, int spacing = 8)
{
    auto* w = new QWidget(parent);
    *line = new QHBoxLayout(w);
    (*line)->setContentsMargins(0, 0, 0, 0);
    (*line)->setSpacing(spacing);
    return w;
}

} // namespace

DropToolsSettingsView::DropToolsSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_instance(instance)
    , m_chrome(chrome)
{
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(UI::label(L(QStringLiteral("droptools.format"), QStringLiteral("Output format")), UI::font(12, QFont::DemiBold),
                               UI::color(chrome.textPrimary), this));
    stack->addWidget(optionSelector(DropToolsWidget::format(), instance, chrome, this));
    stack->addWidget(UI::label(L(QStringLiteral("droptools.maximum"), QStringLiteral("Longest side")), UI::font(12, QFont::DemiBold),
                               UI::color(chrome.textPrimary), this));
    stack->addWidget(optionSelector(sideOptions(), bind(instance, DropToolsWidget::pixels()), chrome, this));
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFixedHeight(1);
    stack->addWidget(rule);
    stack->addWidget(UI::label(L(QStringLiteral("dropbatch.title"), QStringLiteral("Image Workflows")), UI::font(14, QFont::DemiBold),
                               UI::color(chrome.textPrimary), this));
    stack->addWidget(caption(L(QStringLiteral("dropbatch.settings"),
                               QStringLiteral("Save a format, size, file name and destination for your next batch.")),
                             chrome, this));
    // The container and its layout must exist before the first rebuild below, which empties and
    // refills them. Keeping them in one widget lets rebuild leave the pickers above untouched.
    m_list = new QWidget(this);
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(8);
    stack->addWidget(m_list);
    // A change to the shared store from elsewhere redraws the list here too. The draft lives in
    // this view and not in the store, so such a rebuild keeps an open editor and its text.
    if (DropWorkflowStore* s = store())
        connect(s, &DropWorkflowStore::changed, this, &DropToolsSettingsView::rebuild);
    rebuild();
}

// Null both when the service provides no accessor and when the accessor returns nothing. Callers
// have to test the result before using it.
DropWorkflowStore* DropToolsSettingsView::store() const
{
    return m_instance.services.dropWorkflows ? m_instance.services.dropWorkflows() : nullptr;
}

// Copies the stored workflow into the draft, so typing doesn't touch the stored one. Calling this
// with another draft open replaces that draft and its unsaved changes. An unknown id leaves the
// draft as it was, but the error is still cleared.
void DropToolsSettingsView::edit(const QUuid& id)
{
    if (DropWorkflowStore* s = store())
        for (const DropWorkflow& w : s->workflows())
            if (w.id == id)
                m_draft = w;
    m_error.reset();
    rebuild();
}

void DropToolsSettingsView::newWorkflow()
{
    DropWorkflowStore* s = store();
    // Twelve workflows are the limit: with 11 stored one more may be started, with 12 the call
    // does nothing. rebuild disables the New button by the same count, so change both together.
    if (!s || s->workflows().size() > 11)
        return;
    m_draft = DropWorkflow();
    m_error.reset();
    rebuild();
}

void DropToolsSettingsView::chooseDestination()
{
    if (!m_draft)
        return;
    const DropToolsChoosers& c = DropToolsChoosers::current();
    // An unset chooser counts as a cancelled one: the draft, the error and the page stay as they
    // are.
    const auto folder = c.folder ? c.folder() : std::nullopt;
    if (!folder)
        return;
    // Cleaning drops a trailing slash, which matters for the name taken below: QFileInfo gives an
    // empty file name for "/a/Web/" but "Web" for "/a/Web".
    const QString path = QDir::cleanPath(QFileInfo(*folder).absoluteFilePath());
    const auto reference = FileReference::make(path);
    // Without a reference the draft keeps the destination it had before, and the message is shown
    // under the editor.
    if (!reference) {
        m_error = L(QStringLiteral("dropbatch.folderError"), QStringLiteral("The folder could not be saved. You can choose it for each batch."));
    } else {
        m_draft->folderBookmark = reference;
        m_draft->folderName = QFileInfo(path).fileName();
        m_error.reset();
    }
    rebuild();
}

void DropToolsSettingsView::clearDestination()
{
    if (!m_draft)
        return;
    // Name and reference are set and cleared as a pair: rebuild shows the name as the destination
    // and offers the clear button by the reference.
    m_draft->folderName.reset();
    m_draft->folderBookmark.reset();
    rebuild();
}

void DropToolsSettingsView::saveDraft()
{
    DropWorkflowStore* s = store();
    // The same trimmed test enables the Save button, so a name of spaces is refused in both
    // places. The name itself is passed on untrimmed.
    if (!s || !m_draft || m_draft->name.trimmed().isEmpty())
        return;
    // The draft is dropped only after the store reports success. On failure the editor stays open
    // with its contents, so the user can try again.
    if (s->save(*m_draft)) {
        m_draft.reset();
        m_error.reset();
    } else {
        m_error = L(QStringLiteral("dropbatch.saveError"), QStringLiteral("Could not save workflows."));
    }
    rebuild();
}

void DropToolsSettingsView::cancel()
{
    m_draft.reset();
    m_error.reset();
    rebuild();
}

void DropToolsSettingsView::deleteDraft()
{
    DropWorkflowStore* s = store();
    if (!s || !m_draft)
        return;
    // Removal follows the same rule as saving: a failure keeps the editor open on the draft and
    // shows the message.
    if (s->remove(m_draft->id)) {
        m_draft.reset();
        m_error.reset();
    } else {
        m_error = L(QStringLiteral("dropbatch.saveError"), QStringLiteral("Could not save workflows."));
    }
    rebuild();
}

// Empties the list, then adds one row per workflow, then either the New button or the editor, and
// last the error. Field values come from m_draft, so anything typed has to be in the draft before
// this runs.
void DropToolsSettingsView::rebuild()
{
    // Only the workflow half is rebuilt; the two instance pickers stay.
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Out of the page at once, deleted once the click that got here returns.
            w->hide();
            w->setParent(nullptr);
            // Deletion waits for the event loop because the button whose clicked signal led here
            // may be among these widgets; deleting it now would destroy the sender in the middle
            // of its own signal.
            w->deleteLater();
        }
        // takeAt passes ownership of the layout item to the caller. Deleting the item doesn't
        // delete the widget it held, which is handled above.
        delete item;
    }
    DropWorkflowStore* s = store();
    const QList<DropWorkflow> workflows = s ? s->workflows() : QList<DropWorkflow>();
    const auto selected = s ? s->selectedID() : std::nullopt;
    // Asked separately from the id, so a row is ticked only when the store also resolves its
    // selection to a workflow.
    const bool selectedExists = s && s->selected().has_value();
    for (const DropWorkflow& w : workflows) {
        QHBoxLayout* line = nullptr;
        QWidget* r = row(m_list, &line);
        r->setObjectName(QStringLiteral("workflow.") + w.id.toString(QUuid::WithoutBraces));
        const bool isSelected = selectedExists && selected == w.id;
        auto* icon = new QLabel(r);
        icon->setPixmap(settingsSymbolIcon(isSelected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("photo.on.rectangle"),
                                           UI::color(isSelected ? m_chrome.accent : m_chrome.textSecondary), 14)
                            .pixmap(14, 14));
        icon->setObjectName(isSelected ? QStringLiteral("selected") : QStringLiteral("unselected"));
        line->addWidget(icon);
        QLabel* name = UI::label(w.name, UI::font(13), UI::color(m_chrome.textPrimary), r);
        // The name is typed by the user. Left on automatic detection, QLabel would render a name
        // that contains tags as rich text.
        name->setTextFormat(Qt::PlainText);
        line->addWidget(name, 1);
        auto* editButton = new KitButton(L(QStringLiteral("dropbatch.edit"), QStringLiteral("Edit")), SettingsButtonStyle{}, m_chrome, r);
        editButton->setObjectName(QStringLiteral("edit"));
        // The click handler needs its own copy of the id, since the workflow list is a local that
        // is gone when the button is pressed.
        const QUuid id = w.id;
        connect(editButton, &QPushButton::clicked, this, [this, id] { edit(id); });
        line->addWidget(editButton);
        m_listLayout->addWidget(r);
    }
    // New and the editor exclude each other, so a second draft can't be started from the button
    // while one is open.
    if (!m_draft) {
        auto* add = new KitButton(L(QStringLiteral("dropbatch.new"), QStringLiteral("New Workflow…")), SettingsButtonStyle{}, m_chrome, m_list);
        add->setObjectName(QStringLiteral("new"));
        add->setEnabled(s && workflows.size() <= 11);
        connect(add, &QPushButton::clicked, this, &DropToolsSettingsView::newWorkflow);
        QHBoxLayout* line = nullptr;
        QWidget* r = row(m_list, &line);
        line->addWidget(add);
        line->addStretch(1);
        m_listLayout->addWidget(r);
    } else {
        auto* editor = new QWidget(m_list);
        editor->setObjectName(QStringLiteral("editor"));
        auto* v = new QVBoxLayout(editor);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(8);
        auto* name = new QLineEdit(m_draft->name, editor);
        name->setObjectName(QStringLiteral("name"));
        name->setPlaceholderText(L(QStringLiteral("dropbatch.name"), QStringLiteral("Workflow name")));
        v->addWidget(name);
        // Both accessors check m_draft on each call, because cancelling or saving clears it while
        // the old selector still waits for its deletion. An unrecognised format string leaves the
        // draft's format unchanged.
        Binding<QString> formatBinding{[this] { return m_draft ? DropImageFormats::raw(m_draft->format) : QStringLiteral("jpg"); },
                                       [this](const QString& raw) {
                                           if (m_draft)
                                               m_draft->format = DropImageFormats::fromRaw(raw).value_or(m_draft->format);
                                       }};
        QStringList formats;
        for (DropImageFormat f : DropImageFormats::all())
            formats << DropImageFormats::raw(f);
        auto* format = new SegmentedSelector(formats, [](const QString& v) { return v.toUpper(); }, formatBinding, m_chrome, {}, {}, editor);
        format->setObjectName(QStringLiteral("workflowFormat"));
        format->setProperty(SegmentedSelector::sharedChoiceProperty, true);
        v->addWidget(format);
        // The number travels as text to match the entries of sides(): 2400 is shown through "2400"
        // and a choice of "3200" is stored as 3200.
        Binding<QString> sideBinding{[this] { return m_draft ? QString::number(m_draft->longestSide) : QStringLiteral("1600"); },
                                     [this](const QString& raw) {
                                         if (m_draft)
                                             m_draft->longestSide = raw.toInt();
                                     }};
        auto* side = new SegmentedSelector(sides(), [](const QString& v) { return v + QStringLiteral(" px"); }, sideBinding, m_chrome, {}, {}, editor);
        side->setObjectName(QStringLiteral("workflowSide"));
        side->setProperty(SegmentedSelector::sharedChoiceProperty, true);
        v->addWidget(side);
        auto* prefix = new QLineEdit(m_draft->prefix, editor);
        prefix->setObjectName(QStringLiteral("prefix"));
        prefix->setPlaceholderText(L(QStringLiteral("dropbatch.prefix"), QStringLiteral("File name prefix (optional)")));
        v->addWidget(prefix);
        v->addWidget(caption(L(QStringLiteral("dropbatch.prefixHelp"), QStringLiteral("A prefix turns image names into, for example, Web-001.jpg.")),
                             m_chrome, editor));
        QHBoxLayout* dest = nullptr;
        QWidget* destRow = row(editor, &dest);
        auto* choose = new KitButton(L(QStringLiteral("dropbatch.folder"), QStringLiteral("Choose Destination…")), SettingsButtonStyle{}, m_chrome, destRow);
        choose->setObjectName(QStringLiteral("folder"));
        connect(choose, &QPushButton::clicked, this, &DropToolsSettingsView::chooseDestination);
        dest->addWidget(choose);
        // caption turns word wrap on, so it is switched off again to keep the folder on one line.
        // Plain text keeps a folder name from being read as markup.
        QLabel* where = caption(m_draft->folderName.value_or(L(QStringLiteral("dropbatch.ask"), QStringLiteral("Ask for each batch"))), m_chrome, destRow);
        where->setObjectName(QStringLiteral("destination"));
        where->setWordWrap(false);
        where->setTextFormat(Qt::PlainText);
        dest->addWidget(where, 1);
        if (m_draft->folderBookmark) {
            auto* clear = new KitButton(QStringLiteral("✕"), SettingsButtonStyle{}, m_chrome, destRow);
            clear->setObjectName(QStringLiteral("clearFolder"));
            clear->setAccessibleName(L(QStringLiteral("dropbatch.clear"), QStringLiteral("Clear saved destination")));
            clear->setToolTip(clear->accessibleName());
            connect(clear, &QPushButton::clicked, this, &DropToolsSettingsView::clearDestination);
            dest->addWidget(clear);
        }
        v->addWidget(destRow);
        QHBoxLayout* buttons = nullptr;
        QWidget* buttonRow = row(editor, &buttons);
        auto* save = new KitButton(L(QStringLiteral("dropbatch.save"), QStringLiteral("Save Workflow")), SettingsButtonStyle{true}, m_chrome, buttonRow);
        save->setObjectName(QStringLiteral("save"));
        save->setEnabled(!m_draft->name.trimmed().isEmpty());
        connect(save, &QPushButton::clicked, this, &DropToolsSettingsView::saveDraft);
        buttons->addWidget(save);
        auto* cancelButton = new KitButton(L(QStringLiteral("common.cancel"), QStringLiteral("Cancel")), SettingsButtonStyle{}, m_chrome, buttonRow);
        cancelButton->setObjectName(QStringLiteral("cancel"));
        connect(cancelButton, &QPushButton::clicked, this, &DropToolsSettingsView::cancel);
        buttons->addWidget(cancelButton);
        // Delete is offered just for a draft whose id is already in the store; a workflow not yet
        // saved can be left with Cancel.
        const bool stored = std::any_of(workflows.begin(), workflows.end(), [&](const DropWorkflow& w) { return w.id == m_draft->id; });
        if (stored) {
            auto* del = new KitButton(L(QStringLiteral("common.delete"), QStringLiteral("Delete")), SettingsButtonStyle{}, m_chrome, buttonRow);
            del->setObjectName(QStringLiteral("delete"));
            connect(del, &QPushButton::clicked, this, &DropToolsSettingsView::deleteDraft);
            buttons->addWidget(del);
        }
        buttons->addStretch(1);
        v->addWidget(buttonRow);
        // Typing updates the draft and the Save button without calling rebuild, which would
        // replace the field and take the cursor with it. textEdited reports the user's edits, not
        // text set by code.
        connect(name, &QLineEdit::textEdited, this, [this, save](const QString& text) {
            if (m_draft)
                m_draft->name = text;
            save->setEnabled(!text.trimmed().isEmpty());
        });
        connect(prefix, &QLineEdit::textEdited, this, [this](const QString& text) {
            if (m_draft)
                m_draft->prefix = text;
        });
        m_listLayout->addWidget(editor);
    }
    // Added last, so it sits below the editor or the New button. The message survives rebuilds
    // triggered by the store until an action clears it.
    if (m_error) {
        QLabel* e = UI::label(*m_error, UI::font(11), QColor(0xE5, 0x48, 0x4D), m_list);
        e->setObjectName(QStringLiteral("error"));
        e->setWordWrap(true);
        m_listLayout->addWidget(e);
    }
}

} // namespace qv
