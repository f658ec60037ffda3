/*
 * Turns the strings stored for a sticky note into papers, fonts and looks, and supplies the
 * colours and measures that belong to them. Missing or unknown strings end in a default here, so
 * the view always gets a usable value. definition() ties the widget's metadata to the functions
 * that create its tile and its settings page.
 */
#include "widgets/stickynote/StickyNoteWidget.h"

#include "host/TileOptions.h"
#include "kit/Drawing.h"
#include "settings/Localization.h"
#include "widgets/stickynote/StickyNoteSettingsView.h"
#include "widgets/stickynote/StickyNoteView.h"
#include "widgets/stickynote/StickyNoteOptions.h"

#include <QFontDatabase>
#include <algorithm>
#include <cmath>

namespace qv {

namespace StickyPapers {

namespace {
struct PaperRow {
    StickyPaper paper;
    const char* raw;
    const char* english;
    double top[3], bottom[3], ink[3];
};
// row() uses the enum value as an index, so the rows must stand in the order of StickyPaper, with
// one for each value. Colour parts run from 0 to 1.
constexpr PaperRow kPapers[] = {
    {StickyPaper::yellow, "yellow", "Yellow", {1.00, 0.94, 0.58}, {1.00, 0.86, 0.36}, {0.26, 0.21, 0.06}},
    {StickyPaper::pink, "pink", "Pink", {1.00, 0.78, 0.85}, {1.00, 0.64, 0.75}, {0.42, 0.14, 0.26}},
    {StickyPaper::blue, "blue", "Blue", {0.74, 0.88, 1.00}, {0.56, 0.78, 0.99}, {0.08, 0.24, 0.44}},
    {StickyPaper::green, "green", "Green", {0.80, 0.93, 0.66}, {0.66, 0.85, 0.50}, {0.15, 0.31, 0.10}},
    {StickyPaper::graphite, "graphite", "Graphite", {0.44, 0.46, 0.50}, {0.28, 0.30, 0.34}, {0.95, 0.96, 0.98}},
};
const PaperRow& row(StickyPaper paper) { return kPapers[int(paper)]; }
QColor colour(const double (&c)[3]) { return kit::rgb(c[0], c[1], c[2]); }
} // namespace

// This list is separate from kPapers, so a new paper has to be entered in both.
const QList<StickyPaper>& all()
{
    static const QList<StickyPaper> papers{StickyPaper::yellow, StickyPaper::pink, StickyPaper::blue, StickyPaper::green,
                                           StickyPaper::graphite};
    return papers;
}

QString rawValue(StickyPaper paper) { return QString::fromLatin1(row(paper).raw); }

// The match is exact, case included: "yellow" is found, "Yellow" gives nullopt.
std::optional<StickyPaper> fromRaw(const QString& raw)
{
    for (const PaperRow& r : kPapers)
        if (raw == QLatin1String(r.raw))
            return r.paper;
    return std::nullopt;
}

QString displayName(StickyPaper paper)
{
    return L(QStringLiteral("sticky.paper.") + rawValue(paper), QString::fromLatin1(row(paper).english));
}

QColor top(StickyPaper paper) { return colour(row(paper).top); }
QColor bottom(StickyPaper paper) { return colour(row(paper).bottom); }
QColor ink(StickyPaper paper) { return colour(row(paper).ink); }

} // namespace StickyPapers

namespace StickyFonts {

// Two of the fonts have a second accepted spelling. The string "default" means the system font,
// whereas a missing or unknown value becomes rounded in StickyNoteWidget::font().
std::optional<StickyFont> fromRaw(const QString& raw)
{
    if (raw == QLatin1String("system") || raw == QLatin1String("default"))
        return StickyFont::system;
    if (raw == QLatin1String("rounded"))
        return StickyFont::rounded;
    if (raw == QLatin1String("serif"))
        return StickyFont::serif;
    if (raw == QLatin1String("monospaced") || raw == QLatin1String("mono"))
        return StickyFont::monospaced;
    return std::nullopt;
}

QFont font(StickyFont design, double size, QFont::Weight weight)
{
    QFont f;
    switch (design) {
    case StickyFont::rounded: {
        // Looked up once per run, so a font family installed later is not noticed.
        static const bool hasRounded = QFontDatabase::families().contains(QStringLiteral("Quicksand"));
        f = hasRounded ? QFont(QStringLiteral("Quicksand")) : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        break;
    }
    case StickyFont::serif:
        // The style hint lets Qt choose another serif face when no family matches the name.
        f = QFont(QStringLiteral("serif"));
        f.setStyleHint(QFont::Serif);
        break;
    case StickyFont::monospaced:
        f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        break;
    case StickyFont::system:
        f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        break;
    }
    // Rounds to whole pixels, halves upwards: 12.5 becomes 13 and 10.5 becomes 11. fit() sets its
    // own pixel size over this one when it shrinks a note.
    f.setPixelSize(std::max(1, int(std::lround(size))));
    f.setWeight(weight);
    f.setItalic(false);
    return f;
}

} // namespace StickyFonts

StickyNoteWidget::Look StickyNoteWidget::look(const std::optional<WidgetSettings>& settings)
{
    const QString raw = settings ? TileOptions::noteLook().text(*settings) : QString();
    if (raw == QLatin1String("frosted"))
        return Look::frosted;
    if (raw == QLatin1String("clear"))
        return Look::clear;
    return Look::paper;
}

// The reverse of look(): each string returned here is read back as the same look.
QString StickyNoteWidget::rawValue(Look look)
{
    switch (look) {
    case Look::frosted: return QStringLiteral("frosted");
    case Look::clear: return QStringLiteral("clear");
    case Look::paper: break;
    }
    return QStringLiteral("paper");
}

QString StickyNoteWidget::title(Look look)
{
    switch (look) {
    case Look::frosted: return L(QStringLiteral("sticky.look.frosted"), QStringLiteral("Frosted"));
    case Look::clear: return L(QStringLiteral("sticky.look.clear"), QStringLiteral("Clear"));
    case Look::paper: break;
    }
    return L(QStringLiteral("sticky.look.paper"), QStringLiteral("Paper"));
}

StickyPaper StickyNoteWidget::paper(const std::optional<WidgetSettings>& settings)
{
    const auto stored = settings ? StickyNoteOptions::color().stored(*settings) : std::nullopt;
    return stored ? StickyPapers::fromRaw(*stored).value_or(StickyPaper::yellow) : StickyPaper::yellow;
}

StickyFont StickyNoteWidget::font(const std::optional<WidgetSettings>& settings)
{
    const auto stored = settings ? TileOptions::font().stored(*settings) : std::nullopt;
    return stored ? StickyFonts::fromRaw(*stored).value_or(StickyFont::rounded) : StickyFont::rounded;
}

StickyNoteWidget::SizeValues StickyNoteWidget::values(WidgetSize size)
{
    using S = WidgetSize;
    switch (size) {
    case S::small: return {10.5, 5, {8, 8, 8, 8}, false, QSizeF()};
    case S::tall: return {12.5, 9, {20, 10, 9, 9}, true, QSizeF(40, 12)};
    case S::wide: return {12.5, 3, {19, 12, 7, 11}, false, QSizeF(54, 12)};
    case S::large: return {15, 8, {22, 13, 11, 12}, true, QSizeF(54, 12)};
    case S::wideTall: return {16, 8, {22, 13, 11, 12}, true, QSizeF(54, 12)};
    case S::huge: return {18, 13, {22, 13, 11, 12}, true, QSizeF(54, 12)};
    default: break; // banner, panorama, grand, extraLarge: never offered
    }
    return {12.5, 8, {22, 13, 11, 12}, true, QSizeF(54, 12)};
}

kit::EdgeInsets StickyNoteWidget::insets(WidgetSize size, Look look)
{
    kit::EdgeInsets e = values(size).insets;
    if (look == Look::paper)
        return e;
    // Without the paper sheet each inset drops by 10 but not below 3, so the large tile's 22, 13,
    // 11, 12 become 12, 3, 3, 3. The view takes the same 10 off the corner radius.
    const auto less = [](double v) { return std::max(v - 10, 3.0); };
    return {less(e.top), less(e.leading), less(e.bottom), less(e.trailing)};
}

const WidgetDefinition& StickyNoteWidget::definition()
{
    // Built on the first call and shared from then on, so the returned reference stays valid. Both
    // functions create their widget without a parent, which leaves ownership to the caller.
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new StickyNoteView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new StickyNoteSettingsView(instance, chrome); },
    };
    return definition;
}

} // namespace qv
