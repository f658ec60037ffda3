#pragma once

#include "CustomAIPlanLines.h"
#include "custom/document/CustomElement.h"

#include <optional>

// A line as the custom widget elements that show it.
namespace qv::CustomAIPlan {

// The text addressed to the right sources: "{data:" and "[data:" to source
// `source`, and "data.second:" to `second` ("second" leaves it, "" is the main source).
QString rewritten(const QString& text, const std::optional<QString>& source, const QString& second);

// The line's main element. `source` names the source its paths read (none for
// the main one); `limit` caps a list; `second` names its second source.
CustomElement written(const Line& line, CustomTextStyle style, const std::optional<QString>& source = std::nullopt,
                      std::optional<int> limit = std::nullopt, const QString& second = QStringLiteral("second"));
// The gauge, bar, sparkline or half gauge of a number or reading whose look is not plain.
std::optional<CustomElement> drawn(const Line& line, const std::optional<QString>& source = std::nullopt);
// Signed colours, then warnAbove, then warnBelow; none when empty.
std::optional<QList<CustomColorRule>> rules(const Line& line, bool isSigned);
// The symbol of a button that runs this kind of action.
QString buttonSymbol(CustomAction::Kind kind);

} // namespace qv::CustomAIPlan
