// The built-in sayings: public-domain lines (ancient authors in long-standing
// translations, and writers of the 19th century and before), each with the
// author it is documented from. A table's order is part of the behaviour.

#include "widgets/quote/QuoteWidget.h"

namespace qv {

namespace {

using Line = QuoteWidget::Line;

// Turns pairs of C strings into lines and keeps their order. The tile picks a line by its index in
// the table, so moving or inserting a row changes which saying appears at a given moment, and
// adding one also changes the size that goes into the index.
QList<Line> quoteTable(std::initializer_list<std::pair<const char*, const char*>> rows)
{
    QList<Line> out;
    // Sized once up front, so the appends need no regrowth; the cast turns the unsigned count into
    // Qt's signed size.
    out.reserve(qsizetype(rows.size()));
    for (const auto& [text, author] : rows)
        out.append({QString::fromUtf8(text), QString::fromUtf8(author)});
    return out;
}

} // namespace

// The list is built on the first call and lives until the program ends, so a caller may keep the
// reference instead of copying the rows.
const QList<QuoteWidget::Line>& QuoteWidget::stoic()
{
    static const QList<Line> lines = quoteTable({
        {"Men are disturbed not by things, but by the views which they take of things.", "Epictetus"},
        {"It is not that we have a short time to live, but that we waste a lot of it.", "Seneca"},
        {"The soul becomes dyed with the colour of its thoughts.", "Marcus Aurelius"},
        {"First say to yourself what you would be; and then do what you have to do.", "Epictetus"},
        {"While we are postponing, life speeds by.", "Seneca"},
        {"Very little is needed to make a happy life.", "Marcus Aurelius"},
        {"No man is free who is not master of himself.", "Epictetus"},
        {"We suffer more often in imagination than in reality.", "Seneca"},
        {"Waste no more time arguing about what a good man should be. Be one.", "Marcus Aurelius"},
        {"Loss is nothing else but change, and change is Nature\u2019s delight.", "Marcus Aurelius"},
    });
    return lines;
}

// Ten rows, like the other two tables, so the index is worked out with the same size whichever
// built-in collection is chosen.
const QList<QuoteWidget::Line>& QuoteWidget::focus()
{
    static const QList<Line> lines = quoteTable({
        {"Lost time is never found again.", "Benjamin Franklin"},
        {"Our life is frittered away by detail. Simplify, simplify.", "Henry David Thoreau"},
        {"A journey of a thousand miles begins with a single step.", "Lao Tzu"},
        {"Great works are performed not by strength, but by perseverance.", "Samuel Johnson"},
        {"Well done is better than well said.", "Benjamin Franklin"},
        {"Work is no disgrace; it is idleness which is a disgrace.", "Hesiod"},
        {"Seize the day, trusting as little as possible in tomorrow.", "Horace"},
        {"Dripping water hollows out a stone.", "Ovid"},
        {"As if you could kill time without injuring eternity.", "Henry David Thoreau"},
        {"Little strokes fell great oaks.", "Benjamin Franklin"},
    });
    return lines;
}

// A built-in table must keep at least one row: the tile checks only the user's own list for
// emptiness before it indexes.
const QList<QuoteWidget::Line>& QuoteWidget::wonder()
{
    static const QList<Line> lines = quoteTable({
        {"Wonder is the feeling of a philosopher, and philosophy begins in wonder.", "Plato"},
        {"To see a World in a Grain of Sand, and a Heaven in a Wild Flower.", "William Blake"},
        {"In every walk with nature one receives far more than he seeks.", "John Muir"},
        {"If I have seen further it is by standing on the shoulders of Giants.", "Isaac Newton"},
        {"The Brain\u2014is wider than the Sky\u2014", "Emily Dickinson"},
        {"I believe a leaf of grass is no less than the journey-work of the stars.", "Walt Whitman"},
        {"Nature loves to hide.", "Heraclitus"},
        {"In all things of nature there is something of the marvellous.", "Aristotle"},
        {"Nature always wears the colours of the spirit.", "Ralph Waldo Emerson"},
        {"There are more things in heaven and earth, Horatio, than are dreamt of in your philosophy.",
         "William Shakespeare"},
    });
    return lines;
}

} // namespace qv
