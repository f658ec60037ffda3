#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace qv {

// Pictures of the cross-promotion cards, read once per name from the
// "SideProjects" resource folder; misses are remembered too.
class SideProjectImage {
public:
    static std::optional<QImage> named(const QString& name);

    // The folder holding "SideProjects" (tests and relocated installs).
    static void setResourceRoot(const QString& folder);
    static void clearCache();
    // How many times a file was looked for (each name at most once).
    static int lookups();
};

} // namespace qv
