/*
 * Checks how ThemeStore loads, saves and announces its state. The theme lives in a JSON file,
 * personal palettes in a second file beside it, and the other settings in the preferences. Tests
 * write a file or key first, then build a store that reads it, and compare the store with what is
 * on disk afterwards. Throughout, bad input must give a usable default, an unreadable file must be
 * kept under another name, and loading must not write preferences back.
 */
#include "LookTestEnv.h"

#include "settings/JsonFile.h"

#include <QFileInfo>
#include <cmath>
#include <nlohmann/json.hpp>

using namespace qv;
using qv::test::Announcements;
using qv::test::LookTest;

namespace {

// Reads the file without going through a store, so a test sees what was really saved and not what
// a store holds in memory. A file that cannot be read gives nullopt, so it compares unequal to any
// theme.
std::optional<Theme> themeInFile(const QString& path)
{
    nlohmann::ordered_json doc;
    if (JsonFile::read(path, doc).status != JsonFile::ReadStatus::Ok)
        return std::nullopt;
    return Theme::fromJson(doc);
}

// Qt takes a plain function as message handler, which cannot capture a test's list, so the list is
// reached through this pointer. While it is null, captureLog drops messages.
QStringList* capturedLog = nullptr;
void captureLog(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (capturedLog)
        capturedLog->append(message);
}

} // namespace

using ThemeStoreFile = LookTest;

// Defaults are held in memory only; neither the theme file nor any key appears until something is
// chosen.
TEST_F(ThemeStoreFile, FirstStartWritesNothing)
{
    ThemeStore store;
    EXPECT_EQ(store.current(), Theme::defaultTheme());
    EXPECT_EQ(store.glassTint(), GlassTint::dark);
    EXPECT_EQ(store.tileCorner(), 18);
    EXPECT_EQ(store.outlineColor(), QLatin1String("accent"));
    EXPECT_TRUE(dataFiles().isEmpty());
    EXPECT_TRUE(prefs().keys().isEmpty());
}

TEST_F(ThemeStoreFile, ChoosingThemesWritesThemeJson)
{
    ThemeStore store;
    Theme mine = Theme::ocean();
    mine.secondaryAccent = ThemeColor(0.5, 0.25, 1, 0.75);
    store.select(mine);
    EXPECT_EQ(themeInFile(ThemeStore::defaultURL()), mine);
    // A second store on the same file shows that the theme survives a restart.
    EXPECT_EQ(ThemeStore().current(), mine);

    // The callback may edit any field, but the id and name it sets are replaced by "custom" and
    // "Custom". Only the colour change comes through.
    store.update([](Theme& t) {
        t.id = QStringLiteral("renamed");
        t.name = QStringLiteral("Renamed");
        t.accent = ThemeColor(1, 0, 0);
    });
    const auto custom = themeInFile(ThemeStore::defaultURL());
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->id, QLatin1String("custom"));
    EXPECT_EQ(custom->name, QLatin1String("Custom"));
    EXPECT_EQ(custom->accent, ThemeColor(1, 0, 0));

    store.selectPalette(QStringLiteral("mulberry"));
    EXPECT_EQ(store.current().id, QLatin1String("mulberry"));
    // An unknown id must be a complete no-op, so the file's bytes are compared and the
    // announcements counted from here on.
    const QByteArray before = readFile(ThemeStore::defaultURL());
    Announcements said(store);
    store.selectPalette(QStringLiteral("no-such-theme"));
    EXPECT_TRUE(said.take().isEmpty());
    EXPECT_EQ(readFile(ThemeStore::defaultURL()), before);

    // Resetting writes the default theme into the file rather than deleting it.
    store.resetToDefault();
    EXPECT_EQ(themeInFile(ThemeStore::defaultURL()), Theme::defaultTheme());
}

