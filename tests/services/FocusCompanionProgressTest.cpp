/*
 * Checks a count of ends kept per widget, first as a plain history in memory, then through
 * FocusCompanionProgress, which stores it as JSON. An end counts only if it is later than the last
 * one held for its widget. The tests that touch the file work in a ScopedDataHome and build a new
 * FocusCompanionProgress to see what was really written.
 */
#include "services/personal/FocusCompanionProgress.h"

#include "settings/AppPaths.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace qv::focuscompaniontest {

namespace {

const QDateTime t0(QDate(2026, 3, 28), QTime(9, 0), QTimeZone::utc());

// A failed ASSERT_TRUE returns only from this helper; the calling test carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList corrupt(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("companion-progress.*.corrupt")}, QDir::Files);
}

} // namespace

TEST(FocusCompanionProgress, CountsEachEndOncePerWidgetAndGrowsInStages)
{
    FocusCompanionHistory h;
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    EXPECT_TRUE(h.record(a, t0));
    EXPECT_FALSE(h.record(a, t0));             // the same end twice
    EXPECT_FALSE(h.record(a, t0.addSecs(-60))); // an older end
    EXPECT_TRUE(h.record(b, t0));               // two widgets at one moment
    EXPECT_EQ(h.count, 2);

    using S = FocusCompanionProgress::Stage;
    // The values lie on both sides of each change of stage, 0 to 1 and 5 to 6.
    for (const auto& [count, stage] : {std::pair{0, S::notStarted}, {1, S::growing}, {5, S::growing}, {6, S::grown}})
        EXPECT_EQ(FocusCompanionProgress::stageFor(count), stage) << count;

    // The 257th widget drops the one that ended earliest; the count keeps growing.
    FocusCompanionHistory many;
    const QUuid first = QUuid::createUuid();
    // A day before all the others, so it is clearly the earliest end and the one to be dropped.
    many.record(first, t0.addDays(-1));
    for (int i = 0; i < 256; ++i)
        many.record(QUuid::createUuid(), t0.addSecs(i));
    // 1 + 256 ends were recorded. Dropping a widget from the map takes nothing off the count.
    EXPECT_EQ(many.count, 257);
    EXPECT_EQ(many.lastEndByWidget.size(), 256);
    EXPECT_FALSE(many.lastEndByWidget.contains(first));
}

TEST(FocusCompanionProgress, WritesItsFileAndReadsItBack)
{
    test::ScopedDataHome home;
    const QUuid a = QUuid::createUuid();
    {
        FocusCompanionProgress progress;
        EXPECT_EQ(progress.file(), QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("companion-progress.json")));
        progress.record(a, t0);
        progress.record(a, t0.addSecs(1500));
        EXPECT_EQ(progress.history().count, 2);
    }
    // The first object is already destroyed, so these values can only come from the file.
    FocusCompanionProgress again;
    EXPECT_EQ(again.history().count, 2);
    EXPECT_EQ(again.history().lastEndByWidget.value(a), t0.addSecs(1500));
    EXPECT_EQ(again.stage(), FocusCompanionProgress::Stage::growing);
}

TEST(FocusCompanionProgress, ACountAnotherProcessWroteIsKept)
{
    test::ScopedDataHome home;
    // Both are built while there is no file, so neither starts out knowing the other's ends.
    FocusCompanionProgress here, there;
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    here.record(a, t0);
    there.record(b, t0);
    // The count is 2 only if record() takes in what the other object wrote before adding its own
    // end.
    EXPECT_EQ(there.history().count, 2);
    // Both saw the same end of one widget: it counts once.
    here.record(b, t0);
    EXPECT_EQ(here.history().count, 2);
    here.record(a, t0.addSecs(1500));
    EXPECT_EQ(FocusCompanionProgress().history().count, 3);
}

TEST(FocusCompanionProgress, ADamagedFileIsMovedAsideBeforeStartingEmpty)
{
    // A valid id, so the last case can fail only because its end is not a number.
    const QByteArray uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
    const QByteArray cases[] = {
        "not json",
        "{\"count\": 3",
        "{\"count\": 3}",
        "{\"lastEndByWidget\": {}}",
        "{\"count\": -5, \"lastEndByWidget\": {}}",
        "{\"count\": \"7\", \"lastEndByWidget\": {}}",
        "{\"count\": 2, \"lastEndByWidget\": {\"not-a-uuid\": 1}}",
        "{\"count\": 2, \"lastEndByWidget\": {\"" + uuid + "\": \"soon\"}}",
    };
    for (const QByteArray& bytes : cases) {
        // A fresh folder for each case, so exactly one moved file can be expected.
        test::ScopedDataHome home;
        const QString path = QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("companion-progress.json"));
        writeFile(path, bytes);
        FocusCompanionProgress progress;
        EXPECT_EQ(progress.history().count, 0) << bytes.constData();
        EXPECT_EQ(corrupt(AppPaths::appSupportDir()).size(), 1) << bytes.constData();
        progress.record(QUuid::createUuid(), t0);
        // A new object reads 1, so the file written after the move starts from zero and takes
        // nothing from the damaged one.
        EXPECT_EQ(FocusCompanionProgress().history().count, 1) << bytes.constData();
    }

    // A valid file with 100,000 widgets keeps its count and the latest 256 ends.
    test::ScopedDataHome home;
    QByteArray big = "{\"count\": 123456, \"lastEndByWidget\": {";
    // The loop number serves as the end time, so the latest 256 are 99,744 to 99,999.
    for (int i = 0; i < 100000; ++i) {
        if (i)
            big += ',';
        big += '"' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8() + "\": " + QByteArray::number(i);
    }
    big += "}}";
    writeFile(QDir(AppPaths::appSupportDir()).filePath(QStringLiteral("companion-progress.json")), big);
    FocusCompanionProgress progress;
    // The stored count is taken as it stands; it need not match the number of widgets listed.
    EXPECT_EQ(progress.history().count, 123456);
    EXPECT_EQ(progress.history().lastEndByWidget.size(), 256);
    EXPECT_TRUE(corrupt(AppPaths::appSupportDir()).isEmpty());
}

} // namespace qv::focuscompaniontest
