#pragma once

#include "tools/CaptureResult.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace qv::NoticePicture {

// The built-in sample feed: one notice about the App Time widget.
QByteArray sampleFeed();

// Draws the first notice of a feed file (the sample when there is none or it
// cannot be read) as banner, About card and sheet, each under a caption, 780
// points wide at scale 2, on the light or dark chrome. Fails, writing nothing,
// when the feed yields no notice. Counts no impression.
CaptureResult render(const QString& path, const std::optional<QString>& feedPath, bool dark);

} // namespace qv::NoticePicture
