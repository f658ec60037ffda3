#include "services/textdiff/TextDiffSession.h"

#include "model/GridStore.h"
#include "services/clipboard/ClipboardHistory.h"
#include "support/FakePasteboard.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThreadPool>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

using namespace qv;

namespace {

using DiffSide = TextDiff::Side;
using DiffPhase = TextDiffSession::Phase;
using DiffNotice = TextDiffSession::Notice;

using DiffBoard = test::TextPasteboard;

struct DiffFixture {
    DiffBoard board;
    ClipboardHistory history{board};
    TextDiffSession session{&history, [this] { return board.text(); }, [this](const QString& t) { board.writeText(t); }};

    // Copies as another program does and lets the history see it.
    void copied(const QString& t)
    {
        board.copy(t);
        history.poll(QDateTime::currentDateTime());
    }
};

bool diffSettled(const TextDiffSession& s) { return s.phase().kind != DiffPhase::Kind::comparing; }

// A comparison that waits until the test lets it through, and counts the ones that began.
// The comparisons run on the global pool, which may hold a single thread (one
// core, or the program's own bound): while it has one held here, the next
// could never begin: room for two held and one free. Whatever a test stopped
// at, none is left held: a pool thread waiting for ever stalls every fill Qt
// splits across the pool after it.
struct DiffGate {
    QSemaphore entered;
    std::shared_ptr<QSemaphore> open = std::make_shared<QSemaphore>();
    const int poolLimit = QThreadPool::globalInstance()->maxThreadCount();
    DiffGate() { QThreadPool::globalInstance()->setMaxThreadCount(std::max(poolLimit, 3)); }
    ~DiffGate()
    {
        open->release(100);
        QThreadPool::globalInstance()->waitForDone();
        QThreadPool::globalInstance()->setMaxThreadCount(poolLimit);
    }
    TextDiffSession::Comparer comparer()
    {
        return [this, open = open](const QString& a, const QString& b, const TextDiff::Options& o, const TextDiff::CancelCheck&) {
            entered.release();
            open->acquire();
            // Finishes whatever the cancellation says: the round check has to drop it.
            return TextDiff::compare(a, b, o);
        };
    }
};

} // namespace

TEST(TextDiffSession, ThePhaseFollowsTheSides)
{
    DiffFixture f;
    TextDiffSession& s = f.session;
    s.compare();
    EXPECT_EQ(s.phase(), DiffPhase{});
    s.store(QStringLiteral("a\nb\nc"), DiffSide::original);
    s.compare();
    EXPECT_EQ(s.phase(), DiffPhase::needs(DiffSide::changed));
    s.store({}, DiffSide::original);
    s.store(QStringLiteral("x"), DiffSide::changed);
    s.compare();
    EXPECT_EQ(s.phase(), DiffPhase::needs(DiffSide::original));

    // Blanks count as text; two filled sides compare off the main thread.
    s.store(QStringLiteral("  "), DiffSide::original);
    s.compare();
    EXPECT_EQ(s.phase().kind, DiffPhase::Kind::comparing);
    ASSERT_TRUE(test::waitUntil([&] { return diffSettled(s); }));
    ASSERT_EQ(s.phase().kind, DiffPhase::Kind::done);
    EXPECT_EQ(s.phase().result->removed, 1);

    // An edit keeps the result on show until the next one arrives.
    s.store(QStringLiteral("x"), DiffSide::original);
    s.compare();
    EXPECT_EQ(s.phase().kind, DiffPhase::Kind::done);
    EXPECT_EQ(s.phase().result->removed, 1);
    ASSERT_TRUE(test::waitUntil([&] { return s.phase().result && !s.phase().result->hasChanges(); }));
}

TEST(TextDiffSession, OverLongSidesAreEmptiedAndNamed)
{
    DiffFixture f;
    TextDiffSession& s = f.session;
    s.store(QStringLiteral("kept"), DiffSide::changed);
    f.board.copy(QString(TextDiff::maxUnits + 1, QLatin1Char('x')));
    s.paste(DiffSide::original);
    EXPECT_EQ(s.phase(), DiffPhase::tooLong(DiffSide::original));
    EXPECT_TRUE(s.text(DiffSide::original).isEmpty());
    EXPECT_TRUE(s.isOversized(DiffSide::original));
    // Both marked: the original is named.
    s.store(QString(TextDiff::maxUnits + 1, QLatin1Char('y')), DiffSide::changed);
    s.compare();
    EXPECT_EQ(s.phase(), DiffPhase::tooLong(DiffSide::original));

    // A text within the limit clears the mark; exactly 200,000 units is within it.
    f.board.copy(QString(TextDiff::maxUnits, QLatin1Char('x')));
    s.paste(DiffSide::original);
    s.paste(DiffSide::changed);
    EXPECT_FALSE(s.isOversized(DiffSide::original));
    ASSERT_TRUE(test::waitUntil([&] { return diffSettled(s); }));
    EXPECT_EQ(s.phase().kind, DiffPhase::Kind::done);

    // Too many lines is found by the comparison, after the task ran; the side is kept.
    const QString lines4001 = QStringLiteral("l\n").repeated(TextDiff::maxLines + 1);
    s.store(lines4001, DiffSide::changed);
    s.compare();
    ASSERT_TRUE(test::waitUntil([&] { return s.phase() == DiffPhase::tooLong(DiffSide::changed); }));
    EXPECT_EQ(s.text(DiffSide::changed), lines4001);
}