TEST_F(ThemeStoreFile, UnknownPaletteOnFirstStartCreatesNoFile)
{
    ThemeStore store;
    // The capitalised id counts as unknown, so there is nothing to save.
    store.selectPalette(QStringLiteral("Midnight"));
    EXPECT_TRUE(dataFiles().isEmpty());
}

TEST_F(ThemeStoreFile, UnreadableThemeIsMovedAsideBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Apart from the one damaged key both documents are complete themes, so only that key can be
    // the cause of the rejection.
    nlohmann::ordered_json noSeparator = Theme::forest().toJson();
    noSeparator.erase("separator");
    nlohmann::ordered_json wrongType = Theme::forest().toJson();
    wrongType["accent"]["red"] = "1";
    const Case cases[] = {
        {"not json", "{\"id\": \"forest\","},
        {"not UTF-8", "{\"id\": \"\xff\xfe\", \"name\": \"x\"}"},
        {"missing key", QByteArray::fromStdString(noSeparator.dump())},
        {"wrong type", QByteArray::fromStdString(wrongType.dump())},
        {"huge", QByteArray(3 * 1024 * 1024, ' ') + "{}"},
        {"nested too deeply", "{\"id\":" + QByteArray(45000, '[') + QByteArray(45000, ']') + "}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left, its theme.json and its .corrupt file, so that the
        // count of one below holds for each case.
        for (const QString& f : dataFiles())
            QFile::remove(dataPath(f));
        writeFile(ThemeStore::defaultURL(), c.bytes);
        ThemeStore store;
        EXPECT_EQ(store.current(), Theme::defaultTheme());
        QStringList files = dataFiles();
        // Exactly one file: the bad one under its new name, and no fresh theme.json with defaults
        // next to it.
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files[0].endsWith(QLatin1String(".corrupt")));
        EXPECT_EQ(readFile(dataPath(files[0])), c.bytes);

        // Saving afterwards creates a new theme.json and must leave the file moved aside as it
        // was, byte for byte.
        store.select(Theme::solar());
        EXPECT_EQ(themeInFile(ThemeStore::defaultURL()), Theme::solar());
        EXPECT_EQ(readFile(dataPath(files[0])), c.bytes);
    }
}

TEST_F(ThemeStoreFile, NullSecondaryAccentAndExtraKeysRead)
{
    nlohmann::ordered_json j = Theme::sakura().toJson();
    // A null second accent reads the same as an absent one, and an unknown key is ignored. The
    // file keeps its name, so neither counts as damage.
    j["secondaryAccent"] = nullptr;
    j["future"] = 3;
    writeFile(ThemeStore::defaultURL(), QByteArray::fromStdString(j.dump()));
    ThemeStore store;
    EXPECT_EQ(store.current(), Theme::sakura());
    EXPECT_EQ(dataFiles(), QStringList{QStringLiteral("theme.json")});
}

TEST_F(ThemeStoreFile, SaveFailureKeepsThemeInMemoryAndLogs)
{
    // A plain file where the folder should be makes the save fail, since no folder of that name
    // can be created.
    writeFile(dataPath(QStringLiteral("blocker")), "a file, not a folder");
    const QString path = dataPath(QStringLiteral("blocker/theme.json"));
    ThemeStore store(path);
    QStringList log;
    capturedLog = &log;
    const QtMessageHandler previous = qInstallMessageHandler(captureLog);
    store.select(Theme::cyber());
    // The old handler goes back before the checks, so only messages from select() are caught. The
    // pointer is cleared as well, because it refers to a local list.
    qInstallMessageHandler(previous);
    capturedLog = nullptr;
    EXPECT_EQ(store.current(), Theme::cyber());
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(QLatin1String("Failed to save theme: ")));
}

using ThemeStoreSettings = LookTest;

