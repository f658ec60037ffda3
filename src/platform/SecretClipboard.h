#pragma once

class QString;

namespace qv::platform {

// The desktop's clipboard for a secret: cleared, then the text alone,
// marked for clipboard managers as a password so that they keep no copy
// ("x-kde-passwordManagerHint: secret").
namespace SecretClipboard {

inline constexpr const char* concealedType = "x-kde-passwordManagerHint";

// False where there is no clipboard to write to.
bool copy(const QString& text);

} // namespace SecretClipboard
} // namespace qv::platform
