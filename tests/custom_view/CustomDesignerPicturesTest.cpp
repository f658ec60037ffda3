/*
 * Lays out one value with the designer for a given size, draws it as a tile and checks that
 * something shows. designedForSize runs the designer's steps in order: anatomy feeds topic and
 * recipe, these feed a Kit, and single turns the first part into rows. The test repeats this for
 * two widgets at each standard size and looks at the issues, the view state, the pixels and the
 * texts.
 */
#include "CustomViewFixture.h"

#include "custom/designer/CustomDesignKit.h"

#include <QDir>

using namespace qv;
using namespace qv::customview;

namespace {

// One value laid out by the designer for one size, as a widget of its own.
CustomWidgetDefinition designedForSize(const CustomWidgetDefinition& source, WidgetSize size)
{
    using namespace CustomAIDesigner;
    const Anatomy a = anatomy(source);
    const Recipe r = recipe(topic(source, a, QString()));
    const Kit kit{source, a, r, Options{}, r.accent, size};
    CustomWidgetDefinition d = source;
    // Takes the first part, so the source needs at least one; both test widgets pair a label with
    // a value.
    d.rows = single(kit, a.parts.first(), size, false);
    d.accent = r.accent;
    d.sizes = {size};
    return d;
}

} // namespace

// The designer's single-part layouts draw at every size: the label and the value
// are laid out where the tile shows them (QVX_TEST_PICTURES keeps the pictures).
TEST(CustomDesignerPictures, OneValueAtEverySizeDraws)
{
    const CustomWidgetDefinition battery = widget(QStringLiteral(
        R"({"schema": 6, "id": "DDDDDDDD-0000-0000-0000-000000000001", "name": "Battery", "sizes": ["small"],
            "rows": [{"elements": [{"type": "text", "text": "Battery"}, {"type": "text", "text": "{battery}%"}]}]})"));
    const CustomWidgetDefinition plain = widget(QStringLiteral(
        R"({"schema": 6, "id": "DDDDDDDD-0000-0000-0000-000000000002", "name": "Steps", "sizes": ["small"],
            "rows": [{"elements": [{"type": "text", "text": "Steps"}, {"type": "text", "text": "{count:steps}"}]},
                     {"elements": [{"type": "button", "text": "Add", "action": {"type": "count", "target": "steps"}}]}]})"));
    const ViewEnvironment env = pictureEnvironment(true);
    const QString out = qEnvironmentVariable("QVX_TEST_PICTURES");
    // QImage::save does not create folders, so the target folder has to exist before the loops
    // write into it.
    if (!out.isEmpty())
        QDir().mkpath(out);
    for (const auto& [name, source] : {std::pair{"battery", battery}, std::pair{"steps", plain}}) {
        for (WidgetSize size : WidgetSizes::standardSizes()) {
            SCOPED_TRACE(std::string(name) + " " + rawValue(size).toStdString());
            const CustomWidgetDefinition d = designedForSize(source, size);
            for (const CustomWidgetIssue& issue : d.issues())
                EXPECT_FALSE(issue.isBlocking());
            auto v = tile(d, size, env);
            // A wrong state ends the whole test here, so the remaining sizes and widgets are not
            // drawn.
            ASSERT_EQ(v->state(), CustomWidgetView::State::rows);
            const QImage img = picture(*v, env.widgetTheme->surface.toQColor());
            // Samples every second pixel in both directions and stops at the first that differs
            // from the surface colour the picture was filled with.
            bool drawn = false;
            for (int y = 0; y < img.height() && !drawn; y += 2)
                for (int x = 0; x < img.width() && !drawn; x += 2)
                    drawn = img.pixelColor(x, y) != env.widgetTheme->surface.toQColor();
            EXPECT_TRUE(drawn);
            EXPECT_FALSE(texts(*v).empty());
            if (!out.isEmpty())
                img.save(out + QStringLiteral("/designer-%1-%2.png").arg(QString::fromLatin1(name), rawValue(size)));
        }
    }
}
