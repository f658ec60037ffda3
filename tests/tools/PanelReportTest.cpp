/*
 * Compares the report lines about a widget's panel with exact expected text, line ending included.
 * One kind of line describes a panel that exists, with its frame, content and wanted tile size;
 * the other says that a panel is missing and lists the arrangement instead. Missing values have
 * spellings of their own: nil for a frame or wanted size, ? for an instance.
 */
#include "model/GridLayout.h"
#include "model/WidgetInstance.h"
#include "tools/PanelReport.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {
// Settings left out stay absent, which is not the same as an empty map.
WidgetInstance tile(const char* kind, WidgetSize size, std::optional<WidgetSettings> settings = {})
{
    WidgetInstance instance(QUuid::createUuid(), QString::fromLatin1(kind), size);
    instance.settings = settings;
    return instance;
}
} // namespace

// Numbers read back to the same double and always carry a fraction; the tile
// a panel wants follows the instance's scale.
TEST(PanelReport, PanelLine)
{
    struct Case {
        std::optional<QRectF> frame;
        QRectF content;
        std::optional<WidgetInstance> instance;
        const char* want;
    };
    // The wanted size comes from the instance, not from the frame. The third case shows it: a
    // small tile of 96 points at tileScale 2 wants 192, although its frame is only 140.
    const Case cases[] = {
        {QRectF(412, 318, 248, 248), QRectF(0, 0, 248, 248), tile("clock", WidgetSize::large),
         "panel frame=Optional((412.0, 318.0, 248.0, 248.0)) content=(0.0, 0.0, 248.0, 248.0) instance=large "
         "want=Optional((204.0, 204.0))\n"},
        // extraLarge tiles are 1.4 times their span: 312 × 1.4 is the double below.
        {QRectF(-10.5, 0.25, 632, 480.8), QRectF(0, 0, 632, 480.8), tile("weather", WidgetSize::extraLarge),
         "panel frame=Optional((-10.5, 0.25, 632.0, 480.8)) content=(0.0, 0.0, 632.0, 480.8) instance=extraLarge "
         "want=Optional((588.0, 436.79999999999995))\n"},
        {QRectF(0, 0, 140, 140), QRectF(0, 0, 140, 140), tile("clock", WidgetSize::small, WidgetSettings{{"tileScale", "2"}}),
         "panel frame=Optional((0.0, 0.0, 140.0, 140.0)) content=(0.0, 0.0, 140.0, 140.0) instance=small "
         "want=Optional((192.0, 192.0))\n"},
        {std::nullopt, QRectF(0, 0, 1, 1), std::nullopt, "panel frame=nil content=(0.0, 0.0, 1.0, 1.0) instance=? want=nil\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelReport::panelLine(c.frame, c.content, c.instance), QString::fromUtf8(c.want));
    // Reading the text back must give the double again; EXPECT_DOUBLE_EQ allows for 312 * 1.4 not
    // being exactly 436.8.
    EXPECT_DOUBLE_EQ(PanelReport::number(312 * 1.4).toDouble(), 436.8);
}

TEST(PanelReport, NoPanelLineListsTheArrangement)
{
    GridLayout layout;
    layout.instances = {tile("clock", WidgetSize::large), tile("weather", WidgetSize::wide)};
    // A reference into the list, valid only while the layout stays unchanged.
    const WidgetInstance& clock = layout.instances.first();
    EXPECT_EQ(PanelReport::noPanelLine(clock.id, clock, layout),
              QStringLiteral("no panel for %1 size=large instances=[\"clock:large\", \"weather:wide\"]\n").arg(uuidText(clock.id)));
    // An id that no instance has, with an empty layout: the size becomes ? and the list prints as
    // [].
    const QUuid gone = QUuid::createUuid();
    EXPECT_EQ(PanelReport::noPanelLine(gone, std::nullopt, GridLayout{}),
              QStringLiteral("no panel for %1 size=? instances=[]\n").arg(uuidText(gone)));
    // The id's hex digits are printed in capitals.
    EXPECT_EQ(uuidText(gone), uuidText(gone).toUpper());
}
