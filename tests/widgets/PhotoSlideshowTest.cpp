#include "support/TestEnv.h"
#include "widgets/photos/PhotoSlideshow.h"

#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QSet>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <memory>

using namespace qv;

namespace {

// A folder the slideshow reads through the album calls: pictures by path
// (a missing one does not decode), listings by folder, and gates that hold
// a listing or a decode until the test lets it go.
struct SlideFolders {
    QMutex lock;
    QHash<QString, QStringList> listings;
    QSet<QString> unreadable;
    QHash<QString, std::shared_ptr<QSemaphore>> gates; // by folder or path
    int loads = 0;
    QSize shown; // what the last decode was asked to cover

    void hold(const QString& what) { gates.insert(what, std::make_shared<QSemaphore>(0)); }
    void release(const QString& what)
    {
        QMutexLocker l(&lock);
        if (auto g = gates.take(what))
            g->release(1000);
    }
    void wait(const QString& what)
    {
        std::shared_ptr<QSemaphore> g;
        {
            QMutexLocker l(&lock);
            g = gates.value(what);
        }
        if (g)
            g->acquire();
    }
};

struct SlideRig {
    std::shared_ptr<SlideFolders> folders = std::make_shared<SlideFolders>();
    PhotoSlideshow::Inputs in;
    QDateTime now = QDateTime(QDate(2026, 5, 4), QTime(10, 0), QTimeZone::utc());
    std::unique_ptr<PhotoSlideshow> show;

    SlideRig()
    {
        in.live = true;
        in.interval = 30;
        in.captionMode = QStringLiteral("name");
        auto f = folders;
        PhotoSlideshow::Album album{
            [f](const QString& folder, std::optional<quint64>) {
                f->wait(folder);
                QMutexLocker l(&f->lock);
                return f->listings.value(folder);
            },
            [f](const QString& path, QSize shown) {
                f->wait(path);
                QMutexLocker l(&f->lock);
                ++f->loads;
                f->shown = shown;
                if (f->unreadable.contains(path))
                    return QImage();
                QImage image(4, 4, QImage::Format_RGB32);
                image.fill(Qt::white);
                return image;
            },
            [](const QString& path, const QString& mode) { return mode + u':' + path; },
        };
        show = std::make_unique<PhotoSlideshow>(album, [this] { return in; }, [this] { return now; });
        PhotoSlideshow::setWallClock([this] { return now; });
    }
    ~SlideRig() { PhotoSlideshow::setWallClock({}); }

    // A folder of n pictures "p0" ... read and showing its first readable one.
    void open(int n, const QString& folder = QStringLiteral("/pics"))
    {
        QStringList files;
        for (int i = 0; i < n; ++i)
            files << QStringLiteral("p%1").arg(i);
        folders->listings.insert(folder, files);
        in.folder = folder;
        show->reloadFolder();
        settle();
    }
    void settle() { ASSERT_TRUE(test::waitUntil([&] { return show->jobsInFlight() == 0; })); }
    int shown() const { return show->current() ? show->current()->index : -1; }
    void tick(int seconds)
    {
        now = now.addSecs(seconds);
        show->tick(now);
        settle();
    }
};

} // namespace

TEST(PhotoSlideshow, ReadsTheFolderAndShowsItsFirstReadablePhoto)
{
    SlideRig rig;
    rig.folders->unreadable = {"p0", "p1"};
    rig.open(4);
    EXPECT_EQ(rig.show->folderState(), PhotoFolderState::ready);
    // The two that did not decode are no longer counted: the first of two shows.
    EXPECT_EQ(rig.show->files(), QStringList({"p2", "p3"}));
    EXPECT_EQ(rig.shown(), 0);
    EXPECT_EQ(rig.show->current()->caption, "name:p2");
    ASSERT_TRUE(rig.show->pending());
    EXPECT_EQ(rig.show->pending()->index, 1);

    // Nothing decodes, nothing listed, no folder: the empty and unset states.
    rig.folders->unreadable = {"p0", "p1", "p2", "p3"};
    rig.show->reloadFolder();
    rig.settle();
    EXPECT_EQ(rig.show->folderState(), PhotoFolderState::empty);
    EXPECT_TRUE(rig.show->files().isEmpty());
    rig.open(0, "/nothing");
    EXPECT_EQ(rig.show->folderState(), PhotoFolderState::empty);
    rig.in.folder.clear();
    rig.show->reloadFolder();
    EXPECT_EQ(rig.show->folderState(), PhotoFolderState::unset);

    // Pictures and previews never read.
    rig.in.live = false;
    rig.in.folder = "/pics";
    const int loads = rig.folders->loads;
    rig.show->reloadFolder();
    rig.settle();
    EXPECT_EQ(rig.show->folderState(), PhotoFolderState::unset);
    EXPECT_EQ(rig.folders->loads, loads);
}