TEST_F(ThemeStoreSettings, CornerAndOutlineAreClampedForStoreAndKeys)
{
    ThemeStore store;
    // Corners stay within 8 to 34 and NaN goes to the lower end. The preference gets the clamped
    // value, not the assigned one: 40 is stored as 34.
    const struct {
        double assigned, kept;
    } corners[] = {{5, 8}, {40, 34}, {NAN, 8}, {20, 20}, {8, 8}, {34, 34}};
    for (const auto& c : corners) {
        SCOPED_TRACE(c.assigned);
        store.setTileCorner(c.assigned);
        EXPECT_EQ(store.tileCorner(), c.kept);
        EXPECT_EQ(prefs().object(QStringLiteral("quorvane.tileCorner")).toDouble(), c.kept);
    }
    const struct {
        double assigned, kept;
    } widths[] = {{-1, 0}, {7, 4}, {NAN, 0}, {2.5, 2.5}};
    // The same rule with the range 0 to 4, so NaN becomes 0.
    for (const auto& w : widths) {
        SCOPED_TRACE(w.assigned);
        store.setOutlineWidth(w.assigned);
        EXPECT_EQ(store.outlineWidth(), w.kept);
        EXPECT_EQ(prefs().object(QStringLiteral("quorvane.outlineWidth")).toDouble(), w.kept);
    }
    store.setOutlineColor(QStringLiteral("white"));
    EXPECT_EQ(store.outlineColor(), QLatin1String("white"));
    EXPECT_EQ(prefs().stringValue(QStringLiteral("quorvane.outlineColor")), QLatin1String("white"));
}

TEST_F(ThemeStoreSettings, OutOfRangeStoredValuesAreClampedWithoutWriting)
{
    const struct {
        QVariant corner, width;
        double wantCorner, wantWidth;
    } cases[] = {
        {50, 9, 34, 4},
        {2, -1, 8, 0},
        {QStringLiteral("wide"), QStringLiteral("thick"), 18, 0},
        {QVariant(), QVariant(), 18, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.corner.toString().toStdString());
        prefs().setValue(QStringLiteral("quorvane.tileCorner"), c.corner);
        prefs().setValue(QStringLiteral("quorvane.outlineWidth"), c.width);
        ThemeStore store;
        EXPECT_EQ(store.tileCorner(), c.wantCorner);
        EXPECT_EQ(store.outlineWidth(), c.wantWidth);
        // The stored 50 stays 50: clamping on load changes only what the store holds.
        EXPECT_EQ(prefs().object(QStringLiteral("quorvane.tileCorner")), c.corner);
    }
}

TEST_F(ThemeStoreSettings, StoredTypesAndTint)
{
    // Values of the wrong type are not converted: the text "0.7" is no strength and the number 1
    // is no flag. The tint's name must match in case, so "Light" gives the default.
    prefs().setValue(QStringLiteral("quorvane.glassStrength"), QStringLiteral("0.7"));
    prefs().setValue(QStringLiteral("quorvane.glassClear"), 1);
    prefs().setValue(QStringLiteral("quorvane.glassLiquid"), true);
    prefs().setValue(QStringLiteral("quorvane.glassTint"), QStringLiteral("Light"));
    prefs().setValue(QStringLiteral("quorvane.perDisplayThemes"), QVariantMap{{QStringLiteral("a"), 3}});
    ThemeStore store;
    EXPECT_EQ(store.glassStrength(), 0);
    EXPECT_FALSE(store.glassClear());
    EXPECT_TRUE(store.glassLiquid());
    EXPECT_EQ(store.glassTint(), GlassTint::dark);
    EXPECT_TRUE(store.perDisplay().isEmpty());
    // A list in place of the map, or a display named by nothing: no display's theme.
    prefs().setValue(QStringLiteral("quorvane.perDisplayThemes"), QVariantList{QStringLiteral("sunset")});
    EXPECT_TRUE(ThemeStore().perDisplay().isEmpty());
    prefs().setValue(QStringLiteral("quorvane.perDisplayThemes"),
                     QVariantMap{{QString(), QStringLiteral("sunset")}, {QStringLiteral("b"), QStringLiteral("no-such")}});
    const ThemeStore named;
    // The entry without a display name is dropped. The one with an unknown theme id stays in the
    // map but yields no theme.
    EXPECT_EQ(named.perDisplay(), (ThemeStore::DisplayMap{{QStringLiteral("b"), QStringLiteral("no-such")}}));
    EXPECT_FALSE(named.theme(QStringLiteral("b")));
    EXPECT_FALSE(named.theme(QString()));

    prefs().setValue(QStringLiteral("quorvane.glassTint"), QStringLiteral("auto"));
    EXPECT_EQ(ThemeStore().glassTint(), GlassTint::automatic);
}

