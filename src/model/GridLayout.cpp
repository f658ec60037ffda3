/*
 * Reads and writes the widget arrangement as JSON and keeps its stacks and ids consistent. Reading
 * is split in two: a broken instance is dropped with a warning, while a document with a wrong
 * overall shape is refused with a reason. Writing is all or nothing. The stack methods change
 * instances in place through their index in the list, so the order of the list stays the same
 * throughout. Nothing here saves or signals; that is left to the caller.
 */
#include "GridLayout.h"

#include "JsonValues.h"
#include "ModelLog.h"
#include "PlacementGeometry.h"
#include "settings/Numbers.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace qv {

namespace {

constexpr qint64 kReferenceEpochMs = 978307200000LL; // 2001-01-01T00:00:00Z

// Reads an array of instances leniently; unreadable entries are logged and dropped.
QList<WidgetInstance> readInstances(const nlohmann::ordered_json& array, const char* what)
{
    QList<WidgetInstance> list;
    list.reserve(static_cast<qsizetype>(array.size()));
    int index = 0;
    for (const auto& element : array) {
        QString why;
        if (auto instance = WidgetInstance::fromJson(element, &why)) {
            // A page out of range is no reason to lose the widget: page -3 becomes 0, and one past
            // the end becomes the last page.
            if (instance->page < 0 || instance->page >= GridLayout::maxPages) {
                qCWarning(lcGrid, "Entry %d of the %s list names page %d; it is moved to the nearest page in range.",
                          index, what, instance->page);
                instance->page = std::clamp(instance->page, 0, GridLayout::maxPages - 1);
            }
            list.append(std::move(*instance));
        } else {
            qCWarning(lcGrid, "Entry %d of the %s list was dropped because %s.", index, what, qUtf8Printable(why));
        }
        ++index;
    }
    return list;
}

} // namespace

double referenceSeconds(const QDateTime& date)
{
    return static_cast<double>(date.toMSecsSinceEpoch() - kReferenceEpochMs) / 1000.0;
}

// Rounds instead of cutting off, because a fraction of a second held in binary can lie just below
// its millisecond and would lose one on the way back.
QDateTime dateFromReferenceSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(kReferenceEpochMs + static_cast<qint64>(std::llround(seconds * 1000.0)),
                                          Qt::UTC);
}

std::optional<GridLayout> GridLayout::fromJson(const nlohmann::ordered_json& json, QString* why)
{
    using namespace jsonvalues;
    auto fail = [why](const QString& reason) -> std::optional<GridLayout> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (!json.is_object())
        return fail(QStringLiteral("the document is not a JSON object"));
    auto instances = present(json, "instances");
    if (!instances || !instances->is_array())
        return fail(QStringLiteral("the document has no list of instances"));

    GridLayout layout;
    layout.instances = readInstances(*instances, "instances");

    int pageCount = 1;
    if (auto v = present(json, "pageCount")) {
        // One more than maxPages is let through so that the check further down can tell a count
        // that is too large from one exactly at the limit.
        auto n = Numbers::storedClampedInt(*v, 0, maxPages + 1);
        if (!n)
            return fail(QStringLiteral("the page count is not an integer"));
        pageCount = *n;
    }
    // The instances outrank the stored count: with a count of 1 and a widget on page 2, counted
    // from 0, the layout gets 3 pages, as far as maxPages allows.
    int highest = 0;
    for (const auto& instance : layout.instances)
        highest = std::max(highest, instance.page);
    // Pages are already within range, so highest + 1 cannot overflow.
    layout.pageCount = std::clamp(std::max(pageCount, highest + 1), 1, maxPages);
    if (pageCount > maxPages)
        qCWarning(lcGrid, "The stored page count is more than %d; it is lowered.", maxPages);

    if (auto v = present(json, "savedAt")) {
        auto seconds = Numbers::stored(*v);
        // The bound keeps the conversion to milliseconds within 64 bits: 1e13 seconds are 1e16 ms,
        // far below the limit of about 9.2e18.
        if (!seconds || std::fabs(*seconds) > 1e13)
            return fail(QStringLiteral("the save date is not a number of seconds"));
        layout.savedAt = dateFromReferenceSeconds(*seconds);
    }

    // A held value that is not a list is ignored, and a list with no readable entry leaves the
    // field absent, so an empty list and no list compare as equal after reading.
    if (auto v = present(json, "held"); v && v->is_array()) {
        auto held = readInstances(*v, "held");
        if (!held.isEmpty())
            layout.heldInstances = std::move(held);
    }
    return layout;
}

