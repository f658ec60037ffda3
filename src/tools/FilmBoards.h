#pragma once

#include "model/GridLayout.h"

#include <QString>
#include <QStringList>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace qv::FilmBoards {

// The scripted arrangements of the desk scenes; each fills its board exactly.
GridLayout showcaseLayout(); // 16 tiles, 11 × 5
GridLayout secondLayout();   // 12 tiles, 8 × 5
GridLayout swapLayout();     // 22 tiles, 11 × 5
GridLayout mainLayout();     // 31 tiles, 12 × 6, orders from 1; the store kinds with QVN_FILM_STORE=1
// With QVN_FILM_STORE exactly "1": terminal → clock, trash → dayprogress,
// sensors → flipclock, nowplaying → unitconverter, activity → network (small)
// or calendar; everything else of each instance kept. Else unchanged.
GridLayout storeAdjusted(const GridLayout& layout);

} // namespace qv::FilmBoards

namespace qv {
class ThemeStore;
}

namespace qv::FilmBoards {

// QVN_FILM_LOOK on a board's theme store, after the film's own glass options:
// "dark" is frosted at strength 1 with the dark tint, "liquid" the liquid style.
void applyLook(ThemeStore& theme);

// The description of a board: cell, spacing, corner, margins, board size and
// the two arrangements' tiles (kind, col, row, cols, rows), keys sorted.
nlohmann::ordered_json layoutDescription(bool main, double corner);
// Writes DIR/layout.json; false (with why) when it cannot.
bool writeLayoutJSON(const QString& dir, bool main, double corner, QString* why = nullptr);

// The six desk scenes.
bool isBoardScene(const QString& name);
struct BoardOptions {
    std::optional<QString> themeID;
    double scale = 2;
    bool clear = true;
    std::optional<double> strength;
};
// One frame of a desk scene; on frame 0 of "desk3" and "deskmain" it writes
// layout.json first (a failure says so on standard error; the film goes on).
bool writeBoard(const QString& path, const QString& dir, int frame, const QString& scene, const BoardOptions& options,
                QString* why = nullptr);

} // namespace qv::FilmBoards
