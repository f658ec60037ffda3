/*
 * Owns the widget arrangement in memory, keeps it in step with its file and offers undo and redo.
 * A change edits the layout, signals it and calls save, which may refuse the change and put back
 * the last accepted layout, and otherwise writes the file and records history. Three copies
 * matter: the layout in use, the one a refused change returns to, and the one the next undo step
 * is taken from. With a process bridge, a successful write is announced, and announcements from
 * elsewhere lead to a reload that skips the store's own writes by comparing file stamps.
 */
#include "GridStore.h"

#include "CustomWidgetProvider.h"
#include "ModelLog.h"
#include "PlacementGeometry.h"
#include "RetiredKind.h"
#include "WidgetRegistry.h"
#include "platform/ScreenProvider.h"
#include "settings/AppPaths.h"
#include "settings/AppRole.h"
#include "settings/JsonFile.h"
#include "settings/Preferences.h"
#include "settings/ProcessBridge.h"
#include "settings/StoredFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

namespace qv {

namespace {

// A static inside the function is created at first use, so the observer can be set at any point of
// start-up. It is shared by the whole process, not kept per store.
std::function<void(const GridLayout&)>& sharedSaveObserver()
{
    static std::function<void(const GridLayout&)> observer;
    return observer;
}

// Counts from its first call and does not follow changes of the system clock, so the grouping of
// changes for undo is not upset when the time is set.
double monotonicSeconds()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// A position that is not a finite number is never kept: both coordinates go.
bool dropNonFinitePosition(WidgetInstance& instance)
{
    // An absent coordinate is fine; just a present one that is NaN or infinite counts as bad.
    const bool bad = (instance.posX && !std::isfinite(*instance.posX))
                     || (instance.posY && !std::isfinite(*instance.posY));
    if (bad) {
        instance.posX.reset();
        instance.posY.reset();
    }
    return bad;
}

} // namespace

GridStore::GridStore(std::optional<QString> filePath, ProcessBridge* bridge, QObject* parent)
    : QObject(parent), m_now(monotonicSeconds)
{
    // Without a path the store works on the shared arrangement. That decides whether it may pick
    // the shared bridge, tell the save observer and note in the preferences that a widget was
    // placed.
    m_ownsSharedState = !filePath.has_value();
    m_filePath = filePath.value_or(QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("grid.json")));
    m_bridge = bridge;
    // A bridge passed in is used in any case; the shared one is picked only for the shared file
    // and when the process does not run in the Single role.
    if (!m_bridge && m_ownsSharedState && AppRoles::current() != AppRole::Single)
        m_bridge = &ProcessBridge::shared();
    // Runs before the bridge is observed, so that the callback finds a loaded layout and a stamp
    // to compare with.
    load();
    if (m_bridge) {
        QPointer<GridStore> guard(this);
        m_bridge->observe(ProcessBridge::Channel::grid, this, [guard] {
            if (guard)
                guard->reloadFromOtherProcess();
        });
    }
}

GridStore::~GridStore() = default;

// Changes nothing in the store, so both the first load and a later reload can decide for
// themselves what a failure means.
std::optional<GridLayout> GridStore::readFile(QString* why) const
{
    nlohmann::ordered_json doc;
    // Up to the ceiling: a file an older version let grow is still read.
    const auto result = JsonFile::read(m_filePath, doc, JsonFile::CeilingBytes);
    if (result.status == JsonFile::ReadStatus::Missing) {
        if (why)
            *why = QStringLiteral("missing");
        return std::nullopt;
    }
    if (result.status == JsonFile::ReadStatus::Unreadable) {
        if (why)
            *why = result.error;
        return std::nullopt;
    }
    return GridLayout::fromJson(doc, why);
}

