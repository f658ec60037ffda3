#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"

#include <QString>

namespace qv {

// The "news" kind: headlines of up to eight web feeds, merged newest first,
// as a ticker or a list; a click opens the article and marks it read. The
// feed rules themselves live in services/news (namespace NewsWidget).
struct NewsKind {
    NewsKind() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();
};

// The badge: a red square with a folded newspaper.
WidgetBadge newsBadge();

} // namespace qv
