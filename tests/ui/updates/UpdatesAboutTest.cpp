/*
 * Tests the update and about panes at two levels. Static functions of UpdatesModel, MakerWebsite
 * and LogoMark get plain values and their results are compared, mostly from tables, while the pane
 * tests build real widgets and read them back by object name and label text. The update panes draw
 * on an UpdateService made from a PaneHome, which gives it its own preferences file and a fixed
 * running version. To make a version wait, a test hands the service a QuietDriver and then calls
 * the stored callbacks in the driver's place. Opened links land in a list through a lambda, so the
 * exact address can be compared.
 */
#include "services/updates/MakerWebsite.h"
#include "services/updates/UpdateDriver.h"
#include "services/updates/UpdateService.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "ui/about/AboutPane.h"
#include "ui/kit/SettingsDisclosure.h"
#include "ui/updates/LogoMark.h"
#include "ui/updates/UpdatesModel.h"
#include "ui/updates/UpdatesPane.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace qv {
namespace {

// A driver that does nothing of its own accord: check() is empty and no last date is reported, so
// news of a version comes only when a test calls a callback.
class QuietDriver : public UpdateDriver {
public:
    // Public so that a test can call found() directly. It is filled by start(), so the service has
    // to be started with this driver first.
    Callbacks callbacks;
    void start(Callbacks c) override { callbacks = std::move(c); }
    void check() override {}
    std::optional<QDateTime> lastCheckDate() const override { return std::nullopt; }
};

// Optional because the code under test takes the website as one: std::nullopt stands for no
// website and leaves the links out.
const std::optional<QUrl> site = QUrl(QStringLiteral("https://quorvane.example"));

// Searches all descendants of root, but not root itself, for a label whose whole text matches. A
// label that merely contains the text does not count, and hidden labels do count.
bool hasLabel(const QWidget& root, const QString& text)
{
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->text() == text)
            return true;
    return false;
}

TEST(UpdatesModel, ArticleAddresses)
{
    // A null path means that no article is expected. The third part of a version is dropped, so
    // 2.24.1 and 2.24 share one address, while 2.16.0 has a longer ending that cannot be derived
    // from its number. 2.25.0 is well formed and still has no article; the rest fail on their
    // form, such as a missing second part, an empty middle part or a leading letter.
    struct Case {
        const char* version;
        const char* path;
    } const cases[] = {
        {"2.24.1", "/news/quorvane-2-24"}, {"2.24", "/news/quorvane-2-24"}, {"2.16.0", "/news/quorvane-2-16-liquid-dark"},
        {"2.25.0", nullptr}, {"3", nullptr}, {"", nullptr}, {"2", nullptr}, {"2..24", nullptr}, {"v2.24", nullptr},
    };
    for (const Case& c : cases) {
        const auto url = UpdatesModel::articleURL(QString::fromLatin1(c.version), site);
        // An optional is compared with a plain QUrl here, so an empty result fails the check
        // instead of being dereferenced.
        if (c.path)
            EXPECT_EQ(url, QUrl(QStringLiteral("https://quorvane.example") + QString::fromLatin1(c.path))) << c.version;
        else
            EXPECT_EQ(url, std::nullopt) << c.version;
    }
    EXPECT_EQ(UpdatesModel::articleURL(QStringLiteral("2.24.1"), std::nullopt), std::nullopt);
}

TEST(UpdatesModel, OnlyAnHttpsWebsiteIsLinked)
{
    // Besides other schemes, an https address without a host and one that carries a user name are
    // refused too.
    for (const char* bad : {"", "http://quorvane.example", "javascript:alert(1)", "https://", "ftp://x.example",
                            "https://user@quorvane.example"})
        EXPECT_EQ(MakerWebsite::validated(QString::fromLatin1(bad)), std::nullopt) << bad;
    // The site ends in a slash and the path begins with one; the joined address must have a single
    // slash between them.
    EXPECT_EQ(MakerWebsite::page(MakerWebsite::validated(QStringLiteral("https://quorvane.example/")),
                                 QStringLiteral("/changelog")),
              QUrl(QStringLiteral("https://quorvane.example/changelog")));
}

