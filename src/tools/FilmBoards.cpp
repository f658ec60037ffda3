/*
 * Holds the fixed tile arrangements of the desk scenes and draws single frames of them. `boardOf`
 * turns a scene name into a record; `writeBoard` builds the layout from it, opens fresh capture
 * stores, applies the glass options and then the look from the environment, replaces the stores'
 * grid and renders the board. On frame 0 of two scenes it also leaves a JSON description, whose
 * margins and row counts have to agree with the ones used for drawing. The environment is read
 * again on each call, so its variables must stay the same for the length of a film.
 */
#include "tools/FilmBoards.h"

#include "look/GlassStyle.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/WidgetInstance.h"
#include "model/WidgetShowcase.h"
#include "time/TickCoordinator.h"
#include "tools/CaptureStores.h"
#include "tools/JsonText.h"
#include "tools/PictureWriter.h"
#include "tools/SnapshotBoard.h"

#include <QSaveFile>
#include <QUuid>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace qv::FilmBoards {

namespace {

// Fields are filled by position: kind, size, zero-based column and row, then the optional store
// kind. A null store kind keeps `kind` in both variants.
struct Row {
    const char* kind;
    WidgetSize size;
    int col, row;
    const char* storeKind = nullptr; // the main layout's kind with QVN_FILM_STORE=1
};

using S = WidgetSize;

// The value has to be exactly "1"; an unset variable reads as empty and counts as off, as does
// "true".
bool storeVariant() { return qgetenv("QVN_FILM_STORE") == "1"; }
bool mainWide() { return qgetenv("QVN_MAIN_169") == "1"; }

// Rows become instances in the order listed, numbered upwards from `firstOrder`. Columns and rows
// are copied unchecked, so after moving or resizing a tile compare it with its neighbours by hand.
// Ids are new on each call, so two calls for the same arrangement match in everything but their
// ids.
GridLayout build(std::initializer_list<Row> rows, int firstOrder, bool demoSettings)
{
    GridLayout layout;
    int order = firstOrder;
    for (const Row& r : rows) {
        const QString kind = QString::fromLatin1(r.storeKind && storeVariant() ? r.storeKind : r.kind);
        // Looked up by the kind after substitution, so a replaced tile gets settings meant for the
        // kind it shows.
        const std::optional<WidgetSettings> settings = demoSettings ? WidgetShowcase::filmSettings(kind) : std::nullopt;
        layout.instances << WidgetInstance(QUuid::createUuid(), kind, r.size, order++, 0, r.col, r.row, {}, {}, settings);
    }
    return layout;
}

nlohmann::ordered_json entries(const GridLayout& layout)
{
    // Made an array explicitly, so that a layout without tiles is written as [] and not as null.
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const WidgetInstance& i : layout.instances)
        out.push_back({{"col", i.col}, {"cols", columns(i.size)}, {"kind", i.kind.toStdString()}, {"row", i.row},
                       {"rows", rows(i.size)}});
    return out;
}

// `layout` is null when `empty` is set, so `empty` must be tested before the call.
struct Board {
    GridLayout (*layout)();
    bool empty;
    bool main;
    std::optional<int> columns; // none: the board's default (8)
    bool placed;                // the layout's instances handed to the board
};

// The one table of scene names: `isBoardScene` and `writeBoard` both go through it, so a scene
// added here is known to both. Names must match exactly, including case.
std::optional<Board> boardOf(const QString& name)
{
    if (name == QLatin1String("desk"))
        return Board{showcaseLayout, false, false, 11, true};
    if (name == QLatin1String("desk2"))
        return Board{secondLayout, false, false, std::nullopt, false};
    if (name == QLatin1String("desk3"))
        return Board{swapLayout, false, false, 11, true};
    if (name == QLatin1String("deskempty"))
        return Board{nullptr, true, false, 11, true};
    if (name == QLatin1String("deskmain"))
        return Board{mainLayout, false, true, 12, true};
    if (name == QLatin1String("deskmainempty"))
        return Board{nullptr, true, true, 12, true};
    return std::nullopt;
}

} // namespace

GridLayout showcaseLayout()
{
    return build({{"weather", S::grand, 0, 0},     {"calendar", S::large, 0, 3},  {"btdevices", S::large, 2, 3},
                  {"system", S::wideTall, 4, 0},   {"nowplaying", S::wide, 4, 2}, {"crypto", S::small, 6, 2},
                  {"reminders", S::large, 4, 3},   {"battery", S::small, 6, 3},   {"stopwatch", S::small, 6, 4},
                  {"clock", S::large, 7, 0},       {"stocks", S::large, 9, 0},    {"countdown", S::wide, 7, 2},
                  {"pomodoro", S::small, 10, 2},   {"calculator", S::large, 7, 3}, {"network", S::wide, 9, 3},
                  {"currency", S::wide, 9, 4}},
                 0, true);
}

