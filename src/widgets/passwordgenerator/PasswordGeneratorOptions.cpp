/*
 * Describes the settings and film seeds of the kind as options, each held in a function-local
 * static that is built at its first use. Two helpers shape the include/exclude pairs and the plain
 * text seeds. declared() gathers them all in one schema, while the settings page and the tile also
 * ask for single options to read or write their keys.
 */
#include "widgets/passwordgenerator/PasswordGeneratorOptions.h"

#include "widgets/passwordgenerator/PasswordGeneratorWidget.h"

namespace qv {

namespace passwordoptions {

// The label goes through fromUtf8 because "0–9" and "#…" hold characters outside Latin-1; the keys
// are plain ASCII. The fallback is "true", so a set counts as included until something else is
// stored.
WidgetOption include(const char* key, const char* labelKey, const char* label)
{
    return WidgetOption{QString::fromLatin1(key),
                        QStringLiteral("true"),
                        {{QStringLiteral("true"), QStringLiteral("pw.include"), QStringLiteral("Include")},
                         {QStringLiteral("false"), QStringLiteral("pw.exclude"), QStringLiteral("Exclude")}},
                        std::nullopt,
                        std::nullopt,
                        QString::fromLatin1(labelKey),
                        QString::fromUtf8(label)};
}

// Sets no fallback, and reads the label as Latin-1, so labels passed here must stay within that
// range.
WidgetOption seed(const char* key, const char* label)
{
    return WidgetOption{.key = QString::fromLatin1(key), .label = QString::fromLatin1(label), .type = WidgetOptionType::text};
}

} // namespace passwordoptions

const WidgetOption& PasswordGeneratorOptions::length()
{
    // The settings slider repeats this range as the literals 8 and 24 (32 - 8), so a change here
    // needs the same change there.
    static const WidgetOption o{.key = QStringLiteral("length"),
                                .fallback = QStringLiteral("18"),
                                .minimum = 8,
                                .maximum = 32,
                                .labelKey = QStringLiteral("pw.defaultLength"),
                                .label = QStringLiteral("Default Length"),
                                .type = WidgetOptionType::wholeNumber};
    return o;
}

const WidgetOption& PasswordGeneratorOptions::digits()
{
    static const WidgetOption o = passwordoptions::include("digits", "pw.digits", "Digits (0–9)");
    return o;
}

const WidgetOption& PasswordGeneratorOptions::symbols()
{
    static const WidgetOption o = passwordoptions::include("symbols", "pw.symbols", "Symbols (!@#…)");
    return o;
}

const WidgetOption& PasswordGeneratorOptions::passwordSeed()
{
    static const WidgetOption o = passwordoptions::seed("_pw", "Sample password shown");
    return o;
}

const WidgetOption& PasswordGeneratorOptions::copiedSeed()
{
    static const WidgetOption o = passwordoptions::seed("_copied", "Copied state shown");
    return o;
}

const WidgetOption& PasswordGeneratorOptions::pressSeed()
{
    static const WidgetOption o = passwordoptions::seed("_press", "Button drawn pressed");
    return o;
}

const WidgetSchema& PasswordGeneratorOptions::declared()
{
    static const WidgetSchema schema(PasswordGeneratorWidget::kind,
                                     {length(), digits(), symbols(), passwordSeed(), copiedSeed(), pressSeed()});
    return schema;
}

} // namespace qv