TEST(TextDiffSession, OnlyTheNewestRequestsOutcomeIsEverShown)
{
    DiffFixture f;
    TextDiffSession& s = f.session;
    DiffGate gate;
    s.setComparer(gate.comparer());
    std::vector<DiffPhase> shown;
    QObject::connect(&s, &TextDiffSession::changed, [&] { shown.push_back(s.phase()); });

    s.store(QStringLiteral("a"), DiffSide::original);
    s.store(QStringLiteral("b"), DiffSide::changed);
    s.compare();
    ASSERT_TRUE(gate.entered.tryAcquire(1, 5000));
    s.store(QStringLiteral("c"), DiffSide::changed);
    s.compare(); // cancels the first
    ASSERT_TRUE(gate.entered.tryAcquire(1, 5000));
    gate.open->release(2); // both finish, in either order
    ASSERT_TRUE(test::waitUntil([&] { return diffSettled(s); }));
    // Let any late outcome arrive.
    QThreadPool::globalInstance()->waitForDone(5000);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    int results = 0;
    for (const DiffPhase& p : shown)
        if (p.kind == DiffPhase::Kind::done) {
            ++results;
            EXPECT_EQ(p.result->lines.last().text, QStringLiteral("c"));
        }
    EXPECT_EQ(results, 1);

    // Discarding during a comparison drops its outcome.
    s.store(QStringLiteral("d"), DiffSide::changed);
    s.compare();
    ASSERT_TRUE(gate.entered.tryAcquire(1, 5000));
    s.discard();
    gate.open->release();
    QThreadPool::globalInstance()->waitForDone(5000);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(s.phase(), DiffPhase{});
    EXPECT_TRUE(s.text(DiffSide::original).isEmpty() && s.text(DiffSide::changed).isEmpty());
}

TEST(TextDiffSession, ACancelledComparisonPublishesNothing)
{
    DiffFixture f;
    TextDiffSession& s = f.session;
    std::atomic_bool sawCancel{false};
    DiffGate gate;
    s.setComparer([&, open = gate.open](const QString& a, const QString& b, const TextDiff::Options& o,
                                        const TextDiff::CancelCheck& isCancelled) {
        gate.entered.release();
        open->acquire();
        sawCancel = isCancelled();
        return TextDiff::compare(a, b, o, isCancelled);
    });
    int changes = 0;
    s.store(QStringLiteral("a"), DiffSide::original);
    s.store(QStringLiteral("b"), DiffSide::changed);
    s.compare();
    ASSERT_TRUE(gate.entered.tryAcquire(1, 5000));
    QObject::connect(&s, &TextDiffSession::changed, [&] { ++changes; });
    s.discard();
    EXPECT_EQ(changes, 1);
    gate.open->release();
    QThreadPool::globalInstance()->waitForDone(5000);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(changes, 1);
}

