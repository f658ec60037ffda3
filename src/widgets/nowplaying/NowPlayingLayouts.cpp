/*
 * Builds the view tree of a now-playing tile: body() picks a layout by tile size, or the empty
 * state, and lays a wash in the cover's colour behind it. The layouts are assembled from shared
 * pieces such as the art, the text lines, the progress bar and the transport buttons. The glow,
 * the equalizer and the text lines move: their painters read the view's clocks at paint time and
 * are also entered in `moving`, so that a layer above can draw them in place of the content.
 * drawnAbove() decides at each paint which of the two draws. Painters hold the view by bare
 * pointer, so the view must outlive the tree.
 */
#include "widgets/nowplaying/NowPlayingLayouts.h"

#include "kit/AnimatedValue.h"
#include "kit/Drawing.h"
#include "kit/Font.h"
#include "kit/Symbol3D.h"
#include "kit/SymbolLibrary.h"
#include "parts/Material3D.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "widgets/nowplaying/NowPlayingControls.h"
#include "widgets/nowplaying/NowPlayingPieces.h"
#include "widgets/nowplaying/NowPlayingView.h"
#include "widgets/nowplaying/NowPlayingWidget.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace qv {

using namespace kit;
using TileTheme::withOpacity;

namespace {

QColor white(double a) { return QColor::fromRgbF(1, 1, 1, float(a)); }
QColor black(double a) { return QColor::fromRgbF(0, 0, 0, float(a)); }

// A raised (or sunken) plate of `shape` in `brush` over the whole canvas.
View plate(const InsettableShape& shape, const QBrush& brush, bool raised = true)
{
    // The lambda takes copies of shape and brush, because the canvas paints after this function
    // has returned and its references are gone.
    return Canvas([shape, brush, raised](QPainter& p, const QRectF& r) {
        PlateMaterial{shape, brush, raised, raised ? 1.0 : 0.0, raised ? 1.0 : 0.0, p.device()->devicePixelRatioF(), true}.paint(
            p, r.size());
    });
}

// The gradient runs between two corners of `r` in the painter's own coordinates, so a caller that
// paints into a rectangle starting at 0,0 must pass that rectangle. Stops lie between 0 and 1; Qt
// ignores others with a warning.
QLinearGradient diagonal(const QRectF& r, std::initializer_list<std::pair<double, QColor>> stops)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    for (const auto& [at, c] : stops)
        g.setColorAt(at, c);
    return g;
}

// One line of text in a kit font: `x` from the left, on the baseline of a box `boxHeight` high.
void drawLine(QPainter& p, const ResolvedFont& rf, const QString& text, const QColor& color, double x, double boxHeight)
{
    // An unresolved font draws nothing; the pointer to the font is only followed past this check.
    if (!rf.valid)
        return;
    // Centres ascent plus descent in the box, then goes down by the ascent. With a box of 20, an
    // ascent of 12 and a descent of 4 the baseline is at (20 - 16) / 2 + 12 = 14.
    const double baseline = (boxHeight - (rf.ascent + rf.descent)) / 2 + rf.ascent;
    p.save();
    // The move comes before the scaling, so x and the baseline count in view points and only the
    // glyphs are scaled.
    p.translate(x, baseline);
    p.scale(rf.scale, rf.scale);
    p.setFont(*rf.font);
    p.setPen(color);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

} // namespace

// Stores the view without owning it. Size, area, colours and pictures are not set here; they have
// to be in place before body() is called, because the pieces read them while the tree is being
// built.
NPLayout::NPLayout(const NowPlayingView* v, NowPlayingModel m)
    : view(v)
    , model(std::move(m))
{
}

// Although const, this fills `moving` and `lines` as the pieces are created, so the two maps match
// the tree only once body() has returned.
View NPLayout::body() const
{
    View content;
    // Checked before the size, since emptyState() makes its own choice by size.
    if (model.liveEmpty())
        content = emptyState();
    else {
        switch (size) {
        case WidgetSize::small: content = small(); break;
        case WidgetSize::wide: content = wide(); break;
        case WidgetSize::wideTall: content = wideTall(); break;
        case WidgetSize::huge: content = huge(); break;
        case WidgetSize::panorama: content = panorama(area); break;
        // Serves the large tile and also sizes without a case of their own; large() tells the two
        // apart by looking at `size` again.
        default: content = large(); break;
        }
    }
    // Stretched to the full tile first, so that the wash below covers the whole area even if a
    // layout is smaller than the tile.
    View filled = content.frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    if (const auto wash = model.coverWash()) {
        // Behind the content, out to the tile's edge as far as the content reaches.
        const QColor c = *wash;
        // Ten points less than the tile's own corner, but at least 4: a tile corner of 22 gives
        // 12, one of 12 gives 4 rather than 2.
        const double corner = std::max(tileCorner - 10, 4.0);
        filled = filled.background(Canvas([c, corner](QPainter& p, const QRectF& r) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(diagonal(r, {{0, withOpacity(c, 0.36)}, {0.5, withOpacity(c, 0.12)}, {1, withOpacity(c, 0.02)}}));
            p.drawPath(InsettableShape::continuousRoundedRect(r, corner));
        }));
    }
    return filled;
}

