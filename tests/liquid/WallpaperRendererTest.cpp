/*
 * Follows a built-in wallpaper from its recipe to the desktop: lookup by id, drawing, the image
 * cache, the files on disk, and DesktopPictureSetter, which hands the file to the desktop. No real
 * desktop is asked: Plasma scripts and xfconf-query calls go to callbacks that record or answer
 * them, and GSettings is pointed at a private keyfile. Tests that write files or preferences use
 * the WallpaperRendererTest fixture, which gives them a home of their own. The count of drawn
 * images belongs to the whole process, so tests compare it with an earlier reading instead of a
 * fixed number.
 */
#include "liquid/WallpaperRenderer.h"
#include "platform/DesktopPictureSetter.h"
#include "platform/GSettingsReader.h"
#include "platform/XfceChannelFile.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QStandardPaths>
#include <QJsonDocument>
#include <QUrl>

using namespace qv;
using WallpaperRenderer::Target;

namespace {

// The coordinates must lie inside the image. The colour comes back opaque, as this QColor
// constructor ignores alpha.
QColor at(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// A desktop that records what it was asked to show: Plasma's call stands in,
// answered here instead of on a bus.
struct RecordingDesktop {
    DesktopPictureSetter setter{QStringLiteral("KDE")};
    QStringList scripts;
    RecordingDesktop()
    {
        // The callback holds this object's address, so a RecordingDesktop must stay where it was
        // built for as long as its setter is used.
        setter.setCallPlasma([this](const QString& script) -> std::optional<QString> {
            // The empty answer given after this counts as success: the Plasma test gets a count of
            // 1 with it.
            scripts << script;
            return std::nullopt;
        });
    }
};

// Gives each test a private data home and fresh preferences. The home is a member, so it exists
// before SetUp() and is still there when TearDown() resets the preferences.
class WallpaperRendererTest : public ::testing::Test {
protected:
    // The Pictures folder is a private one too: a copy there is refreshed.
    void SetUp() override
    {
        Preferences::resetStandard();
        // Opening a file for writing does not create its folder, so the folder has to come first.
        QDir().mkpath(m_home.configDir());
        QFile dirs(m_home.configDir() + QStringLiteral("/user-dirs.dirs"));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        // QStandardPaths takes the Pictures folder from this entry. The folder itself is not
        // created here; a test that needs it does so.
        dirs.write("XDG_PICTURES_DIR=\"" + picturesDir().toUtf8() + "\"\n");
    }
    QString picturesDir() const { return m_home.path() + QStringLiteral("/Pictures"); }
    void TearDown() override { Preferences::resetStandard(); }
    test::ScopedDataHome m_home;
};

} // namespace

TEST(Wallpaper, RecipesHaveThreeSkyColoursAndStableIDs)
{
    QStringList ids;
    for (const Wallpaper& w : Wallpaper::all()) {
        EXPECT_EQ(w.sky.size(), 3) << w.id.toStdString();
        ids << w.id;
    }
    // The ids appear in file names and in the stored preference for the active wallpaper, so
    // renaming one would orphan existing files and records. The order is checked as well.
    EXPECT_EQ(ids, (QStringList{"aurora-dusk", "midnight", "ember", "forest", "ocean", "sunrise", "slate", "ink"}));
    // The addresses are compared: a lookup returns the shared recipe, not a copy.
    EXPECT_EQ(Wallpaper::byID(QStringLiteral("midnight")), &Wallpaper::midnight());
    // Ids match exactly, with no trimming and no folding of case, and a path is not an id.
    for (const char* bad : {"", "../midnight", "MIDNIGHT", "midnight "})
        EXPECT_EQ(Wallpaper::byID(QString::fromLatin1(bad)), nullptr) << bad;
}

TEST(WallpaperRendererImage, SizesRoundAndKeysTruncate)
{
    // The first row shows the difference: 959.6 is drawn 960 wide but has 959 in its key. Sizes
    // that are zero, negative, not a number, enormous or rounded to zero give no image, yet each
    // still has a well-formed key.
    const struct {
        QSizeF asked;
        std::optional<QSize> drawn;
        const char* key;
    } cases[] = {{{959.6, 600.4}, QSize(960, 600), "ink|959x600"},
                 {{0, 600}, std::nullopt, "ink|0x600"},
                 {{-4, 10}, std::nullopt, "ink|-4x10"},
                 {{0.4, 0.4}, std::nullopt, "ink|0x0"},
                 {{qQNaN(), 10}, std::nullopt, "ink|0x10"},
                 {{1e9, 10}, std::nullopt, "ink|1000000000x10"}};
    for (const auto& c : cases) {
        const auto image = WallpaperRenderer::image(Wallpaper::ink(), c.asked);
        // An absent image becomes an empty optional, so one comparison covers both the refusals
        // and the drawn sizes.
        EXPECT_EQ(image ? std::optional<QSize>(image->size()) : std::nullopt, c.drawn) << c.key;
        EXPECT_EQ(WallpaperRenderer::cacheKey(Wallpaper::ink(), c.asked), QString::fromLatin1(c.key));
    }
}

TEST(WallpaperRendererImage, SkyRunsTopToBottomAndStarsRepeat)
{
    const auto slate = WallpaperRenderer::image(Wallpaper::slate(), {300, 300});
    ASSERT_TRUE(slate);
    // The bottom of slate is darker than its middle; the glow lifts the upper part.
    EXPECT_LT(at(*slate, 299, 299).lightness(), at(*slate, 299, 150).lightness());

    // Forest has no stars: no pixel is brighter than its brightest glow allows.
    const auto forest = WallpaperRenderer::image(Wallpaper::forest(), {400, 250});
    ASSERT_TRUE(forest);
    int brightest = 0;
    for (int y = 0; y < forest->height(); ++y)
        for (int x = 0; x < forest->width(); ++x)
            brightest = std::max(brightest, at(*forest, x, y).lightness());
    // Lightness runs from 0 to 255, so even the brightest pixel must stay below the middle of the
    // scale.
    EXPECT_LT(brightest, 120);

    const auto a = WallpaperRenderer::image(Wallpaper::midnight(), {640, 400});
    const auto b = WallpaperRenderer::image(Wallpaper::midnight(), {640, 400});
    ASSERT_TRUE(a && b);
    // Two drawings agree pixel for pixel, so the star positions have to come from a repeatable
    // sequence.
    EXPECT_EQ(*a, *b);
}

TEST(WallpaperRendererImage, TheCacheDrawsOncePerSize)
{
    // The cache is the process's: what ran before (another test, or this one
    // repeated) may hold these sizes. Small pictures of another wallpaper push them out.
    for (int i = 0; i < WallpaperRenderer::maxCachedImages; ++i)
        ASSERT_TRUE(WallpaperRenderer::cachedImage(Wallpaper::forest(), {8.0 + i, 5}));
    // The loop used sizes 8 × 5, 9 × 5 and so on, one key for each place in the cache. The count
    // is read only now, so those drawings are left out of it.
    const int before = WallpaperRenderer::imagesDrawn();
    ASSERT_TRUE(WallpaperRenderer::cachedImage(Wallpaper::ocean(), {320, 200}));
    // 320.4 × 200.2 is cut to the key ocean|320x200, the same as the line before, so nothing is
    // drawn.
    ASSERT_TRUE(WallpaperRenderer::cachedImage(Wallpaper::ocean(), {320.4, 200.2}));
    EXPECT_EQ(WallpaperRenderer::imagesDrawn(), before + 1);
    ASSERT_TRUE(WallpaperRenderer::cachedImage(Wallpaper::ocean(), {160, 100}));
    EXPECT_EQ(WallpaperRenderer::imagesDrawn(), before + 2);
}

TEST_F(WallpaperRendererTest, RenderedFilesAreDrawnOnceAndReplaceLinksAndFolders)
{
    const int before = WallpaperRenderer::imagesDrawn();
    const auto file = WallpaperRenderer::renderedFile(Wallpaper::midnight(), {1440, 900});
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->endsWith(QStringLiteral("/Wallpapers/midnight-1440x900.png")));
    EXPECT_EQ(QImage(*file).size(), QSize(1440, 900));
    // The second request finds the file already there: same path, and the count below rises by one
    // only.
    EXPECT_EQ(WallpaperRenderer::renderedFile(Wallpaper::midnight(), {1440, 900}), file);
    EXPECT_EQ(WallpaperRenderer::imagesDrawn(), before + 1);

