/*
 * Chooses the interface language, loads its string table and fills translated formats with
 * arguments. The first call of tables() lists the table files, picks a language and keeps the
 * result in one shared slot; later calls share that snapshot until a reset empties the slot.
 * Tables of other languages are parsed when first asked for. Formatting runs in two passes:
 * parse() finds the placeholders, then fill() puts the rendered arguments between the literal
 * parts. One mutex guards the slot and the two overrides, and each snapshot has a second one for
 * its tables.
 */
#include "Localization.h"
#include "platform/FileBytes.h"

#include "LocalizedStringCache.h"
#include "Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>
#include <nlohmann/json.hpp>
#include <unicode/locid.h>
#include <unicode/unistr.h>

Q_LOGGING_CATEGORY(lcLocalization, "quorvane.settings")

namespace qv {

namespace {

constexpr qint64 MaxTableBytes = 8 * 1024 * 1024;

// A language's texts held as they lie in its file, in one block of UTF-8 with
// an index sorted by key: a few thousand keys and texts as strings and hash
// nodes of their own cost twice the block. Looked up only when the text cache
// misses.
class Table {
public:
    // Appends both strings to the block and records where they lie. Offsets are kept rather than
    // pointers, because the block may move as it grows. The entry cannot be found reliably until
    // finish() has sorted the index.
    void add(std::string_view key, std::string_view text)
    {
        const auto at = [this](std::string_view s) {
            const auto start = quint32(m_block.size());
            m_block.append(s.data(), qsizetype(s.size()));
            return Span{start, quint32(s.size())};
        };
        m_index.push_back({at(key), at(text)});
    }
    // After the last `add`: sorts the index; of a key given twice the last text stands.
    void finish()
    {
        m_block.squeeze();
        // The sort must be stable: entries with equal keys keep the order they were added in,
        // which the next step relies on to tell the last one.
        std::stable_sort(m_index.begin(), m_index.end(),
                         [this](const Entry& a, const Entry& b) { return view(a.key) < view(b.key); });
        // Running backwards, unique() keeps the first of equal keys it meets, the one added last,
        // and packs the survivors at the end of the index. With a=1, a=2, b=3 it keeps b=3 and
        // a=2; last.base() points at a=2, and the one entry before it is erased.
        const auto last = std::unique(m_index.rbegin(), m_index.rend(),
                                      [this](const Entry& a, const Entry& b) { return view(a.key) == view(b.key); });
        m_index.erase(m_index.begin(), last.base());
        m_index.shrink_to_fit();
    }
    // The text of `key`; null when the table has none.
    QString find(const QString& key) const
    {
        const QByteArray wanted = key.toUtf8();
        const std::string_view k(wanted.constData(), size_t(wanted.size()));
        // A binary search by UTF-8 bytes, the same order finish() sorted by. It lands on the first
        // key not less than the wanted one, so equality still has to be checked.
        const auto it = std::lower_bound(m_index.begin(), m_index.end(), k,
                                         [this](const Entry& e, std::string_view v) { return view(e.key) < v; });
        if (it == m_index.end() || view(it->key) != k)
            return {};
        const std::string_view text = view(it->text);
        // Not null for an empty text.
        return text.empty() ? QStringLiteral("") : QString::fromUtf8(text.data(), qsizetype(text.size()));
    }

private:
    struct Span {
        quint32 start = 0;
        quint32 length = 0;
    };
    struct Entry {
        Span key, text;
    };
    // The view points into the block and holds only as long as the block is not changed.
    std::string_view view(Span s) const { return {m_block.constData() + s.start, s.length}; }
    QByteArray m_block;
    std::vector<Entry> m_index;
};

std::shared_ptr<const Table> loadTable(const QString& path, const QString& code);

struct Tables {
    QStringList supported;
    QString root;
    QString language = QStringLiteral("en");
    std::shared_ptr<const Table> table;
    QString localeName;
    QLocale locale;

