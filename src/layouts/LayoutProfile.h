#pragma once

#include "layouts/LayoutProfileSnapshot.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv {

// A named, saved arrangement.
struct LayoutProfile {
    QUuid id;
    QString name;
    bool isDefault = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    LayoutProfileSnapshot snapshot;

    // The id of the profile made first, named "Default".
    static QUuid defaultID();
    // The localised default name for the untouched Default profile, else name.
    QString displayName() const;

    static std::optional<LayoutProfile> fromJson(const nlohmann::ordered_json& json, QString* why = nullptr);
    std::optional<nlohmann::ordered_json> toJson(QString* why = nullptr) const;

    friend bool operator==(const LayoutProfile&, const LayoutProfile&) = default;
};

} // namespace qv