TEST(PhotoSlideshow, AdvancesOnTheClockOnlyWhenItMay)
{
    // The interval as the settings store it, and what stops advancing.
    const struct {
        std::optional<int> interval;
        bool reduceMotion;
        bool paused;
        int photos;
        bool advances;
    } rows[] = {
        {30, false, false, 3, true},
        {10, false, false, 3, true},
        {std::nullopt, false, false, 3, false}, // "off", "60", ""
        {30, true, false, 3, false},
        {30, false, true, 3, false},
        {30, false, false, 1, false},
    };
    for (const auto& row : rows) {
        SlideRig rig;
        rig.in.interval = row.interval;
        rig.in.reduceMotion = row.reduceMotion;
        rig.in.pacePaused = row.paused;
        rig.open(row.photos);
        const int token = rig.show->token();
        rig.tick(row.interval.value_or(30) - 1);
        EXPECT_EQ(rig.show->token(), token);
        rig.tick(1);
        EXPECT_EQ(rig.show->token() != token, row.advances) << row.interval.value_or(-1) << row.reduceMotion << row.paused;
        if (row.advances) {
            EXPECT_EQ(rig.shown(), 1);
        }
    }

    // One of two pictures unreadable: one photo is left, which stands still
    // as a single photo does, with no next one kept.
    SlideRig rig;
    rig.folders->unreadable = {"p1"};
    rig.open(2);
    const int token = rig.show->token();
    rig.tick(30);
    rig.tick(30);
    EXPECT_EQ(rig.shown(), 0);
    EXPECT_EQ(rig.show->files(), QStringList{"p0"});
    EXPECT_EQ(rig.show->token(), token);
    EXPECT_FALSE(rig.show->pending());
}

TEST(PhotoSlideshow, StepsAddUpWrapAndShowTheChipForTwoSeconds)
{
    SlideRig rig;
    rig.open(5);
    // Three notches at once: each goes on from where the one before was going.
    rig.show->step(1);
    rig.show->step(1);
    rig.show->step(1);
    rig.settle();
    EXPECT_EQ(rig.shown(), 3);
    ASSERT_TRUE(rig.show->browseChipUntil());
    rig.tick(1);
    EXPECT_TRUE(rig.show->browseChipUntil());
    rig.tick(1);
    EXPECT_FALSE(rig.show->browseChipUntil());

    // Back from the first photo to the last; a step counts the interval afresh.
    rig.show->step(-3);
    rig.settle();
    EXPECT_EQ(rig.shown(), 0);
    rig.show->step(-1);
    rig.settle();
    EXPECT_EQ(rig.shown(), 4);
    const int token = rig.show->token();
    rig.tick(29);
    EXPECT_EQ(rig.show->token(), token);

    // One photo: no stepping and no chip.
    SlideRig one;
    one.open(1);
    one.show->step(1);
    one.settle();
    EXPECT_EQ(one.shown(), 0);
    EXPECT_FALSE(one.show->browseChipUntil());
    EXPECT_FALSE(one.show->pending());
}