    // A language's table, read on first use: a process parses and keeps only
    // the tables it looks in (most only its own language's); none when the
    // file does not open as a table.
    std::shared_ptr<const Table> bundle(const QString& code) const
    {
        // Snapshots are shared between threads as const, so this lazy loading needs its own lock.
        // build() calls in here while holding mutex(); taking mutex() under this lock would
        // reverse that order and could deadlock.
        QMutexLocker lock(&bundleLock);
        if (!tried.contains(code)) {
            // Marked before loading, so a table that fails is not read again and its warning is
            // logged once per snapshot.
            tried.insert(code);
            // Only codes found in the folder listing become file names; any other code gives null
            // without touching the disk.
            if (supported.contains(code))
                if (auto read = loadTable(QDir(root).filePath(code + QStringLiteral(".json")), code))
                    bundles.insert(code, read);
        }
        return bundles.value(code);
    }

private:
    mutable QMutex bundleLock;
    mutable QMap<QString, std::shared_ptr<const Table>> bundles;
    mutable QSet<QString> tried;
};

QMutex& mutex()
{
    static QMutex m;
    return m;
}

QString& rootOverride()
{
    static QString root;
    return root;
}

std::shared_ptr<const Tables>& tablesSlot()
{
    // Callers hold their own shared pointer, so a snapshot taken before a reset stays alive until
    // they let go of it.
    static std::shared_ptr<const Tables> slot;
    return slot;
}

bool validCode(const QString& code)
{
    // Takes "de" or "zh-Hans" but not "en_US": parts are joined by hyphens, and the first has two
    // or three letters.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})*$"));
    return re.match(code).hasMatch();
}

// A table file: a JSON object of key to text. Anything else does not open.
std::shared_ptr<const Table> loadTable(const QString& path, const QString& code)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = platform::readUpTo(file, MaxTableBytes);
    if (bytes.size() > MaxTableBytes) {
        qCWarning(lcLocalization, "The string table of language %s is too large; it is not used.", qPrintable(code));
        return nullptr;
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const nlohmann::json::exception&) {
        qCWarning(lcLocalization, "The string table of language %s is not valid JSON; it is not used.", qPrintable(code));
        return nullptr;
    }
    if (!doc.is_object()) {
        qCWarning(lcLocalization, "The string table of language %s is not an object of texts; it is not used.",
                  qPrintable(code));
        return nullptr;
    }
    auto table = std::make_shared<Table>();
    int skipped = 0;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        // One entry of another type does not cost the whole table: it is counted and skipped, and
        // its key then counts as missing.
        if (it.value().is_string())
            table->add(it.key(), it.value().get_ref<const std::string&>());
        else
            ++skipped;
    }
    table->finish();
    if (skipped)
        qCWarning(lcLocalization, "The string table of language %s has %d entries that are not texts; they are ignored.",
                  qPrintable(code), skipped);
    return table;
}

QStringList orderedLanguages(QStringList available)
{
    static const QStringList fixed = {"en", "de", "fr", "es", "it", "ja", "zh-Hans", "zh-Hant", "tr", "pl", "ko"};
    QStringList out;
    // removeAll() both tests for a code and takes it out, so what remains afterwards is just the
    // languages outside the fixed order. From sv, ko, de, cs comes de, ko, cs, sv.
    for (const QString& code : fixed)
        if (available.removeAll(code) > 0)
            out << code;
    available.sort();
    out << available;
    return out;
}

