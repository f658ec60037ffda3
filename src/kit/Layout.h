#pragma once

#include "kit/Env.h"
#include "kit/View.h"

#include <QtCore/QRectF>
#include <QtGui/QRegion>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace qv::kit {

class AnimatedPart;
class LayoutData;
struct TextIndex;
class TextNode;

// Lays a view tree out in a tile and paints it. Keep one per view and reuse it:
// its buffers are kept between frames, so repaints allocate nothing new for layout.
class Layout {
public:
    struct Frame {
        QString id;
        QRectF rect; // in tile coordinates
    };

    Layout();
    ~Layout();
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    // Proposes `size` to the root, which chooses its own size and is centred.
    // Sizes that are not finite or not positive lay out in an empty tile.
    void run(const View& root, const QSizeF& size, const Env& env = Env());
    // The same for a tree built for this layout alone (a temporary): its
    // records are held at their count, and at its first paint the nodes only
    // it holds let go of the sizes they measured, which nothing asks again
    // (a layout that has been given setTexts keeps them from then on).
    void run(View&& root, const QSizeF& size, const Env& env = Env());
    // Paints the laid-out tree with the tile's top-left corner at the painter's origin.
    void paint(QPainter& painter) const;
    // The same for a painter that is ended straight after: its state is not
    // saved and put back (a copy of the whole state and an allocation each).
    void paintAsLast(QPainter& painter) const;
    // Has `paint` skip the texts, images, shapes and canvases lying wholly
    // outside what the painter may touch (its clip, its device's clip region)
    // grown by `margin` points: a repaint of a tile's part then draws only
    // what reaches it. For bodies whose leaves draw within `margin` of their
    // frames; 0 (the default) paints every leaf.
    void setCullMargin(qreal margin) { m_cullMargin = margin; }

    // Gives the laid-out texts that show `from` whole on one line in `font`
    // the text `to` instead, without laying the tree out again: where `to`
    // takes exactly the width `from` took (new digits of a number in
    // monospaced digits), it would be laid out the same. False, changing
    // nothing, where no such text lies or `to` takes another width: the
    // caller lays the tree out anew.
    bool retext(const QString& from, const QString& to, const Font& font);
    // The same for the one laid text that shows `from` whole on one line, in
    // the font it was laid in (found up the laid tree, through content built
    // while laying out): false, changing nothing, where no text or more than
    // one shows it, or `to` takes another width.
    // Where its painting can then differ goes into `reach` (its glyphs'
    // reach; the whole tile where it is drawn through a turn, a shadow or a
    // moving part).
    bool retextOne(const QString& from, const QString& to, QRegion* reach = nullptr);
    // Where the laid animated parts that `which` picks lie (tile coordinates);
    // for a part at rest drawn otherwise than laid out (a value given in place).
    std::vector<QRectF> placesOfParts(const std::function<bool(const AnimatedPart&)>& which) const;

    // For a kind that keeps its tree between readings: gives the texts marked
    // `id` (`Text(...).id(id)`, through any single-content modifiers) their
    // new strings in the tree last run and lays it out again at the same size.
    // Only the changed texts and the nodes holding them are measured again;
    // every other node answers from the sizes it kept, so the frames are those
    // a fresh tree of the new texts would get. Returns where the painting can
    // differ: the changed and moved texts' old and new rectangles (with their
    // glyphs' reach) where nothing else moved, otherwise the whole tile; an
    // empty region when every text already read so. Nothing (and no change)
    // where no text has any of the ids: the caller builds the tree anew.
    // The tree is changed in place, so it must be the caller's own (not a
    // view shared with another tile or thread).
    struct TextEdit {
        QString id;
        QString text;
    };
    std::optional<QRegion> setTexts(const std::vector<TextEdit>& edits);
    std::optional<QRegion> setText(const QString& id, const QString& text) { return setTexts({{id, text}}); }

    QRectF rootRect() const;
    // The rectangles of nodes with an id, in paint order (later ones on top).
    std::vector<Frame> frames() const;
    std::optional<QRectF> frame(const QString& id) const;
    // The id of the topmost identified node under `point`, or an empty string.
    QString hitTest(const QPointF& point) const;
    // Every laid-out text: its lines as shown, its rectangle (tile
    // coordinates, before drawing-only transforms; only the part inside the
    // clips above it, empty when they hide it), the point size it is
    // drawn at, the opacity it is drawn with (its colour's and its
    // holders') and the id of the nearest identified node holding it (empty
    // when none does), in paint order; for checks of what a tile shows.
    struct TextFrame {
        QString id;
        QStringList lines;
        QRectF rect;
        qreal pointSize = 0;
        bool bold = false;
        qreal opacity = 1;
    };
    std::vector<TextFrame> texts() const;
    // The lines shown by the first text inside the node with `id` (after
    // wrapping, shrinking and truncation), for tests and accessibility.
    QStringList textLines(const QString& id) const;
    // The scale that text was drawn at (1 unless it shrank to fit); none
    // without a text. Lets texts of one role share the smallest one.
    std::optional<qreal> textScale(const QString& id) const;

private:
    void layAfresh(const QSizeF& size, const Env& env);
    void lay();
    // The record of the first text inside the node with `id`, or -1.
    int firstText(const QString& id) const;

    std::unique_ptr<LayoutData> d;
    std::unique_ptr<TextIndex> m_texts;
    // The texts `retext` gave new strings since the tree was laid: their
    // nodes take them at the next `setTexts`, which may change the tree.
    std::vector<std::pair<const TextNode*, QString>> m_retexted;
    View m_root;
    Env m_env;
    QSizeF m_size;
    qreal m_cullMargin = 0;
    // Set by setTexts: its trees are laid again, from the sizes they kept.
    bool m_keepsMeasures = false;
    // A tree of its own laid and not painted since: its nodes let go of
    // their sizes at the first paint.
    mutable std::atomic<bool> m_letGo = false;
};

// One-shot layout and paint of `view` into `bounds`.
void render(QPainter& painter, const View& view, const QRectF& bounds, const Env& env = Env());

} // namespace qv::kit
