#pragma once

#include "model/WidgetRegistry.h"

#include <QList>
#include <QLocale>
#include <QSet>
#include <QString>
#include <optional>

namespace qv::LockGalleryEntries {

enum class Filter { all, ambient, personal };

// The kinds the lock-screen gallery never lists.
const QSet<QString>& excluded();
// The built-in kinds (held ones only when this process shows them) that may
// go on the lock screen under `filter`: the kinds shown by default first, each
// group by display name, case-insensitively under `locale`, ties in catalogue order.
QList<WidgetDefinitionPtr> entries(Filter filter, const QLocale& locale);
// The ordering of `entries`, over any list of definitions.
QList<WidgetDefinitionPtr> sorted(const QList<WidgetDefinitionPtr>& definitions, const QLocale& locale);
// The size a freshly picked kind starts with: its default when allowed, else
// its first allowed size, else none.
std::optional<WidgetSize> startingSize(const WidgetMetadata& metadata);

} // namespace qv::LockGalleryEntries
