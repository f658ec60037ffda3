/*
 * Types example texts one after the other in an endless loop, from keyframes worked out once per
 * build. `apply` takes a config and compares its key; `layoutLayers` then waits until the view is
 * on screen and has a width before `build` runs. `build` measures the prefixes of each text, has
 * `TypedTimeline::make` turn them into tracks over one shared cycle, and hangs these on the mask,
 * text and caret layers. `m_built` guards against building twice, and a still config skips the
 * layers and is painted in `paintEvent`.
 */
#include "scene/TypedExamples.h"

#include "scene/Layer.h"
#include "scene/MediaClock.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Rounded up to a whole number: ascent 11.2, descent 3.1 and no leading give 15.
double lineHeight(const QFont& font)
{
    const QFontMetricsF m(font);
    return std::ceil(m.ascent() + m.descent() + m.leading());
}

// Drops the last value, makes the times rise and close the cycle at 1.
TypedTimeline::Track finish(std::vector<double> times, std::vector<double> values)
{
    TypedTimeline::Track t;
    if (values.empty())
        return t;
    // A value holds until the next time, so the one paired with the closing time would never show;
    // dropping it leaves one more time than values. Times {0, 0, 0.5, 1} with values {0, 1, 0, 0}
    // become {0, 0.000001, 0.5, 1} with {0, 1, 0}.
    values.pop_back();
    times = TypedTimeline::monotonic(times);
    times.pop_back();
    if (!times.empty() && times.front() != 0)
        times.front() = 0;
    times.push_back(1);
    t.times = std::move(times);
    t.values = std::move(values);
    return t;
}

LayerAnimation discrete(const QString& keyPath, const TypedTimeline::Track& track, double cycle, double begin)
{
    LayerAnimation a = LayerAnimation::keyframe(keyPath);
    a.calculationMode = CalculationMode::discrete;
    for (double v : track.values)
        a.values.emplace_back(v);
    a.keyTimes = track.times;
    a.duration = cycle;
    a.repeatCount = LayerAnimation::infinite;
    a.beginTime = begin;
    a.removedOnCompletion = false;
    return a;
}

} // namespace

bool TypedExamplesView::isStill() const { return reduceMotion || snapshot || paused || examples.isEmpty(); }

void TypedExamplesView::paintStill(QPainter& p, const QRectF& rect) const
{
    const QString text = examples.isEmpty() ? QString() : examples.first();
    p.save();
    p.setFont(font);
    p.setPen(color);
    const QFontMetricsF m(font);
    p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        m.elidedText(text, Qt::ElideRight, rect.width()));
    p.restore();
}

double TypedExamplesView::liveHeight() const { return lineHeight(font) + 2; }

QString TypedExamplesView::key() const
{
    // Turning still and back rebuilds: the cycle starts again with the first example.
    return examples.join(QChar(0x0001)) + QLatin1Char('|') + QString::number(font.pointSizeF()) + QLatin1Char('|')
        + QString::number(step) + QLatin1Char('|') + QString::number(hold) + (isStill() ? QStringLiteral("|still") : QString());
}

std::vector<double> TypedTimeline::monotonic(const std::vector<double>& times)
{
    std::vector<double> out(times.size());
    for (size_t i = 0; i < times.size(); ++i) {
        // Puts a time at least 0.000001 after the one before, so that two steps set for the same
        // moment, such as the leading 0 and a first example starting at 0, keep their order. The
        // next line caps it at 1.
        const double low = i == 0 ? -0.999999 : out[i - 1] + 0.000001;
        out[i] = std::min(std::max(times[i], low), 1.0);
    }
    if (!out.empty())
        out.back() = 1;
    return out;
}

TypedTimeline TypedTimeline::make(const std::vector<std::vector<double>>& prefixWidths, int hold, double step)
{
    TypedTimeline tl;
    // A negative hold would wrap round in the cast to `size_t` below, and `!(step > 0)` turns away
    // NaN as well as zero.
    if (hold < 0 || !(step > 0) || prefixWidths.empty())
        return tl;
    double T = 0;
    for (const auto& w : prefixWidths)
        T += double(std::max<size_t>(w.size(), 1) - 1 + size_t(hold));
    if (!(T > 0))
        return tl;
    tl.cycle = step * T;
    std::vector<double> caretTimes, caretX, caretOn;
    double offset = 0;
    for (const auto& w : prefixWidths) {
        const size_t n = std::max<size_t>(w.size(), 1) - 1;
        const double s = double(n) + hold;
        const double t0 = offset / T, t1 = (offset + s) / T;
        std::vector<double> times { 0 }, values { 0 };
        for (size_t i = 0; i <= n; ++i) {
            times.push_back(t0 + step * double(i) / tl.cycle);
            values.push_back(w.empty() ? 0 : w[i]);
        }
        // Back to width 0 at the end of the example's share, so its mask is closed while the
        // others type.
        times.insert(times.end(), { t1, 1 });
        values.insert(values.end(), { 0, 0 });
        tl.widths.push_back(finish(times, values));
        tl.shows.push_back(finish({ 0, t0, t1, 1 }, { 0, 1, 0, 0 }));
        for (size_t i = 0; i <= n; ++i) {
            caretTimes.push_back(t0 + double(i) / T);
            caretX.push_back((w.empty() ? 0 : w[i]) + 1);
            caretOn.push_back(1);
        }
        // One step after the last prefix the caret goes off, and it stays off until the next
        // example's first entry.
        caretTimes.push_back(t0 + double(n + 1) / T);
        caretX.push_back((w.empty() ? 0 : w[n]) + 1);
        caretOn.push_back(0);
        offset += s;
    }
    // Closes the caret tracks at 1; `finish` drops the repeated value again.
    caretTimes.push_back(1);
    caretX.push_back(caretX.empty() ? 0 : caretX.back());
    caretOn.push_back(caretOn.empty() ? 0 : caretOn.back());
    tl.caretX = finish(caretTimes, caretX);
    tl.caretOn = finish(caretTimes, caretOn);
    return tl;
}

