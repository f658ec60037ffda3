#pragma once

#include "scene/LayerView.h"

#include <QColor>
#include <QFont>
#include <QStringList>

#include <vector>

namespace qv {

// Example texts typed one after the other behind a caret, on one line.
struct TypedExamplesView {
    QStringList examples;
    QFont font;
    QColor color = Qt::white;
    QColor caret = Qt::white;
    double step = 0.08; // seconds per character
    int hold = 12; // steps an example stays beyond its characters
    bool reduceMotion = false;
    bool snapshot = false;
    // The window's pace holds its motion: the still form shows.
    bool paused = false;

    bool isStill() const;
    // The still form: the first example on one line.
    void paintStill(QPainter& painter, const QRectF& rect) const;
    // Line height of the font plus 2, the live form's height.
    double liveHeight() const;
    // What the built line depends on: texts, point size, step and hold (no
    // colours), and whether it is still.
    QString key() const;
};

// The discrete tracks of one typing cycle, in cycle fractions.
struct TypedTimeline {
    struct Track {
        std::vector<double> times; // one more than values: value j holds from times[j] to times[j + 1]
        std::vector<double> values;
    };
    double cycle = 0; // seconds
    std::vector<Track> widths; // per example: the mask's width
    std::vector<Track> shows; // per example: the text's opacity
    Track caretX;
    Track caretOn;

    // From each example's prefix widths w_0...w_n; empty (cycle 0) when nothing can be typed.
    static TypedTimeline make(const std::vector<std::vector<double>>& prefixWidths, int hold, double step);
    // Strictly rising key times ending at 1.
    static std::vector<double> monotonic(const std::vector<double>& times);
};

// The live form: per example a text layer under a growing mask, and a caret,
// all driven by discrete keyframe loops computed once per build.
class TypedExamplesLayerView : public LayerView {
    Q_OBJECT
public:
    explicit TypedExamplesLayerView(QWidget* parent = nullptr);

    void apply(const TypedExamplesView& config);
    bool isBuilt() const { return m_built; }
    const QString& key() const { return m_key; }
    int builds() const { return m_builds; }

    // Grapheme-cluster prefix widths of a text, rounded up to whole points.
    static std::vector<double> prefixWidths(const QString& text, const QFont& font);

protected:
    void layoutLayers() override;
    void windowChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void build();

    QString m_key;
    std::optional<TypedExamplesView> m_config;
    bool m_built = false;
    int m_builds = 0;
};

} // namespace qv
