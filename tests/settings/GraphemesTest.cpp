/*
 * Checks cutting text by visible characters: a table of texts and limits runs through
 * Graphemes::atMost, whose text and cut flag must match, and whose text must equal
 * Graphemes::prefix for the same limit.
 */
#include "settings/Graphemes.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(Graphemes, AtMostCutsWholeClustersWithoutReadingPastWhatItNeeds)
{
    // Three emoji joined by U+200D count as one cluster of 8 UTF-16 code units, so a limit of 2 on
    // three families must keep 16 units.
    const QString family = QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467");
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
    // A cluster of 200 code units that straddles the first window.
    const QString zalgo = QStringLiteral("a") + QString(199, QChar(0x0301));
    struct Case {
        QString text;
        qsizetype n;
        QString kept;
        // True just when something was left out: five flags at limit 5 give false, six give true.
        bool cut;
    };
    const QList<Case> cases = {
        {QString(), 3, QString(), false},
        {QStringLiteral("abc"), 3, QStringLiteral("abc"), false},
        {QStringLiteral("abcd"), 3, QStringLiteral("abc"), true},
        {QStringLiteral("abc"), 0, QString(), true},
        {family.repeated(3), 2, family.repeated(2), true},
        {flag.repeated(5), 5, flag.repeated(5), false},
        {flag.repeated(6), 5, flag.repeated(5), true},
        {QString(60, u'x') + zalgo + QStringLiteral("yz"), 61, QString(60, u'x') + zalgo, true},
        {QString(60, u'x') + zalgo, 61, QString(60, u'x') + zalgo, false},
        {QString(5000, u'x'), 4999, QString(4999, u'x'), true},
    };
    for (const Case& c : cases) {
        const Graphemes::Cut cut = Graphemes::atMost(c.text, c.n);
        EXPECT_EQ(cut.text, c.kept) << c.text.size() << " " << c.n;
        EXPECT_EQ(cut.cut, c.cut) << c.text.size() << " " << c.n;
        EXPECT_EQ(cut.text, Graphemes::prefix(c.text, c.n)) << c.text.size();
    }
}
