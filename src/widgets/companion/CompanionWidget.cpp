/*
 * Maps the companion's species and accessories to stored strings, titles and emoji, and reads a
 * widget instance into a Settings value. Reading compares stored text with rawValue(), so a string
 * changed there stops matching what was saved before. The species titles and emoji come from
 * tables indexed by the enum's number.
 */
#include "widgets/companion/CompanionWidget.h"

#include "settings/Localization.h"
#include "widgets/companion/CompanionOptions.h"

namespace qv {

const QString CompanionWidget::kind = QStringLiteral("companion");

const QList<CompanionWidget::Species>& CompanionWidget::allSpecies()
{
    using S = Species;
    static const QList<Species> all{S::cat, S::dog, S::fox, S::bunny, S::panda, S::chick, S::frog, S::ghost};
    return all;
}

QString CompanionWidget::rawValue(Species species)
{
    switch (species) {
    case Species::cat: return QStringLiteral("cat");
    case Species::dog: return QStringLiteral("dog");
    case Species::fox: return QStringLiteral("fox");
    case Species::bunny: return QStringLiteral("bunny");
    case Species::panda: return QStringLiteral("panda");
    case Species::chick: return QStringLiteral("chick");
    case Species::frog: return QStringLiteral("frog");
    case Species::ghost: return QStringLiteral("ghost");
    }
    return QStringLiteral("cat");
}

QString CompanionWidget::rawValue(Accessory accessory)
{
    switch (accessory) {
    case Accessory::none: return QStringLiteral("none");
    case Accessory::bow: return QStringLiteral("bow");
    case Accessory::hat: return QStringLiteral("hat");
    case Accessory::glasses: return QStringLiteral("glasses");
    }
    return QStringLiteral("none");
}

QString CompanionWidget::title(Species species)
{
    // Indexed by the enum's number, so the entries must keep the order of Species. Fox, number 2,
    // gives the key companion.fox and the English text Fox.
    static const char* const english[] = {"Cat", "Dog", "Fox", "Bunny", "Panda", "Chick", "Frog", "Ghost"};
    return L(QStringLiteral("companion.") + rawValue(species), QString::fromLatin1(english[int(species)]));
}

QString CompanionWidget::title(Accessory accessory)
{
    for (const WidgetOptionValue& v : CompanionOptions::accessory().values)
        if (v.value == rawValue(accessory))
            return L(v.labelKey, v.label);
    // An accessory with no matching option value shows its raw string.
    return rawValue(accessory);
}

QString CompanionWidget::emoji(Species species)
{
    static const char32_t points[] = {0x1F431, 0x1F436, 0x1F98A, 0x1F430, 0x1F43C, 0x1F425, 0x1F438, 0x1F47B};
    const char32_t c = points[int(species)];
    // These code points lie above 0xFFFF, so one emoji becomes two UTF-16 units and the string's
    // size is 2.
    return QString::fromUcs4(&c, 1);
}

namespace {

QString trimmedSpacesAndTabs(const QString& text)
{
    // The kept part is [from, to). For a space, a tab, "Mo" and a space, from stops at 2 and to at
    // 4; a blank text ends with from equal to to and gives an empty string.
    qsizetype from = 0, to = text.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

} // namespace

CompanionWidget::Settings CompanionWidget::settings(const WidgetInstance* instance)
{
    Settings s;
    if (instance)
        s.id = instance->id;
    // Text that matches no species leaves the default from Settings in place; the accessory below
    // works the same way.
    const QString species = CompanionOptions::species().text(instance);
    for (Species candidate : allSpecies())
        if (species == rawValue(candidate))
            s.species = candidate;
    const QString accessory = CompanionOptions::accessory().text(instance);
    for (Accessory candidate : {Accessory::none, Accessory::bow, Accessory::hat, Accessory::glasses})
        if (accessory == rawValue(candidate))
            s.accessory = candidate;
    s.name = trimmedSpacesAndTabs(CompanionOptions::name().text(instance));
    // Night and hunger are on unless the text is exactly 0, while growth is off unless it is
    // exactly 1, so odd text falls back to the defaults.
    s.sleepsAtNight = CompanionOptions::night().stored(instance) != QStringLiteral("0");
    s.getsHungry = CompanionOptions::hunger().stored(instance) != QStringLiteral("0");
    s.evolves = CompanionOptions::growth().stored(instance) == QStringLiteral("1");
    return s;
}

QString CompanionWidget::shownName(const QString& name)
{
    QString out;
    out.reserve(std::min<qsizetype>(name.size(), maxNameLength + 1));
    for (QChar c : name) {
        // Counts the characters kept, not those read. The test comes before the next character is
        // added, so a name of exactly 40 ends without the ellipsis.
        if (out.size() >= maxNameLength) {
            out.append(QChar(0x2026));
            break;
        }
        const auto cat = c.category();
        // Line breaks and controls become spaces; bidirectional controls go.
        if (cat == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            out.append(u' ');
        else if (cat != QChar::Other_Format)
            out.append(c);
    }
    // Trimming comes last because controls at the ends have become spaces by now.
    return out.trimmed();
}

} // namespace qv
