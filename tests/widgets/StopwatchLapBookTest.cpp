/*
 * Checks the lap book, the record of laps by run that is stored as JSON in a widget's settings.
 * Constructing a book from settings reads that JSON or, if it is unreadable, rebuilds the laps
 * from the engine's own keys; store() writes it back, and forEdit() first puts an unreadable text
 * aside. The tests cover limits on laps, name length and total size, the refusal of stale renames,
 * and CSV export. The recurring rule is that failed edits or writes leave the existing data
 * unchanged.
 */
#include "widgets/stopwatch/StopwatchLapBook.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using Lap = StopwatchLapBook::Lap;

WidgetSettings lapSettings(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    WidgetSettings s;
    for (const auto& [k, v] : pairs)
        s.insert(QString::fromUtf8(k), QString::fromUtf8(v));
    return s;
}

} // namespace

TEST(StopwatchLapBook, JsonRoundTripAndUnreadableBooksRebuildFromTheEngineKeys)
{
    StopwatchLapBook book;
    book.run = 3;
    // One lap belongs to an earlier run than the current one, and its name holds a non-ASCII
    // letter and quotes; the other is all zeros with no name. Each must come back exactly.
    book.laps = {{{2, 7}, 1.5, 61.25, QStringLiteral("Spr\u00fcnge \"A\"")}, {{3, 1}, 0.0, 0.0, QString()}};
    WidgetSettings s;
    book.store(s);
    // The JSON is compact, with no space after a colon or comma.
    EXPECT_FALSE(s.value(StopwatchLapBook::key).contains(QStringLiteral("\":")+QLatin1Char(' ')));
    EXPECT_FALSE(s.value(StopwatchLapBook::key).contains(QStringLiteral(", ")));
    EXPECT_EQ(StopwatchLapBook(s), book);

    // A book that cannot be written leaves the stored text as it was.
    StopwatchLapBook infinite = book;
    // JSON has no form for infinity, so the book cannot be encoded.
    infinite.laps[0].split = std::numeric_limits<double>::infinity();
    WidgetSettings kept = s;
    infinite.store(kept);
    EXPECT_EQ(kept, s);

    // Spaces after the closing brace are still valid JSON, so size is the sole reason this book is
    // rejected.
    const QByteArray huge(5 * 1024 * 1024, ' ');
    // None of these may be half accepted: 1.5 is not cut to run 1, a null split is not read as 0,
    // and 9223372036854775808 is one past the largest 64-bit integer.
    const struct {
        const char* name;
        QString book;
    } unreadable[] = {
        {"not JSON", QStringLiteral("{\"run\":1,\"laps\":[")},
        {"no laps", QStringLiteral("{\"run\":1}")},
        {"fractional run", QStringLiteral("{\"run\":1.5,\"laps\":[]}")},
        {"null split", QStringLiteral("{\"run\":1,\"laps\":[{\"id\":{\"run\":1,\"number\":1},\"split\":null,"
                                      "\"elapsed\":1,\"name\":\"\"}]}")},
        {"run beyond 64 bits", QStringLiteral("{\"run\":9223372036854775808,\"laps\":[]}")},
        {"nested too deep", QStringLiteral("{\"run\":1,\"laps\":[[{\"id\":{\"run\":1,\"number\":1}}]]}")},
        {"over 4 MiB", QStringLiteral("{\"run\":1,\"laps\":[]}") + QString::fromLatin1(huge)},
    };
    for (const auto& c : unreadable) {
        // The engine key holds one lap at 2.0 s, so a rebuilt book is recognised by that single
        // lap in run 1.
        const WidgetSettings broken{{StopwatchLapBook::key, c.book}, {QStringLiteral("swLaps"), QStringLiteral("2.0")}};
        const StopwatchLapBook rebuilt(broken);
        EXPECT_EQ(rebuilt.run, 1) << c.name;
        ASSERT_EQ(rebuilt.laps.size(), 1) << c.name;
        EXPECT_EQ(rebuilt.laps[0], (Lap{{1, 1}, 2.0, 2.0, QString()})) << c.name;
    }
}