void GridStore::load()
{
    QString why;
    // Noted before reading, because a missing file is a normal first start, while a file that
    // exists but cannot be read has to be moved aside.
    const bool existed = QFileInfo::exists(m_filePath);
    auto read = readFile(&why);
    if (read) {
        m_layout = std::move(*read);
        m_storedBytes = QFileInfo(m_filePath).size();
        if (m_storedBytes > maxFileBytes)
            qCWarning(lcGrid, "The arrangement file is %lld bytes, more than the %lld it may hold; it was read, and "
                              "only changes that make it smaller are saved until it fits.",
                      static_cast<long long>(m_storedBytes), static_cast<long long>(maxFileBytes));
    } else {
        if (existed) {
            const QString moved = AppPaths::quarantineUnreadable(m_filePath);
            // An empty result alone is not enough: if the file has gone in the meantime, there is
            // nothing left to protect and writing may go on.
            if (moved.isEmpty() && QFileInfo::exists(m_filePath)) {
                // Saving now would overwrite the only copy of the user's arrangement.
                m_writeBlocked = true;
                m_lastSaveError = QStringLiteral("The arrangement file could not be read (%1) and could not be moved "
                                                 "aside; it is left as it is and is not written over.")
                                      .arg(why);
                qCCritical(lcGrid, "%s", qUtf8Printable(m_lastSaveError));
            } else {
                qCWarning(lcGrid, "The arrangement file could not be read (%s); it was moved aside and the store starts "
                                  "empty.",
                          qUtf8Printable(why));
            }
        }
        m_layout = GridLayout::defaultLayout();
    }
    m_lastSavedAt = m_layout.savedAt;
    // Marks the content just read as known, so an announcement about this same file does not cause
    // a reload.
    if (m_bridge)
        m_lastWrittenStamp = fileStamp();

    // The repairs work on the layout in memory. Dropped kinds and snapped sizes alone do not cause
    // a write; they reach the file with the next save for another reason.
    const bool idsRenewed = m_layout.renewDuplicateIds();
    const bool heldChanged = sortHeldWidgets();
    pruneUnknownKinds();
    snapRetiredSizes();
    const bool placementsChanged = normalizePlacementsNoSave();
    if (heldChanged || placementsChanged || idsRenewed)
        save();
    // Set after the repairs, so the repaired layout is where history begins. Until here both
    // copies are absent, and a save made while loading can neither be refused for its size nor add
    // an undo step.
    m_committed = m_layout;
    m_stored = m_layout;
}

// Time in nanoseconds, size and inode are compared together, so a file replaced within the same
// tick or by one of equal size can still be told apart. None when the file cannot be queried.
std::optional<GridStore::FileStamp> GridStore::fileStamp() const
{
    struct stat st {};
    if (::stat(QFile::encodeName(m_filePath).constData(), &st) != 0)
        return std::nullopt;
    return FileStamp{static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
                     static_cast<qint64>(st.st_size), static_cast<quint64>(st.st_ino)};
}

// While writing is blocked the file on disk is not the arrangement in use, so its time is not
// given out.
std::optional<QDateTime> GridStore::fileTime() const
{
    const QFileInfo info(m_filePath);
    if (m_writeBlocked || !info.isFile())
        return std::nullopt;
    return info.lastModified().toUTC();
}

ScreenProvider& GridStore::screens() const
{
    return m_screens ? *m_screens : ScreenProvider::current();
}

void GridStore::setSharedSaveObserver(std::function<void(const GridLayout&)> observer)
{
    sharedSaveObserver() = std::move(observer);
}

// Replaces and signals, but neither saves nor touches the history.
void GridStore::setLayout(GridLayout layout)
{
    m_layout = std::move(layout);
    emit layoutChanged();
}

void GridStore::setSaveError(const QString& error)
{
    if (m_lastSaveError == error)
        return;
    m_lastSaveError = error;
    emit saveStateChanged();
}

