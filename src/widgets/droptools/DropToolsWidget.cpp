// What the "droptools" kind is: its metadata, traits, options and dialogs.

#include "widgets/droptools/DropToolsWidget.h"

#include "settings/Localization.h"
#include "widgets/droptools/DropToolsSettingsView.h"
#include "widgets/droptools/DropToolsView.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <climits>
#include <QStandardPaths>

namespace qv {

// Describes the droptools kind through values built on demand: metadata and definition feed the
// factories, while traits() gathers catalogue data, guide, film and the schema from declared().
// Constant tables are function-local statics handed out by reference, so they are built on first
// use and live until exit. formatOf() and pixelsOf() turn an instance's stored text into usable
// values with a fallback. The second half supplies the Qt file, folder and text dialogs behind
// DropToolsChoosers, which current() swaps for a test's own set when one is installed.
const QString DropToolsWidget::kind = QStringLiteral("droptools");

const WidgetMetadata& DropToolsWidget::metadata()
{
    using S = WidgetSize;
    static const WidgetMetadata metadata{
        .kind = kind,
        .displayName = L(WidgetMetadata::nameKey(kind), QStringLiteral("Drop Tools")),
        .symbol = QStringLiteral("wand.and.sparkles"),
        .allowedSizes = {S::small, S::wide, S::large},
        .defaultSize = S::large,
        .refresh = RefreshCadence::never(),
        .permissions = {},
        .hasSettings = true,
    };
    return metadata;
}

// Both factories return a bare new object with no parent passed here, so the caller has to take
// ownership. The settings view is built from the instance binding, the tile from its size and
// environment.
const WidgetDefinition& DropToolsWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new DropToolsView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new DropToolsSettingsView(instance, chrome); },
    };
    return definition;
}

// Built afresh and returned by value, so a caller may change its copy without touching anyone
// else's.
WidgetTraits DropToolsWidget::traits()
{
    using P = WidgetPrivacy;
    WidgetTraits t;
    t.category = WidgetCategory::tools;
    t.privacy = P{P::Reads::chosenFiles, P::Destination::nowhere, P::Permission::chosenFolder};
    t.catalogPlace = 560;
    WidgetBadge b;
    b.color = WidgetBadge::Rgb{0.56, 0.40, 0.86};
    b.symbol = QStringLiteral("wand.and.sparkles");
    t.badge = b;
    t.options = declared();
    // How the tile is used: its how-to steps and its film.
    using G = WidgetInteractionGuide::Gesture;
    using D = InteractionDemo;
    using B = InteractionDemo::Beat;
    using W = WidgetSettings;
    t.guideSteps = {
        {G::drag, QStringLiteral("interact.droptools.drag"), QStringLiteral("Drop pictures on it to convert and resize them in one go.")},
    };
    // The film drives the tile through seed options, whose keys must match overSeed(),
    // workingSeed() and savedSeed(). The first beat sets _over to 1, then empties it and sets
    // _working to 1; the second empties _working and sets _saved to 1. Renaming a key in only one
    // place would leave the film writing a setting the tile's options no longer declare.
    t.film = D{.size = WidgetSize::large, .beats = {
        B{.at = {1.05, 1.12}, .gesture = G::drag, .step = 0, .frames = D::Frames{W{{QStringLiteral("_over"), QStringLiteral("1")}}, W{{QStringLiteral("_over"), QStringLiteral("")}, {QStringLiteral("_working"), QStringLiteral("1")}}}, .dragTo = QPointF(0.56, 0.74), .carries = QStringLiteral("photo.fill"), .hold = 0.3},
        B{.at = {0.56, 0.74}, .gesture = G::drag, .step = 0, .frames = D::Frames{W{{QStringLiteral("_working"), QStringLiteral("")}, {QStringLiteral("_saved"), QStringLiteral("1")}}}, .hold = 1.4},
    }};
    t.showcases = {
        // What's New pages this kind plays a part in.
        {.showcase = Showcase::whatsNewScene, .order = 0, .tag = QStringLiteral("workflows"), .size = WidgetSize::large, .figures = {1, 0}},
    };
    return t;
}

const WidgetOption& DropToolsWidget::format()
{
    // The raw values are what gets stored and what formatOf() parses, so a new format needs an
    // entry here, a value DropImageFormats::fromRaw() accepts and a case in nameFilter().
    static const WidgetOption o{.key = QStringLiteral("dropFormat"),
                                .fallback = QStringLiteral("png"),
                                .values = {{QStringLiteral("png"), {}, QStringLiteral("PNG")},
                                           {QStringLiteral("jpg"), {}, QStringLiteral("JPG")},
                                           {QStringLiteral("heic"), {}, QStringLiteral("HEIC")}},
                                .labelKey = QStringLiteral("droptools.format"),
                                .label = QStringLiteral("Output format")};
    return o;
}

const WidgetOption& DropToolsWidget::pixels()
{
    // The fallback is repeated as a number in pixelsOf(); change both together.
    static const WidgetOption o{.key = QStringLiteral("dropPixels"),
                                .fallback = QStringLiteral("1600"),
                                .labelKey = QStringLiteral("droptools.maximum"),
                                .label = QStringLiteral("Longest side"),
                                .type = WidgetOptionType::wholeNumber};
    return o;
}