    // A link at the name is replaced, and what it pointed at stays untouched.
    const QString target = QDir(m_home.path()).filePath(QStringLiteral("precious.txt"));
    QFile precious(target);
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("mine");
    precious.close();
    // The link and the folder below can be placed here only because the first rendering has
    // already created the Wallpapers folder.
    const QString linked = QDir(WallpaperRenderer::folder()).filePath(QStringLiteral("ember-100x100.png"));
    ASSERT_TRUE(QFile::link(target, linked));
    const QString folder = QDir(WallpaperRenderer::folder()).filePath(QStringLiteral("ink-100x100.png"));
    // A folder that carries the picture's file name; a plain rename over it would fail.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(WallpaperRenderer::renderedFile(Wallpaper::ember(), {100, 100}), linked);
    // The link itself was replaced. Writing through it would have left it a link and overwritten
    // precious.txt.
    EXPECT_FALSE(QFileInfo(linked).isSymLink());
    EXPECT_EQ(QImage(linked).size(), QSize(100, 100));
    ASSERT_TRUE(precious.open(QIODevice::ReadOnly));
    EXPECT_EQ(precious.readAll(), QByteArray("mine"));
    EXPECT_EQ(WallpaperRenderer::renderedFile(Wallpaper::ink(), {100, 100}), folder);
    EXPECT_TRUE(QFileInfo(folder).isFile());
}

