#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Trash keeps no options; scripted pictures set three seeds.
struct TrashOptions {
    static const WidgetOption& emptiedSeed(); // "_emptied": drawn as just emptied
    static const WidgetOption& armedSeed();   // "_armed": the button drawn waiting for its confirming click
    static const WidgetOption& pressSeed();   // "_press": a control drawn pressed ("empty")
    static const WidgetSchema& declared();
};

} // namespace qv
