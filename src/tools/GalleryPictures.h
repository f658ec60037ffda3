#pragma once

#include "CaptureResult.h"

#include <QString>
#include <optional>

namespace qv::GalleryPictures {

// The browse page, 620 points wide and as tall as its content, in the light
// or dark window look, at scale 2.
CaptureResult renderBrowse(const QString& path, bool dark, double scale = 2);
// The add-widgets gallery, 760 points wide and as tall as its content, with
// the theme's widget look; `darkChrome` gives the dark window look (the film's
// gallery scene), else the light one.
CaptureResult renderGallery(const QString& path, const std::optional<QString>& themeID, double scale = 2,
                            bool darkChrome = false);
// The appearance page 520 points wide, dark: the film's picker scene.
CaptureResult renderPicker(const QString& path, const std::optional<QString>& themeID, double scale);

} // namespace qv::GalleryPictures
