#pragma once

// The kit's node types and layout records; widget code uses View.h instead.

#include "kit/Env.h"
#include "kit/View.h"

#include <QtCore/QRectF>
#include <QtCore/QVarLengthArray>
#include <QtGui/QPainter>
#include <QtGui/QTransform>

#include <algorithm>
#include <memory>

namespace qv::kit {

// A proposed size; a negative axis proposes nothing (asks for the ideal size).
struct Proposal {
    qreal w = -1, h = -1;
};

// A chosen size with the first and last text baselines (from the top).
struct Measured {
    QSizeF size;
    qreal first = 0, last = 0;
};

struct Record {
    const Node* node = nullptr;
    QPointF pos; // relative to the parent record
    QPointF abs; // in tile coordinates
    QSizeF size;
    Proposal prop;
    int first = -1, last = -1, next = -1;
    int extra = -1;
    int parent = -1;
};

struct TextLines {
    qreal scale = 1;
    std::vector<QString> lines;
    std::vector<qreal> widths; // points, at the final scale
};

struct IdFrame {
    QString id;
    QRectF rect;
    int rec = -1;
};

class LayoutData {
public:
    std::vector<Record> recs;
    std::vector<TextLines> texts;
    size_t textCount = 0;
    std::vector<IdFrame> ids;
    size_t idCount = 0;

    void clear();
    int root(const Node* node, const Proposal& p, const Measured& m, QPointF pos, const Env& env);
    // Appends a child record under `parent` at `pos` and lays the child out.
    int child(int parent, const Node* node, const Proposal& p, const Measured& m, QPointF pos, const Env& env);
    TextLines& newText(int rec);
    void addId(const QString& id, int rec);
    // Holds the records laid at their count: a tree laid again alike adds
    // as many, so no buffer grows then.
    void fitToSize();

private:
    int add(int parent, const Node* node, const Proposal& p, const Measured& m, QPointF pos);
};

struct PaintCtx {
    QPainter& painter;
    const LayoutData& data;
    // Leaves (texts, images, shapes, canvases) that lie this far or more
    // outside what the painter may touch are skipped; 0 paints every one.
    qreal cullMargin = 0;
    // The painter's world transform as moving the painter to each record
    // and back makes it. Nodes that only place their children (stacks,
    // padding, frames) move this alone; the painter is brought to it where
    // a node draws or changes the painter, by the very same arithmetic.
    struct Where {
        // An upright transform (no rotation) as its four numbers, which a
        // move changes as QTransform::translate does; any other in full
        // (and one whose scale QTransform rounds to 1: it moves it unscaled).
        qreal sx = 1, sy = 1, dx = 0, dy = 0;
        bool upright = true;
        QTransform other;
        static Where of(const QTransform& t);
        void move(qreal x, qreal y)
        {
            if (!upright) {
                other.translate(x, y);
            } else if (sx == 1 && sy == 1 && qFuzzyIsNull(dx) && qFuzzyIsNull(dy)) {
                // QTransform takes such a one for the identity: the move replaces its offset.
                dx = x;
                dy = y;
            } else {
                dx += x * sx;
                dy += y * sy;
            }
        }
        QTransform transform() const { return upright ? QTransform(sx, 0, 0, sy, dx, dy) : other; }
    };
    Where at = Where::of(painter.worldTransform());
    // Whether the painter may be elsewhere than `at`.
    bool behind = false;
    void children(int rec, const Env& env);
    void one(int rec, const Env& env);
    // Brings the painter to `at`.
    void catchUp();
};

// The last sizes a node was asked for, kept in the nodes that measure on
// their own; a wrapper measuring as its content holds none (it would be
// most of the wrapper's bytes, zeroed at every build for nothing). Its slots
// are made as they fill: most nodes are asked one or a few sizes, and a
// tile's tree holds hundreds of nodes for as long as it shows.
struct MeasureCache {
    struct Entry {
        qreal w, h;
        Env::MeasureKey env;
        Measured m;
    };
    static constexpr quint8 kSize = 8;

    MeasureCache() {}
    // A copy is a new node: it has measured nothing yet.
    MeasureCache(const MeasureCache&) {}
    MeasureCache& operator=(const MeasureCache&) = delete;

    const Entry& at(quint8 i) const { return entries[i]; }
    void put(const Entry& e)
    {
        // Until all are filled, the next slot is the first free one.
        if (next == capacity)
            grow();
        entries[next] = e;
        next = quint8((next + 1) % kSize);
        count = quint8(std::min<int>(count + 1, kSize));
    }
    void release()
    {
        entries.reset();
        count = next = capacity = 0;
    }

