#pragma once

#include "Theme.h"
#include "ThemeColor.h"

#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv {

// A user's own theme as three colours per appearance; every other colour is
// derived from the surface so that any surface stays readable.
struct PersonalPalette {
    struct Colors {
        ThemeColor accent;
        ThemeColor secondary;
        ThemeColor surface;
        friend bool operator==(const Colors&, const Colors&) = default;
    };

    QString id;
    QString name;
    Colors light;
    Colors dark;

    // A new palette: "palette." and a fresh lower-case UUID, default colours.
    explicit PersonalPalette(QString name = QString());

    friend bool operator==(const PersonalPalette&, const PersonalPalette&) = default;

    static Colors defaultLight();
    static Colors defaultDark();

    // The palette's theme for the dark or the light appearance; always opaque.
    Theme theme(bool dark) const;

    // True for "palette." followed by a UUID in 8-4-4-4-12 form.
    static bool isPaletteId(const QString& id);

    nlohmann::ordered_json toJson() const;
    static std::optional<PersonalPalette> fromJson(const nlohmann::ordered_json& json, QString* error = nullptr);
    // A whole list; one malformed palette fails the list.
    static std::optional<QList<PersonalPalette>> listFromJson(const nlohmann::ordered_json& json,
                                                              QString* error = nullptr);
    // Keeps, in order, the palettes with a well-formed id, a name that is not
    // blank and shorter than 61 characters, and an id not seen before; at most 12.
    static QList<PersonalPalette> validated(const QList<PersonalPalette>& palettes);

    static constexpr int MaxPalettes = 12;
    static constexpr int MaxNameLength = 60;
};

} // namespace qv
