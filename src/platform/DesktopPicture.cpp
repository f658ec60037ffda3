/*
 * Translates picture placements to and from the names used in settings, taking several synonyms
 * for one placement but giving back a single name.
 */
#include "platform/DesktopPicture.h"

namespace qv {

QString placementName(PicturePlacement placement)
{
    switch (placement) {
    case PicturePlacement::fill: return QStringLiteral("fill");
    case PicturePlacement::fit: return QStringLiteral("fit");
    case PicturePlacement::stretch: return QStringLiteral("stretch");
    case PicturePlacement::centre: return QStringLiteral("centre");
    case PicturePlacement::tile: return QStringLiteral("tile");
    case PicturePlacement::span: return QStringLiteral("span");
    }
    // Reached only by a value outside the enumerators.
    return QStringLiteral("fill");
}

PicturePlacement placementFromName(const QString& name)
{
    // Case and outer blanks do not matter: " Scaled " gives fit.
    const QString n = name.trimmed().toLower();
    if (n == u"fit" || n == u"scaled")
        return PicturePlacement::fit;
    if (n == u"stretch" || n == u"stretched")
        return PicturePlacement::stretch;
    if (n == u"centre" || n == u"center" || n == u"centered" || n == u"centred")
        return PicturePlacement::centre;
    if (n == u"tile" || n == u"wallpaper" || n == u"tiled")
        return PicturePlacement::tile;
    if (n == u"span" || n == u"spanned")
        return PicturePlacement::span;
    // GNOME's "zoom" ends here too, as do "none" and an empty name.
    return PicturePlacement::fill;
}

} // namespace qv
