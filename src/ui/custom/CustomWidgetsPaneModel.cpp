/*
 * Holds the state behind the custom widgets page and turns its actions into calls on the widget
 * store and the grid store. Creating and importing both end in edit(), which fills one optional
 * draft that save() and cancelEdit() empty again. Deleting takes two steps through a second
 * optional: askDelete() keeps a copy, then confirmDelete() or cancelDelete() clears it. Either
 * store may be null, and the getters then fall back to empty lists, zero or nothing. The signals
 * carry no data, so a listener reads the getters again after each one.
 */
#include "CustomWidgetsPaneModel.h"

#include "kit/IsolatedText.h"

#include "custom/runtime/CustomWidgetStore.h"
#include "model/GridStore.h"
#include "model/WidgetInstance.h"
#include "model/WidgetRegistry.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcCustomPage, "quorvane.ui.custom")

namespace qv {

namespace {

QString importFailedTitle() { return L(QStringLiteral("custom.import.failed"), QStringLiteral("Couldn’t import that file")); }
QString unreadableText() { return L(QStringLiteral("custom.import.unreadable"), QStringLiteral("The file couldn’t be read.")); }

// Only a regular file of at most the import cap is read; a link counts by
// what it points to, and a FIFO is never opened.
bool importable(const QString& path)
{
    struct stat st {};
    // stat() needs the path in the file system's encoding. The bytes stay in a named variable
    // because constData() points into them.
    const QByteArray native = QFile::encodeName(path);
    if (native.isEmpty() || ::stat(native.constData(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode) && st.st_size <= CustomWidgetStore::maxImportBytes;
}

} // namespace

// The match is exact and case-sensitive. Any other text gives nullopt, so an unset QVX_CUSTOM_PAGE
// forces no section in the constructor.
std::optional<CustomWidgetsPaneModel::Page> CustomWidgetsPaneModel::pageFromRaw(const QString& raw)
{
    if (raw == QLatin1String("templates"))
        return Page::templates;
    if (raw == QLatin1String("assistant"))
        return Page::assistant;
    if (raw == QLatin1String("parts"))
        return Page::parts;
    return std::nullopt;
}

// Both stores are kept as plain pointers that are not cleared when a store is destroyed, so they
// must outlive the model.
CustomWidgetsPaneModel::CustomWidgetsPaneModel(CustomWidgetStore* store, GridStore* grid, bool embedInScroll, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_grid(grid)
    , m_embed(embedInScroll)
    , m_showsDeleted(qEnvironmentVariable("QVX_CUSTOM_DELETED") == QLatin1String("open"))
{
    // The page switch counts only outside an embedding scroll view, while the deleted-list switch
    // above is read in both cases.
    if (!embedInScroll)
        m_forcedSection = pageFromRaw(qEnvironmentVariable("QVX_CUSTOM_PAGE"));
    if (store) {
        connect(store, &CustomWidgetStore::widgetsChanged, this, &CustomWidgetsPaneModel::widgetsChanged);
        // History and grid changes are passed on as widgetsChanged too, because the card menus
        // list stored versions and the card texts show how many copies are placed.
        connect(store, &CustomWidgetStore::historyChanged, this, &CustomWidgetsPaneModel::widgetsChanged);
        connect(store, &CustomWidgetStore::unreadableChanged, this, &CustomWidgetsPaneModel::unreadableChanged);
    }
    if (grid)
        connect(grid, &GridStore::layoutChanged, this, &CustomWidgetsPaneModel::widgetsChanged);
}

QList<CustomWidgetDefinition> CustomWidgetsPaneModel::widgets() const { return m_store ? m_store->widgets() : QList<CustomWidgetDefinition>{}; }

QList<CustomWidgetHistory::Version> CustomWidgetsPaneModel::deleted() const
{
    return m_store ? m_store->history().deleted : QList<CustomWidgetHistory::Version>{};
}

int CustomWidgetsPaneModel::unreadableCount() const { return m_store ? m_store->unreadableCount() : 0; }

QString CustomWidgetsPaneModel::unreadableNotice() const
{
    const int n = unreadableCount();
    if (n < 1)
        return {};
    return L(QStringLiteral("custom.unreadable"),
             QStringLiteral("Widgets that could not be read: %d. They are kept unchanged in a file beside the others."), n);
}

std::optional<CustomWidgetsPaneModel::Page> CustomWidgetsPaneModel::openSection() const
{
    // A section forced at construction wins over the toggled one for the model's whole life.
    // openSectionState() gives the toggled one alone.
    return m_forcedSection ? m_forcedSection : m_section;
}

void CustomWidgetsPaneModel::toggleSection(Page page)
{
    // The comparison is with the section on show, so at most one is open: with templates open,
    // toggling templates closes it and toggling parts replaces it. The explicit optional is needed
    // because nullopt and Page share no common type.
    m_section = openSection() == page ? std::nullopt : std::optional<Page>(page);
    emit sectionChanged();
}

void CustomWidgetsPaneModel::toggleDeleted()
{
    m_showsDeleted = !m_showsDeleted;
    emit deletedToggled();
}

std::optional<CustomWidgetDefinition> CustomWidgetsPaneModel::addAndEdit(const CustomWidgetDefinition& definition)
{
    // A missing or read-only store refuses the widget before anything changes: no draft opens and
    // no signal is sent.
    if (!m_store || m_store->isReadOnly())
        return std::nullopt;
    CustomWidgetStore::SaveResult result = CustomWidgetStore::SaveResult::saved;
    const CustomWidgetDefinition stored = m_store->add(definition.sanitized(), &result);
    // A failed write is only logged. The editor still opens on the definition that add() returned,
    // which can differ from the argument since it was cleaned first.
    if (result != CustomWidgetStore::SaveResult::saved)
        qCWarning(lcCustomPage, "The new custom widget could not be written to its file.");
    edit(stored);
    return stored;
}

void CustomWidgetsPaneModel::edit(const CustomWidgetDefinition& definition)
{
    m_editing = definition;
    emit editingChanged();
}

void CustomWidgetsPaneModel::handleEditRequest(std::optional<QUuid>& request)
{
    if (!request)
        return;
    const QUuid id = *request;
    // The request is emptied before the signal goes out, so a listener that looks at it again does
    // not find the same id twice.
    request.reset();
    // This assigns even when there is nothing to open, so without a store a draft that was already
    // open is closed.
    m_editing = m_store ? m_store->definition(id) : std::nullopt;
    emit editingChanged();
}

void CustomWidgetsPaneModel::save(const CustomWidgetDefinition& definition)
{
    // The update comes before the reset because the argument may refer to the draft inside
    // m_editing, which reset() destroys.
    if (m_store)
        m_store->update(definition);
    m_editing.reset();
    emit editingChanged();
}

void CustomWidgetsPaneModel::cancelEdit()
{
    m_editing.reset();
    emit editingChanged();
}

// Removes nothing yet. The copy kept here feeds the title and message of the question until it is
// confirmed or cancelled.
void CustomWidgetsPaneModel::askDelete(const CustomWidgetDefinition& definition)
{
    m_deleting = definition;
    emit deletingChanged();
}

QString CustomWidgetsPaneModel::deleteTitle() const
{
    if (!m_deleting)
        return {};
    // The whole name, isolated from the sentence around it, with room to wrap inside a long word.
    return L(QStringLiteral("custom.delete.title"), QStringLiteral("Delete “%@”?"), kit::breakableRuns(kit::isolatedName(m_deleting->name)));
}

QString CustomWidgetsPaneModel::deleteMessage() const
{
    if (!m_deleting)
        return {};
    // The count is taken from the grid at each call, so the message follows copies added or
    // removed while the question is open.
    return deleteMessage(placedCount(*m_deleting));
}

QString CustomWidgetsPaneModel::deleteMessage(int placed)
{
    if (placed < 1)
        return L(QStringLiteral("custom.delete.message"),
                 QStringLiteral("This can’t be undone. Export it first if you want to keep a copy."));
    if (placed == 1)
        return L(QStringLiteral("custom.delete.placed.one"), QStringLiteral("It is on your desktop once. That copy goes too."));
    return L(QStringLiteral("custom.delete.placed"), QStringLiteral("It is on your desktop %d times. Those copies go too."), placed);
}

void CustomWidgetsPaneModel::confirmDelete()
{
    if (!m_deleting)
        return;
    // A copy is needed because the next line destroys the definition held in m_deleting.
    const CustomWidgetDefinition gone = *m_deleting;
    // Cleared before the stores are touched: their signals can reach listeners in the middle of
    // the removal, and these must no longer see a pending question. A second confirm then returns
    // at the check above.
    m_deleting.reset();
    // The placed copies go first, while their definition is still stored, so the desktop is not
    // left with copies of a kind that is already gone.
    if (m_grid)
        m_grid->removeAll(gone.kind());
    if (m_store)
        m_store->remove(gone.id);
    emit deletingChanged();
}

void CustomWidgetsPaneModel::cancelDelete()
{
    m_deleting.reset();
    emit deletingChanged();
}

void CustomWidgetsPaneModel::setProblem(const QString& title, const QString& message)
{
    m_problem = Problem{title, message};
    emit problemChanged();
}

void CustomWidgetsPaneModel::clearProblem()
{
    m_problem.reset();
    emit problemChanged();
}

void CustomWidgetsPaneModel::importFrom(const QString& path)
{
    if (!m_store)
        return;
    // The check runs before the store is given the path, so a folder, a pipe or an oversized file
    // ends in the general message.
    if (!importable(path)) {
        setProblem(importFailedTitle(), unreadableText());
        return;
    }
    auto result = m_store->importWidget(path);
    if (const auto* error = std::get_if<CustomWidgetStore::ImportError>(&result)) {
        // Only an invalid file with a recorded issue shows that issue's own text. Every other
        // import error falls back to the general message.
        const bool finding = error->kind == CustomWidgetStore::ImportError::Kind::invalid && error->issue;
        setProblem(importFailedTitle(), finding ? error->issue->message() : unreadableText());
        return;
    }
    edit(std::get<CustomWidgetDefinition>(result));
}

bool CustomWidgetsPaneModel::exportTo(const CustomWidgetDefinition& definition, const QString& path)
{
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed export
    // leaves an existing file at the path as it was.
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        const QByteArray bytes = definition.fileJSON(false).toUtf8();
        // A short write counts as failure, and the && then skips commit(), so a cut file does not
        // replace the target.
        ok = file.write(bytes) == bytes.size() && file.commit();
    }
    if (!ok) {
        file.cancelWriting();
        setProblem(L(QStringLiteral("custom.export.failedTitle"), QStringLiteral("Couldn’t export that widget")),
                   L(QStringLiteral("custom.export.failed"), QStringLiteral("The file couldn’t be written.")));
    }
    return ok;
}

bool CustomWidgetsPaneModel::hasHeaders(const CustomWidgetDefinition& definition)
{
    const QList<CustomSource> sources = definition.allSources();
    // A source whose header list is present but empty counts as having none.
    return std::any_of(sources.begin(), sources.end(), [](const CustomSource& s) { return s.headers && !s.headers->isEmpty(); });
}

QString CustomWidgetsPaneModel::exportPanelMessage(const CustomWidgetDefinition& definition)
{
    if (hasHeaders(definition))
        return L(QStringLiteral("custom.export.headersDropped"),
                 QStringLiteral("Request headers are not saved into the file. Whoever opens it enters their own."));
    return {};
}

int CustomWidgetsPaneModel::placedCount(const CustomWidgetDefinition& definition) const
{
    return m_grid ? m_grid->instanceCount(definition.kind()) : 0;
}

int CustomWidgetsPaneModel::elementCount(const CustomWidgetDefinition& definition)
{
    // Elements inside cards and groups count too: a widget made of cards is not empty.
    return int(definition.allElements().size());
}

// Shows sizes until a copy is placed, then the copies instead. With 3 elements and 2 sizes, 0
// placed gives "3 elements · 2 sizes" and 1 placed gives "3 elements · 1 on desktop".
QString CustomWidgetsPaneModel::subtitle(const CustomWidgetDefinition& definition, int placed)
{
    if (placed < 1)
        return L(QStringLiteral("custom.card.summary"), QStringLiteral("%1$d elements · %2$d sizes"), elementCount(definition),
                 int(definition.sizes.size()));
    return L(QStringLiteral("custom.card.placed"), QStringLiteral("%1$d elements · %2$d on desktop"), elementCount(definition),
             placed);
}

// Works from plain numbers, without the stores. With 3 placed and a limit of 3 the button is off,
// at half opacity, with a tooltip. With 1 placed and a widget that can't be rendered it is off and
// dimmed too, but has no tooltip.
CustomWidgetsPaneModel::AddState CustomWidgetsPaneModel::addRules(int placed, int limit, bool renderable)
{
    const bool atLimit = placed >= limit;
    AddState state;
    state.enabled = !atLimit && renderable;
    state.opacity = atLimit ? 0.5 : (renderable ? 1.0 : 0.5);
    if (atLimit)
        state.tooltip = L(QStringLiteral("custom.add.full"), QStringLiteral("Already on the desktop %d times"), placed);
    return state;
}

CustomWidgetsPaneModel::AddState CustomWidgetsPaneModel::addState(const CustomWidgetDefinition& definition) const
{
    return addRules(placedCount(definition), WidgetRegistry::maxInstances(definition.kind()), definition.isRenderable());
}

void CustomWidgetsPaneModel::addToDesktop(const CustomWidgetDefinition& definition)
{
    // The rules are checked again here because the count may have changed since the caller last
    // read addState().
    if (!m_grid || !addState(definition).enabled)
        return;
    // A refusal by the grid is only logged, and no problem is set for the page to show.
    if (!m_grid->addFree(definition.kind(), definition.largestSize()))
        qCInfo(lcCustomPage, "The desktop took no further copy of a custom widget.");
}

void CustomWidgetsPaneModel::removeFromDesktop(const CustomWidgetDefinition& definition)
{
    if (m_grid)
        m_grid->removeAll(definition.kind());
}

QList<CustomWidgetHistory::Version> CustomWidgetsPaneModel::cardVersions(const QUuid& id) const
{
    // Takes the first three in the store's order, or all of them when there are fewer.
    return m_store ? m_store->versions(id).mid(0, 3) : QList<CustomWidgetHistory::Version>{};
}

// Builds the entries in display order, with Delete last and the only destructive one. Two versions
// and no placed copy give five entries: Duplicate, Export…, two restores and Delete.
QList<CustomWidgetsPaneModel::MenuEntry> CustomWidgetsPaneModel::menuFor(const QList<CustomWidgetHistory::Version>& versions,
                                                                         int placed, const QDateTime& now)
{
    using A = MenuEntry::Action;
    QList<MenuEntry> entries;
    entries.append({A::duplicate, L(QStringLiteral("custom.duplicate"), QStringLiteral("Duplicate")),
                    QStringLiteral("plus.square.on.square"), false, std::nullopt});
    entries.append({A::exportFile, L(QStringLiteral("custom.export"), QStringLiteral("Export…")),
                    QStringLiteral("square.and.arrow.up"), false, std::nullopt});
    // Each restore entry carries its version, since run() has no other way to know which one was
    // picked.
    for (const CustomWidgetHistory::Version& v : versions)
        entries.append({A::restore,
                        L(QStringLiteral("custom.version.restore"), QStringLiteral("Back to the version of %@"), when(v.date, now)),
                        QStringLiteral("clock.arrow.circlepath"), false, v});
    if (placed >= 1)
        entries.append({A::removeFromDesktop, L(QStringLiteral("custom.removeFromDesktop"), QStringLiteral("Remove from desktop")),
                        QStringLiteral("minus.circle"), false, std::nullopt});
    entries.append({A::remove, L(QStringLiteral("custom.delete"), QStringLiteral("Delete")), QStringLiteral("trash"), true,
                    std::nullopt});
    return entries;
}

QList<CustomWidgetsPaneModel::MenuEntry> CustomWidgetsPaneModel::menu(const CustomWidgetDefinition& definition,
                                                                      const QDateTime& now) const
{
    return menuFor(cardVersions(definition.id), placedCount(definition), now);
}

void CustomWidgetsPaneModel::run(const MenuEntry& entry, const CustomWidgetDefinition& definition)
{
    using A = MenuEntry::Action;
    switch (entry.action) {
    case A::duplicate:
        if (m_store)
            m_store->duplicate(definition.id);
        break;
    case A::exportFile: break;
    case A::restore:
        // A restore entry without a version does nothing.
        if (m_store && entry.version)
            m_store->restore(*entry.version);
        break;
    case A::removeFromDesktop: removeFromDesktop(definition); break;
    // Only opens the question. The widget is removed later, in confirmDelete().
    case A::remove: askDelete(definition); break;
    }
}

QString CustomWidgetsPaneModel::when(const QDateTime& date, const QDateTime& now)
{
    // Compares calendar days in local time, not elapsed hours: 23:50 seen at 00:10 is already
    // another day and gets the longer form.
    if (date.toLocalTime().date() == now.toLocalTime().date())
        return Formatters::date(Formatters::DateStyle::none, Formatters::DateStyle::shortStyle)->format(date);
    return Formatters::date(Formatters::skeletonPattern(QStringLiteral("d MMM jj:mm")))->format(date);
}

QSizeF CustomWidgetsPaneModel::naturalTileSize(WidgetSize size)
{
    // A throwaway instance, made only to read the scale a new widget of this size starts with.
    WidgetInstance fresh(QUuid::createUuid(), QStringLiteral("custom.preview"), size);
    const int c = columns(size);
    const int r = rows(size);
    const qreal s = fresh.scale();
    // Each cell counts 96 and each gap between cells 12. Two columns and one row at scale 1 give 2
    // × 96 + 12 = 204 by 96.
    return QSizeF((c * 96 + (c - 1) * 12) * s, (r * 96 + (r - 1) * 12) * s);
}

qreal CustomWidgetsPaneModel::fit(const QSizeF& box, const QSizeF& tile)
{
    // Written as a negated comparison so that a NaN side is caught as well as zero or a negative
    // one.
    if (!(tile.width() > 0) || !(tile.height() > 0))
        return 0;
    // Keeps 16 of each box dimension free and never enlarges. A 204 by 96 tile in a 200 by 120 box
    // gets min(184 / 204, 104 / 96, 1), about 0.90. A box narrower than 16 gives a negative
    // factor, which is clamped to 0.
    const qreal f = std::min({(box.width() - 16) / tile.width(), (box.height() - 16) / tile.height(), qreal(1)});
    return std::isfinite(f) ? std::clamp<qreal>(f, 0, 1) : 0;
}

AnimationPace CustomWidgetsPaneModel::pace(bool animated, bool windowVisible, EnergyMode mode)
{
    // A still or hidden preview is paused whatever the energy mode.
    if (!animated || !windowVisible)
        return AnimationPace::paused();
    switch (mode) {
    case EnergyMode::high: return AnimationPace::smooth();
    case EnergyMode::balanced: return AnimationPace::efficient();
    case EnergyMode::saver: return AnimationPace::paused();
    }
    return AnimationPace::paused();
}

} // namespace qv
