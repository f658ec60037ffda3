#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The "gitstatus" settings keys; only the settings view writes them.
struct GitStatusOptions {
    static const WidgetOption& repositoryPath();
    static const WidgetOption& repositoryBookmark();
    static const WidgetSchema& declared();
};

} // namespace qv
