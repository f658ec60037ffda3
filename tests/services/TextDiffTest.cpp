/*
 * Checks the line and word comparison by calling it with literal texts and matching what comes
 * back against values worked out by hand. A full comparison runs through a helper that demands an
 * outcome; its result is then read as a string of signs, looked at line by line, or handed on to
 * the row and unified-text builders. The steps beneath it, such as splitting, tokens, word pieces
 * and pairing of lines, are also called directly, so a failure there points at the step itself.
 * The tests share no state and can run in any order. The limits are read from the constants where
 * the code exposes them, while 600, 40 and the 40 % share are written out in the cases and must
 * follow if those change.
 */
#include "services/textdiff/TextDiff.h"

#include <gtest/gtest.h>

// Inside the namespace, so that its names win over those of other tests in the same unity batch.
namespace qv::TextDiff {

namespace {

using K = Line::Kind;

// For comparisons that must succeed. A refused text still yields an outcome, with its side in
// tooLong, so both conditions are checked. The expectation does not stop the test, hence the empty
// Result when there is no outcome to read from.
Result diffDone(const QString& a, const QString& b, const Options& options = {})
{
    const auto outcome = compare(a, b, options);
    EXPECT_TRUE(outcome && !outcome->tooLong);
    return outcome ? outcome->result : Result{};
}

// Writes one sign per result line, in order, so a whole comparison fits in a short string:
// "=--+++=" is one kept line, two removed, three added, one kept.
QString diffKinds(const Result& r)
{
    QString s;
    for (const Line& l : r.lines)
        s += l.kind == K::same ? QLatin1Char('=') : l.kind == K::removed ? QLatin1Char('-') : QLatin1Char('+');
    return s;
}

// Takes the half-open range from..to and adds no final break, so the text has exactly to - from
// lines as long as the list holds that many.
QString diffJoined(const QStringList& lines, int from, int to)
{
    return lines.mid(from, to - from).join(QLatin1Char('\n'));
}

// The flag says whether the piece differs from the other side. Reading UTF-8 lets the tables spell
// characters outside ASCII as byte escapes.
Span markedSpan(const char* text) { return {QString::fromUtf8(text), true}; }
Span plainSpan(const char* text) { return {QString::fromUtf8(text), false}; }

} // namespace

TEST(TextDiff, SplitsLinesAtEveryBreakAndDropsOneFinalEmptyPiece)
{
    // The pairs to keep apart: "a\n" loses its final empty piece, while "a\n\n" loses one and
    // keeps one. "\r\n" is a single break, so "\r\r\n" is two breaks and gives two empty lines.
    // The long row uses five different breaks and ends in one, giving a to f.
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {QString(), {}},
        {QStringLiteral("a"), {QStringLiteral("a")}},
        {QStringLiteral("a\n"), {QStringLiteral("a")}},
        {QStringLiteral("a\n\n"), {QStringLiteral("a"), QString()}},
        {QStringLiteral("\n"), {QString()}},
        {QStringLiteral("a\r\nb\rc") + QChar(0x2028) + QStringLiteral("d") + QChar(0x0085) + QStringLiteral("e")
             + QChar(0x2029) + QStringLiteral("f\r\n"),
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"),
          QStringLiteral("f")}},
        {QStringLiteral("\r\r\n"), {QString(), QString()}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lines(c.text), c.lines) << c.text.toStdString();
        // The count has to agree with the split for the same text, including 0 for a null string.
        EXPECT_EQ(lineCount(c.text), c.lines.size()) << c.text.toStdString();
    }
    // Blanks and tabs go, in any mix; the no-break space U+00A0 is content and stays.
    EXPECT_EQ(withoutTrailingSpaces(QStringLiteral("a \t ")), QStringLiteral("a"));
    EXPECT_EQ(withoutTrailingSpaces(QStringLiteral("a") + QChar(0x00A0)), QStringLiteral("a") + QChar(0x00A0));
}

