#include "CustomViewFixture.h"

#include "custom/runtime/CustomDoctor.h"
#include "custom/values/CustomJSON.h"

using namespace qv;
using namespace qv::customview;
using namespace qv::CustomWidgetDoctor;

namespace {

CustomWidgetDefinition doctored()
{
    return widget(QStringLiteral(R"({"schema": 6, "id": "DDDDDDDD-0000-0000-0000-000000000001", "name": "D", "sizes": ["large"],
      "source": {"url": "https://example.com/a.json"},
      "rows": [{"elements": [{"type": "gauge", "path": "main.temp"}, {"type": "text", "text": "{data:main.humidty} {time}"},
                             {"type": "gauge", "path": "main.name"}]},
               {"elements": [{"type": "list", "path": "items", "text": "{item:title} {item:pric}"}]},
               {"elements": [{"type": "bars", "path": "series", "text": "value"}]},
               {"showIf": {"value": "{choice:mode}", "when": "equals", "than": "b"},
                "elements": [{"type": "text", "text": "{data:nothing}"}, {"type": "choice", "name": "mode", "items": ["a", "b"]}]},
               {"elements": [{"type": "text", "text": "{data.other:x}"}]}]})"));
}

} // namespace

TEST(CustomWidgetDoctor, ReferencesInOrderWithTheirNeeds)
{
    const QList<Reference> refs = references(doctored());
    ASSERT_GE(refs.size(), 8);
    EXPECT_EQ(refs[0].need, Need::number);
    EXPECT_EQ(refs[0].path, QStringLiteral("main.temp"));
    EXPECT_EQ(refs[1].written, QStringLiteral("{data:main.humidty}"));
    EXPECT_EQ(refs[1].slot, Slot::text);
    const auto list = std::find_if(refs.begin(), refs.end(), [](const Reference& r) { return r.written == QLatin1String("items"); });
    ASSERT_NE(list, refs.end());
    EXPECT_EQ(list->need, Need::array);
    EXPECT_EQ(list->itemFields, (QStringList{QStringLiteral("title"), QStringLiteral("pric")}));
    const auto field = std::find_if(refs.begin(), refs.end(), [](const Reference& r) { return r.written == QLatin1String("value"); });
    ASSERT_NE(field, refs.end());
    EXPECT_EQ(field->listPath, QStringLiteral("series"));
    EXPECT_EQ(field->need, Need::number);
    EXPECT_EQ(dataUse(doctored()).size(), refs.size());
}

TEST(CustomWidgetDoctor, ExamineReportsWhatDoesNotFitWithTheClosestPath)
{
    CustomValueBag values = CustomValueBag::empty(QDateTime::currentDateTime());
    values.data = *CustomJSON::fromJSON(R"({"main": {"temp": "21,5", "humidity": 60, "name": "Lisbon"},
        "items": [{"title": "a", "price": 3}], "series": [{"value": 1}, {"value": 2}]})");
    values.app.choices.insert(QStringLiteral("mode"), QStringLiteral("a"));
    const Diagnosis d = examine(doctored(), values);
    QStringList lines;
    for (const Problem& p : d.problems)
        lines << p.line();
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(), (QStringList{
                         QStringLiteral("Row 1, element 2: “main.humidty” is not in the answer. Closest: “main.humidity”."),
                         QStringLiteral("Row 1, element 3: “main.name” is not a number."), // no number path resembles it
                         QStringLiteral("Row 2, element 1: the list’s entries have no “pric”. Closest: “price”."),
                     }).join(QLatin1Char('\n')).toStdString());
    // main.temp, items, {item:title}, series, value fit; the choice's row and the unanswered source are not judged.
    EXPECT_EQ(d.passed, 5);
    EXPECT_EQ(d.problems[0].id(), QStringLiteral("0.1.{data:main.humidty}"));
}