TEST(StopwatchLapBook, RebuildSkipsUnreadablePiecesButCountsTheirPositions)
{
    EXPECT_EQ(StopwatchLapBook(std::nullopt), StopwatchLapBook());
    // The stored values are elapsed times. "abc" and "-2" yield no lap but still use up numbers 2
    // and 3, so 3.0 becomes lap 4, with its split measured from the last readable time: 3.0 - 1.5
    // = 1.5.
    const StopwatchLapBook a(lapSettings({{"swLaps", "1.5,abc,-2,3.0"}}));
    EXPECT_EQ(a.laps, (QList<Lap>{{{1, 1}, 1.5, 1.5, {}}, {{1, 4}, 1.5, 3.0, {}}}));

    // 48 laps were dropped, the last at 95.2 s, so the first listed lap is number 49 with a split
    // of 97.0 - 95.2 = 1.8. That difference is not exact in binary, hence the tolerance.
    const StopwatchLapBook b(lapSettings({{"swDropped", "48,95.2"}, {"swLaps", "97.0"}}));
    ASSERT_EQ(b.laps.size(), 1);
    EXPECT_EQ(b.laps[0].id, (Lap::ID{1, 49}));
    EXPECT_NEAR(b.laps[0].split, 1.8, 1e-9);

    // A negative dropped count is ignored and numbering starts at 1.
    const StopwatchLapBook c(lapSettings({{"swDropped", "-4"}, {"swLaps", "2.0,inf,nan"}}));
    EXPECT_EQ(c.laps, (QList<Lap>{{{1, 1}, 2.0, 2.0, {}}}));
}

TEST(StopwatchLapBook, EditsAddLapsOnceOpenRunsOnlyAfterALapAndKeepTheNewest)
{
    StopwatchLapBook book;
    book.startNewRun(); // no lap yet: the run number is not used up
    EXPECT_EQ(book.run, 1);
    // The arguments are lap number, elapsed time and the elapsed time of the lap before.
    book.addLap(1, 2.0, 0.0);
    book.addLap(1, 2.5, 0.0); // the same lap twice in a row
    // The NaN lap is not added, so number 2 is still free for the next call. There 1.0 - 2.0 would
    // give -1; the split becomes 0 while the elapsed time stays 1.0.
    book.addLap(2, std::numeric_limits<double>::quiet_NaN(), 2.0);
    book.addLap(2, 1.0, 2.0); // a split never goes below 0
    EXPECT_EQ(book.laps, (QList<Lap>{{{1, 1}, 2.0, 2.0, {}}, {{1, 2}, 0.0, 1.0, {}}}));
    // The first call opens run 2; the second finds no lap in it and changes nothing.
    book.startNewRun();
    book.startNewRun();
    EXPECT_EQ(book.run, 2);

    StopwatchLapBook full;
    // Three laps too many push out the oldest three, so the book begins with lap 4.
    for (int i = 1; i <= StopwatchLapBook::maximumLaps + 3; ++i)
        full.addLap(i, i, i - 1);
    ASSERT_EQ(full.laps.size(), StopwatchLapBook::maximumLaps);
    EXPECT_EQ(full.laps.first().id.number, 4);
}

