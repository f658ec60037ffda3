#pragma once

#include "model/WidgetInstance.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class QPainter;

namespace qv::AdScenes {

// The advertising pictures: one board of real tiles cut by a slanted line
// into clear and frosted glass, under the product's copy, in eight layouts.
enum class Variant { wide, square, portrait, split, deckWork, deckAmbient, deckEverything, deckTools };
// The layout of a raw number; none outside 0…7.
std::optional<Variant> variantOf(qint64 raw);

struct Geometry {
    QSizeF canvas;
    int columns = 8, rows = 3;
    double scale = 1.44;
    double top = 0.3, bottom = 0.66; // the split line's x at the board's top and bottom, as fractions
    bool sideBySide = false;          // copy on the left, board on the right
    bool compact = true;              // the smaller copy block
    bool facts = false;               // the corner facts
    bool inset = true;                // the lock-screen inset
    QSizeF board() const;             // columns × 96 + gaps of 12, rows likewise
    QSizeF drawnBoard() const { return board() * scale; }
};
Geometry geometry(Variant variant);

struct Tile {
    QUuid id; // new each time a table is built
    int col = 0, row = 0;
    QString kind;
    WidgetSize size = WidgetSize::small;
    std::optional<WidgetSettings> settings;
};
QList<Tile> tiles(Variant variant);

// The part of a rectangle on one side of a line given in its unit
// coordinates; the kept side reaches one width beyond the rectangle.
struct DiagonalHalf {
    QPointF start, end;
    bool keepLeft = true;
    QPainterPath path(const QRectF& rect) const;
};
struct DiagonalLine {
    QPointF start, end;
    QPainterPath path(const QRectF& rect) const;
};

// The two copies of a board, each inside its half of `board`: first the
// frosted side (right of the line, side 0), then the clear one (side 1).
void paintHalves(QPainter& painter, const QRectF& board, const Geometry& geometry,
                 const std::function<void(QPainter&, int side)>& paintSide);

// The brand mark's measures for an edge length: the gap between the four
// squares, a square's edge and corner, the shadow's radius and drop.
struct BrandMarkMetrics {
    double gap = 0, cell = 0, corner = 0, shadowRadius = 0, shadowY = 0;
};
BrandMarkMetrics brandMark(double side);

// One corner fact: a symbol and its caption (left column first).
struct Fact {
    QString symbol, caption;
};
QList<Fact> leftFacts();
QList<Fact> rightFacts();
// The two-line tagline with the catalogue's count.
QString tagline();

// Hands the advertising layouts to the capture table. Called once before a mode runs.
void install();

} // namespace qv::AdScenes
