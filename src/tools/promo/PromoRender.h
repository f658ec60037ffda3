#pragma once

#include "tools/CaptureResult.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv::PromoRender {

struct Request {
    QString path;
    double scale = 2;
    QString badgePath; // empty: no badge
    bool triple = false;
    std::optional<qint64> storeCount;
    std::optional<qint64> scene; // a partner-store scene: three looks whatever `triple` says
};

// The user's preferred languages, first first; tests put their own in.
void setLanguageSource(std::function<QStringList()> source);

// Draws the promotional board into a PNG at `scale` pixels per point. The
// clock shows today at 10:09 and the battery 80 % for the render only: what
// was pinned before is pinned again afterwards, whatever the outcome.
CaptureResult render(const Request& request);

} // namespace qv::PromoRender
