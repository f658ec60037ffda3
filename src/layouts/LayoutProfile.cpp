/*
 * Converts a saved profile to and from JSON and picks the name shown for it. fromJson() reads the
 * profile's own fields, then leaves the rest to LayoutProfileSnapshot; the first failure ends the
 * read with none. toJson() writes the same keys.
 */
#include "layouts/LayoutProfile.h"

#include "layouts/LayoutJson.h"
#include "settings/Localization.h"

namespace qv {

using LayoutJson::Json;

QUuid LayoutProfile::defaultID()
{
    static const QUuid id(QStringLiteral("00000000-0000-4000-8000-000000000001"));
    return id;
}

QString LayoutProfile::displayName() const
{
    // Both must match: a renamed default profile shows its own name, and another profile called
    // "Default" is not translated.
    if (id == defaultID() && name == QLatin1String("Default"))
        return L(QStringLiteral("layouts.defaultProfile"), QStringLiteral("Default"));
    return name;
}

std::optional<LayoutProfile> LayoutProfile::fromJson(const Json& json, QString* why)
{
    if (!json.is_object()) {
        if (why)
            *why = QStringLiteral("a profile is not an object");
        return std::nullopt;
    }
    const auto id = LayoutJson::uuid(json, "id", why);
    const auto name = id ? LayoutJson::text(json, "name", why) : std::nullopt;
    const auto isDefault = name ? LayoutJson::flag(json, "isDefault", why) : std::nullopt;
    // `isDefault` is the optional here, so this asks whether the flag was read; a stored false
    // still goes on to the dates.
    const auto created = isDefault ? LayoutJson::date(json, "createdAt", why) : std::nullopt;
    const auto updated = created ? LayoutJson::date(json, "updatedAt", why) : std::nullopt;
    if (!updated)
        return std::nullopt;
    const Json* snapshotJson = LayoutJson::member(json, "snapshot");
    if (!snapshotJson) {
        if (why)
            *why = QStringLiteral("\"snapshot\" is missing");
        return std::nullopt;
    }
    auto snapshot = LayoutProfileSnapshot::fromJson(*snapshotJson, why);
    if (!snapshot)
        return std::nullopt;
    return LayoutProfile{*id, *name, *isDefault, *created, *updated, std::move(*snapshot)};
}

std::optional<Json> LayoutProfile::toJson(QString* why) const
{
    // The snapshot is the part that can report a failure, so it is converted before anything else
    // is built.
    auto snap = snapshot.toJson(why);
    if (!snap)
        return std::nullopt;
    Json out = Json::object();
    out["id"] = LayoutJson::uuidJson(id);
    out["name"] = name.toStdString();
    out["isDefault"] = isDefault;
    out["createdAt"] = LayoutJson::dateJson(createdAt);
    out["updatedAt"] = LayoutJson::dateJson(updatedAt);
    out["snapshot"] = std::move(*snap);
    return out;
}

} // namespace qv
