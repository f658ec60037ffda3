#pragma once

#include "model/WidgetSize.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <optional>

namespace qv::ShotScenes {

// The split-screen glass comparisons: a 14 × 5 board of real tiles cut by a
// line into two looks of the same tiles.
enum class Variant { diagonal, vertical, horizontal, pureClear, reverse, duo };
std::optional<Variant> variantOf(qint64 raw);

struct Tile {
    QString kind;
    WidgetSize size = WidgetSize::small;
    int col = 0, row = 0;
};
// Set A (diagonal, vertical), B (horizontal, pureClear) or C (reverse, duo).
QList<Tile> tiles(Variant variant);

struct Cut {
    QPointF start, end; // unit coordinates of the board
};
std::optional<Cut> cut(Variant variant);
// Steep: left | right of the line; flat: above | below it.
bool steep(const Cut& cut);
// The part of `rect` on one side of the cut: the first side when `keepFirst`.
QPainterPath cutHalf(const Cut& cut, bool keepFirst, const QRectF& rect);

// The looks' pills, first side first: label and whether its dot is filled.
struct Pill {
    QString label;
    bool filled = false;
};
QList<Pill> pills(Variant variant, bool liquid);

QString headline(Variant variant, qsizetype widgets);
// The sub-line of a picture without a liquid side; none for horizontal.
std::optional<QString> tagline(Variant variant, qsizetype widgets, qsizetype themes);

// Hands the split screens to the capture table. Called once before a mode runs.
void install();

} // namespace qv::ShotScenes