TEST(TextDiff, ComparesLinesWithTheirNumbersAndTheChangedSidesWording)
{
    // Two empty sides have no lines at all, rather than one empty line each.
    EXPECT_EQ(diffDone({}, {}), Result{});
    const Result two = diffDone({}, QStringLiteral("x\ny"));
    EXPECT_EQ(diffKinds(two), QStringLiteral("++"));
    EXPECT_EQ(two.added, 2);
    // Line numbers start at 1 and exist just for the side a line belongs to: an added line has no
    // old number.
    EXPECT_EQ(two.lines[1].newNumber, 2);
    EXPECT_FALSE(two.lines[1].oldNumber);

    // Line breaks of any kind, and a final one, change nothing.
    EXPECT_EQ(diffKinds(diffDone(QStringLiteral("a\r\nb"), QStringLiteral("a\nb"))), QStringLiteral("=="));
    EXPECT_EQ(diffKinds(diffDone(QStringLiteral("a\nb"), QStringLiteral("a\nb\n"))), QStringLiteral("=="));
    // The changed side splits into "a" and one empty line, so an empty line is added.
    const Result extra = diffDone(QStringLiteral("a"), QStringLiteral("a\n\n"));
    EXPECT_EQ(diffKinds(extra), QStringLiteral("=+"));
    EXPECT_EQ(extra.lines[1].text, QString());

    // a, b, c against c, a, b: no moves, the common subsequence keeps a and b.
    const Result moved = diffDone(QStringLiteral("a\nb\nc"), QStringLiteral("c\na\nb"));
    ASSERT_EQ(diffKinds(moved), QStringLiteral("+==-"));
    // The fields are position in the result, kind, text, old number, new number and word pieces.
    // Kept lines carry both numbers, here one apart because c was put in front. The two c lines
    // lie on opposite sides of the kept ones and have no word pieces.
    EXPECT_EQ(moved.lines[0], (Line{0, K::added, QStringLiteral("c"), std::nullopt, 1, std::nullopt}));
    EXPECT_EQ(moved.lines[1], (Line{1, K::same, QStringLiteral("a"), 1, 2, std::nullopt}));
    EXPECT_EQ(moved.lines[2], (Line{2, K::same, QStringLiteral("b"), 2, 3, std::nullopt}));
    EXPECT_EQ(moved.lines[3], (Line{3, K::removed, QStringLiteral("c"), 3, std::nullopt, std::nullopt}));

    // Within a stretch every removed line comes before every added one.
    EXPECT_EQ(diffKinds(diffDone(QStringLiteral("k\na\nb\nk"), QStringLiteral("k\nx\ny\nz\nk"))), QStringLiteral("=--+++="));
}

TEST(TextDiff, EqualityFollowsTheOptionsAndCanonicalEquivalence)
{
    // A kept line shows the changed side's own text, neither the original's nor a folded form:
    // "Hello" against "hello" with case ignored shows "hello". For "-+" the first line is the
    // removed one, so the original's text is expected. The last row needs both options at once, on
    // top of accents that are composed on one side and decomposed on the other.
    const struct {
        const char* original;
        const char* changed;
        Options options;
        const char* kinds;
        const char* shown; // the first line's text
    } cases[] = {
        {"Hello", "hello", {}, "-+", "Hello"},
        {"Hello", "hello", {.ignoreCase = true}, "=", "hello"},
        {"x  ", "x\t", {}, "-+", "x  "},
        {"x  ", "x\t", {.ignoreTrailingSpaces = true}, "=", "x\t"},
        {"x\xC2\xA0", "x", {.ignoreTrailingSpaces = true}, "-+", "x\xC2\xA0"}, // a no-break space stays
        {"Caf\xC3\xA9", "Cafe\xCC\x81", {}, "=", "Cafe\xCC\x81"},            // é and e + U+0301
        {"\xC3\x89T\xC3\x89  ", "e\xCC\x81te\xCC\x81", {true, true}, "=", "e\xCC\x81te\xCC\x81"},
    };
    for (const auto& c : cases) {
        const Result r = diffDone(QString::fromUtf8(c.original), QString::fromUtf8(c.changed), c.options);
        EXPECT_EQ(diffKinds(r), QString::fromLatin1(c.kinds)) << c.original;
        ASSERT_FALSE(r.lines.isEmpty());
        EXPECT_EQ(r.lines[0].text, QString::fromUtf8(c.shown)) << c.original;
    }
}