// The pieces.

View NPLayout::movingCanvas(const QString& id, CanvasPaint paint) const
{
    // The same painter goes to the map and to the canvas, so both places draw alike. Inserting
    // under an id that is already there replaces the entry, so an id must be used for one piece
    // per tree.
    moving.insert(id, paint);
    const NowPlayingView* v = view;
    return Canvas([v, id, paint](QPainter& p, const QRectF& r) {
               // Asked at paint time, not when the tree is built, so the drawing can pass to the
               // layer above and back without a new tree. Were both to draw, soft edges would be
               // laid down twice and look heavier.
               if (!v->drawnAbove(id))
                   paint(p, r);
           })
        .id(id);
}

// The example's icon is used only while the example is shown and really has a picture; otherwise
// the player's glyph is drawn in `color`.
View NPLayout::playerIcon(double side, const QColor& color) const
{
    if (exampleShown && !exampleIcon.isNull())
        return Image(exampleIcon).resizable().frame(side, side);
    return Symbol3D(model.playerGlyph(), side).foreground(color);
}

View NPLayout::art(double corner, double iconSize) const
{
    // The painters below get copies of the fields and do not capture `this`, so they do not depend
    // on how long this layout object lives.
    const NowPlayingView* v = view;
    const QImage pic = picture;
    const bool demo = demoPicture;
    const QColor b = brand;
    const QString glyph = model.playerGlyph();
    const QImage icon = exampleShown ? exampleIcon : QImage();
    // What the still layers depend on: the picture, the brand, the glyph.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(demo ? NowPlayingView::demoCoverKey : pic.cacheKey())
                            .arg(b.rgba())
                            .arg(corner)
                            .arg(iconSize)
                            .arg(glyph)
                            .arg(icon.cacheKey());
    // The glow around the cover: drawn by the content while still, by the layer above while it breathes.
    const auto glow = [v, b, corner](QPainter& p, const QRectF& r) {
        const double g = NPPieces::glowLevel(v->m_glowTime, v->glowRunning());
        // The glow at one of 17 levels, drawn once per level: a frame lays one picture down.
        const int level = int(std::lround(std::clamp(g, 0.0, 1.0) * 16));
        const QImage& picture = v->glowPicture(level, r.size(), p.device()->devicePixelRatioF(), b, corner, [&](QPainter& gp, const QRectF& art) {
            const double lit = level / 16.0;
            const double glowOpacity = 0.18 + 0.14 * lit, radius = 5 + 2 * lit;
            // Only outside the cover, which lies over it: each ring is its rounded
            // rectangle with the cover's shape cut out (even-odd).
            const QPainterPath cover = InsettableShape::continuousRoundedRect(art, corner);
            gp.setRenderHint(QPainter::Antialiasing);
            // From the widest ring to the narrowest, each stronger than the one before. At level 0
            // the rings reach out 5, 3.75, 2.5 and 1.25 points, with opacities from about 0.02 to
            // 0.08. They overlap near the cover, so the glow adds up there and thins out towards
            // the outside.
            for (int i = 4; i >= 1; --i) {
                const double grow = radius * i / 4.0;
                QPainterPath ring;
                ring.setFillRule(Qt::OddEvenFill);
                // Moves the ring down by one point. As the smallest `grow` is 1.25, the ring still
                // reaches a quarter point above the cover; below 1 the cover would stick out at
                // the top and even-odd filling would paint that strip.
                ring.addRoundedRect(art.adjusted(-grow, -grow + 1, grow, grow + 1), corner + grow, corner + grow);
                ring.addPath(cover);
                gp.fillPath(ring, withOpacity(b, glowOpacity * 0.45 * (1 - (i - 1) / 4.0)));
            }
        });
        // In bands: a picture this tall laid down at once would wake every painting thread.
        kit::paintInBands(p, [&] { p.drawImage(r.topLeft() - QPointF(NowPlayingView::glowRoom, NowPlayingView::glowRoom), picture); });
    };
    // Entered by hand and not through movingCanvas(), because the glow shares its canvas with the
    // still art, which has to be painted whoever draws the glow.
    moving.insert(QStringLiteral("glow"), glow);
    return Canvas([v, pic, demo, b, corner, iconSize, glyph, icon, key, glow](QPainter& p, const QRectF& r) {
               if (r.width() <= 1 || r.height() <= 1)
                   return;
               p.setRenderHint(QPainter::Antialiasing);
               // The glow goes down before the still layers, which lie over it.
               if (!v->drawnAbove(QStringLiteral("glow")))
                   glow(p, r);
               const double scale = p.device()->devicePixelRatioF();
               // Picture, gloss and rim are painted into one still image, looked up by key, size
               // and scale, so a frame in which only the glow changes need not compose them again.
               const QImage& still = v->stillArt(key, r.size(), scale, [&](QPainter& a) {
                   a.setRenderHint(QPainter::Antialiasing);
                   a.setRenderHint(QPainter::SmoothPixmapTransform);
                   // The still image has its own coordinates with the art at 0,0; the position of
                   // `r` only matters when the image is laid down at the end.
                   const QRectF local(QPointF(0, 0), r.size());
                   const QPainterPath shape = InsettableShape::continuousRoundedRect(local, corner);
                   // The base plate: lit outlines under the art.
                   QLinearGradient rim(local.topLeft(), local.bottomLeft());
                   rim.setColorAt(0, white(0));
                   rim.setColorAt(0.45, white(0));
                   rim.setColorAt(1, white(0.26));
                   a.setBrush(Qt::NoBrush);
                   a.setPen(QPen(QBrush(rim), 0.5));
                   // Shifted down by 3 and 1.5 points and drawn before the art, so the outlines
                   // show where they reach below its lower edge. The gradient is clear down to 45
                   // percent of the height, which leaves the upper part unlit.
                   a.drawPath(shape.translated(0, 3));
                   a.drawPath(shape.translated(0, 1.5));
                   a.setPen(Qt::NoPen);
                   if (demo || !pic.isNull()) {
                       a.save();
                       a.setClipPath(shape);
                       // Handed over as a function, so that the demo cover need not be fetched
                       // just to ask for a fitted picture. The key beside it must name the same
                       // picture that the function returns.
                       const auto source = [&] { return demo ? NowPlayingWidget::demoCover() : pic; };
                       a.drawImage(local, v->fittedCover(demo ? NowPlayingView::demoCoverKey : pic.cacheKey(), source, r.size(), scale));
                       // Lifts the clip again, so the gloss and the rim are not cut a second time
                       // along the antialiased edge.
                       a.restore();
                   } else {
                       // Without a picture a plate in the brand colour stands in for the cover,
                       // carrying the example's icon if there is one and the player's glyph
                       // otherwise.
                       PlateMaterial{InsettableShape::rounded(corner),
                                     QBrush(diagonal(local, {{0, withOpacity(b, 0.95)}, {0.5, withOpacity(b, 0.5)}, {1, black(0.75)}})),
                                     true, 1, 1, scale, false}
                           .paint(a, r.size());
                       const QRectF iconRect((r.width() - iconSize) / 2, (r.height() - iconSize) / 2, iconSize, iconSize);
                       if (!icon.isNull()) {
                           a.drawImage(iconRect, icon);
                       } else {
                           // kBoxPerPoint turns the symbol's point size into the side of the box
                           // it is painted in, so the box has to be centred, not a square of
                           // iconSize.
                           const double box = iconSize * SymbolLibrary::kBoxPerPoint;
                           const QRectF glyphRect((r.width() - box) / 2, (r.height() - box) / 2, box, box);
                           // A dark copy one point lower, painted first, serves as the glyph's
                           // shadow.
                           Symbol3DPictures::paint(a, glyph, iconSize, glyphRect.translated(0, 1), QBrush(black(0.3)));
                           Symbol3DPictures::paint(a, glyph, iconSize, glyphRect, QBrush(white(0.9)));
                       }
                   }
                   // The gloss: a sheen with a sharp edge over the upper left.
                   a.setBrush(diagonal(local, {{0, white(0.22)}, {0.38, white(0.05)}, {0.39, white(0)}, {1, white(0)}}));
                   a.drawPath(shape);
                   // The rim, inside the edge.
                   QLinearGradient edge = Material3D::raisedEdge();
                   // In logical mode the start and the stop count in points. In an object mode Qt
                   // would read the same numbers as fractions of the shape's box, and the gradient
                   // would run far beyond it.
                   edge.setCoordinateMode(QGradient::LogicalMode);
                   edge.setStart(local.topLeft());
                   edge.setFinalStop(local.bottomLeft());
                   a.setBrush(Qt::NoBrush);
                   a.setPen(QPen(QBrush(edge), 0.75));
                   // The inset is half the pen width of 0.75, so the outer side of the stroke
                   // falls on the cover's edge. The corner shrinks by the same amount, 12 becoming
                   // 11.625, and stops at 0.
                   a.drawPath(InsettableShape::continuousRoundedRect(local.adjusted(0.375, 0.375, -0.375, -0.375), std::max(corner - 0.375, 0.0)));
               });
               // The still image begins 2 points to the left of and above the art. This shift has
               // to match that margin, or the cover would sit off its frame and its glow.
               p.drawImage(r.topLeft() - QPointF(2, 2), still);
           })
        .id(QStringLiteral("art"))
        .id(QStringLiteral("cover")); // where a film scrolls the volume
}

