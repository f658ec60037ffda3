/*
 * Draws sample widgets from JSON and saves them as PNG files for a person to look at, while a few
 * checks make sure that something was painted. The samples take one path through the fixture:
 * widget() decodes the JSON, tile() lays it out in a light or dark environment, and picture()
 * paints it over the theme's surface colour. Two more tiles follow that have no rows to draw: one
 * without a definition, one with an empty row list.
 */
#include "CustomViewFixture.h"

#include <QDir>
#include <QTemporaryDir>

using namespace qv;
using namespace qv::customview;

namespace {

// Each entry is a file name stem, which also labels failures, and the widget's JSON. The free
// sample lists only two sizes, yet the test draws it at all of them and expects rows each time, so
// the size list must not decide the view's state.
const char* samples[][2] = {
    {"weather", R"({"schema": 6, "id": "AAAAAAAA-0000-0000-0000-000000000001", "name": "Weather", "accent": "#3FA2FF",
      "sizes": ["small", "wide", "large", "extraLarge"],
      "rows": [{"elements": [{"type": "icon", "symbol": "cloud.sun.fill", "color": "accent"}, {"type": "text", "text": "Lisbon", "style": "headline"}]},
               {"elements": [{"type": "value", "text": "21.4", "suffix": "°", "style": "display"}]},
               {"elements": [{"type": "text", "text": "Falling", "color": "negative", "style": "caption"}, {"type": "spacer"},
                             {"type": "text", "text": "Rising", "color": "positive", "style": "caption"}]}]})"},
    {"grid", R"({"schema": 6, "id": "AAAAAAAA-0000-0000-0000-000000000002", "name": "Grid", "background": ["#0B1026", "#1F2B66"],
      "sizes": ["small", "wide", "large", "extraLarge"],
      "rows": [{"elements": [{"type": "text", "text": "Servers", "style": "title", "color": "#FFFFFF"}]},
               {"layout": "grid", "columns": 2, "rows": [
                 {"card": true, "elements": [{"type": "text", "text": "api", "color": "#FFFFFF"}, {"type": "value", "text": "99.9", "suffix": "%", "color": "positive"}]},
                 {"card": true, "elements": [{"type": "text", "text": "db", "color": "#FFFFFF"}, {"type": "value", "text": "41", "suffix": " ms", "color": "warning"}]},
                 {"style": {"background": ["glass"], "corner": 8}, "elements": [{"type": "text", "text": "queue", "color": "#FFFFFF"}, {"type": "bar", "text": "64"}]},
                 {"style": {"border": "accent", "borderWidth": 1}, "elements": [{"type": "gauge", "text": "72"}]},
                 {"elements": [{"type": "sparkline"}]}]}]})"},
    {"free", R"({"schema": 6, "id": "AAAAAAAA-0000-0000-0000-000000000003", "name": "Free", "sizes": ["small", "large"],
      "rows": [{"layout": "free", "rows": [
                 {"x": 15, "y": 15, "elements": [{"type": "text", "text": "TL", "style": "headline", "outline": "accent"}]},
                 {"x": 85, "y": 85, "elements": [{"type": "text", "text": "BR", "style": "headline"}]},
                 {"x": 50, "y": 50, "elements": [{"type": "icon", "symbol": "star.fill", "color": "warning"}]}]},
               {"elements": [{"type": "image", "text": "/dev/zero"}, {"type": "image", "text": "https://example.com/{host}.png"}]}]})"},
};

// Looks at every second pixel in both directions and stops at the first one that differs from the
// ground. A mark that falls between the sampled pixels, such as a lone dot at an odd x, goes
// unseen.
bool drewSomething(const QImage& img, const QColor& ground)
{
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (img.pixelColor(x, y) != ground)
                return true;
    return false;
}

} // namespace

// Writes every sample at all ten sizes, light and dark, and the states, as PNG
// files for a reviewer (the README names the command).
TEST(CustomPictures, SamplesAtEverySizeAndTheStates)
{
    // The temporary folder is removed when the test ends, so the pictures outlast the run only
    // when QVX_TEST_PICTURES names another folder.
    QTemporaryDir scratch;
    const QString out = qEnvironmentVariableIsSet("QVX_TEST_PICTURES") ? qEnvironmentVariable("QVX_TEST_PICTURES") : scratch.path();
    // QImage::save creates no folders, so this one has to exist before the first picture.
    QDir().mkpath(out);
    for (const auto& [name, json] : samples) {
        const CustomWidgetDefinition d = widget(QString::fromUtf8(json));
        for (bool dark : {false, true}) {
            const ViewEnvironment env = pictureEnvironment(dark);
            // The same colour fills the image and is the reference in drewSomething; with two
            // different colours a blank tile would count as drawn.
            const QColor ground = env.widgetTheme->surface.toQColor();
            for (WidgetSize s : WidgetSizes::allCases()) {
                auto v = tile(d, s, env);
                EXPECT_EQ(v->state(), CustomWidgetView::State::rows) << name;
                const QImage img = picture(*v, ground);
                EXPECT_TRUE(drewSomething(img, ground)) << name << " " << qv::rawValue(s).toStdString();
                img.save(QStringLiteral("%1/%2-%3-%4.png").arg(out, QString::fromUtf8(name), qv::rawValue(s),
                                                                dark ? QStringLiteral("dark") : QStringLiteral("light")));
            }
        }
    }
    const ViewEnvironment env = pictureEnvironment();
    const QColor ground = env.widgetTheme->surface.toQColor();
    auto gone = tile(std::nullopt, WidgetSize::small, env);
    picture(*gone, ground).save(out + QStringLiteral("/state-deleted.png"));
    auto empty = tile(widget(QStringLiteral(R"({"schema": 6, "id": "AAAAAAAA-0000-0000-0000-000000000009", "name": "E", "sizes": ["small"], "rows": []})")),
                      WidgetSize::small, env);
    // With no rows in the definition, whatever differs from the ground here is the view's own
    // display of its state.
    EXPECT_TRUE(drewSomething(picture(*empty, ground), ground));
    picture(*empty, ground).save(out + QStringLiteral("/state-empty.png"));
}