// Returns false in one case: the change was refused for its size and the layout was put back. A
// failed encoding or write still returns true, because the change stays in use; such failures are
// reported through the save error.
bool GridStore::save()
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The new date goes into a copy, so the layout in use does not change merely by being saved.
    GridLayout copy = m_layout;
    copy.savedAt = now;
    nlohmann::ordered_json doc;
    QString why;
    std::optional<QByteArray> text;
    if (copy.toJson(doc, &why))
        text = JsonFile::encode(doc, &why, -1);
    // Larger than its reader takes: the change goes, the file stays. A file
    // already past the cap may still shrink.
    if (text && text->size() > maxFileBytes && text->size() > m_storedBytes && m_stored) {
        // If the stored text is 100 bytes past the cap, a change that brings it to 99 past is
        // accepted, and one that brings it to 101 past ends up here.
        why = JsonFile::tooLargeText(text->size(), maxFileBytes);
        qCWarning(lcGrid, "A change was refused: %s.", qUtf8Printable(why));
        setSaveError(QStringLiteral("The change was not kept: ") + why);
        m_layout = *m_stored;
        // The callers shown here have already signalled the change, so views need a second signal
        // to return to the old layout. History is left alone, since the method returns before
        // recording.
        emit layoutChanged();
        return false;
    }
    // What a refused change goes back to: the last one taken, written or not
    // (a failed write keeps the change in use until the next try).
    if (text && m_stored) {
        m_stored = m_layout;
        m_storedBytes = text->size();
    }

    // The observer hears of a change that is in use, even if the write below fails.
    if (m_ownsSharedState && sharedSaveObserver())
        sharedSaveObserver()(m_layout);

    if (!text) {
        qCWarning(lcGrid, "The arrangement was not saved: %s.", qUtf8Printable(why));
        setSaveError(QStringLiteral("The arrangement could not be encoded: ") + why);
    } else if (m_writeBlocked) {
        qCWarning(lcGrid, "The arrangement was not saved because the damaged file could not be moved aside.");
        // The error text set while loading still applies, so the signal is sent without a new
        // text.
        emit saveStateChanged();
    } else if (!StoredFile::writeAtomic(m_filePath, *text, &why)) {
        qCWarning(lcGrid, "The arrangement could not be written: %s.", qUtf8Printable(why));
        setSaveError(QStringLiteral("The arrangement could not be written: ") + why);
    } else {
        setSaveError(QString());
        m_lastSavedAt = now;
        if (m_bridge) {
            // The stamp is taken before the announcement, so that the store recognises its own
            // file if the announcement comes back to it.
            m_lastWrittenStamp = fileStamp();
            m_bridge->post(ProcessBridge::Channel::grid);
        }
    }
    recordHistory();
    return true;
}

void GridStore::bumpRevision()
{
    ++m_historyRevision;
    emit historyRevisionChanged();
}

// Called after a save that was not refused, and compares the layout with the last committed one to
// find out whether an undo step is due.
void GridStore::recordHistory()
{
    // Undo, redo and repairs move the starting point along without adding a step; otherwise an
    // undo would itself become something to undo.
    if (m_applyingHistory || m_repairing > 0 || !m_committed) {
        m_committed = m_layout;
        return;
    }
    // Just the instances count: a different number of pages or save date gives no undo step.
    if (m_committed->instances == m_layout.instances)
        return;
    const double now = m_now();
    // Changes in quick succession share one step, and each of them restarts the window. With a
    // window of length W, changes at 0, 0.5 W and 1.2 W form one burst, as the last gap is 0.7 W,
    // and a single undo returns to the state before the first.
    if (now - m_lastChangeAt >= historyBurstWindow) {
        m_undoStack.append(*m_committed);
        while (m_undoStack.size() > historyLimit)
            m_undoStack.removeFirst();
    }
    // A new change starts a different course, to which the undone states no longer belong.
    m_redoStack.clear();
    m_lastChangeAt = now;
    m_committed = m_layout;
    bumpRevision();
}

// Moves one state from the undo stack into use and puts the current one on the redo stack; redo
// does the reverse, so the two can be repeated back and forth.
bool GridStore::undo()
{
    if (m_undoStack.isEmpty())
        return false;
    GridLayout previous = m_undoStack.takeLast();
    m_redoStack.append(m_layout);
    applyHistory(previous);
    return true;
}

bool GridStore::redo()
{
    if (m_redoStack.isEmpty())
        return false;
    GridLayout next = m_redoStack.takeLast();
    m_undoStack.append(m_layout);
    applyHistory(next);
    return true;
}

void GridStore::applyHistory(const GridLayout& layout)
{
    // Must be set around save, because that is where recordHistory checks it.
    m_applyingHistory = true;
    m_layout = layout;
    // A snapshot may hold widgets whose kind has lost its definition since it was taken.
    pruneUnknownKinds();
    emit layoutChanged();
    save();
    m_applyingHistory = false;
    bumpRevision();
}

void GridStore::resetHistory()
{
    m_undoStack.clear();
    m_redoStack.clear();
    m_committed = m_layout;
    // So far in the past that the next change lies outside the burst window and gets a step of its
    // own.
    m_lastChangeAt = -1e300;
    bumpRevision();
}