TEST(UpdatesModel, StatusByState)
{
    using S = UpdateService::State;
    // Default inputs describe a build without an updater, since the table further down has to set
    // updater to true to get the other titles.
    UpdatesModel::Inputs none;
    const auto packaged = UpdatesModel::status(none);
    EXPECT_EQ(packaged.title, QStringLiteral("Updates come from your package manager"));
    EXPECT_EQ(packaged.detail, QStringLiteral("Quorvane downloads and installs nothing itself."));
    EXPECT_EQ(packaged.symbol, QStringLiteral("checkmark.seal.fill"));
    EXPECT_FALSE(UpdatesModel::showsCheckButton(none));
    none.pending = QStringLiteral("2.24.1"); // a stale key: still nothing to install here
    EXPECT_FALSE(UpdatesModel::showsPendingCard(none));

    // The title follows the state, and a pending version changes it only when idle. The symbol
    // follows the pending version even while checking: that row keeps the "Checking" title but
    // shows the arrow.
    struct Case {
        S state;
        std::optional<QString> pending;
        const char* title;
        const char* symbol;
    } const cases[] = {
        {S::idle, std::nullopt, "Checks for updates by itself", "checkmark.seal.fill"},
        {S::idle, QStringLiteral("2.24.1"), "An update is waiting", "arrow.down.circle.fill"},
        {S::checking, std::nullopt, "Checking for updates…", "checkmark.seal.fill"},
        {S::checking, QStringLiteral("2.24.1"), "Checking for updates…", "arrow.down.circle.fill"},
        {S::upToDate, std::nullopt, "You’re up to date", "checkmark.seal.fill"},
        {S::available, std::nullopt, "Update available: 2.30", "arrow.down.circle.fill"},
        {S::failed, std::nullopt, "Couldn’t check for updates", "exclamationmark.triangle.fill"},
    };
    for (const Case& c : cases) {
        UpdatesModel::Inputs in;
        in.updater = true;
        in.state = c.state;
        in.pending = c.pending;
        // Set for every row, yet only the available state puts it in its title, so the other rows
        // also show that it does not leak into theirs.
        in.availableVersion = QStringLiteral("2.30");
        const auto st = UpdatesModel::status(in);
        EXPECT_EQ(st.title, QString::fromUtf8(c.title));
        EXPECT_EQ(st.symbol, QString::fromLatin1(c.symbol)) << c.title;
    }
    UpdatesModel::Inputs failed;
    failed.updater = true;
    failed.state = S::failed;
    // One unbroken run of 10000 letters offers no natural place to wrap. Removing the zero-width
    // spaces (U+200B) must give back the exact text, which rules out shortening, and more than 100
    // of them must have been put in.
    failed.failure = QString(10000, QLatin1Char('x'));
    const QString detail = UpdatesModel::status(failed).detail;
    EXPECT_EQ(QString(detail).remove(QChar(0x200B)), failed.failure); // all of it, with places to wrap
    EXPECT_GT(detail.count(QChar(0x200B)), 100);
}

TEST(UpdatesModel, ReleaseNotes)
{
    // Three notes are shown in full, so only the fourth and later count as earlier: 4 gives 1. An
    // empty list gives 0, not a negative number.
    EXPECT_EQ(UpdatesModel::earlierCount(3), 0);
    EXPECT_EQ(UpdatesModel::earlierCount(4), 1);
    EXPECT_EQ(UpdatesModel::earlierCount(0), 0);
    // An empty tag and a missing tag both yield no text, so neither would show as an empty badge.
    EXPECT_EQ(UpdatesModel::tagText(QString()), std::nullopt);
    EXPECT_EQ(UpdatesModel::tagText(std::nullopt), std::nullopt);
    EXPECT_EQ(UpdatesModel::tagText(QStringLiteral("Current")), QStringLiteral("Current"));
    EXPECT_EQ(UpdatesModel::tagText(QStringLiteral("Beta")), QStringLiteral("Beta"));
}