TEST_F(WallpaperRendererTest, WriteAllWritesEightOrNothing)
{
    const QString dir = QDir(m_home.path()).filePath(QStringLiteral("out"));
    // The folder does not exist yet and is created by the call. The result is the number of files
    // written, one for each wallpaper.
    EXPECT_EQ(WallpaperRenderer::writeAll(dir, {96, 60}), 8);
    EXPECT_EQ(QImage(dir + QStringLiteral("/aurora-dusk.png")).size(), QSize(96, 60));
    // A regular file cannot have a folder beneath it, so creating the target fails and the count
    // is 0.
    QFile plain(QDir(m_home.path()).filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(WallpaperRenderer::writeAll(plain.fileName() + QStringLiteral("/under"), {96, 60}), 0);
    EXPECT_EQ(WallpaperRenderer::writeAll(QString(), {96, 60}), 0);
}

TEST_F(WallpaperRendererTest, PlasmaGetsOneScriptNamingTheFile)
{
    // Stops the test before anything is written if the private Pictures folder did not take
    // effect; the steps below would otherwise write into the real one.
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), picturesDir());
    QDir().mkpath(picturesDir());
    const QString copy = picturesDir() + QLatin1Char('/') + WallpaperRenderer::picturesCopyName;
    QFile old(copy);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old content is no image, so the size check at the end can pass only if the copy was
    // really replaced.
    old.write("an older copy");
    old.close();
    RecordingDesktop desktop;
    // The size given for the screen is the size drawn, and it returns in the file name
    // midnight-320x200.png.
    const QList<Target> screens{{QStringLiteral("screen-a"), QStringLiteral("HDMI-1"), {320, 200}}};
    QString problem;
    EXPECT_EQ(WallpaperRenderer::applyEverywhere(Wallpaper::midnight(), screens, desktop.setter, &problem), 1);
    ASSERT_EQ(desktop.scripts.size(), 1);
    // The closing quote belongs to the search text, so the path must end the string in the script.
    EXPECT_TRUE(desktop.scripts[0].contains(QStringLiteral("/Wallpapers/midnight-320x200.png\"")));
    EXPECT_TRUE(desktop.scripts[0].contains(QStringLiteral("\"org.kde.image\"")));
    EXPECT_EQ(Preferences::standard().stringValue(WallpaperRenderer::activeKey), QStringLiteral("midnight"));
    EXPECT_EQ(QImage(copy).size(), QSize(320, 200));
}

