#pragma once

#include "WidgetInstance.h"

#include <QDateTime>
#include <QList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv {

// The whole arrangement: every instance, the number of grid pages, when it was
// saved and the instances set aside while their kinds are held back.
struct GridLayout {
    QList<WidgetInstance> instances;
    int pageCount = 1;
    std::optional<QDateTime> savedAt;
    std::optional<QList<WidgetInstance>> heldInstances;

    // Pages beyond this are refused: a hostile file must not make every view
    // walk billions of pages.
    static constexpr int maxPages = WidgetInstance::maxPage + 1;

    static GridLayout defaultLayout() { return {}; }

    // Lenient reading: an unreadable instance is dropped, the rest kept. None
    // (with the reason) when the document itself cannot be read.
    static std::optional<GridLayout> fromJson(const nlohmann::ordered_json& json, QString* why = nullptr);
    // Fails (with the reason) only for a value that cannot be written.
    bool toJson(nlohmann::ordered_json& out, QString* why = nullptr) const;

    // The instance with this id, or null.
    const WidgetInstance* find(const QUuid& id) const;
    int indexOf(const QUuid& id) const;

    // Leaves its stack: stackID and stackIndex become absent.
    void detach(int index);
    // Renumbers a stack's members 0…n-1 in stack order.
    void normalizeStack(const QUuid& stackID);
    // Takes the instance out of its stack, 40 points right and down of it, and
    // tidies the rest (a lone remaining member leaves the stack too).
    void separateMember(int index, const QUuid& stackID);
    // Gives later copies of a repeated id fresh ids; true when any changed.
    bool renewDuplicateIds();

    friend bool operator==(const GridLayout&, const GridLayout&) = default;
};

// Dates in grid.json: seconds since 1 January 2001 UTC, with fraction.
double referenceSeconds(const QDateTime& date);
QDateTime dateFromReferenceSeconds(double seconds);

} // namespace qv