TypedExamplesLayerView::TypedExamplesLayerView(QWidget* parent)
    : LayerView(parent)
{
    rootLayer()->masksToBounds = true;
}

// Measures whole prefixes instead of adding up single clusters, so kerning between them counts.
// The list starts with 0 and has one entry more than the text has clusters; an empty text gives
// {0}.
std::vector<double> TypedExamplesLayerView::prefixWidths(const QString& text, const QFont& font)
{
    const QFontMetricsF m(font);
    std::vector<double> widths { 0 };
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toStart();
    while (finder.toNextBoundary() > 0)
        widths.push_back(std::ceil(m.horizontalAdvance(text.left(finder.position()))));
    return widths;
}

void TypedExamplesLayerView::apply(const TypedExamplesView& config)
{
    const QString key = config.key();
    if (key == m_key && m_config)
        return;
    m_key = key;
    m_config = config;
    m_built = false;
    layoutLayers();
    update();
}

void TypedExamplesLayerView::windowChanged()
{
    // The build reads the window's pixel ratio for the text layers, so a change of window calls
    // for a new one.
    m_built = false;
    layoutLayers();
}

void TypedExamplesLayerView::layoutLayers()
{
    if (m_built || !m_config || !isOnScreen() || width() <= 0)
        return;
    build();
}

void TypedExamplesLayerView::build()
{
    // Set before the early returns below, so a config with nothing to animate is not built again
    // at the next layout.
    m_built = true;
    ++m_builds;
    const TypedExamplesView& c = *m_config;
    rootLayer()->removeAllSublayers();
    if (c.isStill()) {
        scheduleFrames(); // nothing moves: the frames stop now
        update();
        return;
    }
    const double scale = window() && window()->windowHandle() ? window()->windowHandle()->devicePixelRatio() : 2;
    const double h = lineHeight(c.font);
    const double y = std::max((height() - h) / 2, 0.0);

    std::vector<std::vector<double>> widths;
    for (const QString& e : c.examples)
        widths.push_back(prefixWidths(e, c.font));
    const TypedTimeline tl = TypedTimeline::make(widths, c.hold, c.step);
    if (!(tl.cycle > 0))
        return; // nothing can be typed: the still form shows
    // One start time and one cycle length for all the animations keep masks, texts and caret in
    // step.
    const double begin = rootLayer()->timeFromMedia(MediaClock::now());

    auto caret = Layer::create();
    caret->backgroundColor = c.caret;
    caret->setFrame(QRectF(0, y + 1, 2, h - 2));
    caret->anchorPoint = QPointF(0, 0.5);

    for (int k = 0; k < c.examples.size(); ++k) {
        auto text = Layer::create();
        text->text = c.examples[k];
        text->font = c.font;
        text->textColor = c.color.isValid() ? c.color : QColor(Qt::white);
        text->contentsScale = scale;
        text->setFrame(QRectF(0, y, widths[size_t(k)].back() + 4, h));
        auto mask = Layer::create();
        mask->backgroundColor = Qt::black;
        mask->anchorPoint = QPointF(0, 0);
        mask->setFrame(QRectF(0, 0, 0, h));
        text->mask = mask;
        mask->addAnimation(
            discrete(QStringLiteral("bounds.size.width"), tl.widths[size_t(k)], tl.cycle, begin), QStringLiteral("type"));
        text->addAnimation(discrete(QStringLiteral("opacity"), tl.shows[size_t(k)], tl.cycle, begin), QStringLiteral("show"));
        // Hidden by its own value; the animated opacity brings the text up during its share of the
        // cycle.
        text->model.opacity = 0;
        rootLayer()->addSublayer(text);
    }
    caret->addAnimation(discrete(QStringLiteral("position.x"), tl.caretX, tl.cycle, begin), QStringLiteral("move"));
    caret->addAnimation(discrete(QStringLiteral("opacity"), tl.caretOn, tl.cycle, begin), QStringLiteral("on"));
    rootLayer()->addSublayer(caret);
    scheduleFrames();
}

void TypedExamplesLayerView::paintEvent(QPaintEvent* event)
{
    if (m_config && m_config->isStill()) {
        QPainter p(this);
        m_config->paintStill(p, QRectF(rect()));
        return;
    }
    LayerView::paintEvent(event);
}

} // namespace qv
