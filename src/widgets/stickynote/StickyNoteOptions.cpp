/*
 * Declares the settings a sticky note may hold and gathers them into one schema for the kind. The
 * colour and the two film seeds have their own accessors so that other code can use their keys;
 * the remaining options are made inside declared(). Each is built once, on first use, and returned
 * by reference.
 */
#include "widgets/stickynote/StickyNoteOptions.h"

#include "host/TileOptions.h"
#include "model/StickyNotes.h"
#include "widgets/stickynote/StickyNoteWidget.h"

namespace qv {

namespace stickyoptions {

// The fallback is kept as text, so a count of one is passed as "1".
WidgetOption whole(const QString& key, const char* fallback)
{
    return WidgetOption{.key = key, .fallback = QString::fromLatin1(fallback), .type = WidgetOptionType::wholeNumber};
}

WidgetOption text(const QString& key, const char* label = "")
{
    return WidgetOption{.key = key, .label = QString::fromLatin1(label), .type = WidgetOptionType::text};
}

} // namespace stickyoptions

const WidgetOption& StickyNoteOptions::color()
{
    static const WidgetOption option = [] {
        WidgetOption o{QStringLiteral("color"), QStringLiteral("yellow"), {}, std::nullopt, std::nullopt,
                       QStringLiteral("sticky.paper"), QStringLiteral("Paper")};
        // Each paper adds its raw value, a translation key and a display name. The raw value
        // "yellow" gives the key "sticky.paper.yellow".
        for (StickyPaper p : StickyPapers::all())
            o.values.append({StickyPapers::rawValue(p), QStringLiteral("sticky.paper.") + StickyPapers::rawValue(p),
                             StickyPapers::displayName(p)});
        return o;
    }();
    return option;
}

const WidgetOption& StickyNoteOptions::textSeed()
{
    static const WidgetOption o = stickyoptions::text(QStringLiteral("_text"), "Text a film shows");
    return o;
}

const WidgetOption& StickyNoteOptions::typingSeed()
{
    static const WidgetOption o = stickyoptions::text(QStringLiteral("_typing"), "Typing in a film");
    return o;
}

const WidgetSchema& StickyNoteOptions::declared()
{
    static const WidgetSchema schema = [] {
        QList<WidgetOption> options{TileOptions::noteLook(), color(), TileOptions::font(),
                                    stickyoptions::whole(QStringLiteral("noteCount"), "1"),
                                    stickyoptions::whole(QStringLiteral("activeNote"), "0"),
                                    stickyoptions::text(QStringLiteral("text"))};
        // Declares a text option for each page up to the limit, whether or not a note uses it yet.
        for (int i = 0; i < StickyNotes::maxNotes; ++i)
            options << stickyoptions::text(StickyNotes::key(i));
        options << textSeed() << typingSeed();
        return WidgetSchema(StickyNoteWidget::kind, options);
    }();
    return schema;
}

} // namespace qv
