#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetOption.h"
#include "model/WidgetTraits.h"
#include "services/droptools/DropWorkflow.h"

#include <QStringList>
#include <functional>
#include <optional>

namespace qv {

// The "droptools" kind: a small workbench that converts, resizes, splits,
// reads and makes what is dropped on it, or runs the selected workflow.
struct DropToolsWidget {
    DropToolsWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    static const WidgetOption& format();       // "dropFormat": png, jpg or heic
    static const WidgetOption& pixels();       // "dropPixels": longest side of a resize
    static const WidgetOption& workingSeed();  // "_working"
    static const WidgetOption& savedSeed();    // "_saved"
    static const WidgetOption& overSeed();     // "_over"
    static const WidgetSchema& declared();

    // The instance's format (png for anything else) and longest side (1600
    // for anything that is no whole number).
    static DropImageFormat formatOf(const WidgetInstance* instance);
    static int pixelsOf(const WidgetInstance* instance);
};

// The dialogs the tile and its settings ask with, modal on the main thread;
// tests put their own answers in place.
struct DropToolsChoosers {
    // Files to run: PDFs or images; several only when `multiple`. Empty when cancelled.
    std::function<QStringList(bool pdf, bool multiple)> openFiles;
    // Where to save, starting at `suggested` (a full path); none when cancelled.
    std::function<std::optional<QString>(const QString& suggested, DropImageFormat format)> saveFile;
    // A folder (PDF pages, a workflow's destination); none when cancelled.
    std::function<std::optional<QString>()> folder;
    // The text of a QR code to make; none when cancelled.
    std::function<std::optional<QString>()> qrText;

    static const DropToolsChoosers& current();
    static void setForTesting(std::optional<DropToolsChoosers> choosers);
};

} // namespace qv