// The first language of `preferred` that a shipped language serves.
QString choose(const QStringList& preferred, const QStringList& available)
{
    // Ignores case but returns the shipped spelling, which matters because later look-ups and file
    // names use the code exactly as given.
    auto find = [&](const QString& code) -> QString {
        for (const QString& a : available)
            if (a.compare(code, Qt::CaseInsensitive) == 0)
                return a;
        return {};
    };
    // Each preference is tried in full before the next one: exact code, then the Chinese script,
    // then the bare language. "de_DE.UTF-8" becomes "de-DE" and, if that is not shipped, "de". So
    // a regional first choice wins over an exact second one.
    for (QString p : preferred) {
        p.replace(QLatin1Char('_'), QLatin1Char('-'));
        p = p.section(QLatin1Char('.'), 0, 0); // "de_DE.UTF-8"
        if (const QString exact = find(p); !exact.isEmpty())
            return exact;
        const QStringList parts = p.split(QLatin1Char('-'));
        const QString lang = parts.value(0).toLower();
        if (lang == QLatin1String("zh")) {
            const QString rest = parts.mid(1).join(QLatin1Char('-')).toLower();
            // Chinese is shipped by script while systems often name a region: "zh_TW" leads to
            // zh-Hant, and plain "zh" or "zh_CN" to zh-Hans.
            const bool traditional = rest.contains(QLatin1String("hant")) || rest.contains(QLatin1String("tw"))
                || rest.contains(QLatin1String("hk")) || rest.contains(QLatin1String("mo"));
            if (const QString z = find(traditional ? QStringLiteral("zh-Hant") : QStringLiteral("zh-Hans")); !z.isEmpty())
                return z;
        }
        if (const QString base = find(lang); !base.isEmpty())
            return base;
    }
    return {};
}

QString& systemLocaleOverride()
{
    static QString name;
    return name;
}

QString systemRegion()
{
    const QString name = systemLocaleOverride().isEmpty() ? QLocale::system().name() : systemLocaleOverride(); // "de_AT", "C"
    // "de_AT" gives "AT" and "es_419" gives "419"; "C" has no second part and gives an empty
    // region.
    const QString region = name.section(QLatin1Char('_'), 1, 1);
    static const QRegularExpression re(QStringLiteral("^([A-Z]{2}|[0-9]{3})$"));
    return re.match(region).hasMatch() ? region : QString();
}

// The caller holds mutex(), which guards the override.
QString rootLocked()
{
    return rootOverride().isEmpty() ? QStringLiteral(":/qv/strings") : rootOverride();
}

// Runs with mutex() held by tables(). The mutex is not recursive, so nothing called from here may
// come back to tables(), and that includes L().
std::shared_ptr<const Tables> build(const QString& root)
{
    auto t = std::make_shared<Tables>();
    QStringList available;
    const QFileInfoList files = QDir(root).entryInfoList({QStringLiteral("*.json")}, QDir::Files | QDir::Readable);
    for (const QFileInfo& f : files)
        if (validCode(f.completeBaseName()))
            available << f.completeBaseName();
    t->supported = orderedLanguages(available);
    t->root = root;

    const QString wanted = qEnvironmentVariable("QVX_LANGUAGE");
    // The variable must match a code exactly, unlike the preference list, which choose() matches
    // loosely. Its table must load as well.
    if (!wanted.isEmpty() && t->supported.contains(wanted) && t->bundle(wanted)) {
        t->language = wanted;
    } else {
        if (!wanted.isEmpty())
            qCInfo(lcLocalization, "QVX_LANGUAGE names no shipped language; it is ignored.");
        // The presence of the new key decides, not its content: when it holds an empty list, the
        // old key is not consulted and the system's languages are used.
        const Preferences& prefs = Preferences::standard();
        QStringList preferred = prefs.stringList(
            prefs.contains(Localization::languageListKey) ? Localization::languageListKey : Localization::oldLanguageListKey);
        if (preferred.isEmpty())
            preferred = QLocale::system().uiLanguages();
        const QString chosen = choose(preferred, t->supported);
        // When the chosen table does not load, English follows at once, not the next preferred
        // language. If the English table is missing too, `table` stays null and lookup() finds
        // nothing.
        t->language = !chosen.isEmpty() && t->bundle(chosen) ? chosen : QStringLiteral("en");
    }
    t->table = t->bundle(t->language);
    const QString region = systemRegion();
    // Copied first because replace() works in place. "zh-Hans" with region "CN" gives
    // "zh_Hans_CN"; without a region it is "zh_Hans".
    t->localeName = QString(t->language).replace(QLatin1Char('-'), QLatin1Char('_'))
        + (region.isEmpty() ? QString() : QLatin1Char('_') + region);
    t->locale = QLocale(t->localeName);
    return t;
}

