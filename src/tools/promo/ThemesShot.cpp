/*
 * Builds the themes and glass shot as one tree of views: a painted control bar above two rows of
 * four captioned tiles. showcase() gives each table cell its own copy of a shared environment,
 * points it at a palette store where the cell names one, and wraps an off-screen host in a canvas
 * that draws it at paint time. Stores, hosts and a temporary folder, if one was needed, belong to
 * a single object parented to the caller's widget, so that widget has to outlive the drawing. One
 * flag picks German or English throughout.
 */
#include "tools/promo/ThemesShot.h"

#include "host/ViewEnvironment.h"
#include "host/WidgetHostView.h"
#include "look/GlassStyle.h"
#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "services/ApplicationTileServices.h"
#include "time/SnapshotClock.h"
#include "tools/CatalogCounts.h"
#include "tools/PromoScenes.h"
#include "tools/promo/PromoTiles.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QUuid>
#include <QWidget>
#include <vector>

namespace qv::ThemesShot {

using namespace kit;

namespace {

// Alpha runs from 0 to 1, so themesWhite(0.25) is white at a quarter opacity. The casts are there
// because fromRgbF takes float in Qt 6 while the callers write doubles.
QColor themesWhite(double a) { return QColor::fromRgbF(1, 1, 1, float(a)); }
QColor themesBlack(double a) { return QColor::fromRgbF(0, 0, 0, float(a)); }
QColor themesRgb(double r, double g, double b) { return QColor::fromRgbF(float(r), float(g), float(b)); }

// The literals hold umlauts, dashes and middle dots, so they are decoded as UTF-8; fromLatin1
// would garble them.
QString choose(bool de, const char* german, const char* english) { return QString::fromUtf8(de ? german : english); }

// What the showcase keeps alive: the palette stores first, so that the hosts
// reading them go before them.
class Parts : public QObject {
public:
    explicit Parts(QObject* owner)
        : QObject(owner)
    {
        // A plain QObject cannot be a widget's parent, so the holder has none and is deleted by
        // its unique_ptr, taking the hosts, its children, with it.
        holder = std::make_unique<QWidget>();
        // Lets Qt treat the holder as shown without a window ever appearing on the desktop.
        holder->setAttribute(Qt::WA_DontShowOnScreen);
    }
    // Members are destroyed in reverse order, so this one goes last: QTemporaryDir deletes its
    // folder then, after the stores with files in it are gone.
    std::unique_ptr<QTemporaryDir> ownFolder; // only without a capture folder
    std::vector<std::unique_ptr<ThemeStore>> palettes;
    std::unique_ptr<QWidget> holder;
};

// One tile of the showcase. The two caption texts are used when the cell has no palette or its id
// matches no built-in theme; otherwise the theme's own name takes their place.
struct Cell {
    const char* kind;
    WidgetSize size;
    const char* palette; // none: the scene's own store
    bool clear;
    const char* german;
    const char* english;
};

// The first row holds large tiles, the second wide ones, and showcase() picks shadow and caption
// size by row number. A cell with a palette must keep `clear` true, since its caption starts with
// "Clear" whatever the flag says.
const Cell kCells[2][4] = {
    {{"weather", WidgetSize::large, nullptr, true, "Kristallklar (Clear)", "Crystal Clear"},
     {"system", WidgetSize::large, "aurora", true, "Clear · Aurora Green", "Clear · Aurora Green"},
     // The catalogue's glacier palette stands in for a "frosty" one it does not have.
     {"nowplaying", WidgetSize::large, "glacier", true, "Clear · Glacier Blue", "Clear · Glacier Blue"},
     {"calendar", WidgetSize::large, nullptr, false, "Vergleich: Mattiert", "Comparison: Frosted"}},
    {{"btdevices", WidgetSize::wide, "cyber", true, "Clear · Cyber Neon", "Clear · Cyber Neon"},
     {"network", WidgetSize::wide, "emerald_city", true, "Clear · Emerald City", "Clear · Emerald City"},
     {"worldclock", WidgetSize::wide, "sunset", true, "Clear · Sunset Glow", "Clear · Sunset Glow"},
     {"clock", WidgetSize::wide, "sakura", true, "Clear · Sakura", "Clear · Sakura"}},
};

// The shadow repeats the dot's own colour at half opacity, which reads as a glow. The name serves
// as the view's id and is not drawn.
View themeDot(const QColor& color, const QString& name)
{
    return Circle().fill(color).overlay(Circle().strokeBorder(themesWhite(0.6), 1.5)).frame(22, 22).shadow(
        QColor::fromRgbF(color.redF(), color.greenF(), color.blueF(), 0.5f), 6).id(name);
}

// A picture of controls, not working ones: the selected half, the percentage and the dots are
// fixed here and read from no store.
View controlBar(bool de)
{
    const View divider = Color(themesWhite(0.2)).frame(1, 24);
    const View selector =
        HStack({Symbol(QStringLiteral("drop.fill")).font(Font::system(16, Weight::Bold)).foreground(themesRgb(0.35, 0.78, 1.0)),
                Text(choose(de, "Glas:", "Glass:")).font(Font::system(14, Weight::Semibold)).foreground(themesWhite(0.8)).lineLimit(1).fixedSize(),
                HStack({Text(choose(de, "Klar", "Clear"))
                            .font(Font::system(13, Weight::Bold))
                            .foreground(QColor(Qt::white))
                            .lineLimit(1)
                            .fixedSize()
                            .padding({7, 14, 7, 14})
                            .background(Capsule().fill(themesWhite(0.25))),
                        Text(choose(de, "Mattiert", "Frosted"))
                            .font(Font::system(13, Weight::Medium))
                            .foreground(themesWhite(0.6))
                            .lineLimit(1)
                            .fixedSize()
                            .padding({7, 14, 7, 14})})
                    .alignment(VAlign::Center)
                    .spacing(2)
                    .background(Capsule().fill(themesBlack(0.35)))})
            .alignment(VAlign::Center)
            .spacing(12);
    // The filled part is 90 of 140 wide, about 64 %, to agree with the 65 % in the readout. The
    // knob is 16 wide and starts at 82, so its centre, 82 + 8 = 90, sits on the end of the fill. A
    // new percentage means changing all three.
    const View slider = ZStack({Capsule().fill(themesWhite(0.18)).frame(140, 7), Capsule().fill(QColor(Qt::white)).frame(90, 7),
                                Circle().fill(QColor(Qt::white)).frame(16, 16).shadow(themesBlack(0.4), 4, 0, 2).offset(82, 0)})
                            .alignment(Alignment::Leading);
    const View readout = HStack({Text(choose(de, "Deckkraft: 65 %", "Opacity: 65%"))
                                     .font(Font::system(14, Weight::Bold, Design::Rounded))
                                     .foreground(QColor(Qt::white))
                                     .lineLimit(1)
                                     .fixedSize(),
                                 slider})
                             .alignment(VAlign::Center)
                             .spacing(12);
    struct Dot {
        const char* name;
        double r, g, b;
    };
    Views dots;
    // These colours are written out by hand, so a changed palette in the catalogue does not change
    // its dot.
    for (const Dot& d : {Dot{"Aurora", 0.52, 0.36, 0.96}, Dot{"Nord", 0.2, 0.75, 0.9}, Dot{"Sunset", 0.95, 0.55, 0.25},
                         Dot{"Cyberpunk", 0.92, 0.25, 0.75}, Dot{"Emerald", 0.25, 0.85, 0.55}, Dot{"Gold", 0.85, 0.7, 0.55}})
        dots.push_back(themeDot(themesRgb(d.r, d.g, d.b), QString::fromLatin1(d.name)));
    return HStack({selector, divider, readout, divider, HStack(dots).alignment(VAlign::Center).spacing(8)})
        .alignment(VAlign::Center)
        .spacing(24)
        .padding({15, 26, 15, 26})
        .background(RoundedRect(18).fill(themesBlack(0.48)))
        .overlay(RoundedRect(18).strokeBorder(themesWhite(0.22), 1))
        .shadow(themesBlack(0.45), 20, 0, 8);
}

} // namespace

Copy copy(bool de)
{
    const int themes = CatalogCounts::themes();
    // Only the texts with a %1 go through arg(), which fills in the catalogue's theme count. The
    // opacity chip skips it, and its percent signs stay as written.
    return {QStringLiteral("LIQUID-GLASS ENGINE"), choose(de, "Kristallklar oder samtig mattiert.", "Crystal clear or silky frosted."),
            choose(de, "Wähle zwischen transparentem Kristallglas (Clear) oder samtiger Mattierung (Frosted) — mit %1 kuratierten Farbthemen.",
                   "Choose between transparent Crystal Clear glass or silky Frosted blur — with %1 curated color themes.")
                .arg(themes),
            {choose(de, "Kristallklares Liquid-Glass", "Crystal Clear Glass"), choose(de, "%1 kuratierte Themes", "%1 Curated Themes").arg(themes),
             choose(de, "Stufenlose Deckkraft 0–100 %", "0% to 100% Opacity"), choose(de, "Heller & Dunkler Modus", "Light & Dark Modes")}};
}

std::unique_ptr<ThemeStore> palette(const QString& id, const QString& folder)
{
    // The fresh UUID keeps two stores on the same palette from sharing a file. Passing both values
    // to one arg() call fills them in a single pass, so a percent sign inside `id` is not taken
    // for a placeholder.
    const QString name = QStringLiteral("qvn-palette-%1-%2.json").arg(id, QUuid::createUuid().toString(QUuid::WithoutBraces));
    auto store = std::make_unique<ThemeStore>(QDir(folder).filePath(name));
    // Comes before the setters below, so that the palette and glass chosen for a picture do not
    // end up in the preferences.
    store->setPersistsPreferences(false);
    store->selectPalette(id);
    store->setGlassStrength(0.7);
    store->setGlassTint(GlassTint::automatic);
    return store;
}

View showcase(const PromoScenes::Inputs& in, bool de, QWidget& owner)
{
    auto* parts = new Parts(&owner);
    // Beside the capture's own theme file, so they go with its private folder.
    QString folder;
    if (in.theme && in.theme->fileURL())
        folder = QFileInfo(*in.theme->fileURL()).absolutePath();
    // Reached when there is no theme store, its store has no file, or the file's folder does not
    // exist.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        parts->ownFolder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("qvn-capture-XXXXXX")));
        // When the temporary folder cannot be made, `folder` stays empty; no palette store is
        // created then, and each cell falls back to the scene's own store.
        folder = parts->ownFolder->isValid() ? parts->ownFolder->path() : QString();
    }
    ViewEnvironment base;
    base.snapshotMode = true;
    base.showsDemoContent = true;
    base.colorScheme = ColorScheme::dark;
    base.pinnedTime = SnapshotClock::pinned();
    // Cells without a palette keep this store; the others replace it in their own copy.
    base.themeStore = in.theme;
    base.tickerReference = in.clock;
    base.gridStore = in.grid;
    base.services = ApplicationTileServices::forPreviews();

