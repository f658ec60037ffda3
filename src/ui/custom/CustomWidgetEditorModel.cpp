/*
 * Holds the working copy of one custom widget while it is edited and turns each edit into signals.
 * Edits change the draft in place or swap it whole, then go through emitChanged(), which also
 * reports when the number of rows has changed. The JSON text is a second form of the same draft:
 * it is filled from the draft with header values masked, and parsed back when the tab is left or a
 * check starts. Checks, source tests and file reads finish later, so each carries a generation
 * number and its result is dropped once a newer one has begun. The draft's id stays the same
 * through every replacement, because check results and file and host confirmations are looked up
 * by it.
 */
#include "CustomWidgetEditorModel.h"

#include "custom/document/CustomHostAccess.h"

#include "CustomRowEdits.h"

#include "custom/document/CustomFileSource.h"
#include "custom/importer/CustomWidgetImporter.h"
#include "custom/runtime/CustomSourceProbe.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/values/CustomJSON.h"
#include "custom/values/CustomTokens.h"
#include "kit/SymbolLibrary.h"
#include "platform/PasteboardSource.h"
#include "settings/Localization.h"

#include <QDir>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QCoro/QCoroTask>
#include <algorithm>
#include <cstdlib>

Q_LOGGING_CATEGORY(lcCustomEditor, "quorvane.custom.editor", QtInfoMsg)

