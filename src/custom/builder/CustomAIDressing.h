#pragma once

#include "custom/document/CustomWidgetDefinition.h"

#include <QString>
#include <optional>
#include <utility>

namespace qv::CustomAIDressing {

// The look a phrase of the wish names ("in neon look", "im Aurora-Stil") and
// where it stands: the start and length in the wish.
struct LookPhrase {
    QString lookID;
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const LookPhrase&) const = default;
};
std::optional<LookPhrase> lookPhrase(const QString& wish);

// The id of the look a wish names, else none. Pure; the wish is only searched.
std::optional<QString> lookID(const QString& wish);

// The definition in the look the wish names, or unchanged.
CustomWidgetDefinition dressed(const CustomWidgetDefinition& definition, const QString& wish);

} // namespace qv::CustomAIDressing