TEST_F(WallpaperRendererTest, RestoringSetsOnlyExistingFilesAndKeepsTheRecordOtherwise)
{
    const QString own = QDir(m_home.path()).filePath(QStringLiteral("own.png"));
    QImage(8, 8, QImage::Format_RGB32).save(own);
    const QString ownURI = DesktopPictureSetter::fileURI(own);
    const QList<Target> screens{{QStringLiteral("screen-a"), QStringLiteral("HDMI-1"), {320, 200}}};

    // What stays recorded: the entries of screens that were not restored.
    const struct {
        // Each row holds a stored record, how many screens should be set from it and which entries
        // should remain. Rows that leave out the last field expect none.
        const char* label;
        QVariant record;
        int restored;
        QStringList kept = {};
    } cases[] = {
        {"no record", QVariant(), 0},
        {"not a map", QVariant(QStringLiteral("file:///x.png")), 0},
        {"a web address", QVariantMap{{"screen-a", "https://example.invalid/x.png"}}, 0},
        {"a missing file", QVariantMap{{"screen-a", "file:///nowhere/gone.png"}}, 0},
        {"a folder", QVariantMap{{"screen-a", QString::fromLatin1(QUrl::fromLocalFile(m_home.path()).toEncoded())}}, 0},
        {"the own picture, by another screen as fallback", QVariantMap{{"screen-b", ownURI}}, 1, {"screen-b"}},
        {"the own picture", QVariantMap{{"screen-a", ownURI}}, 1},
    };
    // Only screen-a is connected. A record for screen-b still supplies its picture as a fallback,
    // but that entry is kept, since its own screen was not restored; a record for screen-a is used
    // up.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Preferences& p = Preferences::standard();
        // Clears what the previous row left behind. An invalid QVariant then stands for a key that
        // is not there at all.
        p.remove(WallpaperRenderer::previousKey);
        if (c.record.isValid())
            p.setValue(WallpaperRenderer::previousKey, c.record);
        // Serves as a marker: a successful restore removes the key, a failed one must leave
        // "ember" in place.
        p.setValue(WallpaperRenderer::activeKey, QStringLiteral("ember"));
        RecordingDesktop desktop;
        EXPECT_EQ(WallpaperRenderer::restorePrevious(screens, desktop.setter), c.restored);
        // One script for each restored screen, so a refused record must not reach the desktop at
        // all.
        EXPECT_EQ(desktop.scripts.size(), c.restored);
        if (c.restored) {
            EXPECT_TRUE(desktop.scripts[0].contains(QStringLiteral("\"") + ownURI + QStringLiteral("\"")));
            EXPECT_FALSE(p.contains(WallpaperRenderer::activeKey));
            EXPECT_EQ(WallpaperRenderer::previous().keys(), c.kept);
        } else {
            EXPECT_EQ(p.stringValue(WallpaperRenderer::activeKey), QStringLiteral("ember"));
        }
    }
}

TEST(DesktopPictureSetter, DesktopsThatCannotBeSetAnswerNoneWithOneLine)
{
    // The last name has the colon-separated form that XDG_CURRENT_DESKTOP can take.
    for (const char* name : {"openbox", "", "LXQt:openbox"}) {
        const DesktopPictureSetter setter{QString::fromLatin1(name)};
        const auto result = setter.set({{QStringLiteral("HDMI-1"), QStringLiteral("/tmp/x.png")}});
        EXPECT_EQ(result.count, 0) << name;
        EXPECT_TRUE(result.problem.startsWith(QStringLiteral("this desktop (")));
        EXPECT_TRUE(result.problem.endsWith(
            QStringLiteral("cannot be given a picture; GNOME, Cinnamon, MATE, XFCE and KDE Plasma can")));
    }
    EXPECT_TRUE(DesktopPictureSetter(QStringLiteral("openbox")).set({{"X", "/p"}}).problem.contains(QStringLiteral("(openbox)")));
}

// Paths reach the desktop as data: a URI, a JSON string, one argument each.
TEST(DesktopPictureSetter, PathsWithQuotesNewlinesAndCommandsAreQuoted)
{
    // Gathers what could break quoting: a space, both kinds of quote, a newline, a shell
    // substitution, the line separator U+2028 and a letter outside ASCII.
    const QString path = QStringLiteral("/home/u/it's \"a\"\n$(rm -rf ~)\u2028ü.png");
    const QString uri = DesktopPictureSetter::fileURI(path);
    // The URI must lead back to exactly the same path, so escaping loses nothing.
    EXPECT_EQ(QUrl(uri).toLocalFile(), path);
    EXPECT_FALSE(uri.contains(QLatin1Char('\n')));
    EXPECT_FALSE(uri.contains(QLatin1Char('"')));
    EXPECT_TRUE(uri.contains(QStringLiteral("%20")));

    // Whatever the text, the script's only literal is one JSON string equal to it.
    const QString text = QStringLiteral("file:///a\"b\\c\n\u2028');d.x=1;//");
    const QString script = DesktopPictureSetter::plasmaScript(text);
    // A raw newline inside the literal would end this first line early, and the check for the
    // closing semicolon would fail.
    const QString first = script.section(QLatin1Char('\n'), 0, 0);
    ASSERT_TRUE(first.startsWith(QStringLiteral("var picture = ")) && first.endsWith(QLatin1Char(';')));
    // "var picture = " is 14 characters long; with the semicolon at the end, 15 are taken off the
    // length.
    const QString literal = first.mid(14, first.size() - 15);
    // The brackets turn the literal into an array, because QJsonDocument accepts only an array or
    // an object at the top level.
    const auto parsed = QJsonDocument::fromJson(("[" + literal + "]").toUtf8());
    ASSERT_TRUE(parsed.isArray());
    EXPECT_EQ(parsed.array().at(0).toString(), text);
    EXPECT_TRUE(script.contains(QStringLiteral("d.writeConfig(\"FillMode\", 2);")));

    // With no existing properties given, the calls fall back to workspace0. The path is one
    // argument of its own and needs no quoting, since no shell reads it.
    const auto calls = DesktopPictureSetter::xfconfCalls(QStringLiteral("HDMI-1"), path, {});
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[0], (QStringList{"-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitorHDMI-1/workspace0/last-image",
                                     "-n", "-t", "string", "-s", path}));
}