    Views rows{controlBar(de)};
    for (int r = 0; r < 2; ++r) {
        Views columns;
        for (const Cell& c : kCells[r]) {
            // A copy for each cell, so that one tile's palette or strength override does not carry
            // over to the next.
            ViewEnvironment env = base;
            if (c.palette && !folder.isEmpty()) {
                parts->palettes.push_back(palette(QString::fromLatin1(c.palette), folder));
                // The raw pointer stays good while the vector grows: reallocation moves the
                // unique_ptrs, not the stores they own.
                env.themeStore = parts->palettes.back().get();
            }
            env.glassClearOverride = c.clear;
            // The same 65 % as the control bar's readout. Only the frosted comparison tile gets
            // it; clear tiles leave the strength override unset.
            if (!c.clear)
                env.glassStrengthOverride = 0.65;
            const WidgetInstance instance(QUuid::createUuid(), QString::fromLatin1(c.kind), c.size, 0, 0, -1, -1);
            auto* host = new WidgetHostView(instance, false, env, parts->holder.get());
            const QSizeF t = host->tileSize();
            // Rounded up, since widgets have whole-pixel sizes: a tile 169.5 wide gets a host of
            // 170, where truncation would cut off its edge.
            host->resize(int(std::ceil(t.width())), int(std::ceil(t.height())));
            const QSizeF span = instance.pixelSize();
            // The canvas runs later and its view may outlive the host. A QPointer turns null when
            // the host is deleted, where a raw pointer would dangle.
            const View tile = Canvas([view = QPointer<WidgetHostView>(host)](QPainter& p, const QRectF& rect) { drawTile(p, view, rect); })
                                  .frame(span.width(), span.height())
                                  .shadow(themesBlack(0.4), r == 0 ? 16 : 14, 0, r == 0 ? 8 : 6);
            // A palette tile names the palette it shows, as the catalogue calls it.
            const Theme* shown = c.palette ? Theme::builtIn(QString::fromLatin1(c.palette)) : nullptr;
            const QString caption = shown ? QStringLiteral("Clear · ") + shown->name : choose(de, c.german, c.english);
            columns.push_back(VStack({tile, Text(caption)
                                                .font(Font::system(r == 0 ? 13 : 12, Weight::Semibold))
                                                .foreground(themesWhite(0.85))
                                                .lineLimit(1)
                                                .fixedSize()})
                                  .alignment(HAlign::Center)
                                  .spacing(8));
        }
        rows.push_back(HStack(columns).alignment(VAlign::Center).spacing(20));
    }
    return VStack(rows).alignment(HAlign::Center).spacing(24);
}

} // namespace qv::ThemesShot