TEST(TextDiff, RefusesTooLongSidesBeforeAnyWork)
{
    int polls = 0;
    // Never cancels, just counts how often the comparison asks.
    const CancelCheck counting = [&] { ++polls; return false; };
    const QString limit(maxUnits, QLatin1Char('x'));
    const QString over(maxUnits + 1, QLatin1Char('x'));
    // With both sides too long the original is named. The outcome exists but its result is empty,
    // unlike a cancelled comparison, which gives no outcome.
    EXPECT_EQ(compare(over, over, {}, counting), (Outcome{Side::original, {}}));
    EXPECT_EQ(compare(QStringLiteral("a"), over, {}, counting), (Outcome{Side::changed, {}}));
    // No poll at all shows that the length is tested before the comparison proper starts.
    EXPECT_EQ(polls, 0);
    // Exactly at the limit, one line of 199,999 characters among them: compared.
    const auto atLimit = compare(limit, QString(maxUnits - 1, QLatin1Char('x')) + QLatin1Char('y'));
    ASSERT_TRUE(atLimit && !atLimit->tooLong);
    EXPECT_EQ(diffKinds(atLimit->result), QStringLiteral("-+"));
    EXPECT_FALSE(atLimit->result.lines[0].spans); // over 600 characters: no word detail

    // One-digit lines keep the text short: 4,001 of them with their breaks are 8,001 units, far
    // below the unit limit, so nothing but the line count can refuse them.
    QStringList many;
    for (int i = 0; i < maxLines + 1; ++i)
        many << QString::number(i % 7);
    const QString lines4000 = diffJoined(many, 0, maxLines), lines4001 = diffJoined(many, 0, maxLines + 1);
    EXPECT_EQ(compare(lines4000, lines4001), (Outcome{Side::changed, {}}));
    EXPECT_EQ(compare(lines4001, lines4000), (Outcome{Side::original, {}}));
    // The extra final break adds no line, so this side is still exactly at the limit and is
    // compared.
    const auto both = compare(lines4000, lines4000 + QStringLiteral("\n"));
    ASSERT_TRUE(both && !both->tooLong);
    EXPECT_EQ(both->result.lines.size(), maxLines);
}

TEST(TextDiff, AMiddleOverTheEditLimitIsAllRemovedThenAllAdded)
{
    // A reversed middle of 1,300 lines needs 2 × 1,299 edits.
    QStringList middle;
    for (int i = 0; i < 1300; ++i)
        middle << QStringLiteral("line %1").arg(i);
    QStringList reversed = middle;
    std::reverse(reversed.begin(), reversed.end());
    // The equal first and last lines must survive even when the middle is given up.
    const QString a = QStringLiteral("head\n") + middle.join(QLatin1Char('\n')) + QStringLiteral("\ntail");
    const QString b = QStringLiteral("head\n") + reversed.join(QLatin1Char('\n')) + QStringLiteral("\ntail");
    const Result r = diffDone(a, b);
    EXPECT_EQ(diffKinds(r), QStringLiteral("=") + QString(1300, QLatin1Char('-')) + QString(1300, QLatin1Char('+')) + QStringLiteral("="));
    // A full search would keep one line and count 1,299 here; 1,300 shows that the middle was not
    // matched at all.
    EXPECT_EQ(r.added, 1300);
    EXPECT_EQ(r.removed, 1300);
    // Under the limit the same shape finds its common lines.
    EXPECT_EQ(diffDone(middle.mid(0, 100).join(QLatin1Char('\n')), reversed.mid(1200).join(QLatin1Char('\n'))).removed, 99);
}

