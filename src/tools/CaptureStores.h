#pragma once

#include <QString>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace qv {

class GridStore;
class ThemeStore;
class TickCoordinator;

// The stores a capture draws with: a theme store, a clock that is not started
// and, where the capture needs one, a grid store with the starter arrangement.
// Their files live in a private temporary folder that goes with the stores, so
// it is removed whatever the capture's outcome; preference writes go to the
// volatile overlay. Nothing a capture changes reaches the user's files.
struct CaptureStores {
    enum class Glass {
        capture,     // strength 0.7, tint automatic, style from QVN_GLASS (frosted unless clear or liquid)
        preferences, // the look the user's preferences hold
    };
    struct Spec {
        std::optional<QString> themeID; // a built-in theme; another id leaves the default
        Glass glass = Glass::capture;
        bool starterGrid = false;
    };

    // Declared first so that it is removed after the stores that write into it.
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<ThemeStore> theme;
    std::unique_ptr<TickCoordinator> clock;
    std::unique_ptr<GridStore> grid; // only with Spec::starterGrid

    CaptureStores();
    CaptureStores(CaptureStores&&) noexcept;
    CaptureStores& operator=(CaptureStores&&) noexcept;
    ~CaptureStores();

    // None, with `why` saying so, when the private folder cannot be made.
    static std::optional<CaptureStores> make(const Spec& spec, QString* why = nullptr);
};

} // namespace qv
