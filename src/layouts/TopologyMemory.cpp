/*
 * Remembers where widgets stood on each set of displays and rebuilds the layout when the set
 * changes. Two files back it: one holds snapshots keyed by a signature of the displays, the other
 * a home placement per widget. A saved grid updates both and makes its signature the current one.
 * When the displays differ from that signature, widgets are placed from their homes and the result
 * is stored as a snapshot, but the homes do not follow, so a widget moved off an absent display
 * can return to it later.
 */
#include "layouts/TopologyMemory.h"

#include "layouts/ScreenTopologyWatcher.h"
#include "layouts/LayoutJson.h"
#include "layouts/LayoutProfileResolver.h"
#include "layouts/LayoutsLog.h"
#include "model/GridStore.h"
#include "settings/AppPaths.h"
#include "settings/JsonFile.h"
#include "settings/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace qv {

using LayoutJson::Json;

namespace {

// Placements in a stable order, so an unchanged memory writes the same file.
QList<LayoutWidgetPlacement> homeList(const QHash<QUuid, LayoutWidgetPlacement>& homes)
{
    QList<LayoutWidgetPlacement> out = homes.values();
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.widgetID < b.widgetID; });
    return out;
}

} // namespace

// An empty isSettling falls back to the shared screen watcher, so m_isSettling can be called
// without a test.
TopologyMemory::TopologyMemory(std::optional<QString> fileURL, std::function<bool()> isSettling)
    : m_fileURL(fileURL.value_or(AppPaths::appSupportDir() + QStringLiteral("/topology.json"))),
      m_isSettling(isSettling ? std::move(isSettling) : [] { return ScreenTopologyWatcher::shared().isSettling(); })
{
    const QFileInfo info(m_fileURL);
    // The homes file sits beside the main one: topology.json gives topology.homes.json. Only the
    // last suffix is dropped, so a.b.json gives a.b.homes.json.
    m_homesURL = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".homes.json");
    load();
    loadHomes();
}

TopologyMemory& TopologyMemory::shared()
{
    static TopologyMemory memory;
    return memory;
}

// From here on, a save of the shared grid reaches remember(). The displays are read at the time of
// that save, not now.
void TopologyMemory::install()
{
    ArrangementMemory::setShared(&shared());
    GridStore::setSharedSaveObserver(
        [](const GridLayout& layout) { shared().remember(layout, LayoutDisplay::currentDisplays()); });
}