TEST(PhotoSlideshow, OnlyTheNewestReadingAndTheNewestStepAreShown)
{
    // A reload while a slow folder is still being listed: its late answer is dropped.
    SlideRig rig;
    rig.folders->listings.insert("/slow", {"s0", "s1"});
    rig.folders->listings.insert("/fast", {"f0", "f1", "f2"});
    rig.folders->hold("/slow");
    rig.in.folder = "/slow";
    rig.show->reloadFolder();
    rig.in.folder = "/fast";
    rig.show->reloadFolder();
    ASSERT_TRUE(test::waitUntil([&] { return rig.show->folderState() == PhotoFolderState::ready; }));
    rig.folders->release("/slow");
    rig.settle();
    EXPECT_EQ(rig.show->files(), QStringList({"f0", "f1", "f2"}));
    EXPECT_EQ(rig.show->current()->caption, "name:f0");

    // A slow step overtaken by a quick one: the quick one's photo stays.
    SlideRig steps;
    steps.open(6);
    steps.folders->hold("p4");
    steps.show->step(4);
    steps.show->step(-3); // from where the first step was going: p1
    ASSERT_TRUE(test::waitUntil([&] { return steps.shown() == 1 && steps.show->pending(); }));
    steps.folders->release("p4");
    steps.settle();
    EXPECT_EQ(steps.shown(), 1);
    // A step's preload belongs to the photo it follows.
    ASSERT_TRUE(steps.show->pending());
    EXPECT_EQ(steps.show->pending()->index, 2);
}

TEST(PhotoSlideshow, ACaptionChangeKeepsThePhotoAndItsPreload)
{
    SlideRig rig;
    rig.open(3);
    const int token = rig.show->token();
    rig.in.captionMode = "date";
    rig.show->recomputeCaption();
    rig.settle();
    EXPECT_EQ(rig.show->current()->caption, "date:p0");
    EXPECT_EQ(rig.show->token(), token);
    EXPECT_EQ(rig.show->pending()->caption, "name:p1");
}

TEST(PhotoSlideshow, APictureThatDoesNotDecodeLeavesTheCountAndThePositions)
{
    // p2 passes the listing but breaks when decoded: found while preloading
    // after p1, it goes, and p3 becomes the third of four.
    SlideRig rig;
    rig.folders->unreadable = {"p2"};
    rig.open(5);
    EXPECT_EQ(rig.show->files().size(), 5);
    rig.show->step(1);
    rig.settle();
    EXPECT_EQ(rig.show->current()->caption, "name:p1");
    EXPECT_EQ(rig.show->files(), QStringList({"p0", "p1", "p3", "p4"}));
    EXPECT_EQ(rig.shown(), 1);
    ASSERT_TRUE(rig.show->pending());
    EXPECT_EQ(rig.show->pending()->caption, "name:p3");
    EXPECT_EQ(rig.show->pending()->index, 2);
    rig.show->advance();
    rig.settle();
    EXPECT_EQ(rig.shown(), 2);
    EXPECT_EQ(rig.show->current()->caption, "name:p3");
    // Round the end and back to the start: p4, then p0, never a gap.
    rig.show->step(2);
    rig.settle();
    EXPECT_EQ(rig.shown(), 0);
    EXPECT_EQ(rig.show->current()->caption, "name:p0");
}

TEST(PhotoSlideshow, ARefitDecodesTheShownPhotoAndTheNextForTheLargerSizeWithoutAFade)
{
    SlideRig rig;
    rig.in.shown = QSize(100, 80);
    rig.open(3);
    EXPECT_EQ(rig.folders->shown, QSize(100, 80));
    EXPECT_EQ(rig.show->current()->shownFor, QSize(100, 80));
    const int token = rig.show->token();
    rig.in.shown = QSize(250, 200);
    rig.show->refit();
    rig.settle();
    EXPECT_EQ(rig.shown(), 0);
    EXPECT_EQ(rig.show->token(), token);
    EXPECT_EQ(rig.show->current()->shownFor, QSize(250, 200));
    ASSERT_TRUE(rig.show->pending());
    EXPECT_EQ(rig.show->pending()->shownFor, QSize(250, 200));

    // A refit overtaken by a step is dropped: the step's photo (the one
    // preloaded) shows.
    rig.folders->hold("p0");
    rig.in.shown = QSize(400, 300);
    rig.show->refit();
    rig.show->step(1);
    rig.folders->release("p0");
    rig.settle();
    EXPECT_EQ(rig.shown(), 1);
    EXPECT_EQ(rig.show->current()->path, "p1");
    EXPECT_EQ(rig.show->current()->shownFor, QSize(250, 200));
}