TEST(TextDiff, ACancelledComparisonGivesNoOutcomeAtAnyPoll)
{
    QStringList a, b;
    // Every third row of the changed side takes the next row's number, so row 3 reads as row 4.
    // That leaves 200 differing places with equal rows between them, enough work for several
    // polls.
    for (int i = 0; i < 600; ++i) {
        a << QStringLiteral("row %1 of the text").arg(i);
        b << QStringLiteral("row %1 of the text").arg(i % 3 == 0 ? i + 1 : i);
    }
    const QString original = a.join(QLatin1Char('\n')), changed = b.join(QLatin1Char('\n'));
    int polls = 0;
    // This run counts the polls of an uncancelled comparison. The loop below relies on the same
    // input polling as often again, since its last case cancels at the final poll.
    ASSERT_TRUE(compare(original, changed, {}, [&] { ++polls; return false; }));
    // More than four polls also keeps polls / 2 at 2 or above, so the loop has no case of 0.
    ASSERT_GT(polls, 4);
    // Every poll from the first to the last stops it.
    for (const int at : {1, 2, 3, polls / 2, polls}) {
        int seen = 0;
        // Uses >= so that a cancellation, once given, stays given for the later polls of the same
        // run.
        EXPECT_FALSE(compare(original, changed, {}, [&] { return ++seen >= at; })) << at;
    }
    // Cancelled gives no value, while nothing in common gives an empty list; callers have to tell
    // the two apart.
    EXPECT_FALSE(commonPairs({1, 2}, {2, 1}, 10, [] { return true; }));
    EXPECT_EQ(commonPairs({}, {1}, 0), (QList<std::pair<int, int>>{}));
}

TEST(TextDiff, WordSpansMarkWhatDiffers)
{
    // Neighbouring pieces merge: "two three" is one mark, including the blank both sides share.
    // The pieces of a side join up to its full text, so ignored trailing blanks come back as an
    // unmarked piece, and with case ignored "Big " and "big " keep their own spelling.
    const struct {
        const char* old;
        const char* now;
        Options options;
        Spans oldSpans;
        Spans newSpans;
    } cases[] = {
        {"the quick brown fox", "the quick red fox", {}, {plainSpan("the quick "), markedSpan("brown"), plainSpan(" fox")},
         {plainSpan("the quick "), markedSpan("red"), plainSpan(" fox")}},
        {"one two three four", "one six seven four", {}, {plainSpan("one "), markedSpan("two three"), plainSpan(" four")},
         {plainSpan("one "), markedSpan("six seven"), plainSpan(" four")}},
        {"hello world   ", "hello there", {.ignoreTrailingSpaces = true},
         {plainSpan("hello "), markedSpan("world"), plainSpan("   ")}, {plainSpan("hello "), markedSpan("there")}},
        {"hello world   ", "hello there", {}, {plainSpan("hello "), markedSpan("world   ")}, {plainSpan("hello "), markedSpan("there")}},
        {"\xE6\x88\x91\xE5\x96\x9C\xE6\xAC\xA2\xE7\x8C\xAB", "\xE6\x88\x91\xE5\x96\x9C\xE6\xAC\xA2\xE7\x8B\x97", {},
         {plainSpan("\xE6\x88\x91\xE5\x96\x9C\xE6\xAC\xA2"), markedSpan("\xE7\x8C\xAB")},
         {plainSpan("\xE6\x88\x91\xE5\x96\x9C\xE6\xAC\xA2"), markedSpan("\xE7\x8B\x97")}}, // 我喜欢猫 / 我喜欢狗
        {"Big Cat", "big dog", {.ignoreCase = true}, {plainSpan("Big "), markedSpan("Cat")}, {plainSpan("big "), markedSpan("dog")}},
        // Two of five words in common is exactly 40 %: still marked.
        {"a b c d e", "a b x y z", {}, {plainSpan("a b "), markedSpan("c d e")}, {plainSpan("a b "), markedSpan("x y z")}},
        // Punctuation counts as words: two commas of five tokens.
        {"x, y, z", "a, b, c", {}, {markedSpan("x"), plainSpan(", "), markedSpan("y"), plainSpan(", "), markedSpan("z")},
         {markedSpan("a"), plainSpan(", "), markedSpan("b"), plainSpan(", "), markedSpan("c")}},
    };
    for (const auto& c : cases) {
        const auto spans = wordSpans(QString::fromUtf8(c.old), QString::fromUtf8(c.now), c.options);
        ASSERT_TRUE(spans) << c.old;
        EXPECT_EQ(spans->first, c.oldSpans) << c.old;
        EXPECT_EQ(spans->second, c.newSpans) << c.old;
    }
    // Too different (one of five; one comma of three; nothing at all), too long, or empty: no pieces.
    for (const auto& [o, n] : {std::pair{"a b c d e", "a x y z w"}, {"x, y", "z, w"}, {"alpha", "beta"}, {"", "x"}})
        EXPECT_FALSE(wordSpans(QString::fromUtf8(o), QString::fromUtf8(n), {})) << o;
    // One over the 600 allowed. The next cases bracket the limit: 598 characters plus " b" make
    // exactly 600, and one word of two in common is enough to be marked.
    const QString longLine = QString(601, QLatin1Char('a'));
    EXPECT_FALSE(wordSpans(longLine, longLine + QStringLiteral(" b"), {}));
    EXPECT_TRUE(wordSpans(longLine.left(598), longLine.left(598) + QStringLiteral(" b"), {}));

    // Tokens give the text back; ideographs and kana stand alone, letters with marks stay whole.
    const QString mixed = QStringLiteral("e\u0301t\u00E9_1  \u3042\u4E00x!");
    // Joining the tokens again shows that none is lost, repeated or altered, blanks included.
    QString back;
    QStringList shown;
    // Digits and the underscore stay with the letters, a run of two blanks is one token, and the
    // exclamation mark is one of its own.
    for (QStringView t : tokens(mixed)) {
        back += t;
        shown << t.toString();
    }
    EXPECT_EQ(back, mixed);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("e\u0301t\u00E9_1"), QStringLiteral("  "), QStringLiteral("\u3042"),
                                  QStringLiteral("\u4E00"), QStringLiteral("x"), QStringLiteral("!")}));
}

