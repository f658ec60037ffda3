/*
 * Exercises the General settings at three depths: the static rules of GeneralModel, the picture
 * cache of PresetArt, and whole GeneralPane widgets whose parts are found by object name and
 * clicked. In the pane tests a click runs through the pane into the settings or the GridStore, and
 * the checks then read the store, the widgets or the file on disk. Login service and renderer are
 * replaced by fakes; the renderer holds its answers back so that the state before and after a
 * drawing can both be seen. Screen provider, standard preferences, renderer and backup clock are
 * set through static calls and reach beyond one test, so they are put back after use.
 */
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "platform/ScreenProvider.h"
#include "services/backup/LayoutBackup.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "time/TickCoordinator.h"
#include "ui/general/GeneralModel.h"
#include "ui/general/GeneralPane.h"
#include "ui/general/PresetArt.h"
#include "ui/window/ConfigPanes.h"
#include "settings/Localization.h"
#include "ui/kit/InlineMenu.h"
#include "ui/kit/SettingsRow.h"
#include "ui/kit/SettingsToggle.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// A file that can't be opened reads as empty bytes, the same as an empty file, so a comparison of
// two reads says nothing about whether the file exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class FakeLogin : public LoginItemService {
public:
    // The state a real service would keep on the system. A test reads it directly to tell what was
    // stored from what the switch shows.
    bool enabled = false;
    bool fails = false;
    // Counts attempts, failed ones included, so a test can prove that a needless change never
    // reached the service.
    int calls = 0;
    bool isEnabled() const override { return enabled; }
    bool registerItem(QString* error) override { return change(true, error); }
    bool unregisterItem(QString* error) override { return change(false, error); }

private:
    // Both directions end here. A failure leaves `enabled` as it was and writes the reason through
    // `error` without a null check, so the caller has to pass a real string.
    bool change(bool on, QString* error)
    {
        ++calls;
        if (fails) {
            *error = QStringLiteral("read-only folder");
            return false;
        }
        enabled = on;
        return true;
    }
};

// A data folder, preferences, one 1440 × 900 screen and the stores the pane works on.
class GeneralPaneTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the preferences, settings and grid below go while
    // their folder is still in place.
    ScopedDataHome home;
    FakeScreenProvider screens;
    std::unique_ptr<Preferences> prefs;
    // Built on `*prefs`, so it stands after `prefs` and is destroyed before it.
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<GridStore> grid;
    QString gridPath;

    void SetUp() override
    {
        // Some tests write to Preferences::standard(), which outlives a single test. It is reset
        // before and after each one so that no stored value carries over.
        Preferences::resetStandard();
        QDir().mkpath(home.dataDir());
        screens.list = {ScreenInfo{QStringLiteral("main"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)}};
        ScreenProvider::setCurrent(&screens);
        // A Preferences object of its own with its own file, apart from Preferences::standard(). A
        // value set on one isn't set on the other object.
        prefs = std::make_unique<Preferences>(home.path() + QStringLiteral("/prefs.json"));
        settings = std::make_unique<AppSettings>(*prefs, QStringList{});
        gridPath = home.dataDir() + QStringLiteral("/grid.json");
        grid = std::make_unique<GridStore>(gridPath);
    }
    void TearDown() override
    {
        // The grid goes while a screen provider is still set. The provider pointer is cleared
        // next, because it points at a member of this fixture.
        grid.reset();
        ScreenProvider::setCurrent(nullptr);
        Preferences::resetStandard();
    }
    GeneralEnvironment environment()
    {
        GeneralEnvironment env;
        // Grid and settings are lent as raw pointers and stay owned by the fixture, so a pane made
        // from this environment must not outlive the test.
        env.grid = grid.get();
        env.settings = settings.get();
        env.live = false;
        return env;
    }
    // Searches the whole tree below the pane, not just direct children. The result is null when no
    // object has the name or when the one that has it isn't a T.
    template <typename T = QWidget>
    static T* part(QWidget* pane, const char* name)
    {
        return pane->findChild<T*>(QString::fromLatin1(name));
    }
    // The assertion leaves only this helper, so after a missing button the test itself runs on.
    // The click is delivered synchronously, which is why callers check the outcome on the next
    // line without running the event loop; a disabled button ignores it.
    static void click(QWidget* pane, const char* name)
    {
        auto* button = part<QAbstractButton>(pane, name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
    }
};

} // namespace