TEST(StopwatchLapBook, RenameTrimsCutsToGraphemesAndRefusesStaleOrMissingLaps)
{
    StopwatchLapBook book;
    book.addLap(1, 1.0, 0.0);
    const Lap::ID id{1, 1};
    // The second argument is the name the editor started from, and nullopt means the rename
    // succeeded. The line break is trimmed along with the spaces.
    EXPECT_EQ(book.rename(id, QString(), QStringLiteral("  caf\u00e9 \n")), std::nullopt);
    EXPECT_EQ(book.laps[0].name, QStringLiteral("caf\u00e9"));
    // The editor started from the decomposed form of the same name.
    EXPECT_EQ(book.rename(id, QStringLiteral("cafe\u0301"), QString(130, QChar(u'x'))), std::nullopt);
    EXPECT_EQ(book.laps[0].name.size(), 120);
    // Three emoji of 4 bytes and two joiners of 3 bytes make 18 bytes in UTF-8, yet they count as
    // one character. A cut inside would leave a broken family.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    QString families;
    for (int i = 0; i < 125; ++i)
        families += family;
    EXPECT_EQ(book.rename(id, book.laps[0].name, families), std::nullopt);
    // 18 bytes a family: the byte limit cuts first, still between characters.
    EXPECT_EQ(book.laps[0].name, families.left(StopwatchLapBook::maximumNameBytes / 18 * family.size()));

    // A wrong starting name and a lap that does not exist are reported as different errors, and
    // neither touches the book.
    const StopwatchLapBook before = book;
    EXPECT_EQ(book.rename(id, QStringLiteral("old"), QStringLiteral("new")), StopwatchLapBook::EditError::changed);
    EXPECT_EQ(book.rename({2, 1}, QString(), QStringLiteral("new")), StopwatchLapBook::EditError::missing);
    EXPECT_EQ(book, before);
    // A name of nothing but spaces clears the stored one.
    EXPECT_EQ(book.rename(id, book.laps[0].name, QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(book.laps[0].name, QString());
}

TEST(StopwatchLapBook, CsvQuotesEveryCellGuardsFormulasAndWritesPosixNumbers)
{
    const QStringList headers{QStringLiteral("Run"), QStringLiteral("Lap"), QStringLiteral("Name \"n\"")};
    // An empty book still gives the heading row, with inner quotes doubled and a CRLF at the end.
    EXPECT_EQ(StopwatchLapBook().csv(headers), QByteArray("\"Run\",\"Lap\",\"Name \"\"n\"\"\"\r\n"));

    // The default locale belongs to the whole process, so it is saved here and restored before the
    // comparison. German writes a decimal comma, which would show up as "1,500" if the export
    // followed the locale.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    StopwatchLapBook book;
    book.run = 2;
    // Spreadsheets may run a cell as a formula when it starts with characters such as =, +, - or
    // @, so those names, and ones starting with a tab or line break, get an apostrophe in front.
    // The hyphen inside "a-b" needs none.
    const QString names[] = {QStringLiteral("=SUM(A1)"), QStringLiteral("-x"),   QStringLiteral("@x"),
                             QStringLiteral("\nx"),      QStringLiteral("a-b"), QStringLiteral("say \"hi\""),
                             QStringLiteral("+1"),       QStringLiteral("\tx"), QStringLiteral("\u00e9")};
    qint64 n = 0;
    for (const QString& name : names)
        book.laps.append({{2, ++n}, 1.5, 61.25, name});
    // Rounded to three decimals without a group separator: 1234.5678 becomes 1234.568.
    book.laps.append({{2, ++n}, 1234.5678, 0.25, QString()});
    const QByteArray csv = book.csv(headers);
    QLocale::setDefault(previous);

    const QByteArray expected = "\"Run\",\"Lap\",\"Name \"\"n\"\"\"\r\n"
                                "\"2\",\"1\",\"'=SUM(A1)\",\"1.500\",\"61.250\"\r\n"
                                "\"2\",\"2\",\"'-x\",\"1.500\",\"61.250\"\r\n"
                                "\"2\",\"3\",\"'@x\",\"1.500\",\"61.250\"\r\n"
                                "\"2\",\"4\",\"'\nx\",\"1.500\",\"61.250\"\r\n"
                                "\"2\",\"5\",\"a-b\",\"1.500\",\"61.250\"\r\n"
                                "\"2\",\"6\",\"say \"\"hi\"\"\",\"1.500\",\"61.250\"\r\n"
                                "\"2\",\"7\",\"'+1\",\"1.500\",\"61.250\"\r\n"
                                "\"2\",\"8\",\"'\tx\",\"1.500\",\"61.250\"\r\n"
                                "\"2\",\"9\",\"\xC3\xA9\",\"1.500\",\"61.250\"\r\n"
                                "\"2\",\"10\",\"\",\"1234.568\",\"0.250\"\r\n";
    EXPECT_EQ(csv, expected);
}

TEST(StopwatchLapBook, AFullBookWithTheLongestNamesAndNumbersReadsBack)
{
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    // Each name strains a different rule: long JSON escapes, the character count, the byte count,
    // joined emoji, one character with hundreds of marks, and UTF-16 halves that have no partner.
    const QString names[] = {
        QString(300, QChar(u'\x01')), // each stored as \u0001
        QString(300, QChar(u'"')),
        QString(300, QChar(u'\u6F22')),
        family.repeated(130),
        QString(119, QChar(u'x')) + QString(200, QChar(u'\u0301')), // one character of 201 code points
        QStringLiteral("\xD800").repeated(200), // lone surrogates
    };
    // These give long number texts, a sign with 19 digits and a sign with 17 significant digits
    // and a three-digit exponent, so the full book is close to its largest size.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    constexpr double widest = -1.2345678901234567e+308;
    StopwatchLapBook book;
    book.run = lowest;
    // One round of names beyond the limit: the newest laps start with the first name again.
    const int extra = int(std::size(names));
    for (int i = 0; i < StopwatchLapBook::maximumLaps + extra; ++i)
        book.laps.append({{lowest, lowest + i}, widest, widest, names[i % std::size(names)]});

    // The laps were appended directly, without addLap or rename, so encode() itself has to drop
    // the surplus laps and shorten the names.
    const auto bytes = book.encode();
    ASSERT_TRUE(bytes);
    // Above this size a book would be rejected on reading, so a full book has to fit.
    EXPECT_LE(bytes->size(), StopwatchLapBook::maximumBytes);
    const auto read = StopwatchLapBook::decode(*bytes);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->laps.size(), StopwatchLapBook::maximumLaps);
    EXPECT_EQ(read->laps.first().id.number, lowest + extra);
    for (const Lap& lap : read->laps) {
        EXPECT_FALSE(lap.name.isEmpty());
        EXPECT_LE(lap.name.toUtf8().size(), StopwatchLapBook::maximumNameBytes);
    }
    EXPECT_EQ(read->laps[1].name, QString(120, QChar(u'"'))); // 240 bytes as stored: the count cuts first
    // 85 of these take 85 × 3 = 255 bytes and one more would take 258, so here the byte limit cuts
    // before the count of 120 is reached.
    EXPECT_EQ(read->laps[2].name, QString(85, QChar(u'\u6F22')));
}

TEST(StopwatchLapBook, AnEditMovesAnUnreadableBookAsideAndNeverReplacesIt)
{
    const QString unreadable = QStringLiteral("{\"run\":4,\"laps\":[");
    WidgetSettings s{{StopwatchLapBook::key, unreadable}, {QStringLiteral("swLaps"), QStringLiteral("2.0")}};
    // forEdit changes the settings it is given: the unreadable text moves to its own key, and the
    // rebuilt book is returned for editing.
    auto book = StopwatchLapBook::forEdit(s);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->laps, (QList<Lap>{{{1, 1}, 2.0, 2.0, {}}})); // the rebuilt book
    EXPECT_EQ(s.value(StopwatchLapBook::unreadableKey), unreadable);
    book->addLap(2, 3.0, 2.0);
    book->store(s);
    EXPECT_EQ(StopwatchLapBook(s).laps.size(), 2);

    // A readable book is edited in place; a second unreadable one stays as it is.
    const WidgetSettings readable = s;
    EXPECT_EQ(StopwatchLapBook::forEdit(s), StopwatchLapBook(readable));
    EXPECT_EQ(s, readable);
    // Valid JSON, but not a book. The key for unreadable text is already taken, so forEdit returns
    // nothing and leaves the settings alone; going on would lose one of the two texts.
    s.insert(StopwatchLapBook::key, QStringLiteral("[]"));
    const WidgetSettings twice = s;
    EXPECT_FALSE(StopwatchLapBook::forEdit(s));
    EXPECT_EQ(s, twice);
}
