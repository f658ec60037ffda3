#pragma once

#include "layouts/LayoutDisplay.h"
#include "layouts/LayoutWidgetPlacement.h"
#include "model/GridLayout.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv {

// One captured arrangement: the layout, the displays it was shown on and one
// placement per captured widget.
struct LayoutProfileSnapshot {
    GridLayout layout;
    QList<LayoutDisplay> displays;
    QList<LayoutWidgetPlacement> placements;
    QDateTime capturedAt = distantPast();

    // 1 January of year 1, UTC: the date of a snapshot that carries none.
    static QDateTime distantPast();

    // Placements by widget id; the first of a repeated id wins.
    static QHash<QUuid, LayoutWidgetPlacement> byWidget(const QList<LayoutWidgetPlacement>& placements);

    // Strict for displays and placements (one bad element fails the whole);
    // the layout keeps its own lenient reading.
    static std::optional<LayoutProfileSnapshot> fromJson(const nlohmann::ordered_json& json, QString* why = nullptr);
    // Fails only when the layout holds a value that cannot be written.
    std::optional<nlohmann::ordered_json> toJson(QString* why = nullptr) const;

    friend bool operator==(const LayoutProfileSnapshot&, const LayoutProfileSnapshot&) = default;
};

} // namespace qv
