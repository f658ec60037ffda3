/*
 * Builds each Reading List option once, on the first call that asks for it, and gathers them into
 * one schema under the widget's kind. Every accessor returns a reference to a function-local
 * static, so the reference stays valid until the program's statics are destroyed.
 */
#include "widgets/readinglist/ReadingListOptions.h"

#include "widgets/readinglist/ReadingListWidget.h"

namespace qv {

namespace readinglistoptions {
// The label is read as Latin-1, one character per byte, so keep it to that set; a UTF-8 "é" would
// turn into two characters.
WidgetOption text(const QString& key, const char* label)
{
    return WidgetOption{.key = key, .label = QString::fromLatin1(label), .type = WidgetOptionType::text};
}
} // namespace readinglistoptions

const WidgetOption& ReadingListOptions::links()
{
    static const WidgetOption o = readinglistoptions::text(ReadingList::key, "Saved links");
    return o;
}

const WidgetOption& ReadingListOptions::addedSeed()
{
    // ReadingListView heeds this seed while a film plays, and any non-empty stored text turns it
    // on.
    static const WidgetOption o = readinglistoptions::text(QStringLiteral("_added"), "A link just dropped");
    return o;
}

const WidgetOption& ReadingListOptions::readSeed()
{
    static const WidgetOption o = readinglistoptions::text(QStringLiteral("_read"), "The first link read");
    return o;
}

const WidgetOption& ReadingListOptions::overSeed()
{
    static const WidgetOption o = readinglistoptions::text(QStringLiteral("_over"), "A drag over the tile");
    return o;
}

const WidgetOption& ReadingListOptions::pressSeed()
{
    static const WidgetOption o = readinglistoptions::text(QStringLiteral("_press"), "The button drawn pressed");
    return o;
}

const WidgetSchema& ReadingListOptions::declared()
{
    static const WidgetSchema schema(ReadingListWidget::kind, {links(), addedSeed(), readSeed(), overSeed(), pressSeed()});
    return schema;
}

} // namespace qv
