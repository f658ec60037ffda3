#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace qv {

class GridStore;
class ThemeStore;
class TickCoordinator;

// The stores a capture draws with: a theme store and a grid store on fresh
// temporary files, and a clock that is not started. Nothing a capture changes
// reaches the user's files or preferences.
struct CaptureStores {
    std::unique_ptr<ThemeStore> theme;
    std::unique_ptr<TickCoordinator> clock;
    std::unique_ptr<GridStore> grid;

    CaptureStores();
    CaptureStores(CaptureStores&&) noexcept;
    ~CaptureStores();

    // Theme "themeID" when it names a built-in one; glass strength 0.7, tint
    // automatic, style from QVN_GLASS (frosted unless it says clear or liquid);
    // the grid holds the starter layout.
    static CaptureStores make(const std::optional<QString>& themeID);

    // A new file name in the temporary folder: prefix, upper-case UUID, ".json".
    static QString temporaryFile(const QString& prefix);
};

} // namespace qv
