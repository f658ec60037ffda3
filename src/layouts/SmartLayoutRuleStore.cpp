/*
 * Keeps the rule list in memory and writes the whole of it back to its JSON file after a change.
 * The constructor reads the file first and then creates the FileSync, whose callback reloads the
 * list when the other process has written. The changing methods alter the list, emit
 * rulesChanged() and then save, so listeners run before the file is written. With a file of a
 * newer version, saving returns at once and changes stay in memory.
 */
#include "layouts/SmartLayoutRuleStore.h"

#include "layouts/LayoutJson.h"
#include "layouts/LayoutsLog.h"
#include "settings/AppPaths.h"
#include "settings/FileSync.h"

namespace qv {

using LayoutJson::Json;

namespace {

// All or nothing: one bad rule gives none for the whole list, so a shortened list is not taken
// over and later saved in place of the full one. `why` must not be null.
std::optional<QList<SmartLayoutRule>> decodeRules(const Json& json, QString* why)
{
    const Json* rules = LayoutJson::member(json, "rules");
    if (!LayoutJson::version(json) || !rules || !rules->is_array()) {
        *why = QStringLiteral("the document lacks its version or rule list");
        return std::nullopt;
    }
    QList<SmartLayoutRule> out;
    for (const Json& r : *rules) {
        auto rule = SmartLayoutRule::fromJson(r, why);
        if (!rule)
            return std::nullopt;
        out.append(std::move(*rule));
    }
    return out;
}

// The list in the file, or none (with a log line when the file is there but
// cannot be used).
std::optional<QList<SmartLayoutRule>> load(const LayoutJson::Loaded& loaded)
{
    if (loaded.status == LayoutJson::Loaded::Status::Missing)
        return std::nullopt;
    QString why = loaded.why;
    std::optional<QList<SmartLayoutRule>> rules;
    if (loaded.status == LayoutJson::Loaded::Status::Parsed)
        rules = decodeRules(loaded.json, &why);
    if (!rules)
        qCWarning(lcSmartLayouts, "Failed to load smart layout rules: %s", qPrintable(why));
    return rules;
}

} // namespace

SmartLayoutRuleStore::SmartLayoutRuleStore(std::optional<QString> fileURL, QObject* parent)
    : QObject(parent), m_fileURL(fileURL.value_or(defaultURL()))
{
    const LayoutJson::Loaded loaded = LayoutJson::load(m_fileURL);
    if (loaded.newer) {
        m_readOnly = true;
        qCWarning(lcSmartLayouts, "The smart layout rules were written by a newer version; they are used read-only "
                                  "and nothing is saved.");
    }
    // An unusable file is set aside before a later save could replace it, and the list starts
    // empty. A file of a newer version stays in place even if its rules cannot be decoded.
    if (auto rules = load(loaded))
        m_rules = std::move(*rules);
    else if (!m_readOnly)
        AppPaths::quarantineUnreadable(m_fileURL);
    m_sync = std::make_unique<FileSync>(m_fileURL, ProcessBridge::Channel::rules, !fileURL.has_value(),
                                        [this] { reloadFromOtherProcess(); });
}

// Defined here because FileSync is only forward-declared in the header, and unique_ptr needs the
// complete type to delete it.
SmartLayoutRuleStore::~SmartLayoutRuleStore() = default;

QString SmartLayoutRuleStore::defaultURL()
{
    return AppPaths::appSupportDir() + QStringLiteral("/smart-layout-rules.json");
}

void SmartLayoutRuleStore::save()
{
    if (m_readOnly)
        return;
    Json doc = Json::object();
    Json list = Json::array();
    for (const SmartLayoutRule& r : m_rules)
        list.push_back(r.toJson());
    doc["rules"] = std::move(list);
    doc["version"] = 1;
    QString why;
    if (!LayoutJson::write(m_fileURL, doc, 2, &why)) {
        qCWarning(lcSmartLayouts, "Failed to save smart layout rules: %s", qPrintable(why));
        return;
    }
    // Reached only after a successful write, so a failed save is not announced.
    if (m_sync)
        m_sync->didWrite();
}

void SmartLayoutRuleStore::add(const SmartLayoutRule& rule)
{
    m_rules.append(rule);
    emit rulesChanged();
    save();
}

// Replaces the rule in place, which keeps its position and so its priority. An unknown id gives
// false, with no signal and no write.
bool SmartLayoutRuleStore::update(const SmartLayoutRule& rule)
{
    for (SmartLayoutRule& r : m_rules) {
        if (r.id == rule.id) {
            r = rule;
            emit rulesChanged();
            save();
            return true;
        }
    }
    return false;
}

void SmartLayoutRuleStore::setEnabled(const QUuid& id, bool enabled)
{
    for (SmartLayoutRule& r : m_rules) {
        if (r.id == id) {
            r.isEnabled = enabled;
            emit rulesChanged();
            save();
            // The loop must not go on after the signal, since a listener may have changed the
            // list.
            return;
        }
    }
}

void SmartLayoutRuleStore::remove(const QUuid& id)
{
    m_rules.removeIf([&](const SmartLayoutRule& r) { return r.id == id; });
    emit rulesChanged();
    save();
}

// The signal goes out even when nothing was dropped, but the file is rewritten only when the count
// fell. An empty set removes every rule.
void SmartLayoutRuleStore::prune(const QSet<QUuid>& validProfileIDs)
{
    const qsizetype before = m_rules.size();
    m_rules.removeIf([&](const SmartLayoutRule& r) { return !validProfileIDs.contains(r.profileID); });
    emit rulesChanged();
    if (m_rules.size() != before)
        save();
}

void SmartLayoutRuleStore::reloadFromOtherProcess()
{
    const auto rules = load(LayoutJson::load(m_fileURL));
    // A missing or unusable file leaves the current list alone. An equal list stays silent, and
    // nothing is saved here, so two processes do not keep answering each other's writes.
    if (!rules || *rules == m_rules)
        return;
    m_rules = *rules;
    emit rulesChanged();
}

} // namespace qv
