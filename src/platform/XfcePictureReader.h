#pragma once

#include "platform/DesktopPicture.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace qv {

// XFCE's desktop picture of one monitor and workspace, from xfconf's
// xfce4-desktop.xml.
class XfcePictureReader {
public:
    // `xml` is the channel file's text.
    static std::optional<DesktopPicture> read(const QByteArray& xml, const QString& connector, int workspace);
};

} // namespace qv