GridLayout secondLayout()
{
    // Built without demo settings, unlike the other three arrangements, so its instances carry
    // none.
    return build({{"apps", S::huge, 0, 0},         {"network", S::panorama, 3, 0},   {"battery", S::small, 7, 0},
                  {"stopwatch", S::small, 7, 1},   {"countdown", S::wide, 3, 2},   {"crypto", S::small, 6, 2},
                  {"clock", S::small, 7, 2},       {"passwordgenerator", S::wideTall, 0, 3},
                  {"dropzone", S::wide, 3, 3},     {"currency", S::wide, 3, 4},      {"unitconverter", S::large, 5, 3},
                  {"timer", S::small, 7, 3},       {"pomodoro", S::small, 7, 4}},
                 0, false);
}

GridLayout swapLayout()
{
    return build({{"calendar", S::large, 0, 0},    {"network", S::wide, 2, 0},     {"battery", S::wide, 2, 1},
                  {"countdown", S::wide, 0, 2},    {"dropzone", S::wide, 2, 2},    {"weather", S::large, 0, 3},
                  {"nowplaying", S::large, 2, 3},  {"system", S::large, 4, 0},     {"stocks", S::tall, 6, 0},
                  {"yearprogress", S::wide, 4, 2}, {"pomodoro", S::small, 6, 2},   {"reminders", S::large, 4, 3},
                  {"crypto", S::small, 6, 3},      {"timer", S::small, 6, 4},
                  {"unitconverter", S::large, 7, 0}, {"apps", S::large, 9, 0},     {"quote", S::banner, 7, 2},
                  {"shortcut", S::small, 10, 2},   {"clock", S::large, 7, 3},      {"btdevices", S::wide, 9, 3},
                  {"passwordgenerator", S::wide, 9, 4}},
                 0, true);
}

GridLayout mainLayout()
{
    // The fifth value in some rows is the kind shown in the store variant: the terminal at column
    // 5 becomes a clock, and the small clock beside it becomes a network tile so that the two do
    // not repeat each other.
    return build({{"system", S::wideTall, 0, 0},          {"apps", S::large, 3, 0},
                  {"terminal", S::large, 5, 0, "clock"},  {"clock", S::small, 7, 0, "network"},
                  {"battery", S::small, 7, 1},            {"weather", S::grand, 8, 0},
                  {"nowplaying", S::wide, 0, 2, "unitconverter"}, {"btdevices", S::wide, 2, 2},
                  {"worldclock", S::wide, 4, 2},          {"calendar", S::large, 6, 2},
                  {"worldmap", S::wide, 0, 3},            {"reminders", S::large, 2, 3},
                  {"crypto", S::small, 4, 3},             {"currency", S::small, 5, 3},
                  {"network", S::wide, 8, 3},             {"dayprogress", S::large, 10, 3},
                  {"pomodoro", S::small, 0, 4},           {"timer", S::small, 1, 4},
                  {"countdown", S::small, 4, 4},          {"appusage", S::small, 5, 4},
                  {"passwordgenerator", S::small, 6, 4},  {"disk", S::small, 7, 4},
                  {"stocks", S::wide, 8, 4},              {"airquality", S::wide, 0, 5},
                  {"calendar", S::small, 2, 5},           {"trash", S::small, 3, 5, "dayprogress"},
                  {"toolbox", S::small, 4, 5},            {"sensors", S::small, 5, 5, "flipclock"},
                  {"simpleclock", S::wide, 6, 5},         {"yearprogress", S::wide, 8, 5},
                  {"speedtest", S::wide, 10, 5}},
                 1, true);
}

// QVN_FILM_LOOK: "dark" frosted at full strength with the dark tint, "liquid" the liquid style.
void applyLook(ThemeStore& theme)
{
    // Any other value, or none, leaves the theme as it is. "dark" also overwrites a strength set
    // earlier, while "liquid" changes the style alone.
    const QByteArray look = qgetenv("QVN_FILM_LOOK");
    if (look == "dark") {
        theme.setGlassStyle(GlassStyle::frosted);
        theme.setGlassStrength(1.0);
        theme.setGlassTint(GlassTint::dark);
    } else if (look == "liquid") {
        theme.setGlassStyle(GlassStyle::liquid);
    }
}