View NPLayout::equalizer(double h, const QColor& color) const
{
    const NowPlayingView* v = view;
    return movingCanvas(QStringLiteral("eq"), [v, h, color](QPainter& p, const QRectF& r) {
               const auto bars = NPPieces::equalizerBars(h, v->m_glowTime, v->glowRunning());
               p.setRenderHint(QPainter::Antialiasing);
               p.setPen(Qt::NoPen);
               p.setBrush(color);
               // The bars are 2 points wide, start 3.5 points apart and stand on the lower edge.
               // The fourth runs from 10.5 to 12.5, which is the frame width below; another number
               // of bars needs another width.
               for (int i = 0; i < 4; ++i) {
                   const double bh = bars[size_t(i)];
                   p.drawRoundedRect(QRectF(r.left() + i * 3.5, r.top() + r.height() - bh, 2, bh), 1, 1);
               }
           })
        .frame(12.5, h);
}

View NPLayout::demoBadge() const
{
    // The fill is worked out first because the ink is chosen against it.
    const QColor fill = TileTheme::chipFill(theme, secondary, 0.16, false);
    // Writing this small has no strength to lose to a fade on a glossed chip:
    // the secondary colour at its full strength.
    QColor solid = secondary;
    solid.setAlphaF(1);
    // Fixed size and layout priority let the badge keep its full width in the source row; the
    // player's name beside it shrinks, down to 0.7, and is then cut.
    return Text(L(QStringLiteral("np.demoBadge"), QStringLiteral("DEMO")))
        .font(Font::system(6.5, Weight::Heavy).tracking(0.8))
        .lineLimit(1)
        .foreground(TileTheme::inkOn(theme, solid, fill, false))
        .fixedSize()
        .padding(Edge::Horizontal, 4)
        .padding(Edge::Vertical, 1.5)
        .background(plate(InsettableShape::capsule(), QBrush(fill)))
        .layoutPriority(1);
}

