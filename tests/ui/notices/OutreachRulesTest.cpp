/*
 * Checks the rules for when the rating card, the tip link and the promo sheets may appear, and
 * what answering them stores. Dates are passed in and values kept in temporary preferences, so no
 * test waits for time to pass. The rating test is one sequence: each step builds on what the
 * earlier ones stored.
 */
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "ui/notices/BoxfairRating.h"
#include "ui/notices/PromoSheet.h"
#include "ui/notices/TipCard.h"

#include <QTemporaryDir>
#include <QAbstractButton>
#include <gtest/gtest.h>

using namespace qv;

TEST(BoxfairRatingRules, LaterTwiceSettlesAndTheClockSetBackCountsNothing)
{
    QTemporaryDir dir;
    Preferences p(dir.filePath("defaults.json"));
    const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
    // Any edition records the first day; only the partner edition is ever due.
    EXPECT_FALSE(BoxfairRating::isDueNow(start, p, false, false));
    EXPECT_TRUE(p.contains(BoxfairRating::firstSeenKey));
    EXPECT_FALSE(BoxfairRating::isDueNow(start.addDays(100), p, false, false));
    // The limit is inclusive: one day short is not due, the day itself is.
    EXPECT_FALSE(BoxfairRating::isDueNow(start.addDays(BoxfairRating::dueAfterDays - 1), p, true, false));
    const QDateTime due = start.addDays(BoxfairRating::dueAfterDays);
    EXPECT_TRUE(BoxfairRating::isDueNow(due, p, true, false));

    BoxfairRating::markLater(due, p);
    // A first "later" puts the card off for exactly 30 days, to the second. The next one stores it
    // as answered, and then only the forced flag brings it back.
    EXPECT_FALSE(BoxfairRating::isDueNow(due.addSecs(30 * 86400 - 1), p, true, false));
    EXPECT_TRUE(BoxfairRating::isDueNow(due.addSecs(30 * 86400), p, true, false));
    BoxfairRating::markLater(due.addDays(31), p);
    EXPECT_TRUE(p.boolValue(BoxfairRating::answeredKey));
    EXPECT_FALSE(BoxfairRating::isDueNow(due.addDays(400), p, true, false));
    EXPECT_TRUE(BoxfairRating::isDueNow(due.addDays(400), p, true, true)); // forced, even answered

    EXPECT_EQ(BoxfairRating::daysInUse(start.addDays(-5), p), 0);
    // A first-seen value that is no date starts the count again.
    p.setValue(BoxfairRating::firstSeenKey, QStringLiteral("yesterday"));
    // This call finds the unreadable value and makes day 50 the new first day, so day 53 counts 3.
    EXPECT_EQ(BoxfairRating::daysInUse(start.addDays(50), p), 0);
    EXPECT_EQ(BoxfairRating::daysInUse(start.addDays(53), p), 3);
    p.setValue(BoxfairRating::laterCountKey, QStringLiteral("many"));
    BoxfairRating::markLater(start, p);
    // Text in place of a number counts as 0, so the first "later" gives 1.
    EXPECT_EQ(p.integerValue(BoxfairRating::laterCountKey), 1);

    EXPECT_TRUE(BoxfairRating::forcesCard("show"));
    for (const char* other : {"Show", "SHOW", "1", "", "show "})
        EXPECT_FALSE(BoxfairRating::forcesCard(other)) << other;
    EXPECT_FALSE(BoxfairRating::openBoxfair()); // this build names no store application
}

TEST(TipLink, OnlyExactHttps)
{
    EXPECT_EQ(SupportLinks::tipPage("https://ko-fi.com/maker"), QUrl("https://ko-fi.com/maker"));
    // The scheme must be lower-case https and be followed by a host.
    for (const char* bad : {"HTTPS://ko-fi.com/maker", "http://ko-fi.com/maker", "", "ko-fi.com", "https://"})
        EXPECT_FALSE(SupportLinks::tipPage(QString::fromLatin1(bad))) << bad;
    EXPECT_FALSE(TipCard::isAvailable()); // empty by default
}

TEST(PromoSheets, NeverPendingWithoutAnAddressAndSeenByEitherButton)
{
    qv::test::ScopedDataHome home;
    // Drops the shared object so that the next standard() loads from the temporary home; the reset
    // at the end keeps that object from reaching later tests.
    Preferences::resetStandard();
    for (PromoProduct product : {PromoProduct::brimlet(), PromoProduct::halyard()}) {
        EXPECT_FALSE(product.url());
        EXPECT_FALSE(product.isPending(Preferences::standard())); // a default build offers nothing
        int closed = 0;
        PromoSheet sheet(product, Qt::red, [&] { ++closed; });
        sheet.setAttribute(Qt::WA_DontShowOnScreen);
        EXPECT_EQ(sheet.sizeHint().width(), 640);
        EXPECT_FALSE(Preferences::standard().boolValue(product.seenKey())); // drawn, not shown: not seen
        (product.which == PromoProduct::Which::brimlet ? sheet.laterButton() : sheet.openButton())->click();
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(Preferences::standard().boolValue(product.seenKey()));
    }
    Preferences::resetStandard();
}
