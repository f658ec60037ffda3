/*
 * Measures three costs of editing a custom widget: computing the canvas layout, handling a pointer
 * move in the overlay, and redrawing the editor's preview after an edit. The first two share a
 * generated row tree and a matching set of made-up frames, so no real view has to be laid out
 * first. Their sizes must agree: 299 parts plus the canvas row itself make 300 frames.
 */
#include "app/CustomDrawing.h"
#include "custom/view/CustomWidgetView.h"
#include "host/ViewEnvironment.h"
#include "look/Theme.h"
#include "ui/custom/CustomCanvasOverlay.h"
#include "ui/custom/CustomWidgetEditor.h"
#include "ui/custom/CustomWidgetPreviewBox.h"

#include <QApplication>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

namespace {

using qv::CustomRow;

// A free canvas of 299 parts: 300 drawn rows.
QList<CustomRow> canvasRows(int parts)
{
    CustomRow canvas;
    canvas.layout = qv::CustomLayoutKind::free;
    QList<CustomRow> kids;
    for (int i = 0; i < parts; ++i) {
        CustomRow r = qv::CustomWidgetEditorModel::plainRow(QStringLiteral("Part %1").arg(i));
        // Positions stay within 0 to 99 and repeat after 100 parts: part 15 gets (15, 5), and part
        // 100 lands on part 0 at (0, 0).
        r.x = i % 100;
        r.y = (i * 7) % 100;
        kids << r;
    }
    canvas.rows = kids;
    return {canvas};
}

qv::CustomCanvasGeometry canvasFrames(int rows)
{
    qv::CustomCanvasGeometry g;
    // Index 0 is the canvas row, in both maps; its parts follow from 1. Part 1 gets the frame (13,
    // 29), 20 × 12. The modulo of 280 keeps each frame inside the 300 × 300 canvas, as the largest
    // left edge is 279 and 279 + 20 = 299.
    g.canvases.insert(0, QRectF(0, 0, 300, 300));
    g.rows.insert(0, QRectF(0, 0, 300, 300));
    for (int i = 1; i < rows; ++i)
        g.rows.insert(i, QRectF((i * 13) % 280, (i * 29) % 280, 20, 12));
    return g;
}

// The overlay's items and areas of 300 drawn rows, from their reported frames.
void BM_CanvasItemsAndAreas300Rows(benchmark::State& state)
{
    const QList<CustomRow> rows = canvasRows(299);
    const qv::CustomCanvasGeometry g = canvasFrames(300);
    for (auto _ : state) {
        const qv::CustomCanvasMath::Layout l = qv::CustomCanvasMath::layout(rows, g);
        benchmark::DoNotOptimize(l.items.size());
    }
}
BENCHMARK(BM_CanvasItemsAndAreas300Rows)->Unit(benchmark::kMicrosecond);

// One pointer move of a drag on a canvas of 300 drawn rows: snapped, and the
// draft written when the snapped value changes.
void BM_CanvasDragEvent(benchmark::State& state)
{
    QList<CustomRow> rows = canvasRows(299);
    qv::CustomCanvasBinding b;
    std::optional<QList<int>> selection;
    b.rows = rows;
    // The callbacks hold references to the local rows and selection, so both are declared before
    // the overlay and outlive it.
    b.selection = [&] { return selection; };
    b.select = [&](const std::optional<QList<int>>& p) { selection = p; };
    b.move = [&](const QList<int>& p, double x, double y) { qv::CustomCanvasMath::move(rows, p, x, y); };
    qv::CustomCanvasOverlay overlay(b, qv::Theme::windowChrome(true, false));
    overlay.resize(300, 300);
    overlay.setFrames(canvasFrames(300));
    const QPointF start(13 + 5, 29 + 5); // on part 1
    // Sent once before the loop, so the timed moves all belong to a single drag; the release that
    // ends it is untimed as well.
    QMouseEvent press(QEvent::MouseButtonPress, start, start, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&overlay, &press);
    int i = 0;
    for (auto _ : state) {
        // Runs from 4 to 63 units right of the press, then jumps back to 4. The offset never
        // returns to 0, and y stays the same.
        const QPointF at = start + QPointF(4 + (i++ % 60), 0);
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&overlay, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, start, start, Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(&overlay, &release);
}
BENCHMARK(BM_CanvasDragEvent)->Unit(benchmark::kMicrosecond);

// The preview drawn again after one edit of a 50-row draft, with the
// desktop's own custom tile: the draft handed over and the picture made.
void BM_PreviewAfterOneEdit50Rows(benchmark::State& state)
{
    qv::CustomWidgetDefinition d;
    d.name = QStringLiteral("Fifty");
    d.sizes = {qv::WidgetSize::small, qv::WidgetSize::large};
    for (int i = 0; i < 50; ++i)
        d.rows << qv::CustomWidgetEditorModel::plainRow(QStringLiteral("Row %1").arg(i));
    qv::CustomWidgetEditor::Host host;
    // Installed before the editor is made, so the tile drawing is in place for the preview's first
    // paint.
    qv::CustomDrawing::install(nullptr);
    qv::CustomWidgetEditor editor(d, qv::Theme::windowChrome(true, false), host);
    editor.show();
    // Lets the opening layout and paint happen before timing starts.
    QApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        // The number in the text keeps growing while the row index wraps, so each edit is a real
        // change: at i = 50, row 0 goes from "Edit 0" to "Edit 50".
        editor.model().editRow({i % 50}, [i](CustomRow& r) { r.elements[0].text = QStringLiteral("Edit %1").arg(i); });
        ++i;
        // Grabbing paints the preview at once, without waiting for the event loop; the conversion
        // to an image is timed with it.
        const QImage picture = editor.preview()->grab().toImage();
        benchmark::DoNotOptimize(picture.width());
    }
}
BENCHMARK(BM_PreviewAfterOneEdit50Rows)->Unit(benchmark::kMillisecond);

} // namespace
