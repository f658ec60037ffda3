#pragma once

#include "layouts/LayoutAnchor.h"

#include <QString>
#include <QUuid>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv {

// Where one widget sat when an arrangement was captured: absolutely, as
// fractions of the free room of its display's visible frame, and pinned to
// the nearest edges. The six optional fields are absent in older placements.
struct LayoutWidgetPlacement {
    QUuid widgetID;
    QString displayID;
    QString displayName;
    bool wasOnMainDisplay = false;
    double absoluteX = 0;
    double absoluteTopY = 0;
    double normalizedX = 0;
    double normalizedY = 0;
    std::optional<LayoutAnchor> anchorH;
    std::optional<LayoutAnchor> anchorV;
    std::optional<double> offsetX;
    std::optional<double> offsetY;
    std::optional<double> displayOriginX;
    std::optional<double> displayOriginY;

    bool isAnchored() const { return anchorH && anchorV && offsetX && offsetY; }

    // Strict: a missing required key, a wrong type or an unknown anchor text
    // gives none; an optional key holding null counts as absent.
    static std::optional<LayoutWidgetPlacement> fromJson(const nlohmann::ordered_json& json, QString* why = nullptr);
    // Absent and non-finite optional fields are left out; non-finite required
    // numbers are written as 0.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const LayoutWidgetPlacement&, const LayoutWidgetPlacement&) = default;
};

} // namespace qv