View NPLayout::demoChip() const
{
    // Uses fixed white on translucent black instead of theme colours, because in the small layout
    // this chip lies on the cover, which can have any colour.
    return Text(L(QStringLiteral("np.demoBadge"), QStringLiteral("DEMO")))
        .font(Font::system(6.5, Weight::Heavy).tracking(0.8))
        .lineLimit(1)
        .foreground(white(0.9))
        .fixedSize()
        .padding(Edge::Horizontal, 4.5)
        .padding(Edge::Vertical, 2)
        .background(plate(InsettableShape::capsule(), QBrush(black(0.32))));
}

View NPLayout::sourceRow(double eqHeight, double fontSize) const
{
    Views row{playerIcon(fontSize, brand),
              Text(playerName).font(Font::system(fontSize, Weight::Semibold)).foreground(secondary).lineLimit(1).minimumScaleFactor(0.7).id(QStringLiteral("player"))};
    if (model.showsDemo())
        row.push_back(demoBadge());
    // Takes up the free width, so the equalizer stays at the right end however short the name is.
    row.push_back(Spacer(2));
    row.push_back(equalizer(eqHeight, brand));
    return HStack(row).spacing(4);
}

View NPLayout::marquee(const QString& id, const QString& text, double fontSize, Weight weight, const QColor& color) const
{
    // The natural width, independent of the room on offer. It goes into `lines`, sets the loop
    // length while scrolling, and its height fixes the height of the frame.
    const QSizeF measured = NPPieces::measure(text, fontSize, weight);
    lines.insert(id, Line{text, fontSize, weight, color, measured.width()});
    const NowPlayingView* v = view;
    return movingCanvas(id, [v, id, text, fontSize, weight, color, measured](QPainter& p, const QRectF& r) {
               const ResolvedFont rf = resolveFont(Font::system(fontSize, weight));
               if (!rf.valid || r.width() <= 0)
                   return;
               p.setRenderHint(QPainter::TextAntialiasing);
               // A line at rest is cut with an ellipsis, one that scrolls is shown in full. The
               // flag is looked up at each paint and counts as false for an id the view does not
               // know.
               if (!v->m_scrolling.value(id, false)) {
                   const QFontMetricsF& m = *rf.metrics;
                   // The metrics belong to the unscaled font, so the width is converted first: 100
                   // points at a scale of 0.5 leave room for 200 font units.
                   const QString shown = m.elidedText(text, Qt::ElideRight, r.width() / rf.scale);
                   p.save();
                   p.setClipRect(QRectF(QPointF(0, 0), r.size()));
                   drawLine(p, rf, shown, color, 0, r.height());
                   p.restore();
                   return;
               }
               // Two copies 28 points apart moving left, faded out at both ends.
               const double dpr = p.device()->devicePixelRatioF();
               // The text is drawn into an image of its own because the fade below works on alpha;
               // applied directly to the tile it would also erase what lies behind the text. Sizes
               // are rounded up to whole device pixels, so 100.5 points at a ratio of 1.5 give
               // 151.
               QImage strip(QSize(int(std::ceil(r.width() * dpr)), int(std::ceil(r.height() * dpr))), QImage::Format_ARGB32_Premultiplied);
               strip.setDevicePixelRatio(dpr);
               strip.fill(Qt::transparent);
               {
                   // The inner block ends this painter before the strip is drawn, as an image
                   // should not be used while it is still being painted on.
                   QPainter s(&strip);
                   s.setRenderHint(QPainter::TextAntialiasing);
                   const double phase = NPPieces::marqueePhase(v->m_marqueeTime, measured.width());
                   drawLine(s, rf, text, color, -phase, r.height());
                   // The second copy follows one text width plus the gap behind the first. For a
                   // text of 200 points it starts at 228 - phase, so at a phase of 228 it stands
                   // exactly where the first copy began and the loop closes without a jump.
                   drawLine(s, rf, text, color, -phase + measured.width() + NPPieces::marqueeGap, r.height());
                   // Keeps the text multiplied by the gradient's alpha. The black of the stops
                   // never shows; only their opacity counts.
                   s.setCompositionMode(QPainter::CompositionMode_DestinationIn);
                   QLinearGradient fade(0, 0, r.width(), 0);
                   // Limited to half the width so the two fades meet in the middle of a narrow
                   // line. At 0.7 the inner stops would lie at 0.7 and 0.3, in the wrong order.
                   // The width is above 0 here because of the check at the top.
                   const double edge = std::min(NPPieces::marqueeFade / r.width(), 0.5);
                   fade.setColorAt(0, black(0));
                   fade.setColorAt(edge, black(1));
                   fade.setColorAt(1 - edge, black(1));
                   fade.setColorAt(1, black(0));
                   s.fillRect(QRectF(0, 0, r.width(), r.height()), fade);
               }
               p.drawImage(r.topLeft(), strip);
           })
        .frame({.height = measured.height(), .maxWidth = kInfinity, .alignment = Alignment::Leading});
}