TEST(TextDiff, PairsRemovedAndAddedLinesBySimilarityOrPosition)
{
    const Options none;
    // The list has one entry per removed line, holding the index of its added partner or nothing.
    // No removed lines therefore give an empty list, and no added lines give one empty entry.
    EXPECT_TRUE(partners({}, {QStringLiteral("a")}, none).isEmpty());
    EXPECT_EQ(partners({QStringLiteral("a")}, {}, none), (QList<std::optional<int>>{std::nullopt}));
    // One against one: partners without any test, and still no pieces when nothing is common.
    EXPECT_EQ(partners({QStringLiteral("alpha")}, {QStringLiteral("omega")}, none), (QList<std::optional<int>>{0}));
    // Being partners does not promise word pieces: these two are paired, but share no word to
    // leave unmarked.
    const Result lone = diffDone(QStringLiteral("alpha"), QStringLiteral("omega"));
    EXPECT_FALSE(lone.lines[0].spans);
    EXPECT_FALSE(lone.lines[1].spans);

    // The first removed line resembles the second added line; the others share too little.
    EXPECT_EQ(partners({QStringLiteral("alpha beta gamma"), QStringLiteral("one two three")},
                       {QStringLiteral("zzz yyy"), QStringLiteral("alpha beta delta")}, none),
              (QList<std::optional<int>>{1, std::nullopt}));
    // With two lines a side the similarity test applies, so x and y stay single although they are
    // the last ones left over. The first pair matches by ignoring case.
    EXPECT_EQ(partners({QStringLiteral("Alpha Beta"), QStringLiteral("x")}, {QStringLiteral("alpha beta"), QStringLiteral("y")},
                       {.ignoreCase = true}),
              (QList<std::optional<int>>{0, std::nullopt}));

    // Over 40 lines on a side: by position.
    QStringList removed, added;
    // 41 lines are one too many for the similarity test. The texts have no word in common, so the
    // pairs found below can come from position alone.
    for (int i = 0; i < 41; ++i)
        removed << QStringLiteral("r%1").arg(i);
    for (int i = 0; i < 3; ++i)
        added << QStringLiteral("entirely different %1").arg(i);
    const auto byPosition = partners(removed, added, none);
    ASSERT_EQ(byPosition.size(), 41);
    EXPECT_EQ(byPosition[0], 0);
    EXPECT_EQ(byPosition[2], 2);
    // There are three added lines, so the removed ones from index 3 on have no partner.
    EXPECT_FALSE(byPosition[3]);
}