namespace qv {

// ---- Row paths ----

const CustomRow* CustomRowPaths::row(const QList<CustomRow>& rows, const CustomRowPath& path)
{
    // Walks down one list per index and returns a pointer into the caller's own rows, so it is
    // good only until that list changes. An empty path names no row and gives null.
    const QList<CustomRow>* level = &rows;
    const CustomRow* found = nullptr;
    static const QList<CustomRow> none;
    for (int depth = 0; depth < path.size(); ++depth) {
        const int i = path[depth];
        if (i < 0 || i >= level->size())
            return nullptr;
        found = &(*level)[i];
        // A row without children continues with the empty list, so a path that goes on below it
        // fails the range check on the next turn. With a leaf at 0, the path {0, 1} finds the leaf
        // first, then meets 1 >= 0 and returns null.
        level = found->rows ? &*found->rows : &none;
    }
    return found;
}

// Changes the row at the path, if there is one; with an empty or out-of-range path `change` is not
// called. Below the top level it receives a row in a temporary copy of the children, which is
// written back afterwards, so it must not keep the reference.
void CustomRowPaths::edit(QList<CustomRow>& rows, const CustomRowPath& path, const std::function<void(CustomRow&)>& change)
{
    if (path.isEmpty())
        return;
    const int i = path.first();
    if (i < 0 || i >= rows.size())
        return;
    CustomRow& target = rows[i];
    if (path.size() == 1) {
        change(target);
        return;
    }
    QList<CustomRow> children = target.rows.value_or(QList<CustomRow>{});
    edit(children, path.mid(1), change);
    // No children is stored as an absent list, not an empty one. This also keeps a leaf a leaf
    // when a path tries to reach below it.
    if (children.isEmpty())
        target.rows.reset();
    else
        target.rows = std::move(children);
}

// ---- Constants ----

QString CustomWidgetEditorModel::rawValue(Tab tab)
{
    return tab == Tab::design ? QStringLiteral("design") : QStringLiteral("json");
}

// Stands in for each header value in the JSON text. maskedJSON() writes it and unmasked()
// recognises it by comparing the whole value, so both must use this one string.
QString CustomWidgetEditorModel::headerMask()
{
    return QStringLiteral("••••••");
}

// The list is a function-local static, built on first use, so the returned reference stays good
// while the program runs.
const QStringList& CustomWidgetEditorModel::accentPresets()
{
    static const QStringList presets{QStringLiteral("#5B8DEF"), QStringLiteral("#3FB984"), QStringLiteral("#F5A524"),
                                     QStringLiteral("#E5484D"), QStringLiteral("#9B7BEF"), QStringLiteral("#19B0C4")};
    return presets;
}

const QStringList& CustomWidgetEditorModel::pickerSymbols()
{
    static const QStringList symbols{
        QStringLiteral("star.fill"), QStringLiteral("bolt.fill"), QStringLiteral("heart.fill"), QStringLiteral("flame.fill"),
        QStringLiteral("leaf.fill"), QStringLiteral("cloud.fill"), QStringLiteral("chart.line.uptrend.xyaxis"),
        QStringLiteral("clock.fill"), QStringLiteral("calendar"), QStringLiteral("cpu"), QStringLiteral("externaldrive.fill"),
        QStringLiteral("network"), QStringLiteral("server.rack"), QStringLiteral("dollarsign.circle.fill"),
        QStringLiteral("cart.fill"), QStringLiteral("bell.fill"), QStringLiteral("envelope.fill"),
        QStringLiteral("person.2.fill"), QStringLiteral("gamecontroller.fill"), QStringLiteral("car.fill"),
        QStringLiteral("house.fill"), QStringLiteral("thermometer.medium"), QStringLiteral("drop.fill"),
        QStringLiteral("figure.walk")};
    return symbols;
}

// Seconds. nearestInterval() picks from the same four values and intervalLabel() has a text for
// each, so a change here has to be made in all three.
const QList<int>& CustomWidgetEditorModel::intervals()
{
    static const QList<int> list{60, 300, 900, 3600};
    return list;
}

// ---- Life ----

CustomWidgetEditorModel::CustomWidgetEditorModel(CustomWidgetDefinition draft, Options options, bool sample, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_draft(std::move(draft))
    , m_previewSize(m_draft.largestSize())
    , m_sourceEnabled(m_draft.source.has_value())
    , m_sample(sample)
{
    // The initialisers read m_draft, not the parameter that was moved from, and members are
    // initialised in the order of their declaration, so m_draft has to be declared ahead of the
    // preview size and the source switch.
    refillJSON();
    // The starting count emitChanged() compares with; without it the first edit of any field would
    // be reported as a change of structure.
    m_rowCount = int(m_draft.allRows().size());
    m_poll.setSingleShot(true);
    if (m_options.services.checkup) {
        // The checkup holds a single callback and may call it when this model is gone, hence the
        // guarded pointer. Results for other widgets are ignored by their id.
        QPointer<CustomWidgetEditorModel> self(this);
        m_options.services.checkup->onResults = [self](const QUuid& id) {
            if (self && id == self->m_draft.id)
                emit self->changed();
        };
    }
}

// Takes the callback back out of the checkup, which can live on after the model.
CustomWidgetEditorModel::~CustomWidgetEditorModel()
{
    m_poll.stop();
    if (m_options.services.checkup)
        m_options.services.checkup->onResults = nullptr;
}

std::optional<CustomCheckSummary> CustomWidgetEditorModel::checkResult() const
{
    if (!m_options.services.checkup)
        return std::nullopt;
    return m_options.services.checkup->result(m_draft.id);
}

const CustomEditorDesigner& CustomWidgetEditorModel::designer() const
{
    return m_options.services.designer ? *m_options.services.designer : CustomEditorDesigner::basic();
}

// The last step of edits to the draft. Only a different row count emits structureChanged(); an
// edit inside a row emits changed() alone, so a view need not be rebuilt while someone types.
void CustomWidgetEditorModel::emitChanged()
{
    const int rows = int(m_draft.allRows().size());
    if (rows != m_rowCount) {
        m_rowCount = rows;
        // The selection is a path of indices, and after a row is added or removed the same indices
        // can mean another row, so it is dropped before the views hear of the new structure.
        if (m_canvasSelection) {
            m_canvasSelection.reset();
            emit canvasSelectionChanged();
        }
        emit structureChanged();
    }
    emit changed();
}

// Takes over everything but the id. The source switch, the preview size and the JSON text are left
// as they are; replaceDraft() is the one that brings the first two in line.
void CustomWidgetEditorModel::setDraft(CustomWidgetDefinition definition)
{
    definition.id = m_draft.id;
    m_draft = std::move(definition);
    emitChanged();
}

// Keeps the preview on a size the widget offers; if the present one is gone, the largest takes its
// place.
void CustomWidgetEditorModel::adjustPreview()
{
    if (!m_draft.sizes.contains(m_previewSize))
        m_previewSize = m_draft.largestSize();
}

// A definition from text or the clipboard takes the draft's place.
void CustomWidgetEditorModel::replaceDraft(CustomWidgetDefinition definition)
{
    definition.id = m_draft.id;
    m_draft = std::move(definition);
    // The switch and the preview size follow from the draft, so both are renewed before the
    // signals go out and views read them back.
    m_sourceEnabled = m_draft.source.has_value();
    adjustPreview();
    emitChanged();
}

// ---- Frame ----

void CustomWidgetEditorModel::setPreviewSize(WidgetSize size)
{
    if (m_previewSize == size)
        return;
    m_previewSize = size;
    emit changed();
}

// Only stores the text; it is parsed in applyJSON(). The signal is sent just when an error was
// showing, so the first keystroke after a failed parse clears the message and later ones are
// silent.
void CustomWidgetEditorModel::setJsonText(const QString& text)
{
    m_jsonText = text;
    if (m_jsonError || m_jsonDetail) {
        m_jsonError.reset();
        m_jsonDetail.reset();
        emit changed();
    }
}

// The revision rises only here and not in setJsonText(), which tells text written by the model
// apart from text that was typed.
void CustomWidgetEditorModel::refillJSON()
{
    m_jsonText = maskedJSON(m_draft);
    ++m_jsonRevision;
}

// Going to JSON writes the text anew from the draft. Going back to the design needs text that
// parses: if it does not, the tab stays and applyJSON() has already set and announced the error.
void CustomWidgetEditorModel::switchTo(Tab tab)
{
    if (tab == m_tab)
        return;
    if (tab == Tab::json) {
        refillJSON();
        m_jsonError.reset();
        m_jsonDetail.reset();
        m_tab = tab;
        emit structureChanged();
        emit changed();
        return;
    }
    if (!applyJSON())
        return;
    m_tab = tab;
    emit structureChanged();
    emit changed();
}

// Works on a copy, so the draft keeps its real header values. The header names stay readable,
// because unmasked() needs them to find the stored values again.
QString CustomWidgetEditorModel::maskedJSON(const CustomWidgetDefinition& definition)
{
    CustomWidgetDefinition shown = definition;
    auto mask = [](CustomSource& source) {
        if (!source.headers)
            return;
        for (auto it = source.headers->begin(); it != source.headers->end(); ++it)
            it.value() = headerMask();
    };
    if (shown.source)
        mask(*shown.source);
    if (shown.extraSources)
        for (CustomSource& s : *shown.extraSources)
            mask(s);
    return shown.fileJSON(true);
}

// The way back from maskedJSON(). A header with a new value is kept as written, one still showing
// the mask gets its stored value, and one deleted from the text stays deleted.
CustomWidgetDefinition CustomWidgetEditorModel::unmasked(CustomWidgetDefinition read, const CustomWidgetDefinition& stored)
{
    auto restore = [](CustomSource& source, const CustomSource* old) {
        if (!source.headers)
            return;
        QMap<QString, QString> kept;
        for (auto it = source.headers->cbegin(); it != source.headers->cend(); ++it) {
            if (it.value() != headerMask()) {
                kept.insert(it.key(), it.value());
                continue;
            }
            // A masked header with no stored counterpart is left out, instead of the dots being
            // kept as its value.
            if (old && old->headers && old->headers->contains(it.key()))
                kept.insert(it.key(), old->headers->value(it.key()));
        }
        if (kept.isEmpty())
            source.headers.reset();
        else
            source.headers = kept;
    };
    if (read.source) {
        // The main source gets stored headers back only while its address is the same. With a
        // changed address `old` is null, so headers still masked are dropped and have to be typed
        // again.
        const CustomSource* old = stored.source && stored.source->url == read.source->url ? &*stored.source : nullptr;
        restore(*read.source, old);
    }
    if (read.extraSources) {
        for (CustomSource& s : *read.extraSources) {
            // Extra sources are matched by name, not by position, so reordering them in the text
            // keeps their headers. The first stored source with the name counts; a source without
            // a name finds none.
            const CustomSource* old = nullptr;
            if (stored.extraSources && s.name)
                for (const CustomSource& o : *stored.extraSources)
                    if (o.name == s.name) {
                        old = &o;
                        break;
                    }
            restore(s, old);
        }
    }
    return read;
}

// Carries ids over by position, not by content. With three rows before and five now, rows 0 to 2
// take the old ids and rows 3 and 4 keep their own; two rows swapped in the text swap their
// contents under unchanged ids. Elements are paired in the same way.
void CustomWidgetEditorModel::keepIds(QList<CustomRow>& read, const QList<CustomRow>& before)
{
    for (qsizetype i = 0; i < std::min(read.size(), before.size()); ++i) {
        CustomRow& row = read[i];
        const CustomRow& old = before[i];
        row.id = old.id;
        for (qsizetype e = 0; e < std::min(row.elements.size(), old.elements.size()); ++e)
            row.elements[e].id = old.elements[e].id;
        // Goes deeper only where both sides have children; a row that has just become a container
        // leaves its children the ids they were read with.
        if (row.rows && old.rows)
            keepIds(*row.rows, *old.rows);
    }
}

// Parses the typed text into the draft. On failure the draft is untouched, the error and its
// detail are set, and the caller gets false. On success the text itself is not rewritten; callers
// that want it in the written-out form call refillJSON().
bool CustomWidgetEditorModel::applyJSON()
{
    CustomWidgetImporter::Options options;
    options.strict = false;
    options.clampSchema = false;
    // The importer refuses a text beyond its cap, and JSON nested past its depth, with its reason.
    CustomWidgetImporter::Outcome outcome = CustomWidgetImporter::read(m_jsonText, options);
    if (!outcome.widget) {
        m_jsonError = L(QStringLiteral("custom.issue.notJSON"), QStringLiteral("That isn’t valid JSON."));
        m_jsonDetail = outcome.failure;
        emit changed();
        return false;
    }
    // Header values and ids are both taken from the draft about to be replaced, so these two steps
    // must come before replaceDraft().
    CustomWidgetDefinition read = unmasked(std::move(*outcome.widget), m_draft);
    keepIds(read.rows, m_draft.rows);
    replaceDraft(std::move(read));
    // replaceDraft() has signalled while the old error was still set, so a second changed()
    // follows once it is cleared.
    m_jsonError.reset();
    m_jsonDetail.reset();
    emit changed();
    return true;
}

// Sends a sanitised copy of the draft to the checkup and takes over the corrected widget, provided
// the draft has not changed meanwhile. On the JSON tab the typed text is applied first, and text
// that does not parse ends the check before it starts.
QCoro::Task<void> CustomWidgetEditorModel::runCheck()
{
    if (m_tab == Tab::json && !applyJSON())
        co_return;
    CustomEditorCheckup* checkup = m_options.services.checkup;
    if (!checkup)
        co_return;
    // Every start takes a new number. If a second check starts while the first is waiting, the
    // first finds 2 instead of its own 1 when it resumes and leaves the draft alone.
    const int generation = ++m_checkGeneration;
    // The model can be destroyed while the coroutine is suspended; after the wait, members are
    // reached only through this pointer and only once it has been tested.
    QPointer<CustomWidgetEditorModel> self(this);
    CustomWidgetDefinition input = m_draft.sanitized();
    input.id = m_draft.id;
    const Theme theme = m_options.theme ? m_options.theme() : Theme{};
    CustomWidgetDefinition sent = input;
    const CustomWidgetDefinition checked = co_await checkup->run(std::move(sent), theme);
    if (!self || generation != self->m_checkGeneration)
        co_return; // closed, or a newer check decides
    // Sanitised in the same way as the input, so the comparison shows only real edits and not the
    // difference between a raw and a cleaned draft.
    CustomWidgetDefinition now = self->m_draft.sanitized();
    now.id = self->m_draft.id;
    // Edits made while the check ran stay; its findings show on the card.
    if (now != input) {
        emit self->changed();
        co_return;
    }
    CustomWidgetDefinition adopted = checked;
    adopted.id = self->m_draft.id;
    // The ids are aligned before comparing, so that rows differing in nothing but their ids do not
    // count as a correction.
    keepIds(adopted.rows, self->m_draft.rows);
    if (adopted == now) {
        emit self->changed();
        co_return;
    }
    // Assigned directly, not through setDraft(), so that the preview size and the JSON text
    // already fit the new draft when the signals go out.
    self->m_draft = std::move(adopted);
    self->adjustPreview();
    self->refillJSON();
    self->emitChanged();
}

void CustomWidgetEditorModel::startCheck()
{
    runCheck(); // runs on by itself; its frame outlives the task object
}

// A sample is not checked on opening. A result still marked fresh calls for a check whatever the
// widget holds; with no result, or one not yet checked, only a widget with a main or extra source
// needs it; a checked one is left alone.
bool CustomWidgetEditorModel::openingCheckDue() const
{
    if (m_sample || !m_options.services.checkup)
        return false;
    const std::optional<CustomCheckSummary> r = m_options.services.checkup->result(m_draft.id);
    if (r && r->fresh)
        return true;
    if (!r || !r->checked)
        return m_draft.source.has_value() || (m_draft.extraSources && !m_draft.extraSources->isEmpty());
    return false;
}

void CustomWidgetEditorModel::openingCheck()
{
    if (openingCheckDue())
        startCheck();
}

// Replaces the draft with the widget read from the clipboard, then checks it. An empty clipboard,
// too long a text or one that cannot be read sets m_pasteProblem and leaves the draft as it was.
void CustomWidgetEditorModel::pasteCorrection(const platform::PasteboardSource& pasteboard)
{
    const std::optional<QString> text = pasteboard.text();
    if (!text || text->isEmpty()) {
        m_pasteProblem = L(QStringLiteral("custom.ai.empty"),
                           QStringLiteral("The clipboard is empty. Copy the assistant's whole answer first."));
        emit changed();
        return;
    }
    // Measured before parsing. QString::size() counts UTF-16 units, so a character outside the
    // basic plane, such as most emoji, counts as two.
    if (text->size() > largestPaste) {
        m_pasteProblem = L(QStringLiteral("custom.paste.tooLong"), QStringLiteral("The copied text is too long to be a widget."));
        emit changed();
        return;
    }
    CustomWidgetImporter::Options options;
    options.strict = false;
    // Set here but not in applyJSON(), so the same text can be read differently when pasted than
    // when typed into the JSON view.
    options.clampSchema = true;
    CustomWidgetImporter::Outcome outcome = CustomWidgetImporter::read(*text, options);
    if (!outcome.widget) {
        m_pasteProblem = outcome.failure.value_or(L(QStringLiteral("custom.issue.notJSON"), QStringLiteral("That isn’t valid JSON.")));
        emit changed();
        return;
    }
    m_pasteProblem.reset();
    CustomWidgetDefinition widget = std::move(*outcome.widget);
    // A pasted widget that brings no headers keeps those of the draft if it asks the same address.
    // With another address nothing is carried over.
    if (widget.source && !widget.source->headers && m_draft.source && m_draft.source->url == widget.source->url)
        widget.source->headers = m_draft.source->headers;
    replaceDraft(std::move(widget));
    // replaceDraft() does not touch the JSON text. On the JSON tab the check below applies that
    // text first, so without this line the old text would be read back and undo the paste.
    refillJSON();
    if (m_options.services.checkup)
        m_options.services.checkup->noteImport(m_draft.id, outcome.repairs, outcome.note);
    emit changed();
    QPointer<CustomWidgetEditorModel> self(this);
    // The check starts on the next turn of the event loop, after this call has returned and its
    // signals have been delivered.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->startCheck();
    });
}