View NPLayout::progressBar(double height) const
{
    // May be NaN or infinite. That has to be tested before clamping, since std::clamp passes NaN
    // through, and such a reading counts as 0.
    const double reading = model.progress();
    // The fill glides linearly over 0.9 s to each new position.
    const auto glide = kit::AnimatedValue::to(motion, QStringLiteral("bar"), std::isfinite(reading) ? std::clamp(reading, 0.0, 1.0) : 0.0,
                                              kit::ValueMotion::ease(0.9, QEasingCurve::Linear));
    const QColor track = withOpacity(secondary, 0.22), b = brand;
    return Canvas([glide, track, b, height](QPainter& p, const QRectF& r) {
               if (r.width() <= 0 || r.height() <= 0)
                   return;
               // Read at paint time, so one tree can show the whole glide; checked and clamped
               // again because this is the animated value, not the reading from above.
               const double f = glide->value();
               const double scale = p.device()->devicePixelRatioF();
               PlateMaterial{InsettableShape::capsule(), QBrush(track), false, 0, 0, scale, true}.paint(p, r.size());
               const double w = r.width() * (std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0);
               // At zero only the track is shown. Without this return the minimum width below
               // would draw a round dot for an empty bar.
               if (w <= 0)
                   return;
               // The fill stands out from the track by 0.3 of its height above and below: a bar 4
               // high gets a fill 6.4 high, starting 1.2 above it. The fill is never narrower than
               // it is high, so a position worth 1 point is still drawn 6.4 wide and keeps its
               // round ends.
               const double out = 0.3 * height;
               p.translate(0, -out);
               PlateMaterial{InsettableShape::capsule(), QBrush(b), true, 1, 1, scale, false}.paint(
                   p, QSizeF(std::max(w, r.height() + 2 * out), r.height() + 2 * out));
           })
        .frame({.height = height, .maxWidth = kInfinity})
        .id(QStringLiteral("bar"));
}

View NPLayout::progressBlock() const
{
    // Digits of equal width keep the two times from shifting as they count.
    const Font f = Font::system(9, Weight::Medium).monospacedDigit();
    return VStack({progressBar(4).frame({.height = 4}),
                   HStack({Text(model.elapsedText()).font(f).foreground(secondary).lineLimit(1).id(QStringLiteral("elapsed")), Spacer(4),
                           Text(model.remainingText()).font(f).foreground(secondary).lineLimit(1).id(QStringLiteral("remaining"))})})
        .spacing(4)
        .id(QStringLiteral("progress"));
}

