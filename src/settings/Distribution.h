#pragma once

#include <QString>
#include <optional>

namespace qv {

// Which edition this executable is, and the few answers that differ by
// edition. Fixed when building (QV_DISTRIBUTION: directSale, the default, or
// appStore, boxfair); nothing is read at run time. Linux builds are the
// direct-download edition; the other two exist so that code asks here
// instead of testing build settings itself.
class Distribution {
public:
    enum class Channel { directSale, appStore, boxfair };

    static QString rawValue(Channel channel);
    // Exact raw values only: "DirectSale" is no channel.
    static std::optional<Channel> channelFromRaw(const QString& raw);

    static Channel channel();
    // The application checks for, downloads and installs its own updates.
    static bool hasOwnUpdater();
    // Those updates run through the application shell's update framework.
    static bool usesUpdateFramework();
    // New users are offered the starter widget presets.
    static bool promptsForStarterWidgets();
    // The glass strength while the user has stored none.
    static double defaultGlassStrength();
    // Records a user interaction for the edition; nothing in direct sale.
    static void recordInteraction();
};

} // namespace qv