void GridStore::reloadFromOtherProcess()
{
    const auto stamp = fileStamp();
    if (!stamp)
        return;
    // The same stamp means the file is the one this store last wrote or read.
    if (m_lastWrittenStamp && *m_lastWrittenStamp == *stamp)
        return;
    // Noted before reading, so a file that cannot be read is not tried again until it changes.
    m_lastWrittenStamp = stamp;
    QString why;
    auto read = readFile(&why);
    if (!read) {
        qCWarning(lcGrid, "The arrangement written by the other process could not be read (%s); it is ignored.",
                  qUtf8Printable(why));
        return;
    }
    GridLayout compared = *read;
    // The save date differs from one write to the next, so it is levelled out; otherwise identical
    // arrangements would look changed and be signalled for nothing.
    compared.savedAt = m_layout.savedAt;
    if (compared == m_layout)
        return;
    m_lastSavedAt = read->savedAt;
    // The other process's layout becomes the starting point, so its changes are not recorded as a
    // step of this store and a refused change goes back to it. Nothing is written here, which
    // keeps two processes from answering each other with new writes.
    m_committed = *read;
    m_stored = *read;
    m_storedBytes = stamp->size;
    setLayout(std::move(*read));
}

// Changes the layout only; signalling and saving are up to the caller.
bool GridStore::pruneUnknownKinds()
{
    CustomWidgetProvider* custom = WidgetRegistry::customProvider();
    // Without a custom store there is nothing to ask, so custom instances stay.
    // An unread file or entry may still hold a widget: its tiles are kept.
    const bool customUnhealthy = !custom || !custom->isHealthy() || custom->unreadableCount() > 0;
    const auto before = m_layout.instances.size();
    m_layout.instances.removeIf([customUnhealthy](const WidgetInstance& instance) {
        if (customUnhealthy && instance.kind.startsWith(QLatin1String("custom.")))
            return false;
        return !WidgetRegistry::definition(instance.kind);
    });
    const auto dropped = before - m_layout.instances.size();
    if (dropped > 0)
        qCInfo(lcGrid, "%lld instances of kinds that no longer exist were left out.", static_cast<long long>(dropped));
    return dropped > 0;
}

// Raises the count but does not lower it, so empty pages at the end survive. The page is limited
// before 1 is added, which rules out an overflow for a page at the top of the int range.
void GridStore::raisePageCount()
{
    int highest = 0;
    for (const auto& instance : m_layout.instances)
        highest = std::max(highest, instance.page);
    m_layout.pageCount = std::max({1, m_layout.pageCount, std::min(highest, GridLayout::maxPages - 1) + 1});
}

int GridStore::nextOrder() const
{
    if (m_layout.instances.isEmpty())
        return 0;
    // Starts from the first instance rather than 0, so negative orders work too: a highest order
    // of -5 gives -4. At the largest int the value is repeated instead of overflowing.
    int highest = m_layout.instances.first().order;
    for (const auto& instance : m_layout.instances)
        highest = std::max(highest, instance.order);
    return highest == std::numeric_limits<int>::max() ? highest : highest + 1;
}

int GridStore::instanceCount(const QString& kind) const
{
    return static_cast<int>(std::count_if(m_layout.instances.cbegin(), m_layout.instances.cend(),
                                          [&kind](const WidgetInstance& i) { return i.kind == kind; }));
}

bool GridStore::canAdd(const QString& kind) const
{
    const WidgetDefinitionPtr definition = WidgetRegistry::definition(kind);
    // Both the count and the limit go by the kind the definition reports, not by the text passed
    // in.
    return definition && instanceCount(definition->kind()) < WidgetRegistry::maxInstances(definition->kind());
}

