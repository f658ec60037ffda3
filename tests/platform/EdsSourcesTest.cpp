/*
 * Tests, without a bus, how text and names from the Evolution registry become calendar sources. A
 * key file goes through parseSource with an ordered language list, the kind languageNames builds
 * from the environment; enabledOf filters and sorts sources, and namesFrom picks the services to
 * talk to from the running and the startable names. The helpers build expected Source values, so
 * that whole structures can be compared instead of single fields.
 */
#include "platform/EdsSources.h"

#include <gtest/gtest.h>

using qv::platform::eds::Source;
namespace eds = qv::platform::eds;

namespace {

// The registry's built-in birthdays calendar, as the source registry hands it out.
const QString kBirthdays = QStringLiteral(
    "\n[Data Source]\nDisplayName[de]=Geburts- & Jahrestage\nDisplayName[pt_BR]=Lembrete de anivers\u00e1rio\n"
    "DisplayName=Birthdays & Anniversaries\nEnabled=true\nParent=contacts-stub\n\n"
    "[Calendar]\nBackendName=contacts\nColor=#fed4d3\nEnabled=true\nWritable=false\n");

struct KeyFileCase {
    const char* name;
    QString text;
    QStringList languages;
    std::optional<Source> expected;
};

// The uid is fixed to the one the key file test passes to parseSource; tests that need several
// sources set their own afterwards.
Source source(QString title, QString parent = {}, bool enabled = true)
{
    Source s;
    s.uid = QStringLiteral("uid");
    s.title = std::move(title);
    s.parent = std::move(parent);
    s.enabled = enabled;
    return s;
}

// Makes the source a calendar: the leading true is the present flag, without which enabledOf
// leaves a source out of the calendars.
Source withCalendar(Source s, QString backend, QString color, bool selected = false)
{
    s.calendar = {true, std::move(backend), std::move(color), selected};
    return s;
}

} // namespace

// A source's key file as GLib reads it: translations by the user's languages,
// escapes, comments and spacing; text that is no key file is no source.
TEST(EdsSources, KeyFilesReadAsTheRegistryWritesThem)
{
    Source tasks = source(QStringLiteral("Errands"), QStringLiteral("local-stub"));
    tasks.tasks = {true, QStringLiteral("local"), QStringLiteral("#becedd"), true};
    // In the escape case the file holds Work\sand\\play\n, which gives a space, one backslash and
    // a line feed. The blank before the CRLF is gone while the escaped line feed stays, so
    // trimming comes before unescaping. Enabled=yes is no key file boolean and leaves the default
    // of true. The overlong name holds 307,200 characters.
    const QList<KeyFileCase> cases{
        {"birthdays, untranslated", kBirthdays, {},
         withCalendar(source(QStringLiteral("Birthdays & Anniversaries"), QStringLiteral("contacts-stub")),
                      QStringLiteral("contacts"), QStringLiteral("#fed4d3"))},
        {"birthdays, the first language that has it", kBirthdays, {QStringLiteral("fr"), QStringLiteral("de_DE"), QStringLiteral("de")},
         withCalendar(source(QStringLiteral("Geburts- & Jahrestage"), QStringLiteral("contacts-stub")),
                      QStringLiteral("contacts"), QStringLiteral("#fed4d3"))},
        {"a task list", QStringLiteral("# comment\n[Data Source]\nDisplayName=Errands\nParent=local-stub\n\n[Task List]\nBackendName=local\nColor=#becedd\nSelected=true\n"),
         {}, tasks},
        {"escapes, spacing and CRLF", QStringLiteral("  [Data Source]\r\n  DisplayName = Work\\sand\\\\play\\n \r\n\t# note\r\nEnabled = false\r\n"),
         {}, source(QStringLiteral("Work and\\play\n"), {}, false)},
        {"a bad escape or boolean reads as absent", QStringLiteral("[Data Source]\nDisplayName=bad\\q\nEnabled=yes\n"), {}, source({})},
        {"the last of a repeated key", QStringLiteral("[Data Source]\nDisplayName=one\nDisplayName=two\n"), {}, source(QStringLiteral("two"))},
        {"no data source group", QStringLiteral("[Calendar]\nBackendName=local\n"), {}, std::nullopt},
        {"a key before any group", QStringLiteral("DisplayName=x\n[Data Source]\n"), {}, std::nullopt},
        {"a line that is no key", QStringLiteral("[Data Source]\nDisplayName\n"), {}, std::nullopt},
        {"a group left open", QStringLiteral("[Data Source\nDisplayName=x\n"), {}, std::nullopt},
        {"an empty key", QStringLiteral("[Data Source]\n=x\n"), {}, std::nullopt},
        {"far too long", QStringLiteral("[Data Source]\nDisplayName=") + QString(300 * 1024, u'x'), {}, std::nullopt},
    };
    for (const KeyFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = eds::parseSource(QStringLiteral("uid"), c.text, c.languages);
        // Ends the test at the first wrong verdict, and makes the dereference of c.expected below
        // valid.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->title.toStdString(), c.expected->title.toStdString());
            EXPECT_EQ(*parsed, *c.expected);
        }
    }
    EXPECT_FALSE(eds::parseSource(QString(), kBirthdays, {})) << "a source without a uid";
}

