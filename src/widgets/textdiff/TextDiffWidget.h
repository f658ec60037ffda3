#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetInstance.h"
#include "model/WidgetTraits.h"
#include "services/textdiff/TextDiff.h"

#include <optional>

namespace qv {

// The "textdiff" kind: two texts, pasted or typed on the desktop tile, and
// line by line and word by word what changed from one to the other. The
// texts live in the desktop process's memory only; its three options are
// the only thing it stores.
struct TextDiffWidget {
    TextDiffWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // "case" and "trim" ignore exactly when they read "ignore".
    static TextDiff::Options options(const std::optional<WidgetSettings>& settings);
    // "show" reads "changes" exactly.
    static bool showsOnlyChanges(const std::optional<WidgetSettings>& settings);
    // "1 line", "%d lines" (0 included).
    static QString lineCount(int count);

    // The samples in the interface language, lines joined with a line feed.
    static QString sampleOriginal();
    static QString sampleChanged();
    // Both samples compared once, with both options off.
    static const TextDiff::Result& sampleResult();
    // What a side is called: "Original", "Changed".
    static QString sideName(TextDiff::Side side);
};

} // namespace qv