// Checks position and limit, prepares the settings and appends the instance. None means that
// nothing was added, either because a check failed or because save refused the larger layout.
std::optional<WidgetInstance> GridStore::addFree(const QString& kind, std::optional<WidgetSize> size,
                                                 std::optional<WidgetSettings> settings, std::optional<QPointF> origin)
{
    const QString& placedKey = WidgetRegistry::traits(kind).userPlacedKey;
    if (m_ownsSharedState && !placedKey.isEmpty())
        Preferences::standard().setValue(placedKey, true);

    if (origin && (!std::isfinite(origin->x()) || !std::isfinite(origin->y()))) {
        qCWarning(lcGrid, "A widget was not added because its position is not a finite number.");
        return std::nullopt;
    }
    if (!canAdd(kind))
        return std::nullopt;
    const WidgetDefinitionPtr definition = WidgetRegistry::definition(kind);

    WidgetSettings prepared = settings.value_or(WidgetSettings{});
    const WidgetSettings& seeded = WidgetRegistry::traits(kind).newCopySettings;
    // Fills gaps only: a setting given by the caller wins over the one meant for new copies.
    for (auto it = seeded.constBegin(); it != seeded.constEnd(); ++it)
        if (!prepared.contains(it.key()))
            prepared.insert(it.key(), it.value());
    // Comes after the filling, so that from the second widget of a kind on, the content keys are
    // absent whether they came from the caller or from the defaults.
    if (instanceCount(kind) > 0) {
        for (const QString& key : WidgetRegistry::contentKeys(kind))
            prepared.remove(key);
    }

    // Column and row -1 mean no grid cell; displayRows passes over such instances.
    WidgetInstance instance(QUuid::createUuid(), kind, size.value_or(definition->metadata.defaultSize), nextOrder(), 0,
                            -1, -1);
    if (origin) {
        instance.posX = origin->x();
        instance.posY = origin->y();
    }
    if (!prepared.isEmpty())
        instance.settings = std::move(prepared);
    m_layout.instances.append(instance);
    emit layoutChanged();
    if (!save())
        return std::nullopt;
    return instance;
}

// Lets the callback edit a copy and takes it over if something changed. An unknown id returns
// true, as nothing was refused; false comes only from save.
bool GridStore::updateInstance(const QUuid& id, const std::function<void(WidgetInstance&)>& change)
{
    const int index = m_layout.indexOf(id);
    if (index < 0)
        return true;
    WidgetInstance copy = m_layout.instances[index];
    // The callback must not add or remove instances of this store, because the index found above
    // is used again afterwards.
    change(copy);
    const WidgetInstance& current = m_layout.instances[index];
    if (dropNonFinitePosition(copy)) {
        qCWarning(lcGrid, "A change gave a widget a position that is not a finite number; its position is kept.");
        // Both coordinates go back to their old values, even if just one was bad, while the other
        // edits in the copy are kept.
        copy.posX = current.posX;
        copy.posY = current.posY;
    }
    // Without a difference there is no signal, no write and no undo step.
    if (copy == current)
        return true;
    m_layout.instances[index] = std::move(copy);
    emit layoutChanged();
    return save();
}

void GridStore::replaceLayout(const GridLayout& layout)
{
    m_layout = layout;
    // Must come before saving: toJson fails on a position that is not finite, and one such widget
    // would keep the whole arrangement from being written.
    for (auto& instance : m_layout.instances) {
        if (dropNonFinitePosition(instance))
            qCWarning(lcGrid, "A widget's position was not a finite number and was dropped.");
    }
    m_layout.renewDuplicateIds();
    sortHeldWidgets();
    pruneUnknownKinds();
    // After the pruning, so that pages are not added for widgets that have just been dropped.
    raisePageCount();
    snapRetiredSizes();
    normalizePlacementsNoSave();
    emit layoutChanged();
    // A refused layout leaves the history to the one kept.
    if (save())
        resetHistory();
}

QList<WidgetInstance> GridStore::instances(int onPage) const
{
    QList<WidgetInstance> out;
    for (const auto& instance : m_layout.instances) {
        if (instance.page == onPage)
            out.append(instance);
    }
    // Reading order, row by row and then by column. Widgets without a cell, at -1, come first, and
    // those with equal cells keep their list order.
    std::stable_sort(out.begin(), out.end(), [](const WidgetInstance& a, const WidgetInstance& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    return out;
}

int GridStore::displayRows(int onPage) const
{
    int deepest = 0;
    for (const auto& instance : m_layout.instances) {
        // The row is limited before the height is added, so a huge stored row cannot overflow the
        // sum.
        if (instance.page == onPage && instance.col >= 0 && instance.row >= 0)
            deepest = std::max(deepest, std::min(instance.row, PlacementGeometry::pageRows) + rows(instance.size));
    }
    // Leaves one free row below the lowest widget, within 3 to 10: an empty page gives 0 + 1 and
    // is raised to 3, while widgets reaching down over 4 rows give 5.
    return std::clamp(deepest + 1, 3, 10);
}

} // namespace qv
