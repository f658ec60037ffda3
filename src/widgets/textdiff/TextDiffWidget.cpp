/*
 * Reads a text compare tile's options from its stored settings and supplies the sample texts with
 * their comparison. Settings count only when their text matches exactly, so missing settings or
 * another value leave an option off. The definition joins the kind's metadata to one factory for
 * the tile and one for its settings view. Each sample line goes through the localisation lookup,
 * then the two joined texts are compared once and that result is kept.
 */
#include "widgets/textdiff/TextDiffWidget.h"

#include "settings/Localization.h"
#include "widgets/textdiff/TextDiffOptions.h"
#include "widgets/textdiff/TextDiffSettingsView.h"
#include "widgets/textdiff/TextDiffView.h"

#include <QStringList>

namespace qv {

namespace {

// Without settings the answer is false and the option is not asked at all.
bool readsValue(const std::optional<WidgetSettings>& settings, const WidgetOption& option, const char* value)
{
    return settings && option.text(*settings) == QLatin1String(value);
}

QString sampleLine(const char* key, const char* english)
{
    return L(QStringLiteral("textdiff.sample.") + QLatin1String(key), QString::fromUtf8(english));
}

} // namespace

const WidgetDefinition& TextDiffWidget::definition()
{
    // Built on the first call and shared by reference afterwards. The tile is made without a
    // parent, so whoever calls the factory has to take ownership.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new TextDiffView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new TextDiffSettingsView(instance, chrome); },
    };
    return definition;
}

TextDiff::Options TextDiffWidget::options(const std::optional<WidgetSettings>& settings)
{
    // The values are given by position, case before spaces; two swapped flags would still compile.
    return {readsValue(settings, TextDiffOptions::ignoreCase(), "ignore"), readsValue(settings, TextDiffOptions::ignoreSpaces(), "ignore")};
}

bool TextDiffWidget::showsOnlyChanges(const std::optional<WidgetSettings>& settings)
{
    return readsValue(settings, TextDiffOptions::show(), "changes");
}

QString TextDiffWidget::lineCount(int count)
{
    // Exactly 1 takes the singular text, so 0 reads "0 lines".
    if (count == 1)
        return L(QStringLiteral("textdiff.line"), QStringLiteral("1 line"));
    return L(QStringLiteral("textdiff.lines"), QStringLiteral("%d lines"), count);
}

QString TextDiffWidget::sampleOriginal()
{
    return QStringList{sampleLine("o1", "Summer party plan"),
                       sampleLine("o2", "Date: Friday 12 June"),
                       sampleLine("o3", "Start at 17:00 in the garden"),
                       sampleLine("o4", "Food: pizza and salad"),
                       sampleLine("o5", "Drinks: water and juice"),
                       sampleLine("o6", "Music: playlist from Jorvi"),
                       sampleLine("o7", "Bring your own chair"),
                       sampleLine("o8", "Budget: 300 euros"),
                       sampleLine("o9", "Invite the whole team"),
                       sampleLine("o10", "Reply by Monday"),
                       sampleLine("o11", "Rain plan: move to the hall"),
                       sampleLine("o12", "Clean up together at 22:00")}
        .join(QLatin1Char('\n'));
}

QString TextDiffWidget::sampleChanged()
{
    // Unchanged lines reuse the "o" keys of the original, so both texts get the same translation
    // and still match. Of the 12 original lines "o7" is dropped, four are reworded ("o8" with 300
    // euros becomes "c7" with 350), and "c9" and "c12" are new, which makes 13.
    return QStringList{sampleLine("o1", "Summer party plan"),
                       sampleLine("c2", "Date: Saturday 13 June"),
                       sampleLine("c3", "Start at 16:00 in the garden"),
                       sampleLine("o4", "Food: pizza and salad"),
                       sampleLine("c5", "Drinks: water, juice and lemonade"),
                       sampleLine("o6", "Music: playlist from Jorvi"),
                       sampleLine("c7", "Budget: 350 euros"),
                       sampleLine("o9", "Invite the whole team"),
                       sampleLine("c9", "Invite partners and children"),
                       sampleLine("o10", "Reply by Monday"),
                       sampleLine("o11", "Rain plan: move to the hall"),
                       sampleLine("c12", "Games for the children at 17:00"),
                       sampleLine("o12", "Clean up together at 22:00")}
        .join(QLatin1Char('\n'));
}

const TextDiff::Result& TextDiffWidget::sampleResult()
{
    static const TextDiff::Result result = [] {
        const auto outcome = TextDiff::compare(sampleOriginal(), sampleChanged());
        // A comparison that fails or reports the texts as too long leaves an empty result, so
        // callers can use the reference without checking.
        return outcome && !outcome->tooLong ? outcome->result : TextDiff::Result{};
    }();
    return result;
}

QString TextDiffWidget::sideName(TextDiff::Side side)
{
    return side == TextDiff::Side::original ? L(QStringLiteral("textdiff.original"), QStringLiteral("Original"))
                                            : L(QStringLiteral("textdiff.changed"), QStringLiteral("Changed"));
}

} // namespace qv