TEST(DesktopPictureSetter, XfceSetsEveryWorkspaceThatExists)
{
    DesktopPictureSetter setter{QStringLiteral("XFCE")};
    QList<QStringList> ran;
    setter.setRunProgram([&ran](const QString& program, const QStringList& arguments) {
        EXPECT_EQ(program, QStringLiteral("xfconf-query"));
        ran << arguments;
        // The listing holds workspaces 0 and 2 of HDMI-1, a workspace of another monitor and a
        // property that is not a last-image. Only the first two may lead to changes.
        if (arguments.contains(QStringLiteral("-l")))
            return DesktopPictureSetter::Ran{0, "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n"
                                                "/backdrop/screen0/monitorHDMI-1/workspace2/last-image\n"
                                                "/backdrop/screen0/monitorDP-2/workspace1/last-image\n"
                                                "/backdrop/screen0/monitorHDMI-1/workspace2/image-style\n"};
        return DesktopPictureSetter::Ran{0, {}};
    });
    const auto result = setter.set({{QStringLiteral("HDMI-1"), QStringLiteral("/w/a.png")}});
    // Screens are counted, not workspaces: two workspaces and four settings still make 1.
    EXPECT_EQ(result.count, 1);
    QStringList images;
    // Only calls that set a value are kept. The arguments begin with -c, the channel and -p, so
    // index 3 is the property path, and the value comes last.
    for (const QStringList& call : ran)
        if (call.contains(QStringLiteral("-s")))
            images << call[3] + QLatin1Char('=') + call.last();
    EXPECT_EQ(images, (QStringList{"/backdrop/screen0/monitorHDMI-1/workspace0/last-image=/w/a.png",
                                   "/backdrop/screen0/monitorHDMI-1/workspace0/image-style=5",
                                   "/backdrop/screen0/monitorHDMI-1/workspace2/last-image=/w/a.png",
                                   "/backdrop/screen0/monitorHDMI-1/workspace2/image-style=5"}));

    // No xfconf-query while the daemon runs: nothing set, and the line names it.
    setter.setRunProgram([](const QString&, const QStringList&) {
        return DesktopPictureSetter::Ran{DesktopPictureSetter::notFound, {}};
    });
    // With the daemon's bus name owned, the setter must report the missing tool and not turn to
    // the channel file, as it does in the next test where the name is free.
    setter.setNameOwned([](const QString& name) { return name == QStringLiteral("org.xfce.Xfconf"); });
    const auto missing = setter.set({{QStringLiteral("HDMI-1"), QStringLiteral("/w/a.png")}});
    EXPECT_EQ(missing.count, 0);
    EXPECT_TRUE(missing.problem.contains(QStringLiteral("xfconf-query")));
}