TEST_F(ThemeStoreSettings, GlassStyleAssignsBothFlags)
{
    ThemeStore store;
    store.setGlassLiquid(true);
    store.setGlassClear(true);
    // With both flags set, liquid wins over clear.
    EXPECT_EQ(store.glassStyle(), GlassStyle::liquid);
    Announcements said(store);
    store.setGlassStyle(GlassStyle::clear);
    // Choosing a style sets both flags, so liquid is switched off as clear is switched on, and
    // each change is announced on its own, liquid first.
    EXPECT_EQ(said.take(), (QStringList{QStringLiteral("glassLiquid"), QStringLiteral("glassClear")}));
    EXPECT_EQ(store.glassStyle(), GlassStyle::clear);
    EXPECT_FALSE(prefs().boolValue(QStringLiteral("quorvane.glassLiquid")));
    EXPECT_TRUE(prefs().boolValue(QStringLiteral("quorvane.glassClear")));
}

TEST_F(ThemeStoreSettings, PersistenceSwitches)
{
    ThemeStore store;
    // The switch covers the preferences only; the theme file is still written by select() below.
    store.setPersistsPreferences(false);
    store.setGlassStrength(0.4);
    store.setTileCorner(30);
    store.setGlassTint(GlassTint::light);
    store.setUniformColors(true);
    store.setPerDisplay({{QStringLiteral("d"), QStringLiteral("ocean")}});
    store.setExactColors(true);
    store.setOutlineWidth(2);
    store.setOutlineColor(QStringLiteral("black"));
    EXPECT_TRUE(prefs().keys().isEmpty());
    store.select(Theme::phantom());
    EXPECT_EQ(themeInFile(ThemeStore::defaultURL()), Theme::phantom());

    // What a store that does not persist holds stays its own: a store made
    // afterwards reads the preferences, not the other store's values.
    ThemeStore other(dataPath(QStringLiteral("other.json")));
    EXPECT_EQ(other.tileCorner(), 18);
    EXPECT_FALSE(other.exactColors());
    EXPECT_EQ(other.outlineWidth(), 0);
    EXPECT_EQ(other.outlineColor(), QLatin1String("accent"));
}

TEST_F(ThemeStoreSettings, ExactColorsAreReadAndWritten)
{
    prefs().setValue(QStringLiteral("quorvane.exactColors"), true);
    ThemeStore store;
    EXPECT_TRUE(store.exactColors());
    store.setExactColors(false);
    EXPECT_FALSE(prefs().boolValue(QStringLiteral("quorvane.exactColors")));
}

// An illustration store takes its theme directly and has no file. Its setters work in memory, and
// even the one-time reset leaves no marker behind.
TEST_F(ThemeStoreSettings, IllustrationStoreNeverWrites)
{
    ThemeStore store(ThemeStore::Illustration{}, Theme::caramel());
    EXPECT_EQ(store.current(), Theme::caramel());
    EXPECT_FALSE(store.fileURL());
    store.setGlassStrength(1);
    store.setTileCorner(10);
    store.setUniformColors(true);
    store.setPerDisplay({{QStringLiteral("d"), QStringLiteral("ocean")}});
    store.select(Theme::cyber());
    store.applyDarkFrostedOnce(QStringLiteral("2.6.0"));
    EXPECT_EQ(store.current(), Theme::cyber());
    EXPECT_TRUE(prefs().keys().isEmpty());
    EXPECT_TRUE(dataFiles().isEmpty());
}

