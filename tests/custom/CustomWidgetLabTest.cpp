#include "CustomDocumentFixture.h"
#include "custom/lab/CustomWidgetLab.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace qv {
namespace {

using LabTest = test::CustomFixture;

TEST_F(LabTest, ReportLines)
{
    auto checked = CustomWidgetLab::check(QStringLiteral("{}"), true);
    EXPECT_EQ(checked.report.text(), QStringLiteral("json: found\ndecode: ok\n"
                                                    "widget: Untitled widget · sizes small,wide,large · 0 rows · 0 elements\n"
                                                    "BLOCKING: The widget is empty. Add something to show.\n"
                                                    "values resolved: 0\nverdict: BROKEN"));
    ASSERT_TRUE(checked.widget);
    const auto json = nlohmann::json::parse(checked.widget->fileJSON(false).toStdString());
    EXPECT_EQ(json["schema"], 1);
    EXPECT_EQ(json["symbol"], "square.dashed");
    EXPECT_FALSE(json.contains("link"));
    EXPECT_FALSE(json.contains("alerts"));

    checked = CustomWidgetLab::check(QStringLiteral("plain words"), true);
    EXPECT_EQ(checked.report.text(), QStringLiteral("json: NOT FOUND\ndecode: FAILED — no JSON found\nvalues resolved: 0\nverdict: BROKEN"));
    EXPECT_FALSE(checked.widget);

    checked = CustomWidgetLab::check(
        QStringLiteral(R"({"name":"N","sizes":["wide","small"],"rows":[{"elements":[{"type":"text","text":"{nope}"}]},
            {"rows":[{"elements":[{"type":"divider"}]}]}]})"),
        true);
    EXPECT_EQ(checked.report.text(), QStringLiteral("json: found\ndecode: ok\nwidget: N · sizes small,wide · 2 rows · 2 elements\n"
                                                    "warning: Row 1, element 1 uses {nope}, which doesn’t exist.\n"
                                                    "values resolved: 0\nverdict: WORKS"));
    EXPECT_TRUE(checked.report.works());
}

// Every fixture reads and works: each schema level is a widget that can be added.
TEST_F(LabTest, EveryFixtureWorks)
{
    const QDir fixtures(QStringLiteral(QV_CUSTOM_FIXTURES));
    for (const QString& name : fixtures.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        const auto text = CustomWidgetLab::readAnswer(fixtures.filePath(name));
        ASSERT_TRUE(text) << name.toStdString();
        const auto checked = CustomWidgetLab::check(*text, true);
        EXPECT_TRUE(checked.report.works()) << name.toStdString() << "\n" << checked.report.text().toStdString();
    }
}

TEST_F(LabTest, AnswerFilesAreReadOnlyWhenPlainText)
{
    QTemporaryDir dir;
    const auto put = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    EXPECT_EQ(CustomWidgetLab::readAnswer(put("ok.json", "{\"name\":\"é\"}")), QStringLiteral("{\"name\":\"é\"}"));
    EXPECT_FALSE(CustomWidgetLab::readAnswer(put("bad.json", "{\"name\":\"\xff\"}")));
    EXPECT_TRUE(CustomWidgetLab::readAnswer(put("max.json", QByteArray(CustomWidgetLab::largestAnswer, ' '))));
    EXPECT_FALSE(CustomWidgetLab::readAnswer(put("big.json", QByteArray(CustomWidgetLab::largestAnswer + 1, ' '))));
    EXPECT_FALSE(CustomWidgetLab::readAnswer(dir.path()));
    EXPECT_FALSE(CustomWidgetLab::readAnswer(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(CustomWidgetLab::readAnswer(QStringLiteral("/dev/zero")));
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(CustomWidgetLab::readAnswer(fifo));
}

} // namespace
} // namespace qv
