#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace qv::CustomColors {

// A colour text ("teal", "#0f0", "0x30d158", "rgb(48, 209, 88)") as "#RRGGBB"
// in upper case; none when the text is no colour.
std::optional<QString> hex(const QString& text);

// An element or rule colour: a role name the views resolve ("accent",
// "primary", "secondary", "positive", "negative", "warning", "multicolor")
// for a role word ("success", "systemGreen", "muted"), else `hex`.
std::optional<QString> name(const QString& text);

// The role words and their roles.
const QHash<QString, QString>& roles();

} // namespace qv::CustomColors