// Does nothing without a checkup, and then the copied flag is not set either.
void CustomWidgetEditorModel::copyFix(platform::PasteboardSource& pasteboard)
{
    if (!m_options.services.checkup)
        return;
    // The note is written for the widget as it is drawn: the clean copy, with the draft's id.
    CustomWidgetDefinition clean = m_draft.sanitized();
    clean.id = m_draft.id;
    pasteboard.writeText(m_options.services.checkup->fixRequest(clean));
    m_copiedFix = true;
    emit changed();
}

// An absent path clears the selection. The draft is not touched, so changed() is emitted directly
// and not by way of emitChanged().
void CustomWidgetEditorModel::setCanvasSelection(const std::optional<CustomRowPath>& path)
{
    if (m_canvasSelection == path)
        return;
    m_canvasSelection = path;
    emit canvasSelectionChanged();
    emit changed();
}

// The move is tried on a copy of the rows and compared, so a drag that ends where it began sends
// no signal. While the row count stays the same, the selection survives the move.
void CustomWidgetEditorModel::moveOnCanvas(const CustomRowPath& path, double x, double y)
{
    QList<CustomRow> rows = m_draft.rows;
    CustomCanvasMath::move(rows, path, x, y);
    if (rows == m_draft.rows)
        return;
    CustomWidgetDefinition next = m_draft;
    next.rows = std::move(rows);
    setDraft(std::move(next));
}

