#pragma once

#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <type_traits>

namespace qv {

// Every text a user sees is looked up by its dotted key ("common.cancel"),
// with its English text beside it as the fallback. A key that no table holds
// gives the English text, or the key itself when none was given.
QString L(const QString& key, const QString& english = QString());

// One argument of a formatted text: a text or a number.
class LocalizedArg {
public:
    LocalizedArg(const QString& text) : m_kind(Kind::text), m_text(text) {}
    LocalizedArg(const char* text) : m_kind(Kind::text), m_text(QString::fromUtf8(text)) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    LocalizedArg(T value) : m_kind(Kind::integer), m_integer(static_cast<qint64>(value)) {}
    template <typename T, std::enable_if_t<std::is_floating_point_v<T>, int> = 0>
    LocalizedArg(T value) : m_kind(Kind::real), m_real(static_cast<double>(value)) {}

    enum class Kind { text, integer, real };
    Kind kind() const { return m_kind; }
    const QString& text() const { return m_text; }
    qint64 integer() const { return m_integer; }
    double real() const { return m_real; }

private:
    Kind m_kind;
    QString m_text;
    qint64 m_integer = 0;
    double m_real = 0;
};

// Fills a looked-up format with arguments. Placeholders: %1 ... %99 (Qt's
// style), %@ %d %i %ld %lld %u %s %f %.Nf %g (taking the arguments in turn),
// %N$@ %N$d ... (the N-th argument), %% for a percent sign. Numbers are written
// in the interface locale. When the translation's placeholders do not refer
// to the same arguments as the English text's, the English text is used, so
// a bad translation can never drop, repeat or invent an argument.
QString formatLocalized(const QString& key, const QString& english, std::initializer_list<LocalizedArg> args);
// The same fill on a given format, without any look-up.
QString fillFormat(const QString& format, std::initializer_list<LocalizedArg> args);
// The argument numbers (1-based) a format refers to, sorted, without repeats;
// empty for none. A malformed placeholder makes the result {-1}.
QList<int> formatPlaceholders(const QString& format);

template <typename A, typename... Rest>
QString L(const QString& key, const QString& english, const A& first, const Rest&... rest)
{
    return formatLocalized(key, english, {LocalizedArg(first), LocalizedArg(rest)...});
}

// The text of `key` read as Markdown (emphasis, links, lists), as HTML for a
// rich-text label. Raw HTML in the text is not passed through.
QString LMarkdown(const QString& key, const QString& english);

// The interface language and its string tables. The language is chosen once
// per process: QVX_LANGUAGE when it names a shipped language, else the
// application's language list (languageListKey in preferences, written at
// start from "quorvane.appLanguage"), else the system's languages, else English.
class Localization {
public:
    // The preference holding the application's language list, and the key
    // earlier versions kept it under (read when the new one is absent; the
    // next start-up removes it).
    inline static const QString languageListKey = QStringLiteral("quorvane.interfaceLanguages");
    inline static const QString oldLanguageListKey = QStringLiteral("AppleLanguages");

    // The interface language code ("en", "de", "zh-Hans").
    static QString language();
    // The interface locale: the language with the system's region when it has
    // one ("de_AT"), else the language alone. ICU form.
    static QString localeName();
    static QLocale locale();

    // The shipped languages: en, de, fr, es, it, ja, zh-Hans, zh-Hant, tr, pl,
    // ko first (those shipped), then the others by code.
    static QStringList supportedLanguages();
    // The languages whose table could be read.
    static QStringList languagesWithTables();
    // "System" (localised) for "system"; otherwise the language's own name in
    // that language, capitalised; the code itself when no name is known.
    static QString languageName(const QString& code);
    // The key's texts in every language that translates it, in the order of
    // supportedLanguages(); equal texts of different languages are all kept.
    static QStringList translations(const QString& key);
    // The key in the English table, or the fallback.
    static QString english(const QString& key, const QString& fallback);

    // Looks a key up in the interface language's table; null when absent.
    static QString lookup(const QString& key);

    // Where the tables are read from: one "<code>.json" file per language,
    // an object of key to text. The built-in resources by default.
    static QString resourceRoot();
    // Tests point the tables elsewhere and choose again; clears the text cache.
    static void setResourceRootForTesting(const QString& folder);
    static void resetForTesting();
    // Stands in for the system locale's name ("de_AT", "C") when choosing the
    // region; an empty text restores the system's own.
    static void setSystemLocaleForTesting(const QString& name);
};

} // namespace qv
