#pragma once

#include "custom/document/CustomWidgetDefinition.h"
#include "custom/values/CustomValueBag.h"
#include "kit/View.h"
#include "look/Theme.h"
#include "model/WidgetSize.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

struct CustomAction;
namespace kit {
class Motion;
}
namespace CustomLists {
struct Memo;
}
struct CustomTaps;
class CustomStores;
class CustomWidgetRuntime;

// What every row and element of one custom tile is drawn with.
struct CustomDrawContext {
    CustomWidgetDefinition definition;
    WidgetSize size = WidgetSize::small;
    CustomValueBag values;
    QColor accent;
    Theme theme;
    bool uniformColors = false;
    bool stale = false;
    bool demo = false;
    // What the tile's motion gate says (CustomWidgetView::allowsMotion).
    bool motion = false;
    // Where the elements' moving values are kept (the tile's; held while the
    // gate is shut); none: every value shows at once.
    kit::Motion* moves = nullptr;
    std::optional<int> filmRows;
    // Rows carry the id "custom.row.<flat index>" for the editor canvas's report.
    bool editorCanvas = false;
    // An element's recent numbers by history key and span; none: no history.
    std::function<QList<double>(const QString& key, const std::optional<QString>& span)> history;
    // A local picture by its path once read (none while unread or unreadable).
    std::function<std::optional<QImage>(const QString& path)> localImage;
    // A web picture kept for the address (null while none); unset: nothing is fetched.
    std::function<QImage(const QString& address)> webImage;
    // Live tiles only: where controls record their clicks, the element stores and the runtime.
    std::shared_ptr<CustomTaps> taps;
    CustomStores* stores = nullptr;
    CustomWidgetRuntime* runtime = nullptr;
    // Live tiles only: the first entry a list was scrolled to (by element id; 0 when never),
    // and where a scroll step puts it.
    std::function<qsizetype(const QUuid& element)> scrolled;
    std::function<void(const QUuid& element, qsizetype first)> scrollTo;
    // The tile's kept sorted and filtered lists (none: chosen afresh each time).
    std::shared_ptr<CustomLists::Memo> listMemo;
    // Live tiles only: each element this layout built, by its place
    // ("<row>.<index>", under which its moving values are kept in `moves`).
    struct Built {
        CustomElement element;
        int row = 0, index = 0;
    };
    std::shared_ptr<QHash<QString, Built>> built;
};

// The rows of a custom widget fitted into its tile: the largest fit level at
// which everything fits, rows stacked, leaf rows as lines of elements,
// containers as rows, columns, stacks, grids and free areas.
class CustomRowsView {
public:
    static const QList<double>& containerScales();
    static constexpr int depthLimit = 5;
    static constexpr int maxElementsDrawn = 24;
    // Texts are drawn up to this many characters; no tile shows more.
    static constexpr int maxTextDrawn = 800;

    explicit CustomRowsView(CustomDrawContext context);

    // The tile content, fitted to the space it is offered.
    kit::View body() const;
    // The shown rows stacked at one fit.
    kit::View rows(double fit) const;
    QList<double> levels() const;
    bool hasContainers() const;

    // Whether a row or an element with this condition shows with these values.
    static bool holds(const std::optional<CustomCondition>& condition, const CustomValueBag& values);
    // A length word: fill (none), fit, or points.
    struct Length {
        enum class Kind { fill, fit, points } kind = Kind::fill;
        double points = 0;
    };
    static Length length(const std::optional<QString>& text, double total, double fit);
    // The flat index of each row in `allRows`.
    static QHash<QUuid, int> flatIndex(const CustomWidgetDefinition& definition);
    static QString rowId(int flatIndex);

    // The width a line's elements share (the row's room less its padding and
    // gaps), how many it shows and how many of them are texts or values.
    struct Line {
        double width = 0;
        int elements = 0;
        int texts = 0;
    };
    static Line line(const CustomRow& row, WidgetSize size, double fit, const std::optional<QSizeF>& room,
                     const CustomValueBag& values);
    // The width an element of a leaf row may take (Algorithms of leaf rows).
    static double widthShare(const CustomRow& row, WidgetSize size, double fit, const std::optional<QSizeF>& room,
                             const CustomValueBag& values);
    // A grid's columns: 1…6, 2 when absent.
    static int gridColumns(const std::optional<qint64>& columns);
    // The cell sizes of a grid of `count` children, line by line.
    static QList<QList<QSizeF>> gridCells(int count, int columns, QSizeF inner, double gap);

private:
    struct Shared;
    std::shared_ptr<const Shared> d;
};

} // namespace qv