std::shared_ptr<const Tables> tables()
{
    // Held through the build, so threads arriving together wait for one snapshot instead of each
    // making their own.
    QMutexLocker lock(&mutex());
    auto& slot = tablesSlot();
    if (!slot)
        slot = build(rootLocked());
    return slot;
}

// --- Formatting

struct Placeholder {
    qsizetype start = 0;
    qsizetype length = 0;
    int index = 0;       // 0-based argument
    QChar conversion;    // '@' for "as it is"
    int precision = -1;
};

bool isConversion(QChar c)
{
    return QStringView(u"@dDiuUxXfFeEgGsc").contains(c);
}

// Parses the placeholders of a format; false for a malformed one.
bool parse(const QString& format, QList<Placeholder>& out)
{
    // Counts only placeholders without a number, so "%2$@ %@" refers to argument 2 and then
    // argument 1.
    int sequential = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (format[i] != QLatin1Char('%'))
            continue;
        const qsizetype start = i;
        // A lone percent sign is malformed, at the end ("100%") as well as before a character that
        // starts no placeholder ("50% off"); a literal one must be doubled.
        if (i + 1 >= n)
            return false;
        if (format[i + 1] == QLatin1Char('%')) {
            ++i;
            continue;
        }
        Placeholder p;
        p.start = start;
        qsizetype j = i + 1;
        int number = 0;
        qsizetype digits = 0;
        // Reads up to three digits so that "%100" is seen as 100 and refused, rather than taken as
        // "%10" followed by a zero.
        while (j < n && format[j].isDigit() && digits < 3) {
            number = number * 10 + format[j].digitValue();
            ++j;
            ++digits;
        }
        bool positional = false;
        if (digits > 0) {
            // Only a dollar sign makes the number a position for a printf conversion. Without it
            // the number is a complete Qt placeholder, so there are no field widths: "%5d" is
            // argument 5 followed by the letter d.
            if (j < n && format[j] == QLatin1Char('$')) {
                positional = true;
                ++j;
            } else {
                // Qt's %1 ... %99.
                if (number < 1 || number > 99)
                    return false;
                p.index = number - 1;
                p.conversion = QLatin1Char('@');
                p.length = j - start;
                out << p;
                // The loop adds one, so scanning resumes right after the digits.
                i = j - 1;
                continue;
            }
        }
        if (j < n && format[j] == QLatin1Char('.')) {
            ++j;
            int prec = 0;
            qsizetype pd = 0;
            while (j < n && format[j].isDigit() && pd < 2) {
                prec = prec * 10 + format[j].digitValue();
                ++j;
                ++pd;
            }
            if (pd == 0)
                return false;
            p.precision = prec;
        }
        // Length modifiers are skipped without effect, since each argument carries its own type:
        // "%lld" reads like "%d".
        while (j < n && QStringView(u"lhqzj").contains(format[j]))
            ++j;
        if (j >= n || !isConversion(format[j]))
            return false;
        p.conversion = format[j];
        if (positional) {
            if (number < 1 || number > 99)
                return false;
            p.index = number - 1;
        } else {
            p.index = sequential++;
        }
        // For "%2$.1f" this gives index 1, precision 1, conversion f and length 6.
        p.length = j + 1 - start;
        out << p;
        i = j;
    }
    return true;
}