// Decodes the file, drops snapshots without placements and files the rest under freshly computed
// signatures. If neither step changed anything the file is not touched; otherwise it is backed up
// and rewritten.
void TopologyMemory::load()
{
    const LayoutJson::Loaded loaded = LayoutJson::load(m_fileURL);
    if (loaded.status == LayoutJson::Loaded::Status::Missing)
        return;
    QString why = loaded.why;
    std::optional<std::map<QString, LayoutProfileSnapshot>> decoded;
    if (loaded.status == LayoutJson::Loaded::Status::Parsed && loaded.json.is_object()) {
        decoded.emplace();
        for (auto it = loaded.json.begin(); it != loaded.json.end(); ++it) {
            auto snapshot = LayoutProfileSnapshot::fromJson(it.value(), &why);
            if (!snapshot) {
                // One bad snapshot rejects the whole file, which is then set aside.
                decoded.reset();
                break;
            }
            decoded->emplace(QString::fromStdString(it.key()), std::move(*snapshot));
        }
    }
    if (!decoded) {
        // Set aside rather than overwritten by the next save.
        qCInfo(lcTopology, "topology memory unreadable — starting fresh (%s)", qPrintable(why));
        AppPaths::quarantineUnreadable(m_fileURL);
        return;
    }
    long dropped = 0;
    for (auto it = decoded->begin(); it != decoded->end();) {
        if (it->second.placements.isEmpty()) {
            it = decoded->erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    if (dropped > 0)
        qCInfo(lcTopology, "dropped %ld placement-less snapshot(s)", dropped);
    // Keys in file order, as met.
    std::map<QString, LayoutProfileSnapshot> rekeyed;
    // Two old keys can lead to the same new signature. The strictly newer snapshot then wins, and
    // on equal times the one met first in the file stays.
    for (auto it = loaded.json.begin(); it != loaded.json.end(); ++it) {
        const auto found = decoded->find(QString::fromStdString(it.key()));
        if (found == decoded->end())
            continue;
        LayoutProfileSnapshot up = LayoutProfileResolver::upgraded(found->second);
        const QString key = LayoutProfileResolver::topologySignature(up.displays);
        const auto existing = rekeyed.find(key);
        if (existing == rekeyed.end())
            rekeyed.emplace(key, std::move(up));
        else if (up.capturedAt > existing->second.capturedAt)
            existing->second = std::move(up);
    }
    // The count is needed as well as the comparison, because `decoded` has already lost its empty
    // snapshots and could equal `rekeyed` although the file still holds them.
    if (dropped == 0 && rekeyed == *decoded) {
        m_snapshots = std::move(rekeyed);
        return;
    }
    // Must come before save(), which replaces the file being copied.
    keepBackupOfOriginalFile();
    qCInfo(lcTopology, "topology memory migrated: %ld → %ld configuration(s)", long(decoded->size()),
           long(rekeyed.size()));
    m_snapshots = std::move(rekeyed);
    save();
}

void TopologyMemory::loadHomes()
{
    const LayoutJson::Loaded loaded = LayoutJson::load(m_homesURL);
    if (loaded.status == LayoutJson::Loaded::Status::Missing)
        return;
    QHash<QUuid, LayoutWidgetPlacement> homes;
    bool ok = loaded.status == LayoutJson::Loaded::Status::Parsed && loaded.json.is_array();
    QString why = loaded.why;
    if (ok) {
        for (const Json& p : loaded.json) {
            auto placement = LayoutWidgetPlacement::fromJson(p, &why);
            if (!placement) {
                ok = false;
                break;
            }
            // The first placement of a widget wins over later duplicates.
            if (!homes.contains(placement->widgetID))
                homes.insert(placement->widgetID, *placement);
        }
    }
    if (!ok) {
        qCInfo(lcTopology, "widget homes unreadable — set aside (%s)", qPrintable(why));
        AppPaths::quarantineUnreadable(m_homesURL);
        return;
    }
    m_homes = std::move(homes);
}

// Trims the memory, encodes what has no text yet and joins the texts into one JSON object.
// m_encoded keeps the text of each snapshot by signature, so an unchanged snapshot is not encoded
// again.
void TopologyMemory::save()
{
    if (int(m_snapshots.size()) > maxConfigurations) {
        std::vector<std::pair<QString, const LayoutProfileSnapshot*>> order;
        for (const auto& [key, snapshot] : m_snapshots)
            order.emplace_back(key, &snapshot);
        std::stable_sort(order.begin(), order.end(),
                         [](const auto& a, const auto& b) { return a.second->capturedAt > b.second->capturedAt; });
        std::map<QString, LayoutProfileSnapshot> kept;
        for (int i = 0; i < maxConfigurations; ++i)
            kept.emplace(order[i].first, *order[i].second);
        // `order` points into the old map, so the copies are made first and the pointers must not
        // be used after this.
        m_snapshots = std::move(kept);
    }
    QString why;
    for (const auto& [key, snapshot] : m_snapshots) {
        if (m_encoded.count(key))
            continue;
        auto json = snapshot.toJson(&why);
        if (!json) {
            qCWarning(lcTopology, "could not save topology memory: %s", qPrintable(why));
            return;
        }
        m_encoded.emplace(key, json->dump());
    }
    // The output is built from m_encoded alone, so without this a snapshot trimmed above would
    // still be written.
    std::erase_if(m_encoded, [&](const auto& entry) { return !m_snapshots.count(entry.first); });
    dropOldestPastCap();
    // Only an estimate for the reserve: a key of 10 bytes with a text of 100 adds 100 + 20 + 8 to
    // the starting 2, giving 130. Too low a figure costs a reallocation, nothing more.
    size_t size = 2;
    for (const auto& [key, text] : m_encoded)
        size += text.size() + key.size() * 2 + 8;
    QByteArray text;
    text.reserve(qsizetype(size));
    text += '{';
    for (const auto& [key, encoded] : m_encoded) {
        if (text.size() > 1)
            text += ',';
        // The key goes through Json to be quoted and escaped. The value is JSON text already and
        // is appended as it is.
        text += QByteArray::fromStdString(Json(key.toStdString()).dump());
        text += ':';
        text.append(encoded.data(), qsizetype(encoded.size()));
    }
    text += '}';
    // Only when the newest alone is past the cap.
    if (const qint64 cap = LayoutJson::writeCap(m_fileURL); text.size() > cap) {
        qCWarning(lcTopology, "topology memory not saved: %s", qPrintable(JsonFile::tooLargeText(text.size(), cap)));
        return;
    }
    if (!QDir().mkpath(QFileInfo(m_fileURL).absolutePath()) || !StoredFile::writeAtomic(m_fileURL, text, &why))
        qCWarning(lcTopology, "could not save topology memory: %s", qPrintable(why));
}

// Adds up the entries from newest to oldest; the first to pass the cap is dropped along with those
// after it. With a cap of 1000 and entries counted at 600, 500 and 100, the last two go, although
// the third alone would fit. The newest stays even when it is too large, and save() then declines
// to write. Must run after encoding, since it needs the texts.
void TopologyMemory::dropOldestPastCap()
{
    // The file holds the newest arrangements that fit its cap; older display
    // sets are forgotten as they are past the twelfth.
    const qint64 cap = LayoutJson::writeCap(m_fileURL);
    std::vector<std::pair<QString, QDateTime>> order;
    for (const auto& [key, snapshot] : m_snapshots)
        order.emplace_back(key, snapshot.capturedAt);
    std::stable_sort(order.begin(), order.end(), [this](const auto& a, const auto& b) {
        if (a.second != b.second)
            return a.second > b.second;
        return a.first == m_currentSignature; // the current set first among equals
    });
    qint64 size = 2;
    bool past = false;
    for (const auto& [key, when] : order) {
        const auto encoded = m_encoded.find(key);
        if (encoded == m_encoded.end())
            continue;
        size += qint64(encoded->second.size()) + qint64(key.toUtf8().size()) * 2 + 8;
        if (!past && size > cap && key != order.front().first) {
            past = true;
            qCWarning(lcTopology, "older display sets forgotten: the memory would grow past %lld bytes",
                      static_cast<long long>(cap));
        }
        if (past) {
            // `key` belongs to `order`, not to the maps, so it stays valid through both erasures.
            m_encoded.erase(encoded);
            m_snapshots.erase(key);
        }
    }
}

void TopologyMemory::store(const QString& signature, LayoutProfileSnapshot snapshot)
{
    // save() skips a signature that still has a text, so without this the old snapshot would be
    // written again.
    m_encoded.erase(signature);
    m_snapshots.insert_or_assign(signature, std::move(snapshot));
}

void TopologyMemory::saveHomes()
{
    Json list = Json::array();
    for (const LayoutWidgetPlacement& p : homeList(m_homes))
        list.push_back(p.toJson());
    QString why;
    const QByteArray text = QByteArray::fromStdString(list.dump());
    if (const qint64 cap = LayoutJson::writeCap(m_homesURL); text.size() > cap) {
        qCWarning(lcTopology, "widget homes not saved: %s", qPrintable(JsonFile::tooLargeText(text.size(), cap)));
        return;
    }
    if (!QDir().mkpath(QFileInfo(m_homesURL).absolutePath()) || !StoredFile::writeAtomic(m_homesURL, text, &why))
        qCWarning(lcTopology, "could not save widget homes: %s", qPrintable(why));
}

void TopologyMemory::keepBackupOfOriginalFile()
{
    // An existing backup is kept, so it shows the file as it was before the first migration, not
    // the latest.
    const QString backup = m_fileURL + QStringLiteral(".bak");
    // Private like the file it copies, whatever mode an older version gave that.
    if (!QFile::exists(backup) && QFile::copy(m_fileURL, backup))
        QFile::setPermissions(backup, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// The pointer leads into m_snapshots and holds only until that entry is replaced or erased. Null
// when there are no snapshots; on equal times the first in key order is given.
const LayoutProfileSnapshot* TopologyMemory::latest() const
{
    const LayoutProfileSnapshot* best = nullptr;
    for (const auto& [key, snapshot] : m_snapshots) {
        if (!best || snapshot.capturedAt > best->capturedAt)
            best = &snapshot;
    }
    return best;
}

void TopologyMemory::remember(const GridLayout& layout, const QList<LayoutDisplay>& displays)
{
    // A rejected call leaves everything as it was, the current signature included.
    if (m_isSettling() || !LayoutProfileResolver::isUsableTopology(displays))
        return;
    const QString signature = LayoutProfileResolver::topologySignature(displays);
    LayoutProfileSnapshot snapshot = LayoutProfileResolver::snapshot(layout, displays, m_homes.values(), false);
    // Must come before store(), which moves the snapshot away. The map is replaced, not merged, so
    // a widget without a placement in this snapshot has no home afterwards.
    m_homes = LayoutProfileSnapshot::byWidget(snapshot.placements);
    store(signature, std::move(snapshot));
    m_currentSignature = signature;
    save();
    saveHomes();
}

// Gives the widgets homes from the newest snapshot when none are known. A single known home is
// enough to make it do nothing.
void TopologyMemory::adoptHomesFromSnapshotsIfNeeded()
{
    if (!m_homes.isEmpty())
        return;
    const LayoutProfileSnapshot* newest = latest();
    if (!newest)
        return;
    m_homes = LayoutProfileSnapshot::byWidget(newest->placements);
    saveHomes();
}

// Gives none when the displays are unusable or already current, when there is nothing to place
// from, or when the result equals `current`. A new set becomes the current one in either case, so
// asking again with the same displays gives none.
std::optional<GridLayout> TopologyMemory::layout(const QList<LayoutDisplay>& displays, const GridLayout& current)
{
    if (!LayoutProfileResolver::isUsableTopology(displays))
        return std::nullopt;
    const QString signature = LayoutProfileResolver::topologySignature(displays);
    if (signature == m_currentSignature)
        return std::nullopt;
    adoptHomesFromSnapshotsIfNeeded();
    const LayoutProfileSnapshot* base = nullptr;
    if (m_currentSignature) {
        if (const auto it = m_snapshots.find(*m_currentSignature); it != m_snapshots.end())
            base = &it->second;
    }
    // Without a snapshot for the current signature, as on the first call after a start, the newest
    // one stands in. Only its displays are used, as the set the current layout is taken to be on.
    if (!base)
        base = latest();
    // Widgets without a home get a placement for this call from where they stand on the base
    // displays. It goes into the copy only; m_homes is left alone.
    QHash<QUuid, LayoutWidgetPlacement> working = m_homes;
    const bool someoneHomeless = std::any_of(current.instances.begin(), current.instances.end(),
                                             [&](const WidgetInstance& i) { return !m_homes.contains(i.id); });
    if (base && someoneHomeless) {
        const LayoutProfileSnapshot onBase =
            LayoutProfileResolver::snapshot(current, base->displays, m_homes.values(), false);
        for (const LayoutWidgetPlacement& p : onBase.placements) {
            if (!working.contains(p.widgetID))
                working.insert(p.widgetID, p);
        }
    }
    if (working.isEmpty()) {
        m_currentSignature = signature;
        return std::nullopt;
    }
    qCInfo(lcTopology, "display configuration changed — placing every widget from its home");
    const QList<LayoutWidgetPlacement> placements = homeList(working);
    GridLayout next = LayoutProfileResolver::remap(current, placements, displays);
    m_currentSignature = signature;
    // Stored even when the layout turns out unchanged, so this display set has a snapshot the next
    // time it serves as the base.
    store(signature, LayoutProfileResolver::snapshot(next, displays, placements, false));
    save();
    if (next == current)
        return std::nullopt;
    return next;
}

// True when the widget has a home whose display is not among `displays`. A widget without a home
// is not a visitor.
bool TopologyMemory::isVisitor(const QUuid& id, const QList<LayoutDisplay>& displays) const
{
    const auto it = m_homes.constFind(id);
    return it != m_homes.cend() && !LayoutProfileResolver::isDisplayPresent(*it, displays);
}

} // namespace qv
