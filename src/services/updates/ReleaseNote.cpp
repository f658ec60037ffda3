/*
 * Builds the release history from a fixed table of versions, months and line keys. noteRows()
 * holds the table, and changelog() walks it from the top, turns each row into localization keys
 * and looks up their texts. english() supplies the fallback for a key: a text of its own if there
 * is one, otherwise a generic sentence. The order of the rows is the order of the notes, and it
 * also decides the tags. The tables are built once, but the notes are made anew on each call.
 */
#include "ReleaseNote.h"

#include "settings/Localization.h"

#include <QHash>

namespace qv {

namespace {

// Holds pointers to the version, month and headline, so these must be string literals or live as
// long as the table.
struct Row {
    const char* version;
    const char* month; // date key suffix: "dec2026"
    // Ignored when `keys` is filled; such rows pass 0.
    int lines;         // plain line keys 1…n, unless `keys` lists them
    QStringList keys;  // explicit line keys, in display order
    // Null means a note without a headline.
    const char* headline = nullptr; // headline key suffix after the version ("headline")
};

// A month missing here yields a null string, so a row with a new month needs an entry in this
// table as well.
QString monthFallback(const QString& month)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("dec2026"), QStringLiteral("December 2026")}, {QStringLiteral("nov2026"), QStringLiteral("November 2026")},
        {QStringLiteral("oct2026"), QStringLiteral("October 2026")},  {QStringLiteral("sep2026"), QStringLiteral("September 2026")},
        {QStringLiteral("aug2026"), QStringLiteral("August 2026")},   {QStringLiteral("jul2026"), QStringLiteral("July 2026")},
    };
    return names.value(month);
}

// English texts of the lines that say what changed in this program; every
// other line reads as a plain note of fixes. A line names only what the
// program does.
const QHash<QString, QString>& englishLines()
{
    // Keys are matched whole. A line that is reused by another version keeps the key of the
    // version it was written for.
    static const QHash<QString, QString> texts = {
        {QStringLiteral("changelog.2.26.0.headline"), QStringLiteral("Less work at rest, a settings window in any size")},
        {QStringLiteral("changelog.2.26.0.1"), QStringLiteral("A clock that shows no seconds as digits no longer wakes up every second, and Pomodoro counts only while a round runs.")},
        {QStringLiteral("changelog.2.26.0.2"), QStringLiteral("The settings window goes down to 800 by 500 points, its sidebar folds into one column when it gets narrow, and it opens where and as large as you left it.")},
        {QStringLiteral("changelog.2.25.0.headline"), QStringLiteral("Sunrise & Sunset, your own colours")},
        {QStringLiteral("changelog.2.25.0.1"), QStringLiteral("The new Sunrise & Sunset widget draws the sun's path over your day: when it rises and sets, and how long the day is.")},
        {QStringLiteral("changelog.2.25.0.2"), QStringLiteral("Pick your own colours with a pipette and put a frame around every widget.")},
        {QStringLiteral("changelog.2.25.0.3"), QStringLiteral("Settings & Design has a new tab More, and Software Update marks an update that waits.")},
        {QStringLiteral("changelog.2.19.0.5"), QStringLiteral("Bug fixes and small improvements.")},
        {QStringLiteral("changelog.2.12.0.headline"), QStringLiteral("Your widgets, your way")},
        {QStringLiteral("changelog.2.12.0.2"), QStringLiteral("The Weather can fill the whole widget with a sky of its own, and the corner radius of the tiles is adjustable.")},
        {QStringLiteral("changelog.2.12.0.3"), QStringLiteral("Lock a widget in place so a stray drag cannot move it.")},
        {QStringLiteral("changelog.2.10.1.1"), QStringLiteral("Bug fixes and small improvements.")},
        {QStringLiteral("changelog.2.3.21.thanks"), QStringLiteral("Thank you for 5,000 users in the first 3 months!")},
        {QStringLiteral("changelog.0.1.0.1"), QStringLiteral("Crystal-clear Liquid Glass with a live transparency dial")},
        {QStringLiteral("changelog.0.1.0.2"), QStringLiteral("Clocks, the Weather and the Moon on your desktop, made of glass")},
        {QStringLiteral("changelog.0.1.0.3"), QStringLiteral("An animated Weather scene")},
    };
    return texts;
}