// The argument's kind decides first and the conversion only refines it, so a mismatch such as a
// text under "%d" still gives readable output.
QString render(const LocalizedArg& a, const Placeholder& p, const QLocale& locale)
{
    const QChar c = p.conversion;
    const bool floating = QStringView(u"fFeEgG").contains(c);
    switch (a.kind()) {
    case LocalizedArg::Kind::text:
        return a.text();
    case LocalizedArg::Kind::integer:
        // Six decimals when no precision is given, as in printf.
        if (floating)
            return locale.toString(double(a.integer()), c.toLatin1() == 'F' ? 'f' : c.toLatin1(),
                                   p.precision < 0 ? 6 : p.precision);
        if (c == QLatin1Char('x') || c == QLatin1Char('X')) {
            // Negative values show as 64-bit two's complement: -1 gives sixteen f's.
            const QString hex = QString::number(quint64(a.integer()), 16);
            return c == QLatin1Char('X') ? hex.toUpper() : hex;
        }
        // Digits only, without the locale's group separators: 12345 stays 12345.
        return QString::number(a.integer());
    case LocalizedArg::Kind::real:
        if (c == QLatin1Char('d') || c == QLatin1Char('i') || c == QLatin1Char('u') || c == QLatin1Char('D')
            || c == QLatin1Char('U'))
            return std::isfinite(a.real()) ? QString::number(qRound64(a.real())) : QString::number(a.real());
        if (floating)
            return locale.toString(a.real(), c.toLatin1() == 'F' ? 'f' : c.toLatin1(), p.precision < 0 ? 6 : p.precision);
        // The shortest form that reads back as the same number, with the locale's decimal sign:
        // 0.5 is "0,5" in German.
        return locale.toString(a.real(), 'g', QLocale::FloatingPointShortest);
    }
    return {};
}

// Expects the placeholders parse() found in this very format, in their order. "%1 of %2%%" with 3
// and 10 gives "3 of 10%": each argument replaces its span, and the tail "%%" shrinks to one sign.
QString fill(const QString& format, const QList<Placeholder>& placeholders, std::initializer_list<LocalizedArg> args,
             const QLocale& locale)
{
    QString out;
    out.reserve(format.size() + 16);
    qsizetype pos = 0;
    auto appendLiteral = [&](qsizetype end) {
        // Literal text between placeholders, with "%%" written as "%".
        for (qsizetype k = pos; k < end; ++k) {
            out += format[k];
            if (format[k] == QLatin1Char('%') && k + 1 < end && format[k + 1] == QLatin1Char('%'))
                ++k;
        }
    };
    for (const Placeholder& p : placeholders) {
        appendLiteral(p.start);
        if (p.index >= 0 && size_t(p.index) < args.size())
            out += render(*(args.begin() + p.index), p, locale);
        else
            out += QStringView(format).mid(p.start, p.length); // no such argument: left as written
        pos = p.start + p.length;
    }
    appendLiteral(format.size());
    return out;
}

// Repeats and order are dropped, so formats can be compared by the arguments they use: "%2 %1 %2"
// gives 1, 2.
QList<int> indicesOf(const QList<Placeholder>& placeholders)
{
    QList<int> out;
    for (const Placeholder& p : placeholders)
        if (!out.contains(p.index + 1))
            out << p.index + 1;
    std::sort(out.begin(), out.end());
    return out;
}

QString fromIcu(const icu::UnicodeString& s)
{
    // Both sides hold UTF-16, so the units are copied as they are; the result does not depend on
    // `s` afterwards.
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

} // namespace

// --- Look-ups

QString L(const QString& key, const QString& english)
{
    return LocalizedStringCache::string(key, english);
}

QString Localization::lookup(const QString& key)
{
    const auto t = tables();
    if (!t->table)
        return {};
    // A null result means the key is absent; a text that is present but empty comes back empty and
    // not null.
    return t->table->find(key);
}

QList<int> formatPlaceholders(const QString& format)
{
    QList<Placeholder> placeholders;
    if (!parse(format, placeholders))
        return {-1};
    return indicesOf(placeholders);
}

QString fillFormat(const QString& format, std::initializer_list<LocalizedArg> args)
{
    QList<Placeholder> placeholders;
    if (!parse(format, placeholders))
        return format;
    return fill(format, placeholders, args, tables()->locale);
}

QString formatLocalized(const QString& key, const QString& english, std::initializer_list<LocalizedArg> args)
{
    const QString looked = LocalizedStringCache::string(key, english);
    const QLocale& locale = tables()->locale;
    QList<Placeholder> englishPlaceholders;
    const bool englishOk = parse(english, englishPlaceholders);
    if (looked != english) {
        QList<Placeholder> translated;
        // Word order may differ between languages, so only the sets of arguments are compared. For
        // "%1 of %2", the translation "%2 / %1" passes, while "%1" alone is refused and the
        // English text is filled instead.
        if (parse(looked, translated) && englishOk && indicesOf(translated) == indicesOf(englishPlaceholders))
            return fill(looked, translated, args, locale);
        qCWarning(lcLocalization, "The translation of %s does not use the placeholders of its English text; "
                                  "the English text is shown.", qPrintable(key));
    }
    // An English text with a malformed placeholder cannot be filled, so it is shown as written.
    if (!englishOk)
        return english;
    return fill(english, englishPlaceholders, args, locale);
}