const WidgetOption& DropToolsWidget::workingSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_working"), .label = QStringLiteral("A run in progress"), .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& DropToolsWidget::savedSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_saved"), .label = QStringLiteral("Saved shown"), .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& DropToolsWidget::overSeed()
{
    static const WidgetOption o{.key = QStringLiteral("_over"), .label = QStringLiteral("A drag over the tile"), .type = WidgetOptionType::text};
    return o;
}

const WidgetSchema& DropToolsWidget::declared()
{
    // The schema carries the two user options and the three seeds; traits() publishes it.
    static const WidgetSchema schema(kind, {format(), pixels(), workingSeed(), savedSeed(), overSeed()});
    return schema;
}

DropImageFormat DropToolsWidget::formatOf(const WidgetInstance* instance)
{
    // Two fallbacks in a row: a missing value becomes an empty string, and whatever fromRaw()
    // cannot map ends as png.
    return DropImageFormats::fromRaw(format().stored(instance).value_or(QString())).value_or(DropImageFormat::png);
}

int DropToolsWidget::pixelsOf(const WidgetInstance* instance)
{
    const auto n = pixels().wholeNumber(instance);
    if (!n)
        return 1600;
    // The stored number is 64 bits wide, so it is clamped before narrowing: 5000000000 becomes
    // 2147483647 instead of wrapping to an unrelated size.
    return int(std::clamp<qint64>(*n, INT_MIN, INT_MAX));
}

namespace {

// The one slot shared by current() and setForTesting(). It has no lock, so both belong on the main
// thread, like the dialogs themselves.
std::optional<DropToolsChoosers>& overridden()
{
    static std::optional<DropToolsChoosers> choosers;
    return choosers;
}

QString nameFilter(DropImageFormat format)
{
    // There is no default case, which lets the compiler warn when an enumerator is added without a
    // filter. A value outside the enumerators gets an empty filter.
    switch (format) {
    case DropImageFormat::png: return QStringLiteral("PNG (*.png)");
    case DropImageFormat::jpg: return QStringLiteral("JPEG (*.jpg *.jpeg)");
    case DropImageFormat::heic: return QStringLiteral("HEIC (*.heic)");
    }
    return {};
}

DropToolsChoosers dialogs()
{
    DropToolsChoosers c;
    c.openFiles = [](bool pdf, bool multiple) {
        const QString start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        const QString filter = pdf ? QStringLiteral("PDF (*.pdf)")
                                   : QStringLiteral("Images (*.png *.jpg *.jpeg *.heic *.heif *.webp *.gif *.bmp *.tif *.tiff)");
        const QString title = L(QStringLiteral("droptools.choose"), QStringLiteral("Choose File…"));
        if (multiple)
            return QFileDialog::getOpenFileNames(nullptr, title, start, filter);
        const QString one = QFileDialog::getOpenFileName(nullptr, title, start, filter);
        // A cancelled single choice comes back as an empty string. It is turned into an empty
        // list, since a list holding one empty path would look like a file to run.
        return one.isEmpty() ? QStringList() : QStringList{one};
    };
    c.saveFile = [](const QString& suggested, DropImageFormat format) -> std::optional<QString> {
        const QString chosen = QFileDialog::getSaveFileName(nullptr, QString(), suggested, nameFilter(format));
        // Qt reports cancel as an empty path; the optional makes that distinct for callers, here
        // and in the folder dialog.
        return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
    };
    c.folder = []() -> std::optional<QString> {
        const QString chosen = QFileDialog::getExistingDirectory(nullptr, L(QStringLiteral("dropbatch.select"), QStringLiteral("Select Folder")));
        return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
    };
    c.qrText = []() -> std::optional<QString> {
        // A dialog object is used instead of the static getText() because the button texts, width
        // and placeholder are set by hand.
        QInputDialog dialog;
        dialog.setWindowTitle(L(QStringLiteral("droptools.qrWrite"), QStringLiteral("Create QR code")));
        dialog.setLabelText(L(QStringLiteral("droptools.qrWrite"), QStringLiteral("Create QR code")));
        dialog.setOkButtonText(L(QStringLiteral("droptools.qrWrite"), QStringLiteral("Create QR code")));
        dialog.setCancelButtonText(L(QStringLiteral("common.cancel"), QStringLiteral("Cancel")));
        dialog.setTextEchoMode(QLineEdit::Normal);
        dialog.resize(330, dialog.sizeHint().height());
        // QInputDialog offers no placeholder setter, so its inner line edit is looked up by type;
        // if none is found, the dialog simply opens without the hint.
        if (auto* field = dialog.findChild<QLineEdit*>())
            field->setPlaceholderText(L(QStringLiteral("droptools.qrText"), QStringLiteral("Enter text or a URL")));
        // exec() blocks the caller but runs a nested event loop, so timers and deletions can
        // happen before it returns. A caller must not assume that its widget still exists
        // afterwards.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // Accepting an empty field yields an empty string, not nullopt, so callers have to check
        // for both.
        return dialog.textValue();
    };
    return c;
}

} // namespace

const DropToolsChoosers& DropToolsChoosers::current()
{
    static const DropToolsChoosers standard = dialogs();
    // The override is looked up on each call, so a test's set takes effect at once. The reference
    // points into the shared slot when one is installed; don't keep it across setForTesting().
    return overridden() ? *overridden() : standard;
}

// Passing nullopt removes the override and brings the standard dialogs back.
void DropToolsChoosers::setForTesting(std::optional<DropToolsChoosers> choosers)
{
    overridden() = std::move(choosers);
}

} // namespace qv