// Neither tool nor daemon: the channel file is edited, and only the picture changes.
TEST_F(WallpaperRendererTest, WithoutXfconfTheChannelFileKeepsItsOtherProperties)
{
    const QString path = DesktopPictureSetter::xfceChannelPath();
    // Checked before the first write, so that a wrong path cannot touch the user's real XFCE
    // settings.
    ASSERT_TRUE(path.startsWith(m_home.path()));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // HDMI-1 has only workspace1 here, with an old picture and a colour style but no image-style.
    // The desktop-icons branch has nothing to do with the picture and must survive.
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<channel name=\"xfce4-desktop\" version=\"1.0\">"
               "<property name=\"desktop-icons\" type=\"empty\"><property name=\"style\" type=\"int\" value=\"0\"/></property>"
               "<property name=\"backdrop\" type=\"empty\"><property name=\"screen0\" type=\"empty\">"
               "<property name=\"monitorHDMI-1\" type=\"empty\"><property name=\"workspace1\" type=\"empty\">"
               "<property name=\"last-image\" type=\"string\" value=\"/old.png\"/>"
               "<property name=\"color-style\" type=\"int\" value=\"0\"/></property></property></property></property>"
               "</channel>\n");
    file.close();
    DesktopPictureSetter setter{QStringLiteral("XFCE")};
    setter.setRunProgram([](const QString&, const QStringList&) {
        return DesktopPictureSetter::Ran{DesktopPictureSetter::notFound, {}};
    });
    setter.setNameOwned([](const QString&) { return false; });
    // Quotes, an ampersand and angle brackets all have to be escaped inside an XML attribute or
    // survive there as they are.
    const QString picture = QStringLiteral("/w/it's \"new\" & <odd>.png");
    EXPECT_EQ(setter.set({{QStringLiteral("HDMI-1"), picture}}).count, 1);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    file.close();
    // Reading the result back with the parser shows that it is still well formed despite the
    // characters in the path.
    const auto read = XfceChannelFile::parse(text);
    ASSERT_TRUE(read);
    // The existing properties keep their order, and the missing image-style is added to the same
    // workspace.
    EXPECT_EQ(read->properties(), (QStringList{"/desktop-icons/style",
                                               "/backdrop/screen0/monitorHDMI-1/workspace1/last-image",
                                               "/backdrop/screen0/monitorHDMI-1/workspace1/color-style",
                                               "/backdrop/screen0/monitorHDMI-1/workspace1/image-style"}));
    // An apostrophe may stand as it is in an attribute with double quotes, so both spellings are
    // accepted.
    EXPECT_TRUE(text.contains("&apos;") || text.contains("it's"));
    EXPECT_FALSE(text.contains("/old.png"));

    // A file that is not a channel is left alone.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<channel><property");
    file.close();
    EXPECT_EQ(setter.set({{QStringLiteral("HDMI-1"), picture}}).count, 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte: a file that cannot be parsed must not be rewritten, not even in
    // part.
    EXPECT_EQ(file.readAll(), QByteArray("<channel><property"));
}

// GNOME's keys, written through GSettings into a private keyfile.
TEST_F(WallpaperRendererTest, GnomeGetsTheURIInBothKeysAndZoom)
{
    // Checked first because GLib ends the whole process when settings are opened for a schema that
    // is not installed.
    if (!platform::GSettingsReader::hasSchema(QStringLiteral("org.gnome.desktop.background")))
        FAIL() << "gsettings-desktop-schemas is not installed";
    const QString keyfile = QDir(m_home.path()).filePath(QStringLiteral("keyfile"));
    platform::GSettingsReader::useKeyfile(keyfile);
    const DesktopPictureSetter setter{QStringLiteral("ubuntu:GNOME")};
    const QString path = QStringLiteral("/w/it's a \"test\" ü.png");
    // GNOME's keys hold one picture for all screens. Both targets count as set, but the checks
    // below find the path of the first one stored.
    const auto result = setter.set({{QStringLiteral("X"), path}, {QStringLiteral("Y"), QStringLiteral("/other.png")}});
    EXPECT_EQ(result.count, 2);
    // GNOME reads picture-uri-dark when the dark style is on, so both keys must name the picture.
    const auto values = platform::GSettingsReader::read(
        QStringLiteral("org.gnome.desktop.background"),
        {QStringLiteral("picture-uri"), QStringLiteral("picture-uri-dark"), QStringLiteral("picture-options")});
    // Put back before the assertions, since a failing ASSERT_TRUE leaves the test at once and
    // later tests in this process would keep using the keyfile.
    platform::GSettingsReader::useKeyfile({});
    ASSERT_TRUE(values);
    EXPECT_EQ(values->text.value(QStringLiteral("picture-uri")), DesktopPictureSetter::fileURI(path));
    EXPECT_EQ(values->text.value(QStringLiteral("picture-uri-dark")), DesktopPictureSetter::fileURI(path));
    EXPECT_EQ(values->text.value(QStringLiteral("picture-options")), QStringLiteral("zoom"));
}