// The languages tried for a translated name, most precise first, as GLib orders them.
TEST(EdsSources, LanguagesComeFromTheEnvironmentMostPreciseFirst)
{
    // The environment belongs to the whole process, so the old value is put back at the end;
    // EXPECT_EQ does not return early and skip that.
    const QByteArray saved = qgetenv("LANGUAGE");
    qputenv("LANGUAGE", "pt_BR.UTF-8:sr@latin:C");
    // pt_BR.UTF-8 yields four names by dropping the codeset, then the territory, then both;
    // sr@latin yields itself and sr; C adds none.
    EXPECT_EQ(eds::languageNames(), (QStringList{QStringLiteral("pt_BR.UTF-8"), QStringLiteral("pt_BR"), QStringLiteral("pt.UTF-8"),
                                                 QStringLiteral("pt"), QStringLiteral("sr@latin"), QStringLiteral("sr")}));
    qputenv("LANGUAGE", saved);
}

// A source shows only while it and every parent are enabled, sorted by title;
// a parent chain that loops or ends at an unknown parent still ends.
TEST(EdsSources, EnabledSourcesNeedEveryParentEnabled)
{
    const auto make = [](const char* uid, const char* title, const char* parent, bool enabled, bool calendar) {
        Source s = source(QString::fromUtf8(title), QString::fromUtf8(parent), enabled);
        s.uid = QString::fromUtf8(uid);
        s.calendar.present = calendar;
        return s;
    };
    // off-account is disabled, so hidden drops out although it is enabled itself. a and b are each
    // other's parent, and gone is not in the list; neither keeps a source from showing. account
    // and tasks are enabled but are no calendars.
    const QList<Source> all{make("off-account", "Off", "", false, false), make("work", "Work", "account", true, true),
                            make("hidden", "Hidden", "off-account", true, true), make("account", "Account", "", true, false),
                            make("a", "Loop", "b", true, true), make("b", "Loop", "a", true, true),
                            make("lost", "Birthdays", "gone", true, true), make("tasks", "Alpha", "", true, false)};
    QStringList uids;
    for (const Source& s : eds::enabledOf(all, Source::Kind::Calendar))
        uids << s.uid;
    // By title this is Birthdays, Loop, Loop, Work. The tied Loops are expected with a before b.
    EXPECT_EQ(uids, (QStringList{QStringLiteral("lost"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("work")}));
    EXPECT_EQ(eds::titleOf(all, QStringLiteral("account")), QStringLiteral("Account"));
}

// The registry's and the factory's names with the highest version the bus offers.
TEST(EdsSources, BusNamesTakeTheNewestVersionOffered)
{
    const QStringList running{QStringLiteral(":1.4"), QStringLiteral("org.gnome.evolution.dataserver.Sources5")};
    const QStringList startable{QStringLiteral("org.gnome.evolution.dataserver.Sources12"), QStringLiteral("org.gnome.evolution.dataserver.SourcesX"),
                                QStringLiteral("org.gnome.evolution.dataserver.Sources"), QStringLiteral("org.gnome.evolution.dataserver.Calendar8"),
                                QStringLiteral("org.gnome.evolution.dataserver.CalendarFactory"), QStringLiteral("org.gnome.evolution.dataserver.Calendar-1")};
    // Versions compare as numbers: 12 beats 5, though as text it would sort first. Names ending in
    // X, Factory, -1 or nothing carry no version and are passed over.
    const eds::Names names = eds::namesFrom(running, startable);
    EXPECT_EQ(names.sources, QStringLiteral("org.gnome.evolution.dataserver.Sources12"));
    EXPECT_EQ(names.calendars, QStringLiteral("org.gnome.evolution.dataserver.Calendar8"));
    EXPECT_FALSE(names.sourcesRunning) << "the newest registry only startable";
    // With nothing startable, Sources5 is the newest, and it is running.
    EXPECT_TRUE(eds::namesFrom(running, {}).sourcesRunning);
    EXPECT_EQ(eds::namesFrom({}, {}), eds::Names{});
}
