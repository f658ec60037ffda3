#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The football kind's options: the competition, the favourite team and its
// name, and the seeds scripted pictures set.
struct SportsOptions {
    static const WidgetOption& league();   // "league": a competition code, bl1 when unknown
    static const WidgetOption& team();     // "team": the favourite's id in decimal, empty for none
    static const WidgetOption& teamName(); // "teamName": its name, to label a favourite the lists lack
    static const WidgetOption& pickSeed();      // "_pick": the shown match's offset from the featured one
    static const WidgetOption& pageSeed();      // "_page": the page of the match list
    static const WidgetOption& tablePageSeed(); // "_tablePage": the page of the table column
    static const WidgetSchema& declared();
};

} // namespace qv
