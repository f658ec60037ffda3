/*
 * Times drawing one custom widget as a sheet of tiles and writing it to a file; the widget is
 * decoded from JSON and its values are prepared once, outside the loop.
 */
#include "custom/document/CustomWidgetDefinition.h"
#include "custom/importer/CustomWidgetImporter.h"
#include "custom/values/CustomValueBag.h"
#include "tools/CustomLabViews.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv;

namespace {

// The bench's sheet of a widget in five sizes (small, wide, large, banner,
// huge) with a few rows, drawn at scale 2 and written as PNG.
void BM_CustomLabSheetFiveTiles(benchmark::State& state)
{
    auto decoded = CustomWidgetImporter::decode(QStringLiteral(R"({"name":"Sheet","rows":[
        {"elements":[{"type":"icon","symbol":"cpu"},{"type":"text","text":"CPU","style":"headline"},{"type":"spacer"},{"type":"text","text":"{cpu|round:0} %"}]},
        {"elements":[{"type":"bar","text":"{cpu}","min":0,"max":100}]},
        {"elements":[{"type":"text","text":"{time:HH:mm}","style":"largeTitle"}]}]})"));
    // std::get throws if the decoder returned its other alternative, so a text that no longer
    // decodes stops the bench here and no timing is reported for it.
    auto widget = std::get<CustomWidgetDefinition>(decoded);
    // The JSON names no sizes; they are set here, one for each tile.
    widget.sizes = {WidgetSize::small, WidgetSize::wide, WidgetSize::large, WidgetSize::banner, WidgetSize::huge};
    // Taken once, so `{time:HH:mm}` and `{cpu}` draw from the same values in every iteration.
    const CustomValueBag values = CustomValueBag::preview(QDateTime::currentDateTime());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.png"));
    for (auto _ : state) {
        if (!CustomLabViews::writeSheet(widget, values, path))
            state.SkipWithError("the sheet was not written");
    }
}
BENCHMARK(BM_CustomLabSheetFiveTiles)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
