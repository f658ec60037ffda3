#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/readinglist/ReadingList.h"

#include <QList>

namespace qv {

// The "readinglist" kind: a queue of up to 250 web links dropped on the tile
// or typed into its settings; the first is the one to read next.
struct ReadingListWidget {
    ReadingListWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // The three sample links of the gallery and of films.
    static const QList<ReadingLink>& examples();
};

} // namespace qv