    std::unique_ptr<Entry[]> entries;
    quint8 count = 0, next = 0, capacity = 0;

private:
    void grow()
    {
        const quint8 more = capacity == 0 ? 1 : capacity == 1 ? 4 : kSize;
        auto grown = std::make_unique_for_overwrite<Entry[]>(more);
        std::copy(entries.get(), entries.get() + count, grown.get());
        entries = std::move(grown);
        capacity = more;
    }
};

class Node {
public:
    enum class Kind : quint8 {
        Empty, Stack, Spacer, Text, Image, Shape, Canvas, FirstFit, Divider,
        Padding, Frame, FixedSize, Aspect, Decorate, Opacity, Offset, Transform, Clip, Shadow, Blend, Priority, Id, Env,
        Brighten,
        Animated, Reader, Arranged,
    };

    explicit Node(Kind k) : kind(k) {}
    virtual ~Node() = default;
    Node(const Node& other) : kind(other.kind) {}
    Node& operator=(const Node&) = delete;

    Measured measure(const Proposal& p, const Env& env) const { return measure(p, env, env.measureKey()); }
    // With `key` being env.measureKey(), worked out once for a stack's children.
    Measured measure(const Proposal& p, const Env& env, const Env::MeasureKey& key) const;
    virtual void place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const;
    virtual void paint(PaintCtx& ctx, int rec, const Env& env) const;
    virtual qreal priority() const { return 0; }
    // A copy for the builder methods to change (nodes are shared, so never edited in place).
    virtual std::shared_ptr<Node> clone() const { return nullptr; }

    const Kind kind;

    // Drops what this node remembers of its measuring: a text inside it was
    // changed in place (Layout::setText), so its kept sizes no longer hold.
    void forgetMeasures() const
    {
        if (MeasureCache* kept = keptMeasures())
            kept->count = kept->next = 0;
        m_dropped = m_keys = false;
        m_byNatural = true;
        forgetKept();
    }
    // Has this text note from now on what its measures were asked in, for
    // measuresAsItKept and TextNode::measuresAlikeWith (which until it is
    // next forgotten know nothing of what came before).
    void trackMeasures() const
    {
        m_tracked = m_dropped = m_keys = true;
        m_byNatural = false;
    }
    // Whether this text, measured again in `env`, gives every size it kept,
    // all asked in `env` and none dropped for room: what holds it then
    // measures as it did. It keeps the new sizes either way.
    bool measuresAsItKept(const Env& env) const;
    // Lets go of what this node and the content only it holds kept of their
    // measuring, once a tree laid for one layout alone is laid: it is not
    // measured again, and a tile keeps its tree for as long as it shows.
    // Content another view also holds keeps its sizes for its next layout.
    void letGoOfMeasures() const;

protected:
    virtual Measured measureImpl(const Proposal& p, const Env& env) const = 0;
    virtual void forgetKept() const {}
    // Lets go of what a node keeps beside its sizes, and of its content's
    // measures through letGoOf.
    virtual void letGoWithin() const {}
    static void letGoOf(const View& content)
    {
        if (!content.isEmpty() && content.node().use_count() == 1)
            content.node()->letGoOfMeasures();
    }
    // Where this node keeps the sizes it measured; none for a node that
    // measures as its content (or nothing at all).
    virtual MeasureCache* keptMeasures() const { return nullptr; }
    // Since the measures were last forgotten: whether all were asked in the
    // styling `key`, and (a text's) whether each was its unwrapped size.
    bool askedOnlyIn(const Env::MeasureKey& key) const
    {
        const MeasureCache* kept = keptMeasures();
        return kept && kept->count > 0 && !m_keys && kept->at(0).env == key;
    }
    mutable bool m_byNatural = true;

private:
    [[gnu::noinline]] void noteAsked(const MeasureCache& kept, const Env::MeasureKey& key) const;
    // Noted once tracked: one dropped for room; asked in more than one styling.
    mutable bool m_tracked = false, m_dropped = false, m_keys = false;
};

// Nodes that wrap one content view and pass layout through unchanged unless they say otherwise.
class WrapNode : public Node {
public:
    WrapNode(Kind k, View content) : Node(k), content(std::move(content)) {}
    void place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const override;
    qreal priority() const override;
    View content;

protected:
    Measured measureImpl(const Proposal& p, const Env& env) const override;
    void letGoWithin() const override { letGoOf(content); }
};

// A node of `Base` that keeps the sizes it measured.
template<typename Base>
class KeepsMeasures : public Base {
public:
    using Base::Base;

protected:
    MeasureCache* keptMeasures() const override { return &m_kept; }

private:
    mutable MeasureCache m_kept;
};

// Sizes that are not numbers or negative become zero; infinity stays.
qreal cleanLength(qreal v);
Measured cleanMeasured(Measured m);

} // namespace qv::kit