// `headline` matters just for keys without a text of their own, where it picks which generic
// sentence stands in.
QString english(const QString& key, bool headline)
{
    const auto it = englishLines().constFind(key);
    if (it != englishLines().constEnd())
        return *it;
    // The generic sentence is itself looked up in the interface language, so a line without a
    // translation of its own can still read in that language.
    return headline ? L(QStringLiteral("changelog.generic.headline"), QStringLiteral("Improvements across the widgets"))
                    : L(QStringLiteral("changelog.generic.line"), QStringLiteral("Small improvements and fixes."));
}

// Joins any suffixes, not just numbers, and keeps their order: "2.12.0" with "folders" gives
// "changelog.2.12.0.folders".
QStringList numbered(const QString& version, std::initializer_list<const char*> suffixes)
{
    QStringList keys;
    for (const char* s : suffixes)
        keys << QStringLiteral("changelog.") + version + QLatin1Char('.') + QString::fromLatin1(s);
    return keys;
}

// Both ends are included: "2.7.0" from 4 to 9 gives six keys. When `to` is below `from` the list
// is empty. It serves a row's own lines as well as those borrowed from another version.
QStringList foreign(const QString& version, int from, int to)
{
    QStringList keys;
    for (int n = from; n <= to; ++n)
        keys << QStringLiteral("changelog.%1.%2").arg(version).arg(n);
    return keys;
}

// Newest first. A new release goes on top, since changelog() marks the first row as the current
// one.
const QList<Row>& noteRows()
{
    static const QList<Row> table = [] {
        QList<Row> r;
        // `keys` comes after `headline`, so a row with explicit keys and no headline has to pass
        // nullptr in between.
        auto add = [&](const char* v, const char* m, int lines, const char* headline = nullptr, QStringList keys = {}) {
            r.append(Row{v, m, lines, std::move(keys), headline});
        };
        const char* H = "headline";
        add("2.26.0", "dec2026", 5, H);
        add("2.25.0", "dec2026", 5, H);
        // The suffix is part of the key, here "changelog.2.24.0.headline2". With no English text
        // under that key, the fallback is the generic headline.
        add("2.24.0", "dec2026", 4, "headline2");
        add("2.23.0", "dec2026", 4, H);
        add("2.22.0", "dec2026", 4, H);
        add("2.21.0", "nov2026", 4, H);
        // Four lines of its own, then one shared with 2.19.0, so five in all.
        add("2.20.0", "nov2026", 0, H, foreign(QStringLiteral("2.20.0"), 1, 4) << QStringLiteral("changelog.2.19.0.5"));
        add("2.19.0", "nov2026", 5, H);
        add("2.18.0", "nov2026", 0, H, numbered(QStringLiteral("2.18.0"), {"1", "2", "3", "5", "6", "4"}));
        add("2.17.0", "nov2026", 4, H);
        add("2.16.0", "nov2026", 4, H);
        add("2.15.1", "nov2026", 3);
        add("2.15.0", "nov2026", 4, H);
        add("2.14.0", "nov2026", 4, H);
        add("2.13.3", "nov2026", 3);
        // Shows the same line as 2.10.1, by using its key.
        add("2.13.2", "nov2026", 0, nullptr, {QStringLiteral("changelog.2.10.1.1")});
        add("2.13.0", "nov2026", 4, H);
        add("2.12.1", "nov2026", 4, H);
        // The English text of key 2 therefore appears as the third line.
        add("2.12.0", "nov2026", 0, H, numbered(QStringLiteral("2.12.0"), {"4", "1", "2", "3", "folders"}));
        add("2.11.0", "nov2026", 4, H);
        add("2.10.1", "oct2026", 0, nullptr, {QStringLiteral("changelog.2.10.1.1")});
        add("2.10.0", "oct2026", 4, H);
        add("2.9.0", "oct2026", 3, H);
        add("2.8.1", "oct2026", 4, H);
        add("2.8.0", "oct2026", 4, H);
        add("2.7.1", "oct2026", 4, H);
        add("2.7.0", "oct2026", 0, H, foreign(QStringLiteral("2.7.0"), 4, 9));
        // Eleven lines: four of its own, followed by seven under the keys of 2.5.1, which has no
        // row here.
        add("2.6.0", "oct2026", 0, H, foreign(QStringLiteral("2.6.0"), 1, 4) + foreign(QStringLiteral("2.5.1"), 1, 7));
        add("2.5.0", "oct2026", 4, H);
        add("2.4.0", "oct2026", 4, H);
        add("2.3.21", "oct2026", 4, "thanks");
        for (const char* v : {"2.3.20", "2.3.19", "2.3.18", "2.3.17", "2.3.16", "2.3.15"})
            add(v, "oct2026", 4);
        add("2.3.14", "sep2026", 4);
        add("2.3.13", "sep2026", 4);
        // A single line whose key ends in 4; a count of 1 would ask for key 1 instead.
        add("2.3.12", "sep2026", 0, nullptr, {QStringLiteral("changelog.2.3.12.4")});
        for (const char* v : {"2.3.5", "2.3.4", "2.3.3", "2.2.5"})
            add(v, "sep2026", 4);
        // Mixes lines of 2.2.0 and 2.2.1 in display order; 2.2.0 has no row of its own.
        add("2.2.1", "sep2026", 0, nullptr,
            {QStringLiteral("changelog.2.2.1.3"), QStringLiteral("changelog.2.2.0.1"), QStringLiteral("changelog.2.2.0.2"),
             QStringLiteral("changelog.2.2.0.3"), QStringLiteral("changelog.2.2.1.1"), QStringLiteral("changelog.2.2.0.4"),
             QStringLiteral("changelog.2.2.1.2")});
        add("2.1.2", "sep2026", 4);
        add("2.1.1", "sep2026", 4);
        for (const char* v : {"2.1.0", "2.0.1", "2.0.0", "1.9.2", "1.9.1", "1.9.0", "1.8.0"})
            add(v, "aug2026", 4);
        // Key 8 is left out, which a plain count could not express. changelog() looks for this
        // version by name to end the tagged notes.
        add("1.7.0", "aug2026", 0, nullptr, numbered(QStringLiteral("1.7.0"), {"1", "2", "3", "4", "5", "6", "7", "9"}));
        for (const char* v : {"1.6.0", "1.5.0", "1.4.1", "1.4.0"})
            add(v, "aug2026", 4);
        for (const char* v : {"1.3.0", "1.2.0", "1.1.3", "1.1.2", "1.1.1"})
            add(v, "jul2026", 4);
        for (const char* v : {"1.1.0", "1.0.4", "1.0.3", "1.0.2", "1.0.1", "0.4.0", "0.3.2", "0.3.1", "0.3.0", "0.2.8", "0.2.6"})
            add(v, "jul2026", 3);
        add("0.1.0", "jul2026", 3);
        return r;
    }();
    return table;
}

} // namespace