View NPLayout::upNextRow() const
{
    const auto [label, value] = model.upNext();
    const QColor b = brand;
    View badge = Canvas([b](QPainter& p, const QRectF& r) {
                     p.setRenderHint(QPainter::Antialiasing);
                     const QRectF local(QPointF(0, 0), r.size());
                     PlateMaterial{InsettableShape::rounded(6), QBrush(diagonal(local, {{0, withOpacity(b, 0.55)}, {1, black(0.6)}})), true,
                                   1, 1, p.device()->devicePixelRatioF(), false}
                         .paint(p, r.size());
                     // The same box calculation as in art(), for a 9 point symbol centred in the
                     // badge.
                     const double box = 9 * SymbolLibrary::kBoxPerPoint;
                     Symbol3DPictures::paint(p, QStringLiteral("music.note"), 9,
                                             QRectF((r.width() - box) / 2, (r.height() - box) / 2, box, box), QBrush(white(0.8)));
                     p.setPen(QPen(white(0.14), 1));
                     p.setBrush(Qt::NoBrush);
                     // Inset by half the one point pen, with the corner going from 6 to 5.5, so
                     // the outline stays inside the badge.
                     p.drawPath(InsettableShape::continuousRoundedRect(local.adjusted(0.5, 0.5, -0.5, -0.5), 5.5));
                 }).frame(24, 24);
    return HStack({badge,
                   VStack({Text(label).font(Font::system(7, Weight::Heavy).tracking(1.1)).foreground(withOpacity(secondary, 0.85)).lineLimit(1).id(QStringLiteral("upNextLabel")),
                           Text(value).font(Font::system(10.5, Weight::Semibold)).foreground(primary).lineLimit(1).minimumScaleFactor(0.7).id(QStringLiteral("upNextValue"))})
                       .alignment(HAlign::Leading)
                       .spacing(1),
                   Spacer(0), Symbol3D(QStringLiteral("list.bullet"), 9).foreground(withOpacity(secondary, 0.7))})
        .spacing(8)
        .id(QStringLiteral("upNext"));
}

View NPLayout::volumeControl() const
{
    // A missing volume matters only with live playback, where a crossed-out speaker replaces the
    // track. In the demo the track is shown with the demo volume, whatever the live side reports.
    const bool noVolume = view->liveVolumeMissing();
    if (model.liveInfo() && noVolume)
        return Symbol(QStringLiteral("speaker.slash")).font(Font::system(10)).foreground(secondary).id(QStringLiteral("noVolume"));
    const Font f = Font::system(8, Weight::Semibold);
    // Read while the tree is built and copied into the painter, so a plain repaint shows the same
    // level again; this canvas needs a new tree for a new level.
    const double level = model.liveInfo() ? view->liveVolume() : model.demoVolume();
    const QColor b = brand, base = secondary;
    return HStack({Symbol(QStringLiteral("speaker.fill")).font(f).foreground(secondary),
                   Canvas([level, b, base](QPainter& p, const QRectF& r) { NPControls::paintVolumeTrack(p, r, level, b, base); })
                       .frame({.height = 20, .minWidth = 40, .idealWidth = 84, .maxWidth = 84})
                       .id(QStringLiteral("volume")),
                   Symbol(QStringLiteral("speaker.wave.2.fill")).font(f).foreground(secondary)})
        .spacing(6);
}

// Buttons are found by the ids `back`, `play` and `next`. The row is as high as the larger button,
// so 32 and 22 give a height of 32.
View NPLayout::transport(double play, double skip, double spacing, bool showsBack) const
{
    const NowPlayingView* v = view;
    const QColor icon = withOpacity(primary, 0.9), b = brand;
    // Captures by reference, which is fine as it is only called within this method; the canvas
    // inside copies the symbol and the colour because it paints later.
    const auto skipButton = [&](const QString& symbol, const QString& id) {
        return Canvas([symbol, icon](QPainter& p, const QRectF& r) { NPControls::paintSkip(p, r, symbol, icon); })
            .frame(skip, skip)
            .id(id);
    };
    Views row;
    if (showsBack)
        row.push_back(skipButton(QStringLiteral("backward.fill"), QStringLiteral("back")));
    // The play button reads m_playShown through the view at each paint, so switching between play
    // and pause takes a repaint and no new tree.
    row.push_back(Canvas([v, b](QPainter& p, const QRectF& r) { NPControls::paintPlayButton(p, r, b, v->m_playShown); })
                      .frame(play, play)
                      .id(QStringLiteral("play")));
    row.push_back(skipButton(QStringLiteral("forward.fill"), QStringLiteral("next")));
    return HStack(row).spacing(spacing).frame({.height = std::max(play, skip)});
}

View NPLayout::transportRow(double play, double skip, double spacing) const
{
    // The spacer holds at least 10 points between the buttons and the volume and pushes them to
    // opposite ends.
    return HStack({transport(play, skip, spacing, true), Spacer(10), volumeControl()}).spacing(0);
}

// The layouts.

