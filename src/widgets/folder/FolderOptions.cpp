/*
 * Declares the folder tile's settings and gathers them into one schema. Each option is a
 * function-local static, built on the first call and kept, so the returned references stay valid
 * while the program runs. The keys are also written as literals in the kind's traits ("path",
 * "mode", "_picked"), so renaming one here means changing it there too.
 */
#include "widgets/folder/FolderOptions.h"

#include "services/files/FolderWatcher.h"
#include "widgets/folder/FolderWidget.h"

namespace qv {

namespace {

// Takes the value, its label key and the English label, in that order. The bytes are read as
// Latin-1, so UTF-8 text beyond ASCII would come out garbled.
WidgetOptionValue value(const char* v, const char* key, const char* label)
{
    return {QString::fromLatin1(v), QString::fromLatin1(key), QString::fromLatin1(label)};
}

} // namespace

// The fallback has to match one of the listed values letter for letter, here "contents"; the same
// holds for the other options with a value list.
const WidgetOption& FolderOptions::mode()
{
    static const WidgetOption o{.key = QStringLiteral("mode"), .fallback = QStringLiteral("contents"),
                                .values = {value("contents", "folder.mode.contents", "Contents"),
                                           value("folders", "folder.mode.folders", "Folders")},
                                .labelKey = QStringLiteral("folder.mode"), .label = QStringLiteral("Show")};
    return o;
}

// Free text with neither a value list nor a fallback. Its label key is folder.pins.title, so it
// can't be derived from the option's key.
const WidgetOption& FolderOptions::folders()
{
    static const WidgetOption o{.key = QStringLiteral("folders"), .labelKey = QStringLiteral("folder.pins.title"),
                                .label = QStringLiteral("Folders"), .type = WidgetOptionType::text};
    return o;
}

// One letter apart in label from the option above: this is "Folder", a separate text under its own
// key.
const WidgetOption& FolderOptions::path()
{
    static const WidgetOption o{.key = QStringLiteral("path"), .labelKey = QStringLiteral("folder.path"),
                                .label = QStringLiteral("Folder"), .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& FolderOptions::style()
{
    static const WidgetOption o{.key = QStringLiteral("style"), .fallback = QStringLiteral("list"),
                                .values = {value("list", "folder.style.list", "List"), value("grid", "folder.style.grid", "Grid")},
                                .labelKey = QStringLiteral("folder.style"), .label = QStringLiteral("Layout")};
    return o;
}

// The lambda runs once, when the static is first initialised. The fallback is "kind", the last
// value listed, so the first value is not the default.
const WidgetOption& FolderOptions::sort()
{
    static const WidgetOption o = [] {
        WidgetOption s{.key = QStringLiteral("sort"), .fallback = QStringLiteral("kind"),
                       .values = {value("name", "folder.sort.name", "Name"), value("newest", "folder.sort.newest", "Newest"),
                                  value("size", "folder.sort.size", "Size"), value("kind", "folder.sort.kind", "Kind")},
                       .labelKey = QStringLiteral("folder.sort"), .label = QStringLiteral("Order")};
        return s;
    }();
    return o;
}

// The values are singular while most labels are plural: it is "image" that goes with "Images".
// Except for "all", the label keys come from folder.kind, not folder.filter.
const WidgetOption& FolderOptions::filter()
{
    static const WidgetOption o{.key = QStringLiteral("filter"), .fallback = QStringLiteral("all"),
                                .values = {value("all", "folder.filter.all", "All"), value("folder", "folder.kind.folder", "Folders"),
                                           value("image", "folder.kind.image", "Images"),
                                           value("document", "folder.kind.document", "Documents"),
                                           value("video", "folder.kind.video", "Video"), value("audio", "folder.kind.audio", "Audio"),
                                           value("archive", "folder.kind.archive", "Archives"),
                                           value("other", "folder.kind.other", "Other")},
                                .labelKey = QStringLiteral("folder.filter"), .label = QStringLiteral("Show only")};
    return o;
}

// Holds the words "show" and "hide", not a boolean, so it has to be compared as text. Its value
// labels use the common keys, not folder ones.
const WidgetOption& FolderOptions::header()
{
    static const WidgetOption o{.key = QStringLiteral("header"), .fallback = QStringLiteral("show"),
                                .values = {value("show", "common.show", "Show"), value("hide", "common.hide", "Hide")},
                                .labelKey = QStringLiteral("folder.header"), .label = QStringLiteral("Title bar")};
    return o;
}

// Typed as a whole number, though the traits' film supplies it as the string "2". It declares no
// label key, only the English label.
const WidgetOption& FolderOptions::pickedSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_picked"), .label = QStringLiteral("Entry drawn as picked"),
                                .type = WidgetOptionType::wholeNumber};
    return o;
}

// An option joins the schema only by being listed here; giving it a function of its own is not
// enough. The first call builds every option and reads FolderWidget::kind, which must be
// initialised by then.
const WidgetSchema& FolderOptions::declared()
{
    static const WidgetSchema schema(FolderWidget::kind,
                                     {mode(), folders(), path(), style(), sort(), filter(), header(), pickedSeed()});
    return schema;
}

} // namespace qv
