#include "custom/builder/ModelServerProbe.h"
#include "platform/ModelServer.h"
#include "platform/SecretStore.h"
#include "settings/Preferences.h"
#include "support/ScriptedModelServer.h"
#include "support/TestEnv.h"
#include "ui/custom/CustomModelServerRow.h"
#include "ui/kit/InlineMenu.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace qv {
namespace {

Theme rowChrome()
{
    Theme t;
    t.textPrimary = ThemeColor::fromQColor(Qt::white);
    t.textSecondary = ThemeColor::fromQColor(QColor(200, 200, 200));
    return t;
}

// A data home, the standard preferences and a probe that makes its servers
// from them, as the program's does.
struct RowRig {
    test::ScopedDataHome home;
    test::ScriptedModelServer scripted;
    ModelServerProbe probe;
    std::unique_ptr<CustomModelServerSettings> settings;
    std::unique_ptr<CustomModelServerRow> row;

    RowRig()
    {
        Preferences::resetStandard();
        EXPECT_TRUE(scripted.start());
        settings = std::make_unique<CustomModelServerSettings>(&probe);
        row = std::make_unique<CustomModelServerRow>(rowChrome(), settings.get());
        row->resize(760, 80);
        row->show();
    }
    ~RowRig() { Preferences::resetStandard(); }

    // Puts a text into a field as typed (the end typed by key) and presses Return.
    static void enter(QLineEdit* field, const QString& text)
    {
        field->setText(text.chopped(1));
        field->setModified(true);
        QTest::keyClicks(field, text.right(1));
        QTest::keyClick(field, Qt::Key_Return);
    }
};

} // namespace

// An address the program may not ask changes nothing and says why; an
// accepted one is stored clean and asked at once, without a restart.
TEST(CustomModelServerRow, TheAddressIsCheckedStoredAndAskedAtOnce)
{
    RowRig rig;
    QLineEdit* field = rig.row->addressField();
    EXPECT_EQ(field->text(), QStringLiteral("http://127.0.0.1:11434/v1")) << "the default in use";
    const QString refused[] = {
        QStringLiteral("http://example.org/v1"),
        QStringLiteral("https://user:secret@models.example.org/v1"),
        QStringLiteral("https://models.example.org/v1?token=1"),
        QStringLiteral("https://") + QString(10000, u'm') + QStringLiteral(".org/v1"),
    };
    for (const QString& text : refused) {
        RowRig::enter(field, text);
        EXPECT_FALSE(Preferences::standard().contains(ModelServerProbe::serverKey)) << text.left(40).toStdString();
        EXPECT_EQ(field->text(), QStringLiteral("http://127.0.0.1:11434/v1")) << "the old value stays";
        EXPECT_TRUE(rig.row->problemLine()->isVisible());
        EXPECT_EQ(rig.row->problemLine()->text(), platform::ModelServer::refusal(text).value_or(QString()));
    }
    EXPECT_EQ(rig.scripted.modelLists(), 0);

    rig.scripted.setModels(200, R"({"data":[{"id":"tiny-7b"},{"id":"bad\u0007name\u200bhere"}]})");
    const QString base = rig.scripted.base().toString();
    QElapsedTimer clock;
    clock.start();
    RowRig::enter(field, base + QStringLiteral("/"));
    EXPECT_EQ(field->text(), base);
    EXPECT_EQ(Preferences::standard().stringValue(ModelServerProbe::serverKey), base) << "stored in its clean form";
    EXPECT_FALSE(rig.row->problemLine()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.probe.availability() == CustomAIBuilder::Availability::ready; }, 3000));
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(rig.probe.modelName(), QStringLiteral("tiny-7b"));

    // Leaving the field applies it too; the model menu lists the server's
    // models as plain text and stores the one chosen.
    EXPECT_EQ(CustomModelServerSettings::shownModel(rig.probe.listedModels().value(1)), QStringLiteral("bad name here"));
    InlineMenu* menu = rig.row->modelMenu();
    menu->open();
    ASSERT_TRUE(menu->isOpen());
    QStringList titles;
    for (const InlineMenuItem& item : menu->items())
        titles << item.title;
    EXPECT_EQ(titles, QStringList({"The server's first model", "tiny-7b", "bad name here"}));
    menu->choose(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rig.settings->model() == QStringLiteral("tiny-7b"); }, 1000));
    EXPECT_EQ(Preferences::standard().stringValue(ModelServerProbe::modelKey), QStringLiteral("tiny-7b"));
}

// The key goes to the Secret Service only and rides the next question.
TEST(CustomModelServerRow, TheKeyIsKeptHiddenAndSentToTheServer)
{
    RowRig rig;
    RowRig::enter(rig.row->addressField(), rig.scripted.base().toString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.probe.availability() == CustomAIBuilder::Availability::ready; }, 3000));
    QLineEdit* key = rig.row->keyField();
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    RowRig::enter(key, QStringLiteral("s3cret"));
    EXPECT_TRUE(key->text().isEmpty()) << "never kept in the field";
    ASSERT_TRUE(QTest::qWaitFor([&] { return rig.settings->keyStored(); }, 3000));
    EXPECT_FALSE(Preferences::standard().contains(QStringLiteral("quorvane.ai.key")));
    EXPECT_EQ(SecretStore::get(ModelServerProbe::secretAccount), QStringLiteral("s3cret"));
    QCoro::waitFor(rig.probe.ask());
    bool bearer = false;
    for (const QByteArray& head : rig.scripted.requestHeaders())
        bearer = bearer || head.contains("Authorization: Bearer s3cret");
    EXPECT_TRUE(bearer);
    rig.settings->submitKey(QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.settings->keyStored(); }, 3000));
    EXPECT_FALSE(SecretStore::get(ModelServerProbe::secretAccount).has_value());
}

} // namespace qv