View NPLayout::small() const
{
    // The column lies over the art, which fills the tile. The free space goes between the chip and
    // the controls, so the controls stay at the bottom with or without the chip.
    Views front;
    if (model.showsDemo())
        front.push_back(HStack({demoChip(), Spacer(0)}));
    front.push_back(Spacer(0));
    const View eqChip = equalizer(9, Qt::white)
                            .padding(Edge::Horizontal, 5)
                            .padding(Edge::Vertical, 3.5)
                            .background(plate(InsettableShape::capsule(), QBrush(black(0.32))));
    const NowPlayingView* v = view;
    const QColor b = brand;
    // Uses the same id and painter as the button in transport(), which is not used here because
    // this tile has no skip buttons.
    const View play = Canvas([v, b](QPainter& p, const QRectF& r) { NPControls::paintPlayButton(p, r, b, v->m_playShown); })
                          .frame(24, 24)
                          .id(QStringLiteral("play"));
    front.push_back(HStack({eqChip, Spacer(2), play}).spacing(4));
    return ZStack({art(12, 20).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}), VStack(front).padding(6)});
}

View NPLayout::wide() const
{
    // Fetched once, so that title and artist come from the same track.
    const NPTrack track = model.currentTrack();
    // This tile is low, so the times, the volume and the back button are left out, and the bar
    // sits under the artist beside the two remaining buttons.
    return HStack({art(12, 18).frame(44, 44),
                   VStack({sourceRow(8, 8), marquee(QStringLiteral("title"), track.title, 12.5, Weight::Bold, primary),
                           HStack({VStack({marquee(QStringLiteral("artist"), track.artist, 9.5, Weight::Medium, secondary), progressBar(3.5)})
                                       .alignment(HAlign::Leading)
                                       .spacing(4),
                                   transport(25, 18, 4, false)})
                               .spacing(6)})
                       .alignment(HAlign::Leading)
                       .spacing(3)
                       .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})})
        .spacing(8);
}

View NPLayout::large() const
{
    // True for sizes that reached this layout through the default case; they get a cover of 78
    // instead of 58 points and a title of 16 instead of 15.
    const bool fallback = size != WidgetSize::large;
    const double a = fallback ? 78 : 58;
    const NPTrack track = model.currentTrack();
    Views column{sourceRow(9.5, 10), marquee(QStringLiteral("title"), track.title, fallback ? 16 : 15, Weight::Bold, primary),
                 marquee(QStringLiteral("artist"), track.artist, 11.5, Weight::Medium, secondary)};
    // The album line is added only when there is one. The row around it has a fixed height of 78,
    // so its absence does not move the progress block below.
    if (const auto album = model.albumLine())
        column.push_back(marquee(QStringLiteral("album"), *album, 10, Weight::Medium, withOpacity(secondary, 0.75)));
    column.push_back(Spacer(0));
    return VStack({HStack({art(14, 24).frame(a, a),
                           VStack(column).alignment(HAlign::Leading).spacing(4).frame({.maxWidth = kInfinity, .maxHeight = kInfinity,
                                                                                        .alignment = Alignment::TopLeading})})
                       .alignment(VAlign::Top)
                       .spacing(8)
                       .frame({.height = 78}),
                   Spacer(8), progressBlock(), Spacer(8), transport(36, 24, 20, true)})
        .spacing(0);
}

// Shared by the wideTall and huge layouts. It enters the ids `title` and `artist`, so a layout
// using it must not add those lines again.
View NPLayout::headerColumn(double titleSize, double artistSize) const
{
    const NPTrack track = model.currentTrack();
    return VStack({sourceRow(10, 9.5), marquee(QStringLiteral("title"), track.title, titleSize, Weight::Bold, primary),
                   marquee(QStringLiteral("artist"), track.artist, artistSize, Weight::Medium, secondary)})
        .alignment(HAlign::Leading)
        .spacing(3)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading});
}

View NPLayout::wideTall() const
{
    const View header = headerColumn(16, 11.5);
    // The stack has no spacing of its own; the spacers keep at least 6 points between the rows and
    // take up any extra height.
    return VStack({HStack({art(14, 24).frame(76, 76), header}).spacing(10).frame({.height = 76}), Spacer(6), progressBlock(), Spacer(6),
                   transportRow(32, 22, 14), Spacer(6), upNextRow()})
        .spacing(0);
}