// Texts are resolved during the call, so a list made earlier keeps its language. Each note also
// gets a fresh id, so notes of two calls cannot be matched by id.
QList<ReleaseNote> ReleaseNote::changelog(bool tipAvailable)
{
    QList<ReleaseNote> notes;
    bool pastTaggedNotes = false; // notes older than 1.7.0 carry no tag at all
    for (const Row& row : noteRows()) {
        const QString version = QString::fromLatin1(row.version);
        const QString month = QString::fromLatin1(row.month);
        ReleaseNote note;
        note.version = version;
        note.date = L(QStringLiteral("changelog.date.") + month, monthFallback(month));
        // A row with three lines and no explicit keys becomes the keys 1, 2 and 3 of its own
        // version.
        QStringList keys = row.keys.isEmpty() ? foreign(version, 1, row.lines) : row.keys;
        // Follows the row's three numbered lines as the fourth. Changing that row's line count
        // would affect this number too.
        if (version == QStringLiteral("2.9.0") && tipAvailable)
            keys << QStringLiteral("changelog.2.9.0.4");
        for (const QString& key : keys)
            note.highlights << L(key, english(key, false));
        if (row.headline) {
            const QString key = QStringLiteral("changelog.") + version + QLatin1Char('.') + QString::fromLatin1(row.headline);
            note.headline = L(key, english(key, true));
        }
        // The list is still empty for the first row alone, as the note is appended at the end of
        // the loop.
        if (notes.isEmpty())
            note.tag = QStringLiteral("Current");
        else if (!pastTaggedNotes)
            note.tag = QString(QLatin1String(""));
        // Set after the tag was chosen, so 1.7.0 still gets one and 1.6.0 is the first without.
        if (version == QStringLiteral("1.7.0"))
            pastTaggedNotes = true;
        notes.append(std::move(note));
    }
    return notes;
}

} // namespace qv
