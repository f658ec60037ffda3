#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"

namespace qv {

// The "passwordgenerator" kind: passwords of 8 to 32 characters from up to
// four sets without look-alikes, rated in bits, copied on a click and never
// stored.
struct PasswordGeneratorWidget {
    PasswordGeneratorWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();
};

} // namespace qv
