#include "host/TileContentShadow.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace qv;

namespace {

// A large tile's content at 1x as the host shadows it (black at 0.35, radius
// 3 doubled, one point down): a reading's digits, a chart across most of it
// and a plate, each drawn for a step that moves on with every repaint. The
// steps are drawn beforehand and blitted, so that the shadow's own work is
// what the benchmark weighs.
class Content : public QWidget {
public:
    explicit Content(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    int step = 0;
    // A faint plate under all of it and the chart's area filled, as a chart
    // tile draws them: shadow and content then cover every pixel.
    bool plated = false;
    // Two marks far apart on the same lines that come and go, under a bar.
    bool marks = false;
    static QRect markAt(int i) { return QRect(i ? 140 : 30, 90, 10, 10); }
    // The marks on lines apart (a reading's cells in two rows).
    bool apart = false;
    QRect mark(int i) const { return apart ? QRect(i ? 140 : 30, i ? 150 : 30, 10, 10) : markAt(i); }
    QRect digits() const { return QRect(16, 12, 60, 30); }
    // A chart tile's chart is most of it: rendered whole when it changes.
    QRect chart() const { return plated ? QRect(4, 30, width() - 8, height() - 34) : QRect(8, 50, width() - 16, height() - 58); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (m_steps.empty() || m_steps.front().size() != size())
            drawSteps();
        QPainter p(this);
        const QRect r = event->rect();
        p.drawImage(r.topLeft(), m_steps[size_t(step) % m_steps.size()], r);
    }

public:
    void drawSteps()
    {
        m_steps.clear();
        for (int i = 0; i < 20; ++i) {
            QImage image(size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            if (marks) {
                p.fillRect(QRect(16, 12, 148, 6), Qt::white);
                if (i % 2)
                    for (int m = 0; m < 2; ++m)
                        p.fillRect(mark(m), Qt::white);
                p.end();
                m_steps.push_back(std::move(image));
                continue;
            }
            if (plated)
                p.fillRect(image.rect(), QColor(255, 255, 255, 10));
            p.fillRect(QRect(width() - 60, 14, 44, 24), QColor(255, 255, 255, 60));
            p.setPen(Qt::white);
            QFont font = p.font();
            font.setPixelSize(22);
            p.setFont(font);
            p.drawText(digits(), Qt::AlignLeft | Qt::AlignVCenter, QString::number(40 + i));
            const QRect c = chart();
            QPainterPath line;
            for (int x = 0; x <= c.width(); x += 3) {
                const QPointF at(c.left() + x, c.center().y() + c.height() * 0.4 * std::sin((x + 3 * i) / 13.0));
                x == 0 ? line.moveTo(at) : line.lineTo(at);
            }
            if (plated) {
                QPainterPath area = line;
                area.lineTo(c.right(), c.bottom());
                area.lineTo(c.left(), c.bottom());
                area.closeSubpath();
                QLinearGradient fade(0, c.top(), 0, c.bottom());
                fade.setColorAt(0, QColor(120, 200, 255, 97));
                fade.setColorAt(1, QColor(120, 200, 255, 0));
                p.fillPath(area, fade);
            }
            p.setPen(QPen(QColor(120, 200, 255), 2));
            p.drawPath(line);
            p.end();
            m_steps.push_back(std::move(image));
        }
    }
private:
    std::vector<QImage> m_steps;
};

// Counts the paints a widget gets.
struct Paints : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

// The content on a tile's glass in a shown window; each iteration marks the
// content changed and the window repaints: `range(0)` 0 marks the digits
// (a new second), 1 the chart (its new point scrolls it), 2 the whole tile,
// 3 all but its top lines (most of it: rendered whole, its coverage
// compared there alone), 4 the chart of a plated content with its area
// filled (a chart tile's second: every pixel shadowed and laid), 5 two marks
// far apart on the same lines, each marked inside with room for its shadow
// (a list's new readings): the shadow is laid again across both but changes
// only around each, 6 the tile alone (its glass drew again): the kept shadow
// and content are laid onto it unchanged, 7 two marks on lines and columns
// apart each marked exactly (a reading's cells in two rows).
// `tile_paints` counts the tile's repaints an iteration,
// `watches` the blank watches made after part renders.
void BM_ShadowedContentRepaint(benchmark::State& state)
{
    QWidget space;
    space.resize(400, 400);
    QWidget tile(&space);
    tile.setGeometry(40, 40, 200, 200);
    Content content(&tile);
    content.setGeometry(10, 10, 180, 180);
    content.plated = state.range(0) == 4;
    content.marks = state.range(0) == 5 || state.range(0) == 7;
    content.apart = state.range(0) == 7;
    content.drawSteps();
    Paints paints;
    tile.installEventFilter(&paints);
    auto* shadow = new TileContentShadow;
    shadow->setContentWidget(&content);
    shadow->setColor(QColor(0, 0, 0, 89));
    shadow->setBlurRadius(6);
    shadow->setOffset(0, 1);
    content.setGraphicsEffect(shadow);
    space.show();
    QCoreApplication::processEvents();
    const int renders = shadow->renders(), parts = shadow->partRenders(), blurs = shadow->blurs(), tilePaints = paints.count,
              watches = shadow->watches();
    for (auto _ : state) {
        ++content.step;
        switch (state.range(0)) {
        case 0:
            content.update(content.digits());
            break;
        case 1:
        case 4:
            content.update(content.chart());
            break;
        case 3:
            content.update(QRect(0, 10, content.width(), content.height() - 10));
            break;
        case 5:
            for (int m = 0; m < 2; ++m)
                TileContentShadow::updateContentInside(&content, Content::markAt(m).adjusted(-26, -26, 26, 26));
            break;
        case 6:
            tile.update();
            break;
        case 7:
            for (int m = 0; m < 2; ++m)
                TileContentShadow::updateContentInside(&content, content.mark(m));
            break;
        default:
            content.update();
        }
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    const double n = double(state.iterations());
    state.counters["whole_renders"] = (shadow->renders() - renders) / n;
    state.counters["part_renders"] = (shadow->partRenders() - parts) / n;
    state.counters["blurs"] = (shadow->blurs() - blurs) / n;
    state.counters["tile_paints"] = (paints.count - tilePaints) / n;
    state.counters["watches"] = (shadow->watches() - watches) / n;
}

} // namespace

BENCHMARK(BM_ShadowedContentRepaint)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(5)->Arg(6)->Arg(7)->Unit(benchmark::kMicrosecond);