// The rows are a snapshot, so a new binding is needed after the draft changes, while the callbacks
// act on the live model. Once the model is gone the selection reads as absent and the other two do
// nothing.
CustomCanvasBinding CustomWidgetEditorModel::canvasBinding()
{
    CustomCanvasBinding b;
    b.rows = m_draft.rows;
    QPointer<CustomWidgetEditorModel> self(this);
    b.selection = [self]() -> std::optional<QList<int>> { return self ? self->canvasSelection() : std::nullopt; };
    b.select = [self](const std::optional<QList<int>>& path) {
        if (self)
            self->setCanvasSelection(path);
    };
    b.move = [self](const QList<int>& path, double x, double y) {
        if (self)
            self->moveOnCanvas(path, x, y);
    };
    return b;
}

void CustomWidgetEditorModel::setValuesOpen(bool open)
{
    if (m_valuesOpen == open)
        return;
    m_valuesOpen = open;
    emit changed();
}

// The open rows are a list used as a set: a path is either in it or not. This is state of the
// view, so the draft's signals are not involved.
void CustomWidgetEditorModel::toggleLookOpen(const CustomRowPath& path)
{
    if (m_lookOpen.contains(path))
        m_lookOpen.removeAll(path);
    else
        m_lookOpen.append(path);
    emit changed();
}

// ---- Improve ----

void CustomWidgetEditorModel::aiStep(const CustomWidgetDefinition& widget)
{
    // A step that changes nothing leaves both histories alone, so undo has no empty steps.
    if (widget == m_draft)
        return;
    m_aiUndo.append(m_draft);
    // Beyond the limit the oldest draft goes first, so undo still leads back through the latest
    // steps in order.
    while (m_aiUndo.size() > historyLimit)
        m_aiUndo.removeFirst();
    // A new step starts from the present draft, so the steps that were undone no longer follow
    // from it.
    m_aiRedo.clear();
    setDraft(widget);
}

// Swaps whole drafts: the present one goes to the redo list, with any edits made by hand since the
// last step, and the kept one takes its place. Edits by hand are not recorded as steps of their
// own, but redo() brings them back.
void CustomWidgetEditorModel::undo()
{
    if (m_aiUndo.isEmpty())
        return;
    CustomWidgetDefinition taken = m_aiUndo.takeLast();
    m_aiRedo.append(m_draft);
    setDraft(std::move(taken));
}

void CustomWidgetEditorModel::redo()
{
    if (m_aiRedo.isEmpty())
        return;
    CustomWidgetDefinition taken = m_aiRedo.takeLast();
    m_aiUndo.append(m_draft);
    setDraft(std::move(taken));
}

// Only fills the list of designs on offer; the draft changes when one is applied with aiStep().
void CustomWidgetEditorModel::chooseDetail(CustomEditorDesign::Detail detail)
{
    m_aiDetail = detail;
    m_aiDesigns = designer().variants(m_draft, m_draft.name, detail);
    emit changed();
}

void CustomWidgetEditorModel::showDesigns()
{
    chooseDetail(m_aiDetail);
}

void CustomWidgetEditorModel::refine(CustomEditorDesign::Refinement refinement)
{
    aiStep(designer().refine(m_draft, refinement, m_draft.name));
}

void CustomWidgetEditorModel::fix()
{
    aiStep(designer().fixed(m_draft));
}

CustomEditorDesign::Report CustomWidgetEditorModel::report() const
{
    return designer().inspect(m_draft);
}

// The limits belong to the better colour: 59 is red, 60 and 79 are orange, 80 is green.
QColor CustomWidgetEditorModel::scoreColor(int score)
{
    if (score < 60)
        return QColor::fromRgbF(1.0f, 0.23f, 0.19f);
    if (score < 80)
        return QColor::fromRgbF(1.0f, 0.58f, 0.0f);
    return QColor::fromRgbF(0.2f, 0.8f, 0.5f);
}

// ---- Basics ----

void CustomWidgetEditorModel::setName(const QString& name)
{
    if (m_draft.name == name)
        return;
    m_draft.name = name;
    emitChanged();
}

void CustomWidgetEditorModel::setSymbol(const QString& symbol)
{
    if (m_draft.symbol == symbol)
        return;
    m_draft.symbol = symbol;
    emitChanged();
}

// Chooses only what is drawn. An unknown name stays in the draft, so a name half typed is not
// overwritten.
QString CustomWidgetEditorModel::symbolOrFallback() const
{
    if (SymbolLibrary::isNamed(m_draft.symbol))
        return m_draft.symbol;
    return QStringLiteral("questionmark.square.dashed");
}

QString CustomWidgetEditorModel::backgroundText() const
{
    return m_draft.background ? m_draft.background->join(QStringLiteral(", ")) : QString();
}