TEST(UpdatesModel, NoNotesOfALaterRelease)
{
    const QList<ReleaseNote> notes = ReleaseNote::changelog(false);
    // A note newer than the running version is dropped: 2.24.0 keeps 74 of 76. "Current" belongs
    // to the first note only if its version is the running one, so 2.24.5 starts at 2.24.0 with an
    // empty tag, and 3.0.0 keeps everything but marks nothing. An empty running version keeps the
    // whole list with its first note as current.
    const struct {
        const char* running;
        const char* first;
        qsizetype count;
        std::optional<QString> firstTag;
    } cases[] = {
        {"2.26.0", "2.26.0", 76, QStringLiteral("Current")},
        {"2.24.0", "2.24.0", 74, QStringLiteral("Current")},
        {"2.24.5", "2.24.0", 74, QString()}, // a release without notes of its own
        {"0.1.0", "0.1.0", 1, QStringLiteral("Current")},
        {"3.0.0", "2.26.0", 76, QString()},
        {"", "2.26.0", 76, QStringLiteral("Current")},
    };
    for (const auto& c : cases) {
        const QList<ReleaseNote> shown = UpdatesModel::notesUpTo(notes, QString::fromLatin1(c.running));
        // Fatal on a mismatch, because first() below must not be called on an empty list.
        ASSERT_EQ(shown.size(), c.count) << c.running;
        EXPECT_EQ(shown.first().version, QString::fromLatin1(c.first)) << c.running;
        EXPECT_EQ(shown.first().tag, c.firstTag) << c.running;
        // Starts at 1 since the first note was checked above; no older note may keep a "Current"
        // tag of its own.
        for (qsizetype i = 1; i < shown.size(); ++i)
            EXPECT_NE(shown[i].tag, std::optional<QString>(QStringLiteral("Current"))) << c.running;
    }
}

// The member order matters: prefs builds its path from home, so home has to be constructed first
// and destroyed last.
struct PaneHome {
    test::ScopedDataHome home;
    Preferences prefs{home.configDir() + QStringLiteral("/defaults.json")};
    // The result points at prefs, so the PaneHome must outlive any service made from it. The tests
    // ensure this by declaring it first.
    UpdateService::Environment env()
    {
        UpdateService::Environment e;
        e.preferences = &prefs;
        e.currentVersion = QStringLiteral("2.9.0");
        return e;
    }
};

TEST(UpdatesPane, WithoutAnUpdaterThePackageManagerLineAndNoButton)
{
    PaneHome h;
    UpdateService service(h.env());
    UpdatesPane::Environment env;
    env.updates = &service;
    env.notes = ReleaseNote::changelog(false);
    UpdatesPane pane(false, env, Theme::windowChrome(false, false));
    EXPECT_TRUE(hasLabel(pane, QStringLiteral("Software Update")));
    EXPECT_TRUE(hasLabel(pane, QStringLiteral("Version 2.9.0")));
    EXPECT_TRUE(hasLabel(pane, QStringLiteral("Updates come from your package manager")));
    EXPECT_EQ(pane.findChild<QWidget*>(QStringLiteral("checkForUpdates")), nullptr);
    EXPECT_EQ(pane.findChild<QWidget*>(QStringLiteral("updatesLinks")), nullptr); // no website
    // Only the notes of 2.9.0 and older: three in full, the rest under
    // "Earlier versions"; the running release is the current one.
    EXPECT_EQ(env.notes.size(), 76);
    // Versions must be compared number by number: as plain text 2.10.0 would sort before 2.9.0 and
    // wrongly appear here.
    EXPECT_EQ(pane.findChild<QWidget*>(QStringLiteral("release_2.26.0")), nullptr);
    EXPECT_EQ(pane.findChild<QWidget*>(QStringLiteral("release_2.10.0")), nullptr);
    auto* running = pane.findChild<QWidget*>(QStringLiteral("release_2.9.0"));
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(hasLabel(*running, QStringLiteral("Version 2.9.0")));
    EXPECT_TRUE(hasLabel(*running, QStringLiteral("Current")));
    // Its three lines of plain fixes read as one.
    int fixes = 0;
    for (const QLabel* label : running->findChildren<QLabel*>())
        fixes += label->text() == QStringLiteral("Small improvements and fixes.") ? 1 : 0;
    EXPECT_EQ(fixes, 1);
    auto* earlier = pane.findChild<SettingsDisclosure*>(QStringLiteral("earlierVersions"));
    ASSERT_NE(earlier, nullptr);
    // Of the 76 notes, 22 are newer than 2.9.0 and 3 are shown in full, which leaves 51 for the
    // folded section.
    EXPECT_EQ(earlier->summaryLabel()->text(), QString::number(76 - 22 - 3));
    EXPECT_EQ(pane.findChildren<QWidget*>(QStringLiteral("article_") + env.notes[0].version).size(), 0);
}