TEST(TextDiffSession, PasteAndTheLastTwoCopiesRaiseTheirNotices)
{
    DiffFixture f;
    TextDiffSession& s = f.session;
    // An image-only clipboard has no text: nothing else changes.
    s.store(QStringLiteral("mine"), DiffSide::original);
    f.board.copy(std::nullopt);
    s.paste(DiffSide::changed);
    EXPECT_EQ(s.notice(), DiffNotice::clipboardHasNoText);
    EXPECT_EQ(s.text(DiffSide::original), QStringLiteral("mine"));
    EXPECT_TRUE(s.text(DiffSide::changed).isEmpty());
    // Lone surrogates from a broken copy become replacement characters.
    f.board.copy(QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00) + QStringLiteral("\U0001F600"));
    s.paste(DiffSide::changed);
    EXPECT_FALSE(s.notice());
    EXPECT_EQ(s.text(DiffSide::changed), QStringLiteral("a\uFFFDb\uFFFD\U0001F600"));

    f.copied(QStringLiteral("first"));
    // The history holds entries, but no Clipboard widget is placed.
    s.compareLastTwoCopies(false);
    EXPECT_EQ(s.notice(), DiffNotice::historyOff);
    s.compareLastTwoCopies(true);
    EXPECT_EQ(s.notice(), DiffNotice::historyShort);
    // A copy made a moment ago counts: the history polls first.
    f.board.copy(QStringLiteral("second"));
    s.compareLastTwoCopies(true);
    EXPECT_FALSE(s.notice());
    EXPECT_EQ(s.text(DiffSide::original), QStringLiteral("first"));
    EXPECT_EQ(s.text(DiffSide::changed), QStringLiteral("second"));
    // The history's copies are mended the same way.
    f.copied(QStringLiteral("x") + QChar(0xDC00));
    s.compareLastTwoCopies(true);
    EXPECT_EQ(s.text(DiffSide::changed), QStringLiteral("x\uFFFD"));

    // A copy the history may have cut: 2,000 characters raise the notice, 1,999 do not.
    for (const int n : {1999, 2000}) {
        f.copied(QString(n, QLatin1Char('z')));
        s.compareLastTwoCopies(true);
        EXPECT_EQ(s.notice(), n == 2000 ? std::optional(DiffNotice::historyCut) : std::nullopt) << n;
    }
    EXPECT_TRUE(TextDiffSession::text(DiffNotice::historyCut).contains(QStringLiteral("first 2000 characters")));

    // A session of no instance never reads the clipboard or the history.
    const auto inert = TextDiffSession::inert();
    inert->paste(DiffSide::original);
    EXPECT_EQ(inert->notice(), DiffNotice::clipboardHasNoText);
    inert->compareLastTwoCopies(true);
    EXPECT_EQ(inert->notice(), DiffNotice::historyOff);
}

TEST(TextDiffSession, CopiesTheUnifiedResultOnlyWhenTextsDiffer)
{
    DiffFixture f;
    TextDiffSession& s = f.session;
    s.store(QStringLiteral("same"), DiffSide::original);
    s.store(QStringLiteral("same"), DiffSide::changed);
    s.compare();
    ASSERT_TRUE(test::waitUntil([&] { return diffSettled(s); }));
    s.copyResult();
    EXPECT_TRUE(f.board.written.isEmpty());
    EXPECT_FALSE(s.copied());

    s.store(QStringLiteral("one\ntwo\nthree\nfour\nfive"), DiffSide::original);
    s.store(QStringLiteral("one\ntwo\n3\nfour\nfive"), DiffSide::changed);
    s.compare();
    ASSERT_TRUE(test::waitUntil([&] { return s.phase().result && s.phase().result->hasChanges(); }));
    s.setNotice(DiffNotice::clipboardHasNoText);
    s.copyResult();
    EXPECT_EQ(f.board.written,
              QStringList{QStringLiteral("--- Original\n+++ Changed\n@@ -1,5 +1,5 @@\n one\n two\n-three\n+3\n four\n five\n")});
    EXPECT_TRUE(s.copied());
    EXPECT_FALSE(s.notice());
    s.compare();
    EXPECT_FALSE(s.copied());
}

TEST(TextDiffSessions, OneSessionPerPlacedInstanceDroppedWhenItLeaves)
{
    // A grid of its own: the standard one keeps what every earlier test placed, until no room is left.
    QTemporaryDir dir;
    GridStore grid(dir.filePath(QStringLiteral("grid.json")));
    TextDiffSessions sessions([] { return TextDiffSession::inert(); });
    const auto a = grid.addFree(QStringLiteral("clock"));
    const auto b = grid.addFree(QStringLiteral("clock"));
    ASSERT_TRUE(a && b);
    TextDiffSession* first = sessions.session(a->id);
    EXPECT_EQ(sessions.session(a->id), first);
    TextDiffSession* second = sessions.session(b->id);
    ASSERT_NE(first, second);
    first->store(QStringLiteral("a text"), DiffSide::original);
    second->store(QStringLiteral("b text"), DiffSide::original);

    sessions.follow(&grid);
    EXPECT_EQ(sessions.count(), 2);
    QPointer<TextDiffSession> gone(first);
    grid.remove(a->id);
    EXPECT_FALSE(sessions.has(a->id));
    EXPECT_TRUE(first->text(DiffSide::original).isEmpty()); // discarded at once, deleted later
    EXPECT_EQ(second->text(DiffSide::original), QStringLiteral("b text"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());

    // The same store again changes nothing: no second look at the layout.
    sessions.session(QUuid::createUuid());
    sessions.follow(&grid);
    EXPECT_EQ(sessions.count(), 2);
    EXPECT_EQ(sessions.followed(), &grid);
    // A new copy later starts empty.
    EXPECT_TRUE(sessions.session(a->id)->text(DiffSide::original).isEmpty());
}
