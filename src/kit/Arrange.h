#pragma once

// Nodes whose content depends on the room they get: a reader that builds its
// content from the size offered, and arrangements that measure and place
// their children by a layout of their own.

#include "kit/View.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv::kit {

struct Env;
class Node;

// Builds its content from the size it is offered and takes that size; an
// axis offered nothing counts as 10 points (it has no ideal size of its own).
View SizeReader(std::function<View(QSizeF)> build);

// Measures and places as the view `build` makes, built the first time it is
// asked: of the candidates of a FirstThatFits only those it tries are built.
View Deferred(std::function<View()> build);

// A layout of its own for a list of children.
class Arrangement {
public:
    virtual ~Arrangement() = default;

    // One child as the arrangement sees it: it can be asked its size.
    struct Child {
        const Node* node = nullptr;
        const Env* env = nullptr;
        // The size the child takes for a proposal; a negative axis asks its ideal.
        QSizeF ask(qreal w, qreal h) const;
    };
    struct Place {
        // Where the child's `anchor` (a unit point of it) lies, in the bounds' coordinates.
        QPointF at;
        QPointF anchor;
        qreal w = -1, h = -1; // the proposal
        bool keepProposed = false; // the child takes the proposal whatever it answers
    };

    // The size for a proposal (a negative axis proposes nothing).
    virtual QSizeF sizeThatFits(qreal pw, qreal ph, const std::vector<Child>& children) const = 0;
    // One place per child, in order, inside `bounds` (origin 0, 0).
    virtual std::vector<Place> place(const QSizeF& bounds, const std::vector<Child>& children) const = 0;
};

View Arranged(Views children, std::shared_ptr<const Arrangement> arrangement);

// Where a child of a free area sits: its centre in percent of the area, and
// optionally its size in percent.
struct CustomFreeSpot {
    double x = 50, y = 50;
    std::optional<double> w, h;
    bool operator==(const CustomFreeSpot&) const = default;
};

// Children placed at percent positions, never across the area's edges; later
// children lie above earlier ones. Takes whatever it is offered.
class CustomFreeCanvas final : public Arrangement {
public:
    explicit CustomFreeCanvas(std::vector<CustomFreeSpot> spots) : m_spots(std::move(spots)) {}
    QSizeF sizeThatFits(qreal pw, qreal ph, const std::vector<Child>& children) const override;
    std::vector<Place> place(const QSizeF& bounds, const std::vector<Child>& children) const override;
    static View make(Views children, std::vector<CustomFreeSpot> spots);

private:
    std::vector<CustomFreeSpot> m_spots; // a child without one sits at the default spot
};

// One child measured at a fixed cell width: reports more than the cell when
// the child needs more (with `slack`, also when it would fit without a small
// margin), so a step that tries several scales rejects this one.
class CustomCellFit final : public Arrangement {
public:
    CustomCellFit(qreal width, bool slack) : m_width(width), m_slack(slack) {}
    QSizeF sizeThatFits(qreal pw, qreal ph, const std::vector<Child>& children) const override;
    std::vector<Place> place(const QSizeF& bounds, const std::vector<Child>& children) const override;
    static View make(View child, qreal width, bool slack);

private:
    qreal m_width;
    bool m_slack;
};

} // namespace qv::kit
