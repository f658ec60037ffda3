#pragma once

#include "model/WidgetSize.h"

#include <QString>

namespace qv {

// A widget kind's page in the settings window.
class WidgetDetailPane {
public:
    // The size a kind is previewed in, and placed in when dragged out of the
    // sidebar: large when unknown or allowed, a few kinds' own sizes, else
    // the kind's default.
    static WidgetSize previewSize(const QString& kind);
};

} // namespace qv