TEST(TextDiff, RowsGapsAndChangeStarts)
{
    const Result allSame = diffDone(QStringLiteral("a\nb"), QStringLiteral("a\nb"));
    // Folding a result without changes gives no rows, not one gap over everything.
    EXPECT_TRUE(rows(allSame, true).isEmpty());
    EXPECT_EQ(rows(allSame, false).size(), 2);

    const Result lastChanged = diffDone(QStringLiteral("a\nb\nc"), QStringLiteral("a\nb\nc\nd"));
    // A gap holds its own running number and how many unchanged lines it hides, here a, b and c.
    EXPECT_EQ(rows(lastChanged, true), (QList<Row>{Row::ofGap(0, 3), Row::ofLine(lastChanged.lines[3])}));

    const Result middle = diffDone(QStringLiteral("a\nx\nc\nd"), QStringLiteral("a\nc\nd"));
    const QList<Row> gaps = rows(middle, true);
    ASSERT_EQ(gaps, (QList<Row>{Row::ofGap(0, 1), Row::ofLine(middle.lines[1]), Row::ofGap(1, 2)}));
    // Gap ids count down from -1 and line ids are positions from 0 up, so the two cannot collide
    // in one list.
    EXPECT_EQ(gaps[0].id(), -1);
    EXPECT_EQ(gaps[1].id(), 1);
    EXPECT_EQ(gaps[2].id(), -2);

    // The lines differ in kind alone; their equal ids of 0 show that the starts are row indexes.
    // The gap takes index 0, the added line at 2 continues the change begun at 1, and the kept
    // line at 3 lets a new one start at 4.
    const auto line = [](K kind) { return Row::ofLine(Line{0, kind, {}, {}, {}, {}}); };
    EXPECT_EQ(changeStarts({Row::ofGap(0, 2), line(K::removed), line(K::added), line(K::same), line(K::added)}),
              (QList<int>{1, 4}));
}

