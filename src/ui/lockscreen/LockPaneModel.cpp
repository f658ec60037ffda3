/*
 * Derives the lock-screen lists from the grid store's arrangement on each read and writes changes
 * back through it, mostly as per-instance settings. Screens and placement rules come from the
 * context function, asked anew by the actions that need them. Adding or resizing a tile stores the
 * size first, then looks for a spot among the other visible tiles and stores the centre, so the
 * search works with the new size. The selected id and the add note are set before their signals go
 * out.
 */
#include "LockPaneModel.h"

#include "model/LockScreenLayout.h"
#include "model/GridLayout.h"
#include "model/GridStore.h"
#include "model/LockScreenPolicy.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

namespace qv {

namespace {

const QString kShow = QStringLiteral("show");
const QString kHide = QStringLiteral("hide");

// Changes an instance's settings; an instance whose settings come out the same
// (a missing map counting as an empty one) is left as it was, so not saved.
void editSettings(GridStore& grid, const QUuid& id, const std::function<void(WidgetSettings&)>& change)
{
    grid.updateInstance(id, [&](WidgetInstance& w) {
        WidgetSettings settings = w.settings.value_or(WidgetSettings{});
        change(settings);
        if (settings != w.settings.value_or(WidgetSettings{}))
            w.settings = settings;
    });
}

} // namespace

std::optional<LockPaneModel::Page> LockPaneModel::pageFromText(const QString& text)
{
    // Matches against pageText, so the two directions can't drift apart. A page missing from
    // pages() would be written by choosePage() but read back as arrange.
    for (Page page : pages())
        if (text == pageText(page))
            return page;
    return std::nullopt;
}

QString LockPaneModel::pageText(Page page)
{
    switch (page) {
    case Page::arrange: return QStringLiteral("arrange");
    case Page::privacy: return QStringLiteral("privacy");
    case Page::options: return QStringLiteral("options");
    }
    return {};
}

const QList<LockPaneModel::Page>& LockPaneModel::pages()
{
    static const QList<Page> all{Page::arrange, Page::privacy, Page::options};
    return all;
}

LockPaneModel::Page LockPaneModel::resolvePage(bool embedInScroll, std::optional<Page> snapshotPage, const QString& stored)
{
    if (!embedInScroll && snapshotPage)
        return *snapshotPage;
    return pageFromText(stored).value_or(Page::arrange);
}

// Both references are kept, so the store and the preferences must outlive the model. The context
// function must not be empty, since context() calls it without a check.
LockPaneModel::LockPaneModel(GridStore& grid, Preferences& preferences, ContextSource context, QObject* parent)
    : QObject(parent)
    , m_grid(grid)
    , m_preferences(preferences)
    , m_context(std::move(context))
{
}

QSizeF LockPaneModel::design() const
{
    return LockScreenLayout::designScreen(context().screens);
}

LockPaneModel::Page LockPaneModel::storedPage() const
{
    return pageFromText(m_preferences.stringValue(pageKey)).value_or(Page::arrange);
}

void LockPaneModel::choosePage(Page page)
{
    m_preferences.setValue(pageKey, pageText(page));
}

QList<WidgetInstance> LockPaneModel::instances() const
{
    return m_grid.layout().instances;
}

QList<WidgetInstance> LockPaneModel::visible() const
{
    // One context serves both the design size and the position test, so the tiles are all judged
    // against the same screens.
    const LockScreenContext c = context();
    const QSizeF d = LockScreenLayout::designScreen(c.screens);
    QList<WidgetInstance> out;
    for (const WidgetInstance& i : m_grid.layout().instances)
        if (LockScreenPolicy::shows(i) && LockScreenLayout::position(i, d, c))
            out.append(i);
    return out;
}

// Together with ownArrangement() this splits shown() in two: of five shown tiles, two inheriting
// leave three with their own position.
QList<WidgetInstance> LockPaneModel::inheriting() const
{
    QList<WidgetInstance> out;
    for (const WidgetInstance& i : m_grid.layout().instances)
        if (LockScreenPolicy::shows(i) && LockScreenLayout::isInheritingPosition(i))
            out.append(i);
    return out;
}

QList<WidgetInstance> LockPaneModel::ownArrangement() const
{
    QList<WidgetInstance> out;
    for (const WidgetInstance& i : m_grid.layout().instances)
        if (LockScreenPolicy::shows(i) && !LockScreenLayout::isInheritingPosition(i))
            out.append(i);
    return out;
}

QList<WidgetInstance> LockPaneModel::shown() const
{
    QList<WidgetInstance> out;
    for (const WidgetInstance& i : m_grid.layout().instances)
        if (LockScreenPolicy::shows(i))
            out.append(i);
    return out;
}

QList<WidgetInstance> LockPaneModel::hidden() const
{
    QList<WidgetInstance> out;
    for (const WidgetInstance& i : m_grid.layout().instances)
        if (!LockScreenPolicy::shows(i))
            out.append(i);
    return out;
}

int LockPaneModel::shownCount() const
{
    // Counts by the policy alone, without the position test of visible(), so the number can be
    // higher than the length of that list.
    int n = 0;
    for (const WidgetInstance& i : m_grid.layout().instances)
        n += LockScreenPolicy::shows(i) ? 1 : 0;
    return n;
}

bool LockPaneModel::offersMirror() const
{
    for (const WidgetInstance& i : ownArrangement())
        if (!LockScreenLayout::isLockOnly(i))
            return true;
    return false;
}

void LockPaneModel::select(std::optional<QUuid> id)
{
    if (m_selection == id)
        return;
    // The id isn't checked against the arrangement here; selected() looks it up on each call and
    // gives nothing once the instance is gone.
    m_selection = id;
    emit selectionChanged();
}

std::optional<WidgetInstance> LockPaneModel::selected() const
{
    if (!m_selection)
        return std::nullopt;
    for (const WidgetInstance& i : m_grid.layout().instances)
        if (i.id == *m_selection)
            return i;
    return std::nullopt;
}

void LockPaneModel::writeCentre(const QUuid& id, const QPointF& centre)
{
    const QSizeF d = design();
    editSettings(m_grid, id, [&](WidgetSettings& settings) { LockScreenLayout::store(centre, settings, d); });
}

void LockPaneModel::removePosition(WidgetSettings& settings)
{
    LockScreenLayout::clearPosition(settings);
}

void LockPaneModel::mirrorDesktop()
{
    // Lock-only instances have no desktop place to follow: they keep theirs.
    for (const WidgetInstance& i : ownArrangement()) {
        if (LockScreenLayout::isLockOnly(i))
            continue;
        editSettings(m_grid, i.id, [](WidgetSettings& settings) {
            removePosition(settings);
            settings.remove(LockScreenLayout::sizeKey);
        });
    }
}

void LockPaneModel::arrangeUnplaced()
{
    // All visible tiles go in, placed ones included. Only ids present in the result are written,
    // so a tile autoArrange leaves out keeps its settings.
    const QHash<QUuid, QPointF> centres = LockScreenLayout::autoArrange(visible(), design(), context());
    // In arrangement order, so that the saves come in a stable order.
    for (const WidgetInstance& i : instances())
        if (const auto at = centres.constFind(i.id); at != centres.constEnd())
            writeCentre(i.id, *at);
}

void LockPaneModel::chooseSize(const QUuid& id, WidgetSize size)
{
    // The size must be stored before resettle(), which reads the instance back from the store and
    // would otherwise settle the tile at its old size.
    editSettings(m_grid, id, [&](WidgetSettings& settings) { settings.insert(LockScreenLayout::sizeKey, rawValue(size)); });
    resettle(id);
}

void LockPaneModel::resettle(const QUuid& id)
{
    std::optional<WidgetInstance> instance;
    for (const WidgetInstance& i : instances())
        if (i.id == id)
            instance = i;
    if (!instance)
        return;
    const LockScreenContext c = context();
    const QSizeF d = LockScreenLayout::designScreen(c.screens);
    const auto at = LockScreenLayout::position(*instance, d, c);
    if (!at)
        return;
    // The tile itself is left out, or its own present spot would count as taken. Hidden tiles
    // aren't in visible() and so don't block.
    QList<WidgetInstance> avoiding;
    for (const WidgetInstance& i : visible())
        if (i.id != id)
            avoiding.append(i);
    // A tile that inherited its position gets a stored centre of its own here, even when it
    // doesn't have to move.
    writeCentre(id, LockScreenLayout::settle(*at, *instance, d, avoiding, c));
}

void LockPaneModel::takeOff(const QUuid& id)
{
    std::optional<WidgetInstance> instance;
    for (const WidgetInstance& i : instances())
        if (i.id == id)
            instance = i;
    if (instance && LockScreenLayout::isLockOnly(*instance)) {
        m_grid.remove(id);
    } else if (instance) {
        editSettings(m_grid, id, [](WidgetSettings& settings) {
            removePosition(settings);
            settings.insert(LockScreenPolicy::key, kHide);
        });
    }
    // Clears the selection whichever tile was selected, and also when the id is unknown.
    select(std::nullopt);
}

LockPaneModel::AddOutcome LockPaneModel::add(const QString& kind, WidgetSize size)
{
    setAddNote({});
    // The first shown desktop instance of the kind is reused before a new one is made, and the
    // loop returns for it whatever the outcome. Hidden and lock-only instances don't count as a
    // match.
    for (const WidgetInstance& i : instances()) {
        if (i.kind != kind || LockScreenLayout::isLockOnly(i) || !LockScreenPolicy::shows(i))
            continue;
        editSettings(m_grid, i.id,
                     [&](WidgetSettings& settings) { settings.insert(LockScreenLayout::sizeKey, rawValue(size)); });
        // The loop's copy predates the edit, so the instance is read again: place() works with the
        // instance it is given and needs the new size.
        std::optional<WidgetInstance> updated;
        for (const WidgetInstance& j : instances())
            if (j.id == i.id)
                updated = j;
        if (!updated)
            return AddOutcome::refused;
        if (place(*updated))
            return AddOutcome::placedReused;
        // It keeps its new size, and stays where it was.
        setAddNote(L(QStringLiteral("lock.add.noRoom"), QStringLiteral("No room left on the lock screen")));
        return AddOutcome::noRoomReused;
    }

    const auto made = m_grid.addFree(kind);
    if (!made)
        return AddOutcome::refused;
    // The callback overwrites this copy with the updated instance, so place() sees the lock-only
    // mark, the size and the show key.
    WidgetInstance changed = *made;
    m_grid.updateInstance(made->id, [&](WidgetInstance& w) {
        WidgetSettings settings = w.settings.value_or(WidgetSettings{});
        settings.insert(LockScreenLayout::onlyKey, QStringLiteral("1"));
        settings.insert(LockScreenLayout::sizeKey, rawValue(size));
        settings.insert(LockScreenPolicy::key, kShow);
        w.settings = settings;
        changed = w;
    });
    if (place(changed))
        return AddOutcome::placedNew;
    // A lock-only instance without a place could be neither seen nor taken off.
    m_grid.remove(made->id);
    setAddNote(L(QStringLiteral("lock.add.noRoom"), QStringLiteral("No room left on the lock screen")));
    return AddOutcome::noRoom;
}

bool LockPaneModel::place(const WidgetInstance& instance)
{
    const LockScreenContext c = context();
    const QSizeF d = LockScreenLayout::designScreen(c.screens);
    // The instance may already be visible when add() reuses it, so it is taken out and then
    // appended once. With tiles A, B and C visible and B being placed, the obstacles are A and C
    // and the arranged list is A, C, B.
    QList<WidgetInstance> placed;
    for (const WidgetInstance& i : visible())
        if (i.id != instance.id)
            placed.append(i);
    QList<WidgetInstance> list = placed;
    list.append(instance);
    const QHash<QUuid, QPointF> proposal = LockScreenLayout::autoArrange(list, d, c);
    const auto wanted = proposal.constFind(instance.id);
    if (wanted == proposal.constEnd())
        return false;
    // The proposal is a fresh arrangement; the placed tiles sit where the user put them.
    const QPointF centre = LockScreenLayout::settle(*wanted, instance, d, placed, c);
    // The settled spot is tested before anything is written, so a failed placement leaves the
    // stored position and the selection as they were.
    if (!LockScreenLayout::isFree(centre, instance, d, placed, c))
        return false;
    writeCentre(instance.id, centre);
    // Selecting comes after the write, so that listeners to selectionChanged find the tile's new
    // centre already stored.
    select(instance.id);
    return true;
}

void LockPaneModel::setAddNote(const QString& note)
{
    // add() clears the note first, so two adds in a row without room signal three times from an
    // empty note: text, empty, text.
    if (m_addNote == note)
        return;
    m_addNote = note;
    emit addNoteChanged();
}

void LockPaneModel::setShows(const QUuid& id, bool shows)
{
    for (const WidgetInstance& i : instances())
        if (i.id == id && LockScreenPolicy::neverShown(i.kind))
            return;
    // Both choices are stored as explicit text; resetAll() removes the key instead, which leaves
    // the decision to the policy.
    editSettings(m_grid, id, [&](WidgetSettings& settings) { settings.insert(LockScreenPolicy::key, shows ? kShow : kHide); });
}

// A kind that never shows keeps its settings as they are: no choice here
// would change what the lock screen draws of it.
void LockPaneModel::resetAll()
{
    for (const WidgetInstance& i : instances())
        if (!LockScreenPolicy::neverShown(i.kind))
            editSettings(m_grid, i.id, [](WidgetSettings& settings) { settings.remove(LockScreenPolicy::key); });
}

void LockPaneModel::setAll(bool shows)
{
    // Instances are updated one by one, and editSettings() leaves those that already hold the same
    // choice unsaved.
    for (const WidgetInstance& i : instances())
        if (!LockScreenPolicy::neverShown(i.kind))
            setShows(i.id, shows);
}

} // namespace qv