// The document is built aside and moved to out at the very end, so a failure leaves the caller's
// object untouched.
bool GridLayout::toJson(nlohmann::ordered_json& out, QString* why) const
{
    auto writeList = [why](const QList<WidgetInstance>& list, nlohmann::ordered_json& array) {
        array = nlohmann::ordered_json::array();
        for (const auto& instance : list) {
            nlohmann::ordered_json object;
            if (!instance.toJson(object)) {
                if (why)
                    *why = QStringLiteral("an instance has a position that is not a finite number");
                return false;
            }
            array.push_back(std::move(object));
        }
        return true;
    };
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    if (!writeList(instances, doc["instances"]))
        return false;
    doc["pageCount"] = pageCount;
    if (savedAt)
        doc["savedAt"] = referenceSeconds(*savedAt);
    if (heldInstances && !writeList(*heldInstances, doc["held"]))
        return false;
    out = std::move(doc);
    return true;
}

// The pointer leads into the list and is valid only until the list is changed.
const WidgetInstance* GridLayout::find(const QUuid& id) const
{
    int i = indexOf(id);
    return i < 0 ? nullptr : &instances[i];
}

// Gives the first match, or -1; with repeated ids the later copies cannot be reached this way.
int GridLayout::indexOf(const QUuid& id) const
{
    for (int i = 0; i < instances.size(); ++i) {
        if (instances[i].id == id)
            return i;
    }
    return -1;
}

void GridLayout::detach(int index)
{
    if (index < 0 || index >= instances.size())
        return;
    instances[index].stackID.reset();
    instances[index].stackIndex.reset();
}

// A missing index sorts as 0, and equal ones keep their list order. Members with the indexes 5,
// none and 2 therefore become 2, 0 and 1. Just the numbers change; the instances stay where they
// are in the list.
void GridLayout::normalizeStack(const QUuid& stackID)
{
    QList<int> members;
    for (int i = 0; i < instances.size(); ++i) {
        if (instances[i].stackID == stackID)
            members.append(i);
    }
    std::stable_sort(members.begin(), members.end(), [this](int a, int b) {
        return instances[a].stackIndex.value_or(0) < instances[b].stackIndex.value_or(0);
    });
    for (int k = 0; k < members.size(); ++k)
        instances[members[k]].stackIndex = k;
}

// The stackID passed in must not be a reference to the instance's own field, because detach clears
// that field before the remaining members are searched for.
void GridLayout::separateMember(int index, const QUuid& stackID)
{
    if (index < 0 || index >= instances.size())
        return;
    // Has to come before the search below, or the instance would be counted among the members that
    // remain.
    detach(index);
    WidgetInstance& moved = instances[index];
    if (moved.posX)
        *moved.posX += PlacementGeometry::separationOffset;
    // Subtracting moves the widget down, as y grows upwards here. An instance without a free
    // position is left without one.
    if (moved.posY)
        *moved.posY -= PlacementGeometry::separationOffset;
    QList<int> rest;
    for (int i = 0; i < instances.size(); ++i) {
        if (instances[i].stackID == stackID)
            rest.append(i);
    }
    // One widget is no stack: when a stack of two is split, both end up free.
    if (rest.size() == 1)
        detach(rest.first());
    else
        normalizeStack(stackID);
}

// Both lists share one set of seen ids, with the placed instances first. A held copy that repeats
// a placed id is therefore the one renewed, and the first holder keeps its id, so references to it
// still hold.
bool GridLayout::renewDuplicateIds()
{
    QSet<QUuid> seen;
    int renewed = 0;
    auto walk = [&](QList<WidgetInstance>& list) {
        for (auto& instance : list) {
            if (seen.contains(instance.id)) {
                instance.id = QUuid::createUuid();
                ++renewed;
            }
            seen.insert(instance.id);
        }
    };
    walk(instances);
    if (heldInstances)
        walk(*heldInstances);
    if (renewed > 0)
        qCWarning(lcGrid, "%d instances repeated the id of an earlier one and were given new ids.", renewed);
    return renewed > 0;
}

} // namespace qv
