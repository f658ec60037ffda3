#pragma once

#include "model/WidgetOption.h"

namespace qv {

// Every key the folder tile and its settings read.
struct FolderOptions {
    static const WidgetOption& mode();    // "contents" or "folders"
    static const WidgetOption& folders(); // pinned paths, one a line
    static const WidgetOption& path();    // the watched folder; empty: the Desktop
    static const WidgetOption& style();   // "list" or "grid"
    static const WidgetOption& sort();    // name, newest, size, kind
    static const WidgetOption& filter();  // "all" or a kind
    static const WidgetOption& header();  // "show" or "hide"
    static const WidgetOption& pickedSeed(); // "_picked": the entry drawn picked in a demo
    static const WidgetSchema& declared();
};

} // namespace qv