using ThemeStoreMigrations = LookTest;

// The version passed in becomes the end of the marker's key. The three blocks build on each other
// through the shared preferences, so their order matters.
TEST_F(ThemeStoreMigrations, ResetOnceToFrostedDarkThenLightLiquid)
{
    const QString reset = QStringLiteral("quorvane.glassReset.2.6.0");
    const QString light = QStringLiteral("quorvane.liquidLight.2.16.0");
    {
        // A user from before the first marker: reset once; the second finds no liquid glass.
        prefs().setValue(QStringLiteral("quorvane.glassLiquid"), true);
        prefs().setValue(QStringLiteral("quorvane.glassTint"), QStringLiteral("light"));
        ThemeStore store;
        store.applyDarkFrostedOnce(QStringLiteral("2.6.0"));
        store.applyLightLiquidOnce(QStringLiteral("2.16.0"));
        // The reset has already turned liquid glass off when the second step runs, so the tint
        // stays dark; that step still sets its marker.
        EXPECT_EQ(store.glassStyle(), GlassStyle::frosted);
        EXPECT_EQ(store.glassTint(), GlassTint::dark);
        EXPECT_TRUE(prefs().boolValue(reset));
        EXPECT_TRUE(prefs().boolValue(light));
        EXPECT_EQ(prefs().stringValue(QStringLiteral("quorvane.glassTint")), QLatin1String("dark"));
    }
    {
        // Markers set: nothing changes even though the look differs.
        ThemeStore store;
        // This is saved in the preferences, so the store in the next block starts with liquid
        // glass and the dark tint left by the reset.
        store.setGlassStyle(GlassStyle::liquid);
        Announcements said(store);
        store.applyDarkFrostedOnce(QStringLiteral("2.6.0"));
        store.applyLightLiquidOnce(QStringLiteral("2.16.0"));
        EXPECT_TRUE(said.take().isEmpty());
        EXPECT_EQ(store.glassStyle(), GlassStyle::liquid);
    }
    {
        // Liquid glass chosen after the first marker: the light tint, once.
        prefs().remove(light);
        ThemeStore store;
        store.applyLightLiquidOnce(QStringLiteral("2.16.0"));
        EXPECT_EQ(store.glassTint(), GlassTint::light);
        EXPECT_TRUE(prefs().boolValue(light));
    }
}

TEST_F(ThemeStoreMigrations, MarkerOnlyWhenNothingToDoAndNothingWithoutPersistence)
{
    ThemeStore store;
    store.setPersistsPreferences(false);
    store.applyDarkFrostedOnce(QStringLiteral("2.6.0"));
    // Without persistence no marker is written, so the step is not recorded as done.
    EXPECT_FALSE(prefs().contains(QStringLiteral("quorvane.glassReset.2.6.0")));

    store.setPersistsPreferences(true);
    Announcements said(store);
    store.applyLightLiquidOnce(QStringLiteral("2.16.0"));
    EXPECT_TRUE(said.take().isEmpty());
    // The glass is not liquid, so nothing changes and nothing is announced. The marker is the only
    // key written, which keeps the step from acting on a later choice of liquid glass.
    EXPECT_EQ(prefs().keys(), QStringList{QStringLiteral("quorvane.liquidLight.2.16.0")});
}

using ThemeStoreReload = LookTest;