// Splits at commas, semicolons and spaces, skips empty pieces and keeps the first three: "#111,
// #222;#333 #444" gives #111, #222 and #333. Text with no pieces means no background. Whether a
// piece is a colour is not tested here.
std::optional<QStringList> CustomWidgetEditorModel::backgroundFrom(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[,; ]"));
    QStringList pieces = text.split(separators, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return std::nullopt;
    return pieces.mid(0, 3);
}

// The pieces are kept, not the text as typed, so "#111;#222" reads back from backgroundText() as
// "#111, #222".
void CustomWidgetEditorModel::setBackgroundText(const QString& text)
{
    m_draft.background = backgroundFrom(text);
    emitChanged();
}

void CustomWidgetEditorModel::setAccent(const std::optional<QString>& accent)
{
    m_draft.accent = accent;
    emitChanged();
}

void CustomWidgetEditorModel::setAccentText(const QString& text)
{
    setAccent(text.isEmpty() ? std::nullopt : std::optional<QString>(text));
}

// Hex digits may be written in either case, so "#5b8def" still marks the preset "#5B8DEF". Without
// an accent no preset is current.
bool CustomWidgetEditorModel::isCurrentPreset(const QString& preset) const
{
    return m_draft.accent && m_draft.accent->toUpper() == preset.toUpper();
}

// The background has to match exactly, letter case included; only the accent is compared without
// regard to case.
bool CustomWidgetEditorModel::isCurrentLook(const CustomEditorLook& look) const
{
    return m_draft.background == look.background && m_draft.accent && m_draft.accent->toUpper() == look.accent.toUpper();
}

QList<CustomEditorLook> CustomWidgetEditorModel::looks() const
{
    return m_options.services.looks ? m_options.services.looks() : QList<CustomEditorLook>{};
}

// A service that applies looks decides the whole new draft. Without one, only background and
// accent are set and everything else stays.
void CustomWidgetEditorModel::applyLook(const CustomEditorLook& look)
{
    if (m_options.services.applyLook) {
        setDraft(m_options.services.applyLook(look.id, m_draft));
        return;
    }
    m_draft.background = look.background;
    m_draft.accent = look.accent;
    emitChanged();
}

QColor CustomWidgetEditorModel::accentColor(const Theme& chrome) const
{
    if (m_draft.accent)
        return ThemeColor::fromHex(*m_draft.accent, 1).toQColor();
    return chrome.accent.toQColor();
}

// ---- Sizes ----

void CustomWidgetEditorModel::toggleSize(WidgetSize size)
{
    const QList<WidgetSize>& standard = WidgetSizes::standardSizes();
    if (m_draft.sizes.contains(size)) {
        // Off only while another size stays: a widget always offers one.
        QList<WidgetSize> left = m_draft.sizes;
        // Tried on a copy first, so that refusing the last size leaves the draft unchanged and
        // sends no signal.
        left.removeAll(size);
        if (left.isEmpty())
            return;
        m_draft.sizes = left;
        if (m_previewSize == size)
            m_previewSize = m_draft.largestSize();
    } else {
        // Built from the standard list, so the sizes keep its order whatever order they were
        // switched on in. A size that is not in that list is not carried over.
        QList<WidgetSize> rebuilt;
        for (WidgetSize s : standard)
            if (s == size || m_draft.sizes.contains(s))
                rebuilt << s;
        m_draft.sizes = rebuilt;
    }
    emitChanged();
}

// ---- Content ----

CustomRow CustomWidgetEditorModel::plainRow(const QString& text)
{
    CustomElement element;
    element.type = CustomElementType::text;
    element.text = text;
    element.style = CustomTextStyle::body;
    return CustomRow(QList<CustomElement>{element});
}

QList<CustomLayoutKind> CustomWidgetEditorModel::containerKinds()
{
    return {CustomLayoutKind::row, CustomLayoutKind::column, CustomLayoutKind::grid, CustomLayoutKind::stack,
            CustomLayoutKind::free};
}

QString CustomWidgetEditorModel::title(CustomLayoutKind kind)
{
    switch (kind) {
    case CustomLayoutKind::row: return L(QStringLiteral("custom.layout.row"), QStringLiteral("Side by side"));
    case CustomLayoutKind::column: return L(QStringLiteral("custom.layout.column"), QStringLiteral("One under another"));
    case CustomLayoutKind::grid: return L(QStringLiteral("custom.layout.grid"), QStringLiteral("Grid"));
    case CustomLayoutKind::stack: return L(QStringLiteral("custom.layout.stack"), QStringLiteral("Layers"));
    case CustomLayoutKind::free: return L(QStringLiteral("custom.layout.free"), QStringLiteral("Free canvas"));
    }
    // Reached only for a value outside the enumerators. The switch has no default, so that a
    // compiler can warn when a new kind is not handled.
    return {};
}

QString CustomWidgetEditorModel::symbol(CustomLayoutKind kind)
{
    switch (kind) {
    case CustomLayoutKind::row: return QStringLiteral("rectangle.split.3x1");
    case CustomLayoutKind::column: return QStringLiteral("rectangle.split.1x2");
    case CustomLayoutKind::grid: return QStringLiteral("square.grid.2x2");
    case CustomLayoutKind::stack: return QStringLiteral("square.3.layers.3d");
    case CustomLayoutKind::free: return QStringLiteral("hand.draw");
    }
    return {};
}

// A new container comes with children, so there is something to see and select at once. A grid
// gets four in two columns, which fills two rows; the others get two.
CustomRow CustomWidgetEditorModel::newContainer(CustomLayoutKind kind)
{
    CustomRow container;
    container.layout = kind;
    QList<CustomRow> children;
    switch (kind) {
    case CustomLayoutKind::row:
    case CustomLayoutKind::column:
    case CustomLayoutKind::stack:
        children = {plainRow(QStringLiteral("A")), plainRow(QStringLiteral("B"))};
        break;
    case CustomLayoutKind::grid:
        container.columns = 2;
        children = {plainRow(QStringLiteral("A")), plainRow(QStringLiteral("B")), plainRow(QStringLiteral("C")),
                    plainRow(QStringLiteral("D"))};
        break;
    // The braces give the two rows a scope of their own. Their different positions, 30/30 and
    // 70/70, keep them from starting on top of each other.
    case CustomLayoutKind::free: {
        CustomRow a = plainRow(QStringLiteral("A"));
        a.elements[0].style = CustomTextStyle::title;
        a.x = 30;
        a.y = 30;
        CustomRow b = plainRow(QStringLiteral("B"));
        b.x = 70;
        b.y = 70;
        children = {a, b};
        break;
    }
    }
    container.rows = children;
    return container;
}

void CustomWidgetEditorModel::addRow()
{
    m_draft.rows.append(plainRow());
    emitChanged();
}

void CustomWidgetEditorModel::addContainer(CustomLayoutKind kind)
{
    m_draft.rows.append(newContainer(kind));
    emitChanged();
}

// With a kind, the row becomes a container or changes from one container to another; without one,
// it becomes a plain row again. Changing between kinds keeps the children.
void CustomWidgetEditorModel::setLayout(const CustomRowPath& path, std::optional<CustomLayoutKind> kind)
{
    CustomRowPaths::edit(m_draft.rows, path, [kind](CustomRow& row) {
        if (!kind) {
            // The elements are collected before the children are dropped, since they may sit in
            // them. A row left with none gets a plain text, so that it is not empty.
            QList<CustomElement> all = row.allElements();
            if (all.isEmpty())
                all = plainRow().elements;
            row.elements = all;
            row.rows.reset();
            row.layout.reset();
            row.columns.reset();
            return;
        }
        // A plain row moves its elements into a first child and gets a plain second one. A row
        // with an icon and a text turned into a column thus holds that pair on top and a new text
        // below; its own element list is emptied.
        if (!row.rows || row.rows->isEmpty()) {
            CustomRow first = plainRow();
            if (!row.elements.isEmpty())
                first.elements = row.elements;
            row.rows = QList<CustomRow>{first, plainRow()};
            row.elements.clear();
        }
        row.layout = *kind;
        // A column count already set is kept. It also stays when a grid becomes another kind of
        // container, so going back to a grid finds it again.
        if (*kind == CustomLayoutKind::grid && !row.columns)
            row.columns = 2;
    });
    emitChanged();
}

// The children would sit one level below the path, so a row already at the maximum depth cannot
// become a container. Turning a container back into a plain row is allowed at any depth.
void CustomWidgetEditorModel::chooseLayout(const CustomRowPath& path, std::optional<CustomLayoutKind> kind)
{
    if (kind && path.size() >= CustomRow::maximumDepth)
        return;
    setLayout(path, kind);
}

// Looks the row up first, so a path that leads nowhere sends no signal.
void CustomWidgetEditorModel::removeRow(const CustomRowPath& path)
{
    if (path.isEmpty() || !CustomRowPaths::row(m_draft.rows, path))
        return;
    CustomRowEdits::remove(m_draft.rows, path);
    emitChanged();
}

void CustomWidgetEditorModel::editRow(const CustomRowPath& path, const std::function<void(CustomRow&)>& change)
{
    CustomRowPaths::edit(m_draft.rows, path, change);
    emitChanged();
}

// ---- Source card ----

namespace {

CustomSource newWebSource()
{
    return CustomSource(QString(), CustomSource::defaultRefresh);
}

// Makes a new source with one value exchanged and the rest handed on by position; a further field
// in CustomSource has to be passed here and in withRefresh(), or editing the address would lose
// it.
CustomSource withURL(const CustomSource& s, const QString& url)
{
    return CustomSource(url, s.refreshSeconds, s.headers, s.name, s.format, s.file);
}

CustomSource withRefresh(const CustomSource& s, qint64 seconds)
{
    return CustomSource(s.url, seconds, s.headers, s.name, s.format, s.file);
}

QString firstIssue(const CustomSource& source)
{
    const QList<CustomWidgetIssue> issues = source.issues();
    return issues.isEmpty() ? QString() : issues.first().message();
}

QString unconfirmedText()
{
    return L(QStringLiteral("custom.file.unconfirmed"),
             QStringLiteral("This widget came with a file path. It reads nothing until you choose the file on this computer."));
}

} // namespace

// Switching on keeps a source that is there and otherwise starts a blank one. Switching off drops
// the source with its address and headers, but leaves the extra sources.
void CustomWidgetEditorModel::setSourceEnabled(bool on)
{
    m_sourceEnabled = on;
    if (on) {
        if (!m_draft.source)
            m_draft.source = newWebSource();
    } else {
        m_draft.source.reset();
        m_discovered.clear();
        m_testMessage.reset();
        // Makes the answer of a test still under way out of date, so it cannot fill the list of
        // fields that was just cleared.
        ++m_testGeneration;
        m_poll.stop();
    }
    emitChanged();
}

// Changing between web and file starts a new source. Only the refresh interval is carried over;
// address, headers and format belong to the old kind.
void CustomWidgetEditorModel::setSourceKind(bool file)
{
    if (m_draft.source && m_draft.source->isFile() == file)
        return;
    if (!m_draft.source && !file)
        return;
    const qint64 interval = m_draft.source ? m_draft.source->refreshSeconds : CustomSource::defaultRefresh;
    m_draft.source = CustomSource(QString(), interval, std::nullopt, std::nullopt, std::nullopt,
                                  file ? std::optional<QString>(QString()) : std::nullopt);
    m_discovered.clear();
    m_testMessage.reset();
    ++m_testGeneration;
    m_poll.stop();
    emitChanged();
}

void CustomWidgetEditorModel::setAddress(const QString& text)
{
    m_draft.source = withURL(m_draft.source.value_or(newWebSource()), text);
    // Records the address as the source holds it, since confirmTypedHosts() compares with that.
    // Every state while typing is recorded too, but one that is no longer a source's address
    // matches nothing there.
    m_typedAddresses.insert(m_draft.source->url);
    emitChanged();
}

void CustomWidgetEditorModel::confirmTypedHosts() const
{
    // An address on this computer's network that the user typed here is one
    // the widget may ask; one that came in with the widget still asks on its tile.
    for (const CustomSource& s : m_draft.allSources())
        if (!s.file && m_typedAddresses.contains(s.url))
            CustomHostAccess::confirm(m_draft.id, s.url);
}

void CustomWidgetEditorModel::setFormat(CustomFormat format)
{
    CustomSource s = m_draft.source.value_or(newWebSource());
    // JSON is stored as an absent format, so the default has one form in the draft; formatHint()
    // treats both alike.
    s.format = format == CustomFormat::json ? std::nullopt : std::optional<CustomFormat>(format);
    m_draft.source = s;
    emitChanged();
}

void CustomWidgetEditorModel::setInterval(int seconds)
{
    m_draft.source = withRefresh(m_draft.source.value_or(newWebSource()), seconds);
    emitChanged();
}

QString CustomWidgetEditorModel::sourceWarning() const
{
    return m_draft.source ? firstIssue(*m_draft.source) : QString();
}

// A path not yet confirmed for this widget comes before any other issue, because the file is not
// read until it has been chosen here.
QString CustomWidgetEditorModel::fileWarning() const
{
    const QString path = m_draft.source && m_draft.source->file ? *m_draft.source->file : QString();
    if (!path.isEmpty() && !CustomFileAccess::isConfirmed(m_draft.id, path))
        return unconfirmedText();
    return sourceWarning();
}

QString CustomWidgetEditorModel::intervalLabel(int seconds)
{
    switch (seconds) {
    case 60: return L(QStringLiteral("custom.interval.1m"), QStringLiteral("1 min"));
    case 300: return L(QStringLiteral("custom.interval.5m"), QStringLiteral("5 min"));
    case 3600: return L(QStringLiteral("custom.interval.1h"), QStringLiteral("1 h"));
    // The default serves 900, but any other number gets the same "15 min", so an interval from
    // outside the list has to pass through nearestInterval() first.
    default: return L(QStringLiteral("custom.interval.15m"), QStringLiteral("15 min"));
    }
}

// Strict comparisons let a tie go to the shorter interval: 180 is 120 away from both 60 and 300
// and gives 60; 600 is 300 away from both 300 and 900 and gives 300. The sums are done in 64 bits,
// so no int can overflow them.
int CustomWidgetEditorModel::nearestInterval(int seconds)
{
    const qint64 s = seconds;
    auto distance = [s](qint64 v) { return std::llabs(v - s); };
    qint64 taken = distance(300) < distance(60) ? 300 : 60;
    if (distance(900) < distance(taken))
        taken = 900;
    if (distance(3600) < distance(taken))
        taken = 3600;
    return int(taken);
}

QString CustomWidgetEditorModel::formatTitle(CustomFormat format)
{
    switch (format) {
    case CustomFormat::json: return QStringLiteral("JSON");
    case CustomFormat::csv: return QStringLiteral("CSV");
    case CustomFormat::rss: return L(QStringLiteral("custom.format.rss"), QStringLiteral("News feed (RSS, Atom)"));
    case CustomFormat::text: return L(QStringLiteral("custom.format.text"), QStringLiteral("Plain text"));
    }
    return {};
}

QString CustomWidgetEditorModel::formatHint(std::optional<CustomFormat> format, bool file)
{
    const QString rss = L(QStringLiteral("custom.format.rss.hint"),
                          QStringLiteral("Read it as {data:title}, and the headlines with a List on items: {item:title}, "
                                         "{item:date|relative}, {item:link}."));
    const QString text = L(QStringLiteral("custom.format.text.hint"),
                           QStringLiteral("Read it as {data:text}, or line by line with a List on lines."));
    const QString csv = L(QStringLiteral("custom.format.csv.hint"),
                          QStringLiteral("The first line names the columns. Read the rows with a List on rows: "
                                         "{item:Name}, or one cell as {data:rows.0.Name}."));
    if (!format || *format == CustomFormat::json)
        return {};
    switch (*format) {
    // The feed hint applies to web sources only; a file marked as a feed gets the plain text hint.
    case CustomFormat::rss: return file ? text : rss;
    case CustomFormat::text: return text;
    case CustomFormat::csv: return csv;
    case CustomFormat::json: break;
    }
    return {};
}

QString CustomWidgetEditorModel::filePanelTitle()
{
    // The 2 only fills the %d in the text. The file is not measured here, so the number has to be
    // kept in step with the actual limit.
    return L(QStringLiteral("custom.file.panel"),
             QStringLiteral("Choose the file this widget reads: JSON, CSV or plain text, up to %d MB."), 2);
}

QStringList CustomWidgetEditorModel::fileFilters()
{
    return {L(QStringLiteral("custom.file.filter"), QStringLiteral("Data files")) + QStringLiteral(" (*.json *.geojson *.csv *.tsv *.txt)"),
            L(QStringLiteral("custom.file.filterAll"), QStringLiteral("All files")) + QStringLiteral(" (*)")};
}

// Writes the home folder as "~": with the home "/home/u/", the path "/home/u/a.csv" becomes
// "~/a.csv".
QString CustomWidgetEditorModel::shortened(const QString& path, const QString& home)
{
    QString h = home;
    while (h.size() > 1 && h.endsWith(QLatin1Char('/')))
        h.chop(1);
    // With the root or nothing as home, every absolute path would seem to lie inside it, so the
    // path stays whole.
    if (h.isEmpty() || h == QLatin1String("/"))
        return path;
    if (path == h)
        return QStringLiteral("~");
    // The slash is part of the comparison, so "/home/u2/a.csv" is not taken for a file in
    // "/home/u".
    if (path.startsWith(h + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(h.size());
    return path;
}

// Takes a chosen file as the main source, or as the extra source at `extra`. An empty path does
// nothing, and a file that cannot be stamped only sets the message and leaves the sources as they
// are.
void CustomWidgetEditorModel::chooseFile(std::optional<int> extra, const QString& chosenPath)
{
    if (chosenPath.isEmpty())
        return;
    const QString home = m_options.home.isEmpty() ? QDir::homePath() : m_options.home;
    // Expanded first and then shortened, so a path gets the same form however it was given. The
    // confirmation and the source both use this form, and fileWarning() finds the one by the
    // other.
    const QString path = shortened(CustomFileSource::expanded(chosenPath), home);
    const auto stamp = CustomFileSource::stamp(path);
    if (const auto* failure = std::get_if<CustomSourceProbe::Failure>(&stamp)) {
        m_testMessage = failure->message;
        emit changed();
        return;
    }
    CustomFileAccess::confirm(m_draft.id, path);
    const CustomFormat format = CustomFileSource::format(path);
    if (!extra) {
        CustomSource source = CustomSource::fromFile(path, format, std::nullopt);
        source.refreshSeconds = m_draft.source ? m_draft.source->refreshSeconds : CustomSource::defaultRefresh;
        m_draft.source = source;
        m_sourceEnabled = true;
        emitChanged();
        // Only the main source is tested; the test and its list of fields do not cover extra ones.
        testSource();
        return;
    }
    if (!m_draft.extraSources || *extra < 0 || *extra >= m_draft.extraSources->size())
        return;
    CustomSource& entry = (*m_draft.extraSources)[*extra];
    // The name and the interval are read from the entry before it is overwritten, so tokens that
    // use the name still find the source.
    CustomSource source = CustomSource::fromFile(path, format, entry.name);
    source.refreshSeconds = entry.refreshSeconds;
    entry = source;
    emitChanged();
}

// ---- Source test ----

QStringList CustomWidgetEditorModel::fieldPaths(const CustomJSON& json)
{
    QStringList paths;
    CustomJSON::walk(json.root(), QString(), paths, discoveredLimit);
    return paths;
}

// The main source is the one without a name. With a runtime, the list comes from there and not
// straight from the draft, so the test asks for the source in the form the runtime uses.
std::optional<CustomSource> CustomWidgetEditorModel::mainLiveSource() const
{
    const QList<CustomSource> live = m_options.services.runtime ? m_options.services.runtime->liveSources(m_draft)
                                                                 : m_draft.allSources();
    for (const CustomSource& s : live)
        if (!s.name)
            return s;
    return std::nullopt;
}

// Makes a probe of its own only when one is first needed. It is shared so that readFile() can hold
// it beyond the model's life.
CustomSourceProbe& CustomWidgetEditorModel::probe()
{
    if (m_options.services.probe)
        return *m_options.services.probe;
    if (!m_ownProbe)
        m_ownProbe = std::make_shared<CustomSourceProbe>();
    return *m_ownProbe;
}

void CustomWidgetEditorModel::finishTest(int generation, const std::optional<QString>& message,
                                         const std::optional<QStringList>& fields)
{
    // Progress texts and final results both come through here, and those of an older test are
    // dropped. Absent fields leave the list as it is, as while waiting or after a timeout; an
    // empty list clears it, as after an error.
    if (generation != m_testGeneration)
        return;
    m_testMessage = message;
    if (fields)
        m_discovered = *fields;
    emit changed();
}

// Starts a new test and so ends the one before. A file is read once through the probe; a web
// address is reloaded by the runtime and then polled. An invalid path or address is reported
// without asking anything.
void CustomWidgetEditorModel::testSource()
{
    if (!m_draft.source)
        return;
    const std::optional<CustomSource> main = mainLiveSource();
    if (!main)
        return;
    const int generation = ++m_testGeneration;
    m_poll.stop();
    if (main->isFile()) {
        const QList<CustomWidgetIssue> issues = main->issues();
        if (!issues.isEmpty()) {
            finishTest(generation, issues.first().message(), QStringList{});
            return;
        }
        finishTest(generation, L(QStringLiteral("custom.file.reading"), QStringLiteral("Reading…")), std::nullopt);
        readFile(generation, *main);
        return;
    }
    const auto resolved = CustomSource::resolve(main->url);
    if (const auto* issue = std::get_if<CustomWidgetIssue>(&resolved)) {
        finishTest(generation, issue->message(), QStringList{});
        return;
    }
    finishTest(generation, L(QStringLiteral("custom.source.testing"), QStringLiteral("Asking…")), std::nullopt);
    if (!m_options.services.runtime) {
        finishTest(generation, L(QStringLiteral("custom.source.timeout"), QStringLiteral("No answer.")), std::nullopt);
        return;
    }
    // The reload has to come before the first look, which would otherwise accept the answer of an
    // earlier fetch as the result of this test.
    m_options.services.runtime->forceReload(*main);
    look(generation, *main, testLooks);
}

// Waits one poll interval, looks at the source's state and, if nothing is decided, arms itself
// again with one look less. With 3 looks the third one reports "No answer.". The source is passed
// by value, because the handler that holds the last copy is disconnected here while it is still
// running.
void CustomWidgetEditorModel::look(int generation, CustomSource source, int left)
{
    // Without this each round would add a handler to the ones before, and a single timeout would
    // run them all.
    m_poll.disconnect(this);
    connect(&m_poll, &QTimer::timeout, this, [this, generation, source, left] {
        if (generation != m_testGeneration || !m_options.services.runtime)
            return;
        // The main source's own state; the reload cleared when it was last fetched.
        const auto state = m_options.services.runtime->state(source.cacheKey());
        // Success needs a finished load with data, no error and a fetch time. Data alone is not
        // enough, since it can still be there from before the reload.
        if (state && !state->loading && state->json && !state->error && state->fetchedAt) {
            const QStringList paths = fieldPaths(*state->json);
            finishTest(generation, L(QStringLiteral("custom.source.ok"), QStringLiteral("%d fields found"), int(paths.size())),
                       paths);
            return;
        }
        if (state && !state->loading && state->error) {
            finishTest(generation, *state->error, QStringList{});
            return;
        }
        if (left <= 1) {
            finishTest(generation, L(QStringLiteral("custom.source.timeout"), QStringLiteral("No answer.")), std::nullopt);
            return;
        }
        look(generation, source, left - 1);
    });
    m_poll.start(m_options.pollMs);
}

// The source is taken by value: the caller's copy is gone by the time the coroutine resumes.
// Success and failure both end in finishTest().
QCoro::Task<void> CustomWidgetEditorModel::readFile(int generation, CustomSource source)
{
    QPointer<CustomWidgetEditorModel> self(this);
    const std::optional<QUuid> reader = m_draft.id;
    CustomSourceProbe& asked = probe();
    // Held in the coroutine's frame so the probe lives until it has answered, even if the model is
    // destroyed meanwhile. probe() was called first, so a probe of the model's own already exists
    // here.
    std::shared_ptr<CustomSourceProbe> keep = m_options.services.probe ? m_options.services.probe : m_ownProbe;
    const CustomSourceProbe::Result result = co_await asked.answer(source, reader);
    if (!self || generation != self->m_testGeneration)
        co_return;
    if (const auto* failure = std::get_if<CustomSourceProbe::Failure>(&result)) {
        self->finishTest(generation, failure->message, QStringList{});
        co_return;
    }
    const auto& answer = std::get<CustomSourceProbe::Answer>(result);
    // The runtime is given the answer too, under the same source, so the file's data need not come
    // from a second read.
    if (self->m_options.services.runtime)
        self->m_options.services.runtime->seed(source, answer.json);
    const QStringList paths = fieldPaths(answer.json);
    self->finishTest(generation, L(QStringLiteral("custom.source.ok"), QStringLiteral("%d fields found"), int(paths.size())),
                     paths);
}

// Borrows the test's message line for the notice. The generation is left alone, so a test still
// running goes on and replaces the notice with its result.
void CustomWidgetEditorModel::copyField(const QString& path, platform::PasteboardSource& pasteboard)
{
    pasteboard.writeText(path);
    m_testMessage = L(QStringLiteral("custom.source.copied"), QStringLiteral("Copied “%@”"), path);
    emit changed();
}

// ---- More sources ----

void CustomWidgetEditorModel::addExtraSource()
{
    QList<CustomSource> list = m_draft.extraSources.value_or(QList<CustomSource>{});
    if (list.size() >= CustomWidgetDefinition::maximumExtraSources)
        return;
    QStringList used;
    for (const CustomSource& s : list)
        if (s.name)
            used << *s.name;
    QString name;
    // Takes the first free letter, so a gap is filled before a new one is used: with a and c
    // taken, the new source is b.
    for (const QString& candidate : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")})
        if (!used.contains(candidate)) {
            name = candidate;
            break;
        }
    CustomSource source = newWebSource();
    source.name = name;
    list.append(source);
    m_draft.extraSources = list;
    emitChanged();
}

void CustomWidgetEditorModel::removeExtraSource(int index)
{
    if (!m_draft.extraSources || index < 0 || index >= m_draft.extraSources->size())
        return;
    m_draft.extraSources->removeAt(index);
    // As with alerts, no entries is stored as an absent list and not an empty one.
    if (m_draft.extraSources->isEmpty())
        m_draft.extraSources.reset();
    emitChanged();
}

// Names are kept in lower case whatever is typed. Whether the name is valid is not decided here;
// extraWarning() tells.
void CustomWidgetEditorModel::setExtraName(int index, const QString& text)
{
    if (!m_draft.extraSources || index < 0 || index >= m_draft.extraSources->size())
        return;
    (*m_draft.extraSources)[index].name = text.toLower();
    emitChanged();
}

void CustomWidgetEditorModel::setExtraURL(int index, const QString& text)
{
    if (!m_draft.extraSources || index < 0 || index >= m_draft.extraSources->size())
        return;
    CustomSource& s = (*m_draft.extraSources)[index];
    // A file entry has no address to type, so the text is ignored and the entry stays a file.
    if (s.isFile())
        return;
    s.url = text;
    m_typedAddresses.insert(s.url);
    emitChanged();
}

// Gives one warning at a time: first a file not yet confirmed, then an invalid name, then the
// source's own first issue. An index out of range gives none.
QString CustomWidgetEditorModel::extraWarning(int index) const
{
    if (!m_draft.extraSources || index < 0 || index >= m_draft.extraSources->size())
        return {};
    const CustomSource& s = (*m_draft.extraSources)[index];
    if (s.file && !s.file->isEmpty() && !CustomFileAccess::isConfirmed(m_draft.id, *s.file))
        return unconfirmedText();
    if (s.name && !CustomSource::isValidName(*s.name))
        return CustomWidgetIssue::badSourceName(*s.name).message();
    return firstIssue(s);
}

void CustomWidgetEditorModel::setLink(const QString& text)
{
    m_draft.link = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    emitChanged();
}

QString CustomWidgetEditorModel::linkWarning() const
{
    // A link with tokens gets its final form only when they are filled in, so it is not judged
    // here. An absent or empty link is no error either.
    if (!m_draft.link || m_draft.link->isEmpty() || !CustomTokens::scan(*m_draft.link).isEmpty()
        || CustomWidgetDefinition::isWebLink(*m_draft.link))
        return {};
    return L(QStringLiteral("custom.issue.link"), QStringLiteral("“%@” isn’t a web link (https:// or http://)."), *m_draft.link);
}

// ---- Notices ----

QList<CustomCondition::When> CustomWidgetEditorModel::offeredComparisons()
{
    using W = CustomCondition::When;
    return {W::above, W::below, W::equals, W::notEquals};
}

// A new alert is complete from the start, processor load above 90, so it can be edited from a
// working example. At the maximum the call does nothing.
void CustomWidgetEditorModel::addAlert()
{
    QList<CustomAlert> list = m_draft.alerts.value_or(QList<CustomAlert>{});
    if (list.size() >= maximumAlerts)
        return;
    CustomAlert alert;
    alert.value = QStringLiteral("{cpu}");
    alert.when = CustomCondition::When::above;
    alert.than = QStringLiteral("90");
    list.append(alert);
    m_draft.alerts = list;
    emitChanged();
}

void CustomWidgetEditorModel::removeAlert(int index)
{
    if (!m_draft.alerts || index < 0 || index >= m_draft.alerts->size())
        return;
    m_draft.alerts->removeAt(index);
    if (m_draft.alerts->isEmpty())
        m_draft.alerts.reset();
    emitChanged();
}

QString CustomWidgetEditorModel::alertText(int index, AlertField field) const
{
    if (!m_draft.alerts || index < 0 || index >= m_draft.alerts->size())
        return {};
    const CustomAlert& a = (*m_draft.alerts)[index];
    switch (field) {
    case AlertField::value: return a.value;
    case AlertField::than: return a.than.value_or(QString());
    case AlertField::message: return a.message.value_or(QString());
    }
    return {};
}

// An emptied comparison value or message becomes absent, and alertText() shows absent as empty, so
// the field looks the same. The watched value is not optional and is stored as typed, even when
// empty.
void CustomWidgetEditorModel::setAlertText(int index, AlertField field, const QString& text)
{
    if (!m_draft.alerts || index < 0 || index >= m_draft.alerts->size())
        return;
    CustomAlert& a = (*m_draft.alerts)[index];
    const std::optional<QString> orAbsent = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    switch (field) {
    case AlertField::value: a.value = text; break;
    case AlertField::than: a.than = orAbsent; break;
    case AlertField::message: a.message = orAbsent; break;
    }
    emitChanged();
}

void CustomWidgetEditorModel::setAlertWhen(int index, CustomCondition::When when)
{
    if (!m_draft.alerts || index < 0 || index >= m_draft.alerts->size())
        return;
    (*m_draft.alerts)[index].when = when;
    emitChanged();
}

} // namespace qv
