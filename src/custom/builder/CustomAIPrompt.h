#pragma once

#include <QString>
#include <optional>

namespace qv::CustomAIPrompt {

// The braced span of an answer: inside its first fenced block when it has
// one (without the fence's first line), from the first "{" to the last "}".
std::optional<QString> extractJSON(const QString& text);

} // namespace qv::CustomAIPrompt
