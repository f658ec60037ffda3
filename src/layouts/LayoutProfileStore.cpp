/*
 * Keeps the profile list and the active id in memory and mirrors them to one JSON file. Start-up
 * decodes and repairs that file or seeds a Default profile, and later changes go through the
 * members first and then save(), which writes the whole document again. Arrangements pass through
 * LayoutProfileResolver both ways: snapshot() on capture, resolve() when a profile's layout is
 * handed out. A reload prompted by FileSync replaces the members and signals what differs.
 */
#include "layouts/LayoutProfileStore.h"

#include "layouts/LayoutJson.h"
#include "layouts/LayoutProfileResolver.h"
#include "layouts/LayoutsLog.h"
#include "settings/AppPaths.h"
#include "settings/FileSync.h"

#include <QDateTime>
#include <QSet>

namespace qv {

using LayoutJson::Json;

namespace {

// Stops at the first bad profile, so no partly read list gets out. An empty list still decodes,
// and both callers test for it. `why` is written without a null check and must point to a string.
std::optional<LayoutProfileStore::Document> decode(const Json& json, QString* why)
{
    const auto version = LayoutJson::version(json);
    const Json* profiles = LayoutJson::member(json, "profiles");
    if (!version || !profiles || !profiles->is_array()) {
        *why = QStringLiteral("the document lacks its version or profile list");
        return std::nullopt;
    }
    const auto active = LayoutJson::uuid(json, "activeProfileID", why);
    if (!active)
        return std::nullopt;
    LayoutProfileStore::Document doc{*version, *active, {}};
    for (const Json& p : *profiles) {
        auto profile = LayoutProfile::fromJson(p, why);
        if (!profile)
            return std::nullopt;
        doc.profiles.append(std::move(*profile));
    }
    return doc;
}

} // namespace

LayoutProfileStore::LayoutProfileStore(std::optional<QString> fileURL, const GridLayout& initialLayout,
                                       std::optional<QList<LayoutDisplay>> displays, QObject* parent)
    : QObject(parent), m_fileURL(fileURL.value_or(defaultURL()))
{
    const LayoutJson::Loaded loaded = LayoutJson::load(m_fileURL);
    QString why = loaded.why;
    std::optional<Document> doc;
    if (loaded.status == LayoutJson::Loaded::Status::Parsed)
        doc = decode(loaded.json, &why);
    if (loaded.status != LayoutJson::Loaded::Status::Missing && !doc)
        qCWarning(lcLayouts, "Failed to load layout profiles: %s", qPrintable(why));
    // Must be settled before the first save() below, because this flag is what stops a repair or a
    // newly seeded profile from being written over the newer file.
    if (loaded.newer) {
        m_readOnly = true;
        qCWarning(lcLayouts, "The layout profiles were written by a newer version; they are used read-only and "
                             "nothing is saved.");
    }

    if (doc && !doc->profiles.isEmpty()) {
        const Document repaired = repair(*doc);
        m_profiles = repaired.profiles;
        m_activeProfileID = repaired.activeProfileID;
        // Written back only if the repair altered something. The version counts too: a document
        // with version 0 comes back with 1, differs and is saved.
        if (!(repaired == *doc))
            save();
    } else {
        // Reached for a missing file, one that did not decode and one with an empty profile list.
        // The old file is dealt with before save() writes the seeded profile to the same path.
        if (!m_readOnly)
            AppPaths::quarantineUnreadable(m_fileURL);
        const QDateTime now = QDateTime::currentDateTimeUtc();
        LayoutProfile first{LayoutProfile::defaultID(), QStringLiteral("Default"), true, now, now,
                            LayoutProfileResolver::snapshot(initialLayout, displaysOr(displays), {}, false)};
        m_profiles = {first};
        m_activeProfileID = LayoutProfile::defaultID();
        save();
    }
    // Created last, so the saves above run with a null m_sync, which save() checks for, and a
    // reload finds the members already filled.
    m_sync = std::make_unique<FileSync>(m_fileURL, ProcessBridge::Channel::profiles, !fileURL.has_value(),
                                        [this] { reloadFromOtherProcess(); });
}

// Defined here because the header only forward declares FileSync, and unique_ptr needs the
// complete type to delete it.
LayoutProfileStore::~LayoutProfileStore() = default;

QString LayoutProfileStore::defaultURL()
{
    return AppPaths::appSupportDir() + QStringLiteral("/layout-profiles.json");
}

QList<LayoutDisplay> LayoutProfileStore::displaysOr(const std::optional<QList<LayoutDisplay>>& displays)
{
    return displays ? *displays : LayoutDisplay::currentDisplays();
}

int LayoutProfileStore::indexOf(const QUuid& id) const
{
    for (int i = 0; i < m_profiles.size(); ++i) {
        if (m_profiles[i].id == id)
            return i;
    }
    return -1;
}

std::optional<LayoutProfile> LayoutProfileStore::activeProfile() const
{
    const int i = indexOf(m_activeProfileID);
    return i < 0 ? std::nullopt : std::optional(m_profiles[i]);
}

// An active id that matches no profile counts as the Default one.
bool LayoutProfileStore::activeProfileIsDefault() const
{
    const int i = indexOf(m_activeProfileID);
    return i < 0 || m_profiles[i].isDefault;
}

// Works on its own copy, so the constructor can compare the result with what was read. The Default
// profile is chosen by the well-known id first, then by the first set flag, then by position 0.
// With flags on profiles 1 and 2 and the known id nowhere, profile 1 stays the Default and profile
// 2 loses its flag.
LayoutProfileStore::Document LayoutProfileStore::repair(Document doc)
{
    int defaultIndex = -1;
    for (int i = 0; i < doc.profiles.size() && defaultIndex < 0; ++i) {
        if (doc.profiles[i].id == LayoutProfile::defaultID())
            defaultIndex = i;
    }
    for (int i = 0; i < doc.profiles.size() && defaultIndex < 0; ++i) {
        if (doc.profiles[i].isDefault)
            defaultIndex = i;
    }
    defaultIndex = std::max(defaultIndex, 0);
    QSet<QUuid> seen;
    for (int i = 0; i < doc.profiles.size(); ++i) {
        LayoutProfile& p = doc.profiles[i];
        p.isDefault = i == defaultIndex;
        // A repeated id is renewed; the Default profile stays the Default
        // even then, so that one profile is always protected from deletion.
        if (seen.contains(p.id))
            p.id = QUuid::createUuid();
        seen.insert(p.id);
    }
    // Runs after the ids are renewed, so the Default profile's final id is the one taken over. The
    // first holder of a repeated id keeps it, so an active id that was repeated now means that
    // first profile.
    if (!seen.contains(doc.activeProfileID) && !doc.profiles.isEmpty())
        doc.activeProfileID = doc.profiles[defaultIndex].id;
    doc.version = 1;
    return doc;
}

// All profiles are turned into JSON before the file is touched, so one that cannot be written
// leaves the file as it was. For a read-only store the result is true, which lets append() keep a
// new profile in memory.
bool LayoutProfileStore::save()
{
    if (m_readOnly)
        return true;
    Json doc = Json::object();
    doc["activeProfileID"] = LayoutJson::uuidJson(m_activeProfileID);
    Json list = Json::array();
    QString why;
    for (const LayoutProfile& p : m_profiles) {
        auto json = p.toJson(&why);
        if (!json) {
            qCWarning(lcLayouts, "Failed to save layout profiles: %s", qPrintable(why));
            return false;
        }
        list.push_back(std::move(*json));
    }
    doc["profiles"] = std::move(list);
    doc["version"] = 1;
    if (!LayoutJson::write(m_fileURL, doc, 2, &why)) {
        qCWarning(lcLayouts, "Failed to save layout profiles: %s", qPrintable(why));
        return false;
    }
    if (m_sync)
        m_sync->didWrite();
    return true;
}

void LayoutProfileStore::capture(const GridLayout& layout, const QUuid& into, const QList<LayoutDisplay>& displays,
                                 bool saveAfterMutation)
{
    const int i = indexOf(into);
    if (i < 0)
        return;
    if (!LayoutProfileResolver::isUsableTopology(displays)) {
        qCInfo(lcLayouts, "Skipped profile capture — display topology not usable yet");
        return;
    }
    LayoutProfile& p = m_profiles[i];
    // The profile's old placements go in so that homes on absent displays can survive. Profiles
    // other than the Default keep such homes unconditionally.
    p.snapshot = LayoutProfileResolver::snapshot(layout, displays, p.snapshot.placements, !p.isDefault);
    p.updatedAt = QDateTime::currentDateTimeUtc();
    emit profilesChanged();
    // With false the new snapshot stays in memory until the caller saves, which lets a caller
    // write the capture and its own change at once.
    if (saveAfterMutation)
        save();
}

QString LayoutProfileStore::cleanedName(const QString& name, const QString& fallback)
{
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

// Compares without regard to case and counts up from 2: with "work" and "Work 2" taken, "Work"
// becomes "Work 3". `excluding` leaves out the profile being renamed, so it can keep its name or
// change just its case.
QString LayoutProfileStore::uniqueName(const QString& preferred, std::optional<QUuid> excluding) const
{
    QSet<QString> taken;
    for (const LayoutProfile& p : m_profiles) {
        if (!excluding || p.id != *excluding)
            taken.insert(p.name.toLower());
    }
    if (!taken.contains(preferred.toLower()))
        return preferred;
    for (qint64 n = 2;; ++n) {
        const QString candidate = preferred + QLatin1Char(' ') + QString::number(n);
        if (!taken.contains(candidate.toLower()))
            return candidate;
    }
}

LayoutProfile LayoutProfileStore::createProfile(const QString& name, const GridLayout& capturing,
                                                std::optional<QList<LayoutDisplay>> displays, bool makeActive)
{
    // Read once, so that the active profile and the new one are captured on the same displays.
    const QList<LayoutDisplay> now = displaysOr(displays);
    capture(capturing, m_activeProfileID, now, false);
    const QDateTime date = QDateTime::currentDateTimeUtc();
    LayoutProfile profile{QUuid::createUuid(), uniqueName(cleanedName(name, QStringLiteral("New Profile"))), false,
                          date, date, LayoutProfileResolver::snapshot(capturing, now, {}, false)};
    append(profile, makeActive);
    return profile;
}

std::optional<LayoutProfile> LayoutProfileStore::duplicateProfile(const QUuid& id, std::optional<QString> name,
                                                                  bool makeActive)
{
    const int i = indexOf(id);
    if (i < 0)
        return std::nullopt;
    // The stored snapshot is copied as it is, with no fresh capture. "Work" gives "Work Copy", and
    // a second copy gives "Work Copy 2"; a blank `name` falls back to "Profile Copy".
    const QString wanted = name.value_or(m_profiles[i].name + QStringLiteral(" Copy"));
    const QDateTime date = QDateTime::currentDateTimeUtc();
    LayoutProfile copy{QUuid::createUuid(), uniqueName(cleanedName(wanted, QStringLiteral("Profile Copy"))), false,
                       date, date, m_profiles[i].snapshot};
    return append(copy, makeActive);
}

std::optional<LayoutProfile> LayoutProfileStore::append(const LayoutProfile& profile, bool makeActive)
{
    const QUuid wasActive = m_activeProfileID;
    // save() writes from the members, so the profile has to be in the list before the attempt and
    // is taken out again on failure. Signals wait until the save has succeeded, so listeners never
    // see a profile that is withdrawn.
    m_profiles.append(profile);
    if (makeActive)
        m_activeProfileID = profile.id;
    // Each profile holds a whole arrangement: one the file cannot take is not
    // kept, so what is listed is what the next start reads.
    if (!save()) {
        m_profiles.removeLast();
        m_activeProfileID = wasActive;
        return std::nullopt;
    }
    emit profilesChanged();
    if (makeActive)
        emit activeProfileIDChanged();
    return profile;
}

bool LayoutProfileStore::renameProfile(const QUuid& id, const QString& name)
{
    const int i = indexOf(id);
    const QString trimmed = name.trimmed();
    if (i < 0 || trimmed.isEmpty())
        return false;
    m_profiles[i].name = uniqueName(trimmed, id);
    m_profiles[i].updatedAt = QDateTime::currentDateTimeUtc();
    emit profilesChanged();
    save();
    return true;
}

bool LayoutProfileStore::deleteProfile(const QUuid& id)
{
    const int i = indexOf(id);
    if (i < 0 || m_profiles[i].isDefault)
        return false;
    m_profiles.removeIf([&](const LayoutProfile& p) { return p.id == id; });
    emit profilesChanged();
    if (id == m_activeProfileID) {
        const auto def = std::find_if(m_profiles.begin(), m_profiles.end(),
                                      [](const LayoutProfile& p) { return p.isDefault; });
        // The Default profile takes over, else the first one left; value(0) gives a
        // default-constructed profile instead of failing on an empty list.
        m_activeProfileID = def != m_profiles.end() ? def->id : m_profiles.value(0).id;
        emit activeProfileIDChanged();
    }
    save();
    return true;
}

std::optional<GridLayout> LayoutProfileStore::activateProfile(const QUuid& id,
                                                              std::optional<GridLayout> savingCurrentLayout,
                                                              std::optional<QList<LayoutDisplay>> displays)
{
    if (indexOf(id) < 0)
        return std::nullopt;
    const QList<LayoutDisplay> now = displaysOr(displays);
    // Has to come before the switch: the current layout belongs to the profile being left, which
    // m_activeProfileID still names here.
    if (savingCurrentLayout)
        capture(*savingCurrentLayout, m_activeProfileID, now, false);
    if (m_activeProfileID != id) {
        m_activeProfileID = id;
        emit activeProfileIDChanged();
    }
    // Also runs when the id was active already, since the capture above did not save.
    save();
    return LayoutProfileResolver::resolve(m_profiles[indexOf(id)].snapshot, now);
}

void LayoutProfileStore::captureActive(const GridLayout& layout, std::optional<QList<LayoutDisplay>> displays)
{
    capture(layout, m_activeProfileID, displaysOr(displays), true);
}

std::optional<GridLayout> LayoutProfileStore::layoutForActiveProfile(std::optional<QList<LayoutDisplay>> displays) const
{
    return layout(m_activeProfileID, displays);
}

std::optional<GridLayout> LayoutProfileStore::layout(const QUuid& id,
                                                     std::optional<QList<LayoutDisplay>> displays) const
{
    const int i = indexOf(id);
    if (i < 0)
        return std::nullopt;
    return LayoutProfileResolver::resolve(m_profiles[i].snapshot, displaysOr(displays));
}

// A file that is missing, does not decode or lists no profiles leaves the members as they are.
// Nothing is saved here, and equal contents emit no signal.
void LayoutProfileStore::reloadFromOtherProcess()
{
    const LayoutJson::Loaded loaded = LayoutJson::load(m_fileURL);
    if (loaded.status != LayoutJson::Loaded::Status::Parsed)
        return;
    QString why;
    const auto doc = decode(loaded.json, &why);
    if (!doc) {
        qCWarning(lcLayouts, "Failed to load layout profiles: %s", qPrintable(why));
        return;
    }
    if (doc->profiles.isEmpty())
        return;
    // The list is replaced before the active id, so a slot on activeProfileIDChanged looks the new
    // id up in the new list.
    if (doc->profiles != m_profiles) {
        m_profiles = doc->profiles;
        emit profilesChanged();
    }
    if (doc->activeProfileID != m_activeProfileID) {
        m_activeProfileID = doc->activeProfileID;
        emit activeProfileIDChanged();
    }
}

} // namespace qv