TEST(GeneralModel, PresetColumnsFollowTheWidth)
{
    // Pairs on both sides of a limit pin it exactly: 559 gives one column and 560 two, 844 two and
    // 845 three. Each further column needs 285 more, as 560 + 285 = 845 and 845 + 285 = 1130.
    // Width 0, as before the first layout, still gives one column and not zero.
    const struct {
        qreal width;
        int columns;
    } cases[] = {{0, 1}, {274, 1}, {559, 1}, {560, 2}, {844, 2}, {845, 3}, {1130, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(GeneralModel::presetColumns(c.width), c.columns) << c.width;
}

// A cut or missing picture gives none, so the tile shows the symbol.
TEST(GeneralModel, SamplePicturesAreWholeOrNone)
{
    QTemporaryDir dir;
    QImage made(224, 130, QImage::Format_RGB32);
    made.fill(Qt::red);
    const QString whole = dir.filePath(QStringLiteral("desktop-work.png"));
    ASSERT_TRUE(made.save(whole));
    EXPECT_EQ(GeneralModel::samplePicture(whole).size(), QSize(224, 130));
    // Half of a valid PNG still begins with the right signature, so a look at the start of the
    // file isn't enough to refuse it; the picture data has to be decoded to its end.
    const QByteArray bytes = readAll(whole);
    QFile cut(dir.filePath(QStringLiteral("desktop-cut.png")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
    // Closing flushes the buffered bytes. Without it the reader could find a shorter file than the
    // one meant here.
    cut.close();
    EXPECT_TRUE(GeneralModel::samplePicture(cut.fileName()).isNull());
    EXPECT_TRUE(GeneralModel::samplePicture(dir.filePath(QStringLiteral("desktop-none.png"))).isNull());
}

namespace {

// A renderer that writes plain pictures of one colour and answers when told.
struct FakeRenderer {
    QColor colour = Qt::red;
    bool cut = false;
    // Counts requests to draw, not pictures: one request writes a file for every preset.
    int calls = 0;
    // Completion calls held back until answer(). The files are already on disk by then; only the
    // news of them is late.
    QList<std::function<void()>> pending;
    // Installed only while it lives, also when a test stops early.
    ~FakeRenderer() { PresetArt::setRenderer({}); }
    // The returned function keeps a pointer to this object, so the fake must stay where it is for
    // as long as the function is installed.
    PresetArt::Renderer slot()
    {
        return [this](const QString& folder, const PresetArt::Look&, PresetArt::Done done) {
            ++calls;
            QDir().mkpath(folder);
            for (const DesktopPreset& preset : DesktopPreset::all()) {
                QImage picture(224, 130, QImage::Format_RGB32);
                picture.fill(colour);
                // The preset's id makes the file name, so "work" becomes desktop-work.png. The
                // name has to match what PresetArt reads back from the folder.
                const QString path = folder + QStringLiteral("/desktop-%1.png").arg(preset.id);
                picture.save(path);
                // Forty bytes keep the PNG signature (8) and the header chunk (25) and end 7 bytes
                // into what follows, so the file looks like a PNG but holds no whole picture.
                if (cut)
                    QFile::resize(path, 40);
            }
            // Success is reported even for cut files, so PresetArt can't rely on the answer and
            // has to check the pictures themselves.
            pending << [done] { done(true, {}); };
        };
    }
    void answer()
    {
        // The list is emptied before the first call. A callback that asks for another drawing then
        // adds to a fresh list: the loop isn't disturbed, and the new request waits for the next
        // answer().
        for (const auto& a : std::exchange(pending, {}))
            a();
    }
};

} // namespace

// Drawn once per build and look into the cache folder, read back from there
// by a later run, not drawn again after a failure, and the folders of other
// builds cleared away.
TEST(PresetArt, DrawnOncePerBuildAndLookIntoTheCache)
{
    ScopedDataHome home;
    FakeRenderer fake;
    PresetArt::setRenderer(fake.slot());
    const PresetArt::Look look{QStringLiteral("ocean"), QStringLiteral("frosted"), QStringLiteral("dark")};
    // A folder for the same look under another build name. It is made before any PresetArt exists
    // and must be gone once the first drawing is done.
    const QString stale = QFileInfo(PresetArt::folderFor(look, QStringLiteral("oldbuild"))).absoluteFilePath();
    ASSERT_TRUE(QDir().mkpath(stale));
    {
        PresetArt art;
        int changes = 0;
        QObject::connect(&art, &PresetArt::changed, [&changes] { ++changes; });
        // Asking for a picture that isn't there returns an empty one at once and starts the
        // drawing. The request for "calm" below finds that drawing under way and joins it, which
        // keeps the count at 1.
        EXPECT_TRUE(art.picture(QStringLiteral("work"), look).isNull());
        EXPECT_TRUE(art.isDrawing(look));
        EXPECT_TRUE(art.picture(QStringLiteral("calm"), look).isNull());
        EXPECT_EQ(fake.calls, 1) << "one drawing for all four";
        fake.answer();
        // One signal for the whole set, not one for each picture, so listeners refresh once.
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(art.picture(QStringLiteral("work"), look).pixelColor(5, 5), QColor(Qt::red));
        EXPECT_TRUE(PresetArt::folderFor(look).startsWith(home.path() + QStringLiteral("/cache/quorvane/")));
        EXPECT_FALSE(QFileInfo::exists(stale));
        // Another look is another drawing.
        EXPECT_TRUE(art.picture(QStringLiteral("work"), {look.theme, QStringLiteral("clear"), look.tint}).isNull());
        // Only the second part of the look changed, from "frosted" to "clear", and that alone
        // makes a new drawing. Pictures are kept by the full look.
        EXPECT_EQ(fake.calls, 2);
        fake.answer();
    }
    {
        // A later run of the same build reads the files and draws nothing.
        PresetArt art;
        // This object has no pictures in memory, so a filled result can only come from the files
        // of the first block.
        EXPECT_FALSE(art.picture(QStringLiteral("aesthetic"), look).isNull());
        EXPECT_EQ(fake.calls, 2);
    }
    {
        // Cut files count as none: drawn again once, then left to the symbol for this run.
        fake.cut = true;
        // A look not drawn so far, so no good files from the earlier blocks can answer for it.
        const PresetArt::Look liquid{look.theme, QStringLiteral("liquid"), look.tint};
        PresetArt art;
        EXPECT_TRUE(art.picture(QStringLiteral("work"), liquid).isNull());
        fake.answer();
        EXPECT_TRUE(art.picture(QStringLiteral("work"), liquid).isNull());
        // The count goes from 2 to 3 and stays there: the second request after the bad answer
        // doesn't start a fourth drawing. Without that stop, each repaint of a tile could start
        // the renderer again.
        EXPECT_EQ(fake.calls, 3);
    }
    // Without a renderer the tiles keep their symbols.
    PresetArt::setRenderer({});
    // The look is again a new one; a look drawn above could be served from the cache and would
    // hide what happens without a renderer.
    PresetArt art;
    EXPECT_TRUE(art.picture(QStringLiteral("work"), {QStringLiteral("midnight"), QStringLiteral("clear"), QString()}).isNull());
}

TEST(GeneralModel, StarterFlow)
{
    using Line = GeneralModel::StarterLine;
    const struct {
        // No value means that set-up hasn't been tried in this pane, while 0 means it was tried
        // and placed nothing. The recorded flag wins over both: only a 0 with nothing recorded
        // leads to the no-room line.
        std::optional<int> result;
        bool recorded;
        Line line;
    } cases[] = {
        {std::nullopt, false, Line::nothing}, // nothing done since the pane was made
        {5, true, Line::undoRow},
        {0, true, Line::undoRow}, // a second click placed nothing; the first is still recorded
        {0, false, Line::noRoom},
        {std::nullopt, true, Line::undoRow}, // a pane made again while starters are recorded
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeneralModel::starterLine(c.result, c.recorded), c.line) << c.result.value_or(-1) << c.recorded;
}

// All four combinations are listed. The row depends on the two values being different, not on
// either being on, so it also shows after switching off while the process still runs with the old
// choice.
TEST(GeneralModel, AgentRestartRowShowsWhileChoiceAndProcessDiffer)
{
    EXPECT_FALSE(GeneralModel::agentRestartShown(false, false));
    EXPECT_TRUE(GeneralModel::agentRestartShown(true, false));
    EXPECT_FALSE(GeneralModel::agentRestartShown(true, true));
    EXPECT_TRUE(GeneralModel::agentRestartShown(false, true));
}

TEST(GeneralModel, LanguagePickerAndRestart)
{
    const QStringList three{QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")};
    // Three languages do without a menu and a fourth brings it in. The list of options itself
    // starts with "system", ahead of the languages.
    EXPECT_FALSE(GeneralModel::languageUsesMenu(GeneralModel::languageOptions(three)));
    EXPECT_TRUE(GeneralModel::languageUsesMenu(GeneralModel::languageOptions(three + QStringList{QStringLiteral("es")})));
    EXPECT_EQ(GeneralModel::languageOptions(three).first(), QStringLiteral("system"));
    // A restart is asked for when the two codes differ. "system" is compared as a value of its
    // own, not as the language it leads to.
    EXPECT_TRUE(GeneralModel::languageNeedsRestart(QStringLiteral("de"), QStringLiteral("system")));
    EXPECT_FALSE(GeneralModel::languageNeedsRestart(QStringLiteral("system"), QStringLiteral("system")));
}

TEST_F(GeneralPaneTest, EnergyChoicesRetuneTheClockByTheModeInForce)
{
    TickCoordinator clock;
    AppSettings& s = *settings;
    s.setAutoSaver(true);
    s.setPowerConstrained(false);
    // Saver chosen by hand with power in order gives 2 s. This is the pace the forced case below
    // has to reach although High is chosen.
    s.setEnergyMode(EnergyMode::saver);
    GeneralModel::retune(s, &clock);
    EXPECT_EQ(clock.interval(), 2.0);
    // High while the automatic saver holds: still 2 s, and the held line.
    s.setPowerConstrained(true);
    s.setEnergyMode(EnergyMode::high);
    s.setAlwaysAnimate(true);
    GeneralModel::retune(s, &clock);
    EXPECT_EQ(clock.interval(), 2.0);
    EXPECT_EQ(GeneralModel::alwaysAnimateLine(s),
              QStringLiteral("Energy Saver is on for now, so this waits until power is fine again."));
    EXPECT_EQ(GeneralModel::autoSaverStatus(s, GeneralModel::PowerReason{18}),
              QStringLiteral("Battery at 18 %: Energy Saver is on for now."));
    // Power is short in both calls; only the reason differs. A battery reason puts its percentage
    // into the text, and no reason falls back to the Low Power Mode wording.
    EXPECT_EQ(GeneralModel::autoSaverStatus(s, std::nullopt),
              QStringLiteral("Low Power Mode is on: Energy Saver is on for now."));
    // The automatic saver off while power is short: the chosen mode's pace.
    s.setAutoSaver(false);
    GeneralModel::retune(s, &clock);
    EXPECT_EQ(clock.interval(), 1.0);
    // Power is still constrained here, but with the automatic saver off there is no status at all,
    // whatever reason is passed.
    EXPECT_FALSE(GeneralModel::autoSaverStatus(s, GeneralModel::PowerReason{18}));
    // Always-animate is offered only in High; the stored choice stays.
    s.setEnergyMode(EnergyMode::balanced);
    // Leaving High hides the option and its line but doesn't clear the setting, so a return to
    // High finds the user's choice again.
    EXPECT_FALSE(GeneralModel::offersAlwaysAnimate(s));
    EXPECT_FALSE(GeneralModel::alwaysAnimateLine(s));
    EXPECT_TRUE(s.alwaysAnimate());

    // The page follows: the saver line comes and goes with the power state.
    GeneralPane pane(GeneralPane::Section::app, environment(), Theme::windowChrome(false, false));
    auto* line = part<QLabel>(&pane, "autoSaverLine");
    ASSERT_NE(line, nullptr);
    // The pane is never shown in this test, so isVisible() would be false for everything.
    // isHidden() asks only whether the row itself was hidden, and isVisibleTo() below whether the
    // part would show if the pane did.
    EXPECT_TRUE(line->parentWidget()->isHidden());
    // Power is still constrained from above, so this one change is enough to bring the line back.
    // The pane has to follow the setting's change without being built again.
    s.setAutoSaver(true);
    EXPECT_FALSE(line->parentWidget()->isHidden());
    EXPECT_FALSE(part(&pane, "alwaysAnimate")->isVisibleTo(&pane));
    s.setEnergyMode(EnergyMode::high);
    EXPECT_TRUE(part(&pane, "alwaysAnimate")->isVisibleTo(&pane));
}

TEST(LoginSwitch, AFailedChangePutsTheSwitchBackWithOneLine)
{
    FakeLogin login;
    QStringList lines;
    LoginSwitch on(login, [&lines](const QString& line) { lines << line; });
    // Takes the state from the service. The switch starts from what is really registered, here
    // nothing.
    on.refresh();
    EXPECT_FALSE(on.isOn());
    on.set(true);
    EXPECT_TRUE(on.isOn());
    EXPECT_TRUE(login.enabled);
    on.set(true); // already so: nothing to do
    EXPECT_EQ(login.calls, 1);
    login.fails = true;
    // The fake refuses and keeps `enabled` true, so the switch must return to on. The reason from
    // the service ends up in the one line reported; the successful change before added none.
    on.set(false);
    EXPECT_TRUE(on.isOn());
    EXPECT_EQ(lines, QStringList{QStringLiteral("Failed to update launch at login: read-only folder")});
}

TEST(LoginSwitch, AnAutostartFolderThatIsAFileFails)
{
    ScopedDataHome home;
    QDir().mkpath(home.configDir());
    // A plain file takes the place of the autostart folder, so no entry can be created beneath it.
    // Unlike a folder without write permission, this also stops a test run as root.
    QFile blocker(home.configDir() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QStringList lines;
    LoginSwitch on(LoginItemService::standard(), [&lines](const QString& line) { lines << line; });
    on.set(true);
    EXPECT_FALSE(on.isOn());
    ASSERT_EQ(lines.size(), 1);
    // Only the fixed beginning is compared, as the rest is the service's own error text.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Failed to update launch at login: "))) << lines[0].toStdString();
}

TEST_F(GeneralPaneTest, SetUpDesktopUndoAndNoRoom)
{
    int shows = 0;
    GeneralEnvironment env = environment();
    env.onShowDesktop = [&shows] { ++shows; };
    GeneralPane pane(GeneralPane::Section::desktop, env, Theme::windowChrome(false, false));
    // Both rows are looked up once and used to the end, so the pane has to show and hide the same
    // widgets and not replace them.
    QWidget* added = part(&pane, "starterAdded");
    QWidget* noRoom = part(&pane, "starterNoRoom");
    EXPECT_TRUE(added->isHidden());
    EXPECT_TRUE(noRoom->isHidden());

    click(&pane, "setUpDesktop");
    EXPECT_EQ(pane.starterResult(), 5);
    EXPECT_EQ(grid->layout().instances.size(), 5);
    // The desktop is shown only after a set-up that placed something. The count stays at 1 through
    // the two later clicks that place nothing.
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(added->isHidden());

    // A second click places nothing; the recorded set-up keeps its Undo row.
    click(&pane, "setUpDesktop");
    EXPECT_EQ(pane.starterResult(), 0);
    EXPECT_EQ(shows, 1);
    EXPECT_FALSE(added->isHidden());
    EXPECT_TRUE(noRoom->isHidden());

    // Undo removes the five widgets and also the record of the set-up. The last part depends on
    // that: with a record left, a result of 0 would show the Undo row and not the no-room text.
    click(&pane, "starterUndo");
    EXPECT_TRUE(grid->layout().instances.isEmpty());
    EXPECT_TRUE(added->isHidden());
    EXPECT_TRUE(noRoom->isHidden());

    // A screen with no room: the no-room text, no showing.
    screens.list = {ScreenInfo{QStringLiteral("tiny"), QRectF(0, 0, 100, 80), QRectF(0, 0, 100, 80)}};
    // The screen list was replaced without any notice to the pane, so the room has to be worked
    // out from the current screen at the click.
    click(&pane, "setUpDesktop");
    EXPECT_EQ(pane.starterResult(), 0);
    EXPECT_FALSE(noRoom->isHidden());
    EXPECT_EQ(shows, 1);
}

// The question says what each answer places and names what adding leaves
// out; the numbers are what the store then places.
TEST_F(GeneralPaneTest, ReadyMadeDesktopAsksAddReplaceOrCancel)
{
    GeneralPane pane(GeneralPane::Section::desktop, environment(), Theme::windowChrome(false, false));
    // Five widgets, a Calendar among them, so that the preset below meets something it has to
    // leave out.
    click(&pane, "setUpDesktop");
    ASSERT_EQ(grid->layout().instances.size(), 5);
    QWidget* starterRow = part(&pane, "starterAdded");
    EXPECT_FALSE(starterRow->isHidden());

    // The order of the answers matters, since each one starts from the desktop the last one left.
    // Cancel keeps 5, adding 6 gives 11, and replacing ends with the preset's full 7 whatever was
    // there. The third question therefore has new numbers: 11 already present and 4 that adding
    // would place.
    const struct {
        const char* button;
        QString text;
        int instances;
    } answers[] = {
        {"presetCancel",
         QStringLiteral("Adding places 6 widgets. Replacing removes the 5 already on your desktop and places 7.\n"
                        "Adding leaves out the Calendar: a desktop holds one, and yours has it already."),
         5},
        {"presetAdd",
         QStringLiteral("Adding places 6 widgets. Replacing removes the 5 already on your desktop and places 7.\n"
                        "Adding leaves out the Calendar: a desktop holds one, and yours has it already."),
         11},
        {"presetReplace", QString(), 7},
    };
    for (const auto& answer : answers) {
        const QByteArray before = readAll(gridPath);
        click(&pane, "presetTile_work");
        // The question is there as soon as the click returns. It must be opened without blocking:
        // a box that waits in its own event loop would keep this test from ever reaching the
        // answer button.
        ASSERT_NE(pane.question(), nullptr);
        if (!answer.text.isEmpty()) {
            EXPECT_EQ(pane.question()->text(), answer.text) << pane.question()->text().toStdString();
        } else {
            EXPECT_TRUE(pane.question()->text().startsWith(QStringLiteral("Adding places 4 widgets. Replacing removes the 11 "
                                                                          "already on your desktop and places 7.")))
                << pane.question()->text().toStdString();
        }
        // Names the preset the open question is about. Each of the three answers, Cancel included,
        // has to clear it.
        ASSERT_EQ(pane.pendingPreset()->id, QStringLiteral("work"));
        pane.question()->findChild<QPushButton*>(QString::fromLatin1(answer.button))->click();
        EXPECT_EQ(pane.pendingPreset(), nullptr) << answer.button;
        EXPECT_EQ(grid->layout().instances.size(), answer.instances) << answer.button;
        // Only the cancelled round ends with 5 widgets. Its layout file must be the same byte for
        // byte, which is stricter than an equal count.
        if (answer.instances == 5) {
            EXPECT_EQ(readAll(gridPath), before);
        }
    }
    // The starter widgets went with everything else: nothing is left to undo.
    EXPECT_TRUE(starterRow->isHidden());

    // On an empty desktop every widget is placed and the plain question stands.
    grid->apply(DesktopPreset::calm(), true);
    for (const auto& instance : grid->layout().instances)
        grid->remove(instance.id);
    click(&pane, "presetTile_calm");
    // With nothing in the way, adding and replacing would place the same 5, so one number serves
    // both and no left-out line follows.
    EXPECT_EQ(pane.question()->text(), QStringLiteral("This places 5 widgets. Replacing removes the 0 already on your desktop."));
}

// The tiles show the pictures the installed renderer drew, once it answered.
TEST_F(GeneralPaneTest, ReadyMadeDesktopTilesShowTheDrawnPictures)
{
    FakeRenderer fake;
    fake.colour = QColor(10, 200, 30);
    PresetArt::setRenderer(fake.slot());
    GeneralPane pane(GeneralPane::Section::desktop, environment(), Theme::windowChrome(false, false));
    pane.resize(700, 2400);
    auto* tile = part(&pane, "presetTile_calm");
    ASSERT_NE(tile, nullptr);
    // Draws the tile into an image without a window on screen and takes one pixel, 63 from the
    // left and at half height. The tile is drawn anew on each call, so the same function serves
    // before and after the answer.
    const auto centre = [tile] {
        const QImage shot = tile->grab().toImage();
        return shot.pixelColor(shot.rect().topLeft() + QPoint(7 + 56, shot.height() / 2));
    };
    // The files are already written, but the renderer hasn't answered. The check also shows that
    // the colour isn't there by chance, which would make the next one worthless.
    EXPECT_NE(centre(), QColor(10, 200, 30));
    fake.answer();
    // PNG keeps colours exactly, so the pixel can be compared without a tolerance. The tile has to
    // take up the picture within the answer, as no event loop runs in between.
    EXPECT_EQ(centre(), QColor(10, 200, 30));
    PresetArt::setRenderer({});
}

// Another glass look is drawn anew for the tiles; the one drawn before is kept for a return.
TEST_F(GeneralPaneTest, ReadyMadeDesktopPicturesFollowTheLook)
{
    FakeRenderer fake;
    PresetArt::setRenderer(fake.slot());
    ThemeStore theme(home.path() + QStringLiteral("/theme.json"));
    theme.setGlassStyle(GlassStyle::frosted);
    GeneralEnvironment env = environment();
    // The theme is lent to the pane, which follows its changes. It is declared before the pane and
    // so outlives it.
    env.theme = &theme;
    GeneralPane pane(GeneralPane::Section::desktop, env, Theme::windowChrome(false, false));
    // Building the pane is enough to start the drawing; nobody has to show it first. The frosted
    // style was set before, so this drawing is already for that look.
    EXPECT_EQ(fake.calls, 1);
    fake.answer();
    theme.setGlassStyle(GlassStyle::clear);
    EXPECT_EQ(fake.calls, 2) << "one drawing for the four tiles of the new look";
    fake.answer();
    theme.setGlassStyle(GlassStyle::frosted);
    EXPECT_EQ(fake.calls, 2);
    PresetArt::setRenderer({});
}

TEST_F(GeneralPaneTest, BackupsAreListedNewestFirstAndMadeOnRequest)
{
    const QDateTime t0(QDate(2026, 3, 7), QTime(9, 15, 2), Qt::UTC);
    // Already in the order wanted, with unequal counts. One of them is 0, to show that an empty
    // backup still gets a row and a count.
    QList<AutoBackup::Entry> fixture{{QStringLiteral("/b/auto-2.qvnlayout"), t0.addDays(1), 3},
                                     {QStringLiteral("/b/auto-1.qvnlayout"), t0, 0}};
    GeneralEnvironment env = environment();
    // Captured by reference, so clearing the list further down changes what the pane reads next.
    env.backups = [&fixture] { return fixture; };
    {
        GeneralPane pane(GeneralPane::Section::desktop, env, Theme::windowChrome(false, false));
        const QList<QWidget*> rows = pane.findChildren<QWidget*>(QStringLiteral("backupRow"));
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0]->property("backupPath").toString(), QStringLiteral("/b/auto-2.qvnlayout"));
        // Collects every label text in a row, so the check doesn't depend on which label holds the
        // count.
        const auto subtitles = [&](int i) {
            QStringList texts;
            for (QLabel* l : rows[i]->findChildren<QLabel*>())
                texts << l->text();
            return texts;
        };
        EXPECT_TRUE(subtitles(0).contains(QStringLiteral("3 widgets")));
        EXPECT_TRUE(subtitles(1).contains(QStringLiteral("0 widgets")));
        fixture.clear();
        pane.reloadBackups();
        EXPECT_NE(part(&pane, "backupNone"), nullptr);
        // The old rows must leave the pane at once. Rows only marked with deleteLater() would
        // still be found as children here.
        EXPECT_TRUE(pane.findChildren<QWidget*>(QStringLiteral("backupRow")).isEmpty());
    }

    // The real folder: "Back up now" writes one on top, also with the switch
    // off, and six presses keep five.
    Preferences::standard().setValue(QStringLiteral("quorvane.backup.auto"), false);
    QDateTime now = t0;
    // The clock reads the local `now`, so the loop moves time on by changing that variable and
    // needs no waiting.
    LayoutBackup::setClock([&now] { return now; });
    GeneralEnvironment real = GeneralEnvironment::standard(grid.get(), settings.get(), nullptr, {});
    real.login = nullptr;
    real.live = false;
    GeneralPane pane(GeneralPane::Section::desktop, real, Theme::windowChrome(false, false));
    for (int press = 0; press < 6; ++press) {
        // The file name goes down to the second, so two presses at the same time would get the
        // same name. A minute between them keeps all six apart.
        now = now.addSecs(60);
        click(&pane, "backupNow");
        const QList<QWidget*> rows = pane.findChildren<QWidget*>(QStringLiteral("backupRow"));
        // The expected counts are 1, 2, 3, 4, 5 and 5: the sixth press pushes out the oldest.
        ASSERT_EQ(rows.size(), std::min(press + 1, AutoBackup::Kept));
        // Names use local time while `now` is in UTC, hence the conversion. The first press is at
        // 09:16:02 UTC, so where local time is UTC the name ends in 091602. The top row has to be
        // the backup just made.
        EXPECT_TRUE(rows[0]->property("backupPath").toString().endsWith(
            QStringLiteral("auto-%1.qvnlayout").arg(now.toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss")))));
    }
    // The clock function refers to a local variable, so it has to be taken out before the test
    // returns.
    LayoutBackup::setClock({});
}

TEST_F(GeneralPaneTest, LanguageChoiceShowsTheRestartRow)
{
    GeneralPane pane(GeneralPane::Section::app, environment(), Theme::windowChrome(false, false));
    QWidget* restart = part(&pane, "languageRestart");
    const QString atLaunch = AppSettings::languageAtLaunch();
    EXPECT_TRUE(restart->isHidden());
    // The launch language depends on the process, so the test picks one that is sure to differ
    // from it: "fr" if it was "de", otherwise "de".
    settings->setAppLanguage(atLaunch == QLatin1String("de") ? QStringLiteral("fr") : QStringLiteral("de"));
    EXPECT_FALSE(restart->isHidden());
    settings->setAppLanguage(atLaunch);
    EXPECT_TRUE(restart->isHidden());
}


// A picture of the section lists none of the user's backups.
TEST_F(GeneralPaneTest, APictureReadsNoBackups)
{
    // Something of the user's to back up: a setup of nothing gets no backup.
    Preferences::standard().setValue(QStringLiteral("quorvane.backup.auto"), true);
    // One real backup has to exist first. With an empty folder the pane would list nothing in any
    // case and the test would prove nothing.
    ASSERT_TRUE(AutoBackup::runIfDue(QDateTime::currentDateTimeUtc(), true));
    ASSERT_EQ(AutoBackup::entries().size(), 1);
    ConfigSection section;
    section.kind = ConfigSection::Kind::general;
    Preferences::standard().setValue(QStringLiteral("quorvane.settings.page"), QStringLiteral("desktop"));
    const PaneResult picture = ConfigPanes::make({section, std::nullopt, Theme::windowChrome(false, false), false});
    // The maker hands over a bare widget without a parent, so the test takes ownership.
    std::unique_ptr<QWidget> pane(picture.widget);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->findChildren<QWidget*>(QStringLiteral("backupRow")).isEmpty());
    // The list is present and says that there is nothing. Without this check, a pane on another
    // page would pass as well.
    EXPECT_NE(part(pane.get(), "backupNone"), nullptr);
}

// In a half-page column of 460 points every wrapped line of the App page is
// given its whole height, and the Language row's explanation keeps a
// readable width beside its control.
TEST_F(GeneralPaneTest, TheAppPagesTextsWrapWholeInAHalfPageColumn)
{
    GeneralPane pane(GeneralPane::Section::app, environment(), Theme::windowChrome(false, false));
    // Lets show() run the full layout without putting a window on the screen.
    pane.setAttribute(Qt::WA_DontShowOnScreen);
    pane.setFixedWidth(460);
    pane.resize(460, pane.heightForWidth(460));
    pane.show();
    // Works off the layout requests that show() queued, so that the heights measured below are
    // final.
    QCoreApplication::processEvents();
    int checked = 0;
    for (QLabel* label : pane.findChildren<QLabel*>()) {
        // Hidden labels are left out because the layout gives them no valid size, and labels
        // without wrapping or text have no height that depends on width.
        if (!label->wordWrap() || !label->isVisibleTo(&pane) || label->text().isEmpty())
            continue;
        ++checked;
        // One point less is accepted for rounding; a missing line of text would be far more than
        // that.
        EXPECT_GE(label->height(), label->heightForWidth(label->width()) - 1) << label->text().toStdString();
    }
    // Without a minimum, a page whose labels were all skipped would pass with nothing checked.
    EXPECT_GT(checked, 5);
    const auto* language = part(&pane, "languagePicker");
    ASSERT_TRUE(language);
    QLabel* note = nullptr;
    // The explanation is found by how its text begins, among the labels that share the control's
    // parent.
    for (QLabel* label : language->parentWidget()->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("System follows")))
            note = label;
    ASSERT_TRUE(note);
    EXPECT_GE(note->width(), 150);
}

// With more than four languages the row is a menu whose checkmark stands by
// the language chosen now, also after a choice made through it.
TEST_F(GeneralPaneTest, TheLanguageMenusCheckmarkFollowsTheChoice)
{
    const QStringList options{"system", "en", "de", "fr", "it", "es"};
    // Built once, before any language is set. A checkmark fixed at this moment would fail both
    // checks below.
    std::unique_ptr<InlineMenu> menu(GeneralPane::languageMenu(options, settings.get(), Theme::appChrome()));
    // Reads the items while the menu is open and returns every marked title, so a second mark left
    // on the old language fails the comparison too.
    auto checked = [&] {
        menu->open();
        QStringList marked;
        for (const InlineMenuItem& item : menu->items())
            if (item.symbol == QStringLiteral("checkmark"))
                marked << item.title;
        menu->close();
        return marked;
    };
    settings->setAppLanguage(QStringLiteral("de"));
    EXPECT_EQ(checked(), QStringList{Localization::languageName(QStringLiteral("de"))});
    menu->open();
    // The index counts from "system" as 0, so "es" is 5. The menu's items must therefore keep the
    // order of the options.
    menu->choose(int(options.indexOf(QStringLiteral("es"))));
    // Gives a choice that is passed on through the event queue the chance to arrive before the
    // setting is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(settings->appLanguage(), QStringLiteral("es"));
    EXPECT_EQ(checked(), QStringList{Localization::languageName(QStringLiteral("es"))});
}