TEST(UpdatesPane, WithAnUpdaterTheWaitingVersion)
{
    PaneHome h;
    UpdateService service(h.env());
    auto owned = std::make_unique<QuietDriver>();
    // Taken before the move, because owned is null afterwards and the test still needs to reach
    // the callbacks.
    QuietDriver* driver = owned.get();
    service.start(std::move(owned));
    UpdatesPane::Environment env;
    env.updates = &service;
    env.website = site;
    // Declared before the pane, so the list that the lambda refers to is still alive while the
    // pane is destroyed.
    QList<QUrl> opened;
    env.openURL = [&](const QUrl& u) { opened << u; };
    UpdatesPane pane(false, env, Theme::windowChrome(false, false));
    ASSERT_NE(pane.findChild<QWidget*>(QStringLiteral("checkForUpdates")), nullptr);
    EXPECT_EQ(pane.findChild<QWidget*>(QStringLiteral("pendingCard")), nullptr);

    // The pane already exists without a pending card, so this checks that it follows the service.
    // Events are processed before looking, which lets queued updates run.
    driver->callbacks.found(QStringLiteral("2.24.1"), true);
    QCoreApplication::processEvents();
    auto* whatsNew = pane.findChild<QAbstractButton*>(QStringLiteral("pendingWhatsNew"));
    ASSERT_NE(whatsNew, nullptr);
    whatsNew->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("https://quorvane.example/news/quorvane-2-24")));
    EXPECT_TRUE(hasLabel(pane, QStringLiteral("An update is waiting")));

    const test::ReviewPictureDir review("QV_REVIEW_PANES");
    pane.resize(760, 900);
    EXPECT_TRUE(pane.grab().save(review.filePath(QStringLiteral("updates-pending.png"))));

    // A second version replaces the first. 2.25.0 has no article address, so the install button
    // stays while the button for the article goes.
    driver->callbacks.found(QStringLiteral("2.25.0"), true);
    QCoreApplication::processEvents();
    EXPECT_NE(pane.findChild<QWidget*>(QStringLiteral("pendingInstall")), nullptr);
    EXPECT_EQ(pane.findChild<QWidget*>(QStringLiteral("pendingWhatsNew")), nullptr);
}

TEST(AboutPane, TheMarkTheVersionAndNoDeadLinks)
{
    // For a side of 108 the gap is 7 % of it, 7.56, and two tiles share the remainder: (108 -
    // 7.56) / 2 = 50.22.
    const LogoMark::Geometry g = LogoMark::geometry(QSizeF(108, 108));
    EXPECT_NEAR(g.gap, 7.56, 1e-9);
    EXPECT_NEAR(g.tile, 50.22, 1e-9);
    EXPECT_EQ(LogoMark::geometry(QSizeF(200, 108)).rect(3), g.rect(3)); // the smaller side, from the top-leading corner

    AboutPane::Environment env;
    env.version = QStringLiteral("0.1.0");
    AboutPane plain(false, env, Theme::windowChrome(false, false));
    EXPECT_TRUE(hasLabel(plain, QStringLiteral("Version 0.1.0")));
    EXPECT_TRUE(hasLabel(plain, QStringLiteral("Open-Meteo")));
    // Without a website there is nothing to link to, so both cards are left out entirely rather
    // than shown with dead buttons.
    EXPECT_EQ(plain.findChild<QWidget*>(QStringLiteral("partnerCard")), nullptr);
    EXPECT_EQ(plain.findChild<QWidget*>(QStringLiteral("supportCard")), nullptr);

    env.website = site;
    QList<QUrl> opened;
    env.openURL = [&](const QUrl& u) { opened << u; };
    AboutPane linked(false, env, Theme::windowChrome(false, false));
    // For a reviewer (QV_REVIEW_PANES names a folder to keep it in).
    const test::ReviewPictureDir review("QV_REVIEW_PANES");
    linked.resize(640, linked.sizeHint().height());
    EXPECT_TRUE(linked.grab().save(review.filePath(QStringLiteral("about-linked.png"))));
    ASSERT_NE(linked.findChild<QWidget*>(QStringLiteral("partnerCard")), nullptr);
    linked.findChild<QAbstractButton*>(QStringLiteral("linkPrivacy"))->click();
    // value(0) gives an empty QUrl if nothing was opened, so a click without effect fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(opened.value(0), QUrl(QStringLiteral("https://quorvane.example/privacy")));
}

} // namespace
} // namespace qv