GridLayout storeAdjusted(const GridLayout& layout)
{
    if (!storeVariant())
        return layout;
    GridLayout out = layout;
    // Only the kind changes; id, size, place, order and settings stay with the instance. The size
    // is passed along because a replacement may depend on it.
    for (WidgetInstance& i : out.instances)
        i.kind = WidgetShowcase::storeKind(i.kind, i.size);
    return out;
}

nlohmann::ordered_json layoutDescription(bool main, double corner)
{
    // The wide margins apply to the main board only. With `padH` on both sides, 12 cells of 96, 11
    // gaps of 12 and 2 × 126 make 1536, and 6 rows with 5 gaps, 206 and 22 make 864, which is
    // 16:9.
    const bool wide = main && mainWide();
    nlohmann::ordered_json d;
    d["cell"] = 96;
    d["columns"] = main ? 12 : 11;
    d["corner"] = corner;
    // Written as built, before the store substitution.
    d["first"] = entries(main ? mainLayout() : showcaseLayout());
    d["padBottom"] = main ? (wide ? 22 : 34) : 44;
    d["padH"] = wide ? 126 : 59;
    d["padTop"] = main ? 206 : 156;
    d["rows"] = main ? 6 : 5;
    d["second"] = entries(main ? mainLayout() : swapLayout());
    d["spacing"] = 12;
    return d;
}

bool writeLayoutJSON(const QString& dir, bool main, double corner, QString* why)
{
    QSaveFile file(dir + QStringLiteral("/layout.json"));
    const QByteArray text = JsonText::prettySorted(layoutDescription(main, corner)).toUtf8() + '\n';
    // The steps run in this order and stop at the first failure. `QSaveFile` replaces the target
    // only on `commit`, so a failed or short write leaves an earlier layout.json as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        if (why)
            *why = file.errorString();
        return false;
    }
    return true;
}

bool isBoardScene(const QString& name) { return boardOf(name).has_value(); }

bool writeBoard(const QString& path, const QString& dir, int frame, const QString& scene, const BoardOptions& options,
                QString* why)
{
    const auto board = boardOf(scene);
    if (!board)
        return false;
    const bool wide = board->main && mainWide();

    // The empty scenes have no layout function to call, so they start from a layout without tiles.
    GridLayout layout = board->empty ? GridLayout{} : board->layout();
    layout = storeAdjusted(layout);

    CaptureStores::Spec spec;
    spec.themeID = options.themeID;
    spec.starterGrid = true;
    auto stores = CaptureStores::make(spec, why);
    if (!stores)
        return false;
    ThemeStore& theme = *stores->theme;
    theme.setGlassClear(options.clear);
    // A strength outside the range is pulled to its nearest end, so 1.3 counts as 1. Without one
    // the theme keeps its own strength.
    if (options.strength)
        theme.setGlassStrength(std::clamp(*options.strength, 0.0, 1.0));
    // Runs after the caller's options so that the environment has the last word: with "dark" a
    // requested strength of 0.4 ends up as 1.
    applyLook(theme);
    // Theme colours: uniform colours for every board but the empty main one.
    if (options.themeID && scene != QLatin1String("deskmainempty"))
        theme.setUniformColors(true);

    // Written once per film, from the first frame, and after the glass is set, so the corner comes
    // from the same theme the board is drawn with. The result does not affect the frame.
    if (frame == 0 && (scene == QLatin1String("desk3") || scene == QLatin1String("deskmain"))) {
        QString problem;
        if (!writeLayoutJSON(dir, board->main, theme.tileCorner(), &problem))
            std::fprintf(stderr, "film: layout.json not written: %s\n", qPrintable(problem));
    }

    // The starter arrangement from the stores gives way to the scene's tiles before the board is
    // built on the grid.
    stores->grid->replaceLayout(layout);
    SnapshotBoard::Margins margins;
    // The same margins and row counts stand in `layoutDescription`; change both together, or
    // layout.json no longer describes the picture.
    margins.padH = wide ? 126 : 59;
    margins.padTop = board->main ? 206 : 156;
    margins.padBottom = board->main ? (wide ? 22 : 34) : 44;
    const int rowsCount = board->main ? 6 : 5;
    const std::optional<int> columnsCount = board->columns;
    // No list and an empty list are different things here: "desk2" passes none, while the empty
    // scenes pass a list without tiles.
    std::optional<QList<WidgetInstance>> placed;
    if (board->placed)
        placed = layout.instances;
    SnapshotBoard view(&theme, stores->clock.get(), stores->grid.get(), margins, rowsCount, columnsCount, placed,
                       board->main);
    // Lets Qt lay out and paint the view without a window appearing on the screen.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    return PictureWriter::writePNG(&view, path, options.scale, true, why);
}

} // namespace qv::FilmBoards