TEST(TextDiff, CondensedCutsLongUnmarkedPiecesAroundTheMarks)
{
    const QString a200(200, QLatin1Char('a')), b200(200, QLatin1Char('b'));
    // The piece before the mark keeps its last 24 characters and the one after it its first 24,
    // with the ellipsis on the cut side. The mark itself stays whole.
    const Spans cut = condensed({{a200, false}, {QStringLiteral("word"), true}, {b200, false}}, 24, 140);
    EXPECT_EQ(cut, (Spans{{QChar(0x2026) + QString(24, QLatin1Char('a')), false}, {QStringLiteral("word"), true},
                          {QString(24, QLatin1Char('b')) + QChar(0x2026), false}}));

    // 100 characters in all, below 140, so nothing is cut although both outer pieces are longer
    // than 24.
    const Spans shortLine{{QString(48, QLatin1Char('a')), false}, {QStringLiteral("word"), true}, {QString(48, QLatin1Char('b')), false}};
    EXPECT_EQ(condensed(shortLine, 24, 140), shortLine);
    // Without a mark there is nothing to cut around, so even 200 characters come back whole.
    const Spans unmarked{{a200, false}};
    EXPECT_EQ(condensed(unmarked, 24, 140), unmarked);

    // A middle piece of 51 characters stays; one of 52 keeps 24 on each side of " … ".
    for (const int middle : {51, 52}) {
        // A cut middle is 24 + 3 + 24 = 51 characters, so cutting pays from 52 on. The x
        // characters in between are what disappears. The 200 characters at the end of the line
        // bring it over 140.
        const QString piece = QString(24, QLatin1Char('m')) + QString(middle - 48, QLatin1Char('x')) + QString(24, QLatin1Char('n'));
        const Spans s = condensed({{QStringLiteral("A"), true}, {piece, false}, {QStringLiteral("B"), true}, {a200, false}}, 24, 140);
        EXPECT_EQ(s[1].text, middle == 51 ? piece
                                          : QString(24, QLatin1Char('m')) + QStringLiteral(" \u2026 ") + QString(24, QLatin1Char('n')));
    }

    // Characters are graphemes: combining marks and emoji are never split.
    QString accents;
    for (int i = 0; i < 150; ++i)
        accents += QStringLiteral("e\u0301");
    const QString emoji = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    // Each accented e is two units and each family emoji eight, joiners included, yet 24 of either
    // are kept. Counting units would leave 12 letters and three emoji.
    const Spans graphemes = condensed({{accents, false}, {QStringLiteral("w"), true}, {emoji.repeated(30), false}}, 24, 140);
    EXPECT_EQ(graphemes[0].text, QChar(0x2026) + QStringLiteral("e\u0301").repeated(24));
    EXPECT_EQ(graphemes[2].text, emoji.repeated(24) + QChar(0x2026));
}

TEST(TextDiff, UnifiedTextHunksAndHeaders)
{
    // No changes give an empty text, without even the two header lines.
    EXPECT_EQ(unified(diffDone(QStringLiteral("a"), QStringLiteral("a")), QStringLiteral("Original"), QStringLiteral("Changed"), 3),
              QString());
    // An empty side is written as the range 0,0.
    EXPECT_EQ(unified(diffDone({}, QStringLiteral("x\ny")), QStringLiteral("Original"), QStringLiteral("Changed"), 3),
              QStringLiteral("--- Original\n+++ Changed\n@@ -0,0 +1,2 @@\n+x\n+y\n"));
    EXPECT_EQ(unified(diffDone(QStringLiteral("a\nb\nc"), {}), QStringLiteral("O"), QStringLiteral("C"), 3),
              QStringLiteral("--- O\n+++ C\n@@ -1,3 +0,0 @@\n-a\n-b\n-c\n"));

    // Changes at positions 0 and 7 share a hunk (six unchanged lines between); at 0 and 8 they do not.
    const auto hunks = [](const QString& text) { return text.count(QStringLiteral("@@ -")); };
    // Three lines of context after the first change and three before the second cover the six
    // between them. With seven, one is left uncovered and the hunk splits.
    EXPECT_EQ(hunks(unified(diffDone(QStringLiteral("x\n1\n2\n3\n4\n5\n6\ny\n7"), QStringLiteral("1\n2\n3\n4\n5\n6\n7")), "O", "C", 3)), 1);
    EXPECT_EQ(hunks(unified(diffDone(QStringLiteral("x\n1\n2\n3\n4\n5\n6\n7\ny\n8"), QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8")), "O", "C", 3)), 2);

    // One line replaced between ten unchanged ones on each side.
    QStringList before, after;
    // Starts at 1 so that names equal line numbers: the change at 11 with three lines around it
    // spans 8 to 14, hence "8,7" on both sides.
    for (int i = 1; i <= 21; ++i) {
        before << QStringLiteral("l%1").arg(i);
        after << (i == 11 ? QStringLiteral("new") : QStringLiteral("l%1").arg(i));
    }
    EXPECT_EQ(unified(diffDone(before.join(QLatin1Char('\n')), after.join(QLatin1Char('\n'))), "O", "C", 3),
              QStringLiteral("--- O\n+++ C\n@@ -8,7 +8,7 @@\n l8\n l9\n l10\n-l11\n+new\n l12\n l13\n l14\n"));
}

} // namespace qv::TextDiff