TEST_F(ThemeStoreReload, AnnouncesOnlyWhatChangedAndWritesNothing)
{
    ThemeStore store;
    store.setGlassStrength(0.5);
    Announcements said(store);
    store.reloadFromOtherProcess();
    // Reloading values equal to those held is silent.
    EXPECT_TRUE(said.take().isEmpty());

    // What another process would leave behind.
    prefs().setValue(QStringLiteral("quorvane.tileCorner"), 60);
    prefs().setValue(QStringLiteral("quorvane.outlineColor"), QStringLiteral("black"));
    prefs().setValue(QStringLiteral("quorvane.perDisplayThemes"),
                     QVariantMap{{QStringLiteral("HDMI-1"), QStringLiteral("ocean")}});
    writeFile(ThemeStore::defaultURL(), QByteArray::fromStdString(Theme::vaporwave().toJson().dump()));
    store.reloadFromOtherProcess();
    // Settings come first and the theme last. The glass strength of 0.5 was not touched and is not
    // announced.
    EXPECT_EQ(said.take(), (QStringList{QStringLiteral("tileCorner"), QStringLiteral("outlineColor"),
                                        QStringLiteral("perDisplay"), QStringLiteral("current")}));
    EXPECT_EQ(store.tileCorner(), 34);
    EXPECT_EQ(store.outlineColor(), QLatin1String("black"));
    EXPECT_EQ(store.current(), Theme::vaporwave());
    // The store clamps 60 to 34 for itself but leaves the other process's value in place.
    EXPECT_EQ(prefs().object(QStringLiteral("quorvane.tileCorner")).toInt(), 60);
    EXPECT_TRUE(store.persistsPreferences());

    // A broken file on reload leaves the current theme and is moved aside.
    writeFile(ThemeStore::defaultURL(), "garbage");
    store.reloadFromOtherProcess();
    // Unlike at start, a broken file does not bring back the default theme; the one in use stays
    // and nothing is announced.
    EXPECT_TRUE(said.take().isEmpty());
    EXPECT_EQ(store.current(), Theme::vaporwave());
    EXPECT_FALSE(QFileInfo::exists(ThemeStore::defaultURL()));
}

using ThemeStorePalettes = LookTest;

// The palettes file is found from the theme file: the default store reads personal-palettes.json,
// while a store on board.json reads board.palettes.json in the same folder.
TEST_F(ThemeStorePalettes, PalettesFileBesideTheThemeFile)
{
    const PersonalPalette a(QStringLiteral("A")), b(QStringLiteral("B"));
    const auto list = [](std::initializer_list<PersonalPalette> ps) {
        nlohmann::ordered_json j = nlohmann::ordered_json::array();
        for (const auto& p : ps)
            j.push_back(p.toJson());
        return QByteArray::fromStdString(j.dump());
    };
    writeFile(dataPath(QStringLiteral("personal-palettes.json")), list({a}));
    writeFile(dataPath(QStringLiteral("boards/board.palettes.json")), list({b}));

    EXPECT_EQ(ThemeStore().personalPalettes(), QList<PersonalPalette>{a});
    ThemeStore board(dataPath(QStringLiteral("boards/board.json")));
    EXPECT_EQ(board.personalPalettes(), QList<PersonalPalette>{b});
    // The pointer leads to the entry in the store's own list, not to a copy.
    EXPECT_EQ(board.personalPalette(b.id), &board.personalPalettes()[0]);
    // Palette A belongs to the other store's file, and an id that is not found gives a null
    // pointer.
    EXPECT_EQ(board.personalPalette(a.id), nullptr);

    // One malformed palette: none is used and the file is moved aside.
    nlohmann::ordered_json broken = b.toJson();
    broken.erase("light");
    // The braces make a JSON array here, because the two elements are objects and not pairs of key
    // and value.
    nlohmann::ordered_json arr = {a.toJson(), broken};
    writeFile(dataPath(QStringLiteral("personal-palettes.json")), QByteArray::fromStdString(arr.dump()));
    // The intact palette A is given up together with the broken one.
    EXPECT_TRUE(ThemeStore().personalPalettes().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("personal-palettes.json"))));

    // So is a list nested deeper than any reader goes.
    writeFile(dataPath(QStringLiteral("personal-palettes.json")), QByteArray(45000, '[') + QByteArray(45000, ']'));
    EXPECT_TRUE(ThemeStore().personalPalettes().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dataPath(QStringLiteral("personal-palettes.json"))));
}
