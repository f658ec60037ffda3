/*
 * Drives SmartLayoutRuleStore against a JSON file in the test's data home, comparing the rules it
 * holds in memory with the bytes it leaves on disk. The fixture reads and writes that file
 * directly, so a test can plant a document first and then build a store on it. The expectations
 * run straight after construction, which means loading and setting aside must be finished when the
 * constructor returns.
 */
#include "support/QtPrinters.h"
#include "support/TestEnv.h"

#include "layouts/SmartLayoutRuleStore.h"
#include "settings/JsonFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using Json = nlohmann::ordered_json;

namespace {

struct RuleFiles : ::testing::Test {
    ScopedDataHome home;
    QString path() const { return QDir(home.dataDir()).filePath("smart-layout-rules.json"); }
    void write(const QByteArray& bytes)
    {
        QDir().mkpath(home.dataDir());
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, so tests that care about absence ask
    // QFile::exists() instead.
    QByteArray bytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList corrupt() const { return QDir(home.dataDir()).entryList({"smart-layout-rules.*.corrupt"}); }
    // Each call draws a new id, and a new profile unless one is passed, so two rules clash only
    // when a test copies an id.
    static SmartLayoutRule rule(QUuid profile = QUuid::createUuid())
    {
        return SmartLayoutRule::make(QUuid::createUuid(), "r", profile, true, SmartLayoutRule::Trigger::power, 0, 0);
    }
};

} // namespace

TEST_F(RuleFiles, NoFileNothingWrittenUntilTheFirstChange)
{
    SmartLayoutRuleStore store(path());
    EXPECT_TRUE(store.rules().isEmpty());
    EXPECT_FALSE(QFile::exists(path()));
    const SmartLayoutRule r = rule();
    store.add(r);
    const QByteArray text = bytes();
    EXPECT_LT(text.indexOf("\"rules\""), text.indexOf("\"version\""));
    Json j;
    ASSERT_EQ(JsonFile::read(path(), j).status, JsonFile::ReadStatus::Ok);
    EXPECT_EQ(j["version"], 1);
    ASSERT_EQ(j["rules"].size(), 1);
    std::string last;
    // ordered_json keeps the order found in the file; a key-sorting JSON type would make this loop
    // pass whatever was written. The empty starting string sorts before the first key.
    for (auto it = j["rules"][0].begin(); it != j["rules"][0].end(); ++it) {
        EXPECT_LT(last, it.key());
        last = it.key();
    }
    EXPECT_EQ(SmartLayoutRuleStore(path()).rules(), QList<SmartLayoutRule>{r});
}

TEST_F(RuleFiles, UnreadableDocumentsAreSetAsideWhole)
{
    const std::string good = rule().toJson().dump();
    // Not JSON, no version, one undecodable rule beside a good one, and rules that are not an
    // array. The third case shows that the good rule is not salvaged.
    const QByteArray cases[] = {
        "not json",
        QByteArray::fromStdString(R"({"rules":[)" + good + "]}"),
        QByteArray::fromStdString(R"({"version":1,"rules":[)" + good + R"(,{"id":"x"}]})"),
        QByteArray::fromStdString(R"({"version":1,"rules":{}})"),
    };
    for (const QByteArray& c : cases) {
        // Emptying the folder each round keeps the count of set-aside files at one per case.
        QDir(home.dataDir()).removeRecursively();
        write(c);
        SmartLayoutRuleStore store(path());
        EXPECT_TRUE(store.rules().isEmpty()) << c.constData();
        EXPECT_EQ(corrupt().size(), 1) << c.constData();
        EXPECT_FALSE(QFile::exists(path())) << c.constData();
    }
}

TEST_F(RuleFiles, OtherVersions)
{
    const SmartLayoutRule r = rule();
    write(QByteArray::fromStdString(R"({"version":0,"rules":[)" + r.toJson().dump() + "]}"));
    {
        SmartLayoutRuleStore store(path());
        ASSERT_EQ(store.rules().size(), 1);
        // The rule is enabled already, yet this call still rewrites the file, which lifts version
        // 0 to 1.
        store.setEnabled(r.id, true);
        EXPECT_TRUE(bytes().contains("\"version\": 1"));
    }
    const QByteArray newer = QByteArray::fromStdString(R"({"version":7,"rules":[)" + r.toJson().dump() + "]}");
    // A version above the known one is loaded but never written back, so remove() leaves the bytes
    // alone.
    write(newer);
    SmartLayoutRuleStore store(path());
    EXPECT_TRUE(store.isReadOnly());
    EXPECT_EQ(store.rules().size(), 1);
    store.remove(r.id);
    EXPECT_EQ(bytes(), newer);
    EXPECT_TRUE(corrupt().isEmpty());
}

TEST_F(RuleFiles, OperationsAndWhenTheyWrite)
{
    SmartLayoutRuleStore store(path());
    const QUuid keep = QUuid::createUuid();
    SmartLayoutRule a = rule(keep);
    SmartLayoutRule twin = rule();
    // With a shared id, update() and setEnabled() change the first match and leave the second as
    // it was.
    twin.id = a.id;
    store.add(a);
    store.add(twin);
    SmartLayoutRule changed = a;
    changed.name = "changed";
    EXPECT_TRUE(store.update(changed));
    EXPECT_EQ(store.rules()[0].name, "changed");
    EXPECT_EQ(store.rules()[1].name, "r");
    store.setEnabled(a.id, false);
    EXPECT_FALSE(store.rules()[0].isEnabled);
    EXPECT_TRUE(store.rules()[1].isEnabled);

    // With the file deleted, any later write shows up as the file coming back.
    QFile::remove(path());
    EXPECT_FALSE(store.update(rule()));
    store.setEnabled(QUuid::createUuid(), false);
    store.prune({keep, twin.profileID});
    EXPECT_FALSE(QFile::exists(path())) << "nothing changed, nothing written";
    store.remove(QUuid::createUuid());
    EXPECT_TRUE(QFile::exists(path())) << "remove always writes";
    // The twin's profile is no longer in the set, so the twin goes and the first rule stays.
    store.prune({keep});
    EXPECT_EQ(store.rules().size(), 1);
    store.remove(a.id);
    EXPECT_TRUE(store.rules().isEmpty());
    store.add(a);
    store.add(twin);
    // Unlike update(), remove() takes every rule with the id, so both go in one call.
    store.remove(a.id);
    EXPECT_TRUE(store.rules().isEmpty());
    store.add(a);
    // An empty set of profiles drops every rule, and the file then holds an empty array.
    store.prune({});
    EXPECT_TRUE(store.rules().isEmpty());
    EXPECT_TRUE(bytes().contains("\"rules\": []"));
}
