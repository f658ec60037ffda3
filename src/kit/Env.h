#pragma once

#include "kit/Fill.h"
#include "kit/Font.h"
#include "kit/View.h"

namespace qv::kit {

// Styling inherited down the tree (font, foreground, text rules). The host
// passes the base one; `font()`, `foreground()` and friends change it below.
struct Env {
    Font font = Font::body();
    Fill foreground = QColor(Qt::black);
    int lineLimit = 0; // 0: as many lines as needed
    qreal minimumScaleFactor = 1;
    TextAlign textAlign = TextAlign::Leading;
    // Set by stacks for their direct content, so a spacer knows its axis (0: none, 1: row, 2: column).
    quint8 stackAxis = 0;

    // What measuring depends on, folded into one number.
    quint64 measureKey() const;
};

} // namespace qv::kit
