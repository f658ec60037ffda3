#pragma once

#include <QString>
#include <optional>

namespace qv::CustomColors {

// A colour text ("teal", "#0f0", "0x30d158", "rgb(48, 209, 88)") as "#RRGGBB"
// in upper case; none when the text is no colour.
std::optional<QString> hex(const QString& text);

} // namespace qv::CustomColors
