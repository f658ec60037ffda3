#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace qv::CustomApps {

// The desktop-file id of an installed application named by `name`: an id
// (when it holds "."), else its Name, any Name[xx] or its file name in any
// letter case, looked for in the XDG application folders only; NoDisplay and
// Hidden entries are left out. None for names with "/", a leading ".", or
// anything that is not plain text.
std::optional<QString> appId(const QString& name);

// The same lookup over the entries as they are now, read once: for many
// questions in a row (a wish's words).
std::function<std::optional<QString>(const QString&)> finder();

} // namespace qv::CustomApps