View NPLayout::panorama(QSizeF offered) const
{
    // An area without a width or height falls back to 400 by 180, each side by itself.
    const double w = offered.width() > 0 ? offered.width() : 400, h = offered.height() > 0 ? offered.height() : 180;
    // The square cover takes at most 42 percent of the width and never more than the height: 400
    // by 180 gives 168, while 600 by 180 gives 180. In the first case 400 - 168 - 14 = 218 points
    // remain for the column.
    const double s = std::min(0.42 * w, h);
    const NPTrack track = model.currentTrack();
    Views column{sourceRow(10, 9.5), marquee(QStringLiteral("title"), track.title, 19, Weight::Bold, primary).padding(Edge::Top, 3),
                 marquee(QStringLiteral("artist"), track.artist, 12.5, Weight::Medium, secondary).padding(Edge::Top, 1)};
    if (const auto album = model.albumLine())
        column.push_back(marquee(QStringLiteral("album"), *album, 10.5, Weight::Medium, withOpacity(secondary, 0.75)).padding(Edge::Top, 1));
    column.push_back(Spacer(4));
    column.push_back(progressBlock());
    column.push_back(Spacer(4));
    column.push_back(transportRow(34, 23, 15));
    column.push_back(Spacer(4));
    column.push_back(upNextRow());
    return HStack({art(18, 40).frame(s, s),
                   VStack(column).alignment(HAlign::Leading).spacing(0).frame({.maxWidth = kInfinity, .maxHeight = kInfinity,
                                                                                 .alignment = Alignment::Leading})})
        .spacing(14)
        .frame(w, h);
}

View NPLayout::huge() const
{
    const View header = headerColumn(18, 12.5);
    // The cover gives way first when the tile is too short for all rows at 128 points.
    return VStack({art(20, 34).aspectRatio(1, ContentMode::Fit).frame({.minWidth = 60, .maxWidth = 128, .minHeight = 60, .maxHeight = 128}),
                   header, Spacer(2), progressBlock(), transportRow(34, 24, 16), upNextRow()})
        .spacing(8);
}

// A plate with a note that takes the place of the cover in the empty state; the small tile shows a
// bare symbol instead.
View NPLayout::emptyWell(double side, double corner, double icon) const
{
    return ZStack({Canvas([corner, icon](QPainter& p, const QRectF& r) {
                       p.setRenderHint(QPainter::Antialiasing);
                       const QRectF local(QPointF(0, 0), r.size());
                       PlateMaterial{InsettableShape::rounded(corner), QBrush(diagonal(local, {{0, white(0.16)}, {1, black(0.35)}})), true, 1, 1,
                                     p.device()->devicePixelRatioF(), false}
                           .paint(p, r.size());
                       const double box = icon * SymbolLibrary::kBoxPerPoint;
                       Symbol3DPictures::paint(p, QStringLiteral("music.note"), icon,
                                               QRectF((r.width() - box) / 2, (r.height() - box) / 2, box, box), QBrush(white(0.55)));
                       p.setPen(QPen(white(0.14), 1));
                       p.setBrush(Qt::NoBrush);
                       p.drawPath(InsettableShape::continuousRoundedRect(local.adjusted(0.5, 0.5, -0.5, -0.5), std::max(corner - 0.5, 0.0)));
                   })})
        .frame(side, side);
}

// Nothing here goes through movingCanvas() or marquee(), so an empty tile adds no entries to
// `moving` or `lines`. The title shrinks to 0.7 before it is cut, which leaves room for longer
// translations.
View NPLayout::emptyState() const
{
    const QString title = L(QStringLiteral("np.nothingPlaying"), QStringLiteral("Nothing playing"));
    if (size == WidgetSize::small)
        return VStack({Symbol3D(QStringLiteral("music.note"), 17).foreground(secondary),
                       Text(title).font(Font::system(8, Weight::Medium)).foreground(secondary).lineLimit(1).minimumScaleFactor(0.7)})
            .spacing(4)
            .padding(4)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
            .id(QStringLiteral("empty"));
    // Only the short hint fits here, on one line; the spacer at the end keeps the well and the
    // text at the left.
    if (size == WidgetSize::wide)
        return HStack({emptyWell(46, 12, 18),
                       VStack({Text(title).font(Font::system(12.5, Weight::Bold)).foreground(primary).lineLimit(1).minimumScaleFactor(0.7),
                               Text(L(QStringLiteral("np.empty.short"), QStringLiteral("Play something to see it here.")))
                                   .font(Font::system(9.5, Weight::Medium))
                                   .foreground(secondary)
                                   .lineLimit(1)
                                   .minimumScaleFactor(0.7)
                                   .id(QStringLiteral("emptyHint"))})
                           .alignment(HAlign::Leading)
                           .spacing(2),
                       Spacer(0)})
            .spacing(9)
            .id(QStringLiteral("empty"));
    // The remaining sizes share this centred form, whose longer hint may wrap to two lines and
    // shrink to 0.8.
    return VStack({emptyWell(54, 14, 22), Text(title).font(Font::system(13, Weight::Semibold)).foreground(primary).lineLimit(1).minimumScaleFactor(0.7),
                   Text(L(QStringLiteral("np.empty.long"), QStringLiteral("Play something in a music player or a browser.")))
                       .font(Font::system(10, Weight::Medium))
                       .foreground(secondary)
                       .multilineTextAlignment(TextAlign::Center)
                       .lineLimit(2)
                       .minimumScaleFactor(0.8)
                       .id(QStringLiteral("emptyHint"))})
        .spacing(6)
        .padding(12)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .id(QStringLiteral("empty"));
}

} // namespace qv
