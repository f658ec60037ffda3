#pragma once

#include <QString>

namespace qv {

// The live backdrop's preference reader; the backdrop itself lives with the liquid glass.
class LiveBackdropController {
public:
    static inline const QString weatherKey = QStringLiteral("quorvane.livebg.weather");

    // Whether the sky follows the current weather: on unless the key holds the Boolean false.
    // Read on every call, never cached.
    static bool reactsToWeather();

    LiveBackdropController() = delete;
};

} // namespace qv
