#pragma once

#include "platform/DesktopPicture.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

namespace qv {

// Plasma's desktop picture of one screen, from the desktop containments of
// plasma-org.kde.plasma.desktop-appletsrc.
class PlasmaPictureReader {
public:
    struct Files {
        QByteArray appletsrc;
        QByteArray plasmashellrc;     // [ScreenConnectors]
        QByteArray activitymanagerrc; // the current activity
    };
    static std::optional<DesktopPicture> read(const Files& files, const QString& connector, QSize pixels, bool dark);
    // The image of a wallpaper package nearest the screen's pixels.
    static QString packageImage(const QString& folder, QSize pixels, bool dark);
};

} // namespace qv
