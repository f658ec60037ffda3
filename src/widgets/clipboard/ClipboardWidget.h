#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"
#include "services/clipboard/ClipboardHistory.h"

#include <QList>
#include <optional>

namespace qv {

// The "clipboard" kind: the last texts copied anywhere on the desktop, newest
// first; a click puts one back. Pictures and previews show four samples and
// never the user's clipboard.
struct ClipboardWidget {
    ClipboardWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // The four samples, made once per process.
    static const QList<ClipboardEntry>& mockEntries();
    // The samples with sample `top` first when it names one (0...3).
    static QList<ClipboardEntry> mockEntries(std::optional<qint64> top);
    // How many entries a size shows: tall 5, wide and small 2, others 6.
    static int maxShown(WidgetSize size);

    // How a size draws its rows for `count` shown entries.
    struct Rows {
        bool compact = false; // small, tall, wide
        bool large = false;   // large or larger, fewer than five shown
        int lines = 1;
        double textSize = 10.5;
        double outerPadding = 3;
        bool title = true;
    };
    static Rows rows(WidgetSize size, int count);

    // A row's text: line breaks and tabs as spaces, trimmed; "(blank)" when
    // nothing is left.
    static QString displayText(const QString& text);
    // What a row of `lines` lines, `width` points wide, lays out of a display
    // text: no more graphemes than its lines hold at a tenth of an em each.
    // Laying out a whole long copy (2000 emoji) took seconds under load.
    static QString rowText(const QString& display, int lines, double width, double textSize);
    // The text without its "https://" or "http://" when it is a link: one
    // word that parses as an address with a host.
    static std::optional<QString> linkText(const QString& displayText);
};

} // namespace qv
