#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

// An updater that finds, fetches and installs new versions. This build ships
// none: Debian installs updates through its package manager.
class UpdateDriver {
public:
    struct Callbacks {
        // A found version, and whether the driver shows it itself.
        std::function<void(const QString& version, bool driverShows)> found;
        // The user attended to the update.
        std::function<void()> attended;
        // The update session finished.
        std::function<void()> sessionFinished;
    };
    virtual ~UpdateDriver() = default;
    virtual void start(Callbacks callbacks) = 0;
    // A check the user asked for.
    virtual void check() = 0;
    virtual std::optional<QDateTime> lastCheckDate() const = 0;
};

} // namespace qv