QString LMarkdown(const QString& key, const QString& english)
{
    const QString text = L(key, english);
    QTextDocument doc;
    doc.setMarkdown(text, QTextDocument::MarkdownFeatures(QTextDocument::MarkdownDialectGitHub
                                                          | QTextDocument::MarkdownNoHTML));
    // The result is a complete HTML document, not a fragment to be joined into other markup.
    return doc.toHtml();
}

// --- Localization

QString Localization::language()
{
    return tables()->language;
}

QString Localization::localeName()
{
    return tables()->localeName;
}

QLocale Localization::locale()
{
    return tables()->locale;
}

QStringList Localization::supportedLanguages()
{
    return tables()->supported;
}

QStringList Localization::languagesWithTables()
{
    const auto t = tables();
    QStringList out;
    for (const QString& code : t->supported)
        if (t->bundle(code))
            out << code;
    return out;
}

QString Localization::languageName(const QString& code)
{
    // Must come before the check below, which would turn "system" away: its first part is longer
    // than three letters.
    if (code == QLatin1String("system"))
        return L(QStringLiteral("general.language.system"), QStringLiteral("System"));
    if (!validCode(code))
        return code;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale loc = icu::Locale::forLanguageTag(code.toStdString(), status);
    if (U_FAILURE(status) || loc.isBogus())
        return code;
    // ICU echoes a language it cannot name.
    icu::UnicodeString languageOnly;
    // The locale is passed as its own display language, which gives the name as its speakers write
    // it.
    loc.getDisplayLanguage(loc, languageOnly);
    if (languageOnly.isEmpty() || fromIcu(languageOnly) == QString::fromLatin1(loc.getLanguage()))
        return code;
    icu::UnicodeString name;
    loc.getDisplayName(loc, name);
    const QString text = fromIcu(name);
    icu::UnicodeString head = name.tempSubString(0, 1);
    // Uppercased by the language's own rules, since for example Turkish turns i into a dotted
    // capital. "français" becomes "Français"; the rest of the name keeps its case.
    head.toUpper(loc);
    return fromIcu(head) + text.mid(1);
}

QStringList Localization::translations(const QString& key)
{
    const auto t = tables();
    QStringList out;
    for (const QString& code : t->supported) {
        const auto table = t->bundle(code);
        if (!table)
            continue;
        // A text equal to its key counts as untranslated and is left out.
        if (const QString text = table->find(key); !text.isNull() && text != key)
            out << text;
    }
    return out;
}

QString Localization::english(const QString& key, const QString& fallback)
{
    const auto t = tables();
    // Reads the English table whatever the interface language is. An empty text found there is
    // returned as it is; only a missing key or table gives the fallback.
    const auto table = t->bundle(QStringLiteral("en"));
    if (!table)
        return fallback;
    const QString text = table->find(key);
    return text.isNull() ? fallback : text;
}

QString Localization::resourceRoot()
{
    QMutexLocker lock(&mutex());
    return rootLocked();
}

void Localization::setResourceRootForTesting(const QString& folder)
{
    {
        QMutexLocker lock(&mutex());
        rootOverride() = folder;
    }
    resetForTesting();
}

void Localization::setSystemLocaleForTesting(const QString& name)
{
    {
        QMutexLocker lock(&mutex());
        systemLocaleOverride() = name;
    }
    resetForTesting();
}

void Localization::resetForTesting()
{
    {
        QMutexLocker lock(&mutex());
        tablesSlot().reset();
    }
    // Cleared after the slot, so that texts cached from the old tables up to that moment go too.
    // The next call of tables() builds a new snapshot from the current overrides.
    LocalizedStringCache::clear();
}

} // namespace qv
