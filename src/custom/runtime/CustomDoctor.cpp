/*
 * Compares what a widget definition reads with what its sources answered. references() flattens
 * the definition into records of place, path and expected kind of value, and examine(), repaired()
 * and dataUse() all work from that list, with check() judging one record at a time. formProblems()
 * needs no data and translates the definition's own issues into the same Problem type. repaired()
 * edits a copy, and fixRequest() puts problems, source errors and sample values into a text that
 * asks for a corrected widget. Row and index count over allRows() throughout, which is what ties a
 * record back to its element.
 */
#include "CustomDoctor.h"

#include "CustomPathSuggestion.h"
#include "custom/document/CustomSource.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "custom/values/CustomJSON.h"
#include "custom/values/CustomTokens.h"
#include "custom/values/CustomValueBag.h"
#include "settings/Localization.h"

#include <nlohmann/json.hpp>

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace qv::CustomWidgetDoctor {

namespace {

Need needOf(CustomElementType t)
{
    switch (t) {
    case CustomElementType::list:
    case CustomElementType::bars:
    case CustomElementType::curve:
    case CustomElementType::heatmap: return Need::array;
    case CustomElementType::gauge:
    case CustomElementType::bar:
    case CustomElementType::sparkline: return Need::number;
    default: return Need::scalar;
    }
}

// In these types `text` names a field of each entry and is not a text with tokens, so references()
// and repaired() treat it apart.
bool isSeries(CustomElementType t)
{
    return t == CustomElementType::bars || t == CustomElementType::curve || t == CustomElementType::heatmap;
}

// The list whose entries "item:" tokens read. It exists only while references() handles a list
// element that has a path.
struct ListContext {
    std::optional<QString> source;
    QString path;
};

// Adds one reference for each token that reads a document; tokens of other kinds are passed over.
// The whole token with its braces is kept in `written`, while `path` is what follows the first
// colon of its base: "{data:main.temp}" gives the path "main.temp".
void tokenReferences(const QString& text, Slot slot, int row, int index, const std::optional<ListContext>& list,
                     QList<Reference>& out)
{
    for (const QString& token : CustomTokens::leaves(text)) {
        const QString base = CustomTokens::split(token).base;
        const qsizetype colon = base.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        Reference r;
        r.row = row;
        r.index = index;
        r.path = base.mid(colon + 1);
        r.written = QLatin1Char('{') + token + QLatin1Char('}');
        r.need = Need::scalar;
        r.slot = slot;
        // An item token takes the list's source and carries the list's path, which later makes
        // check() look inside an entry instead of the whole document.
        if (base.startsWith(QLatin1String("item:")) && list) {
            r.source = list->source;
            r.listPath = list->path;
        } else if (base.startsWith(QLatin1String("data:"))) {
            r.source.reset();
        } else if (const auto name = CustomTokens::namedSource(base)) {
            r.source = *name;
        } else {
            continue;
        }
        out.append(r);
    }
}

// Tells whether the user's current choice lets a row or element show. A condition that does not
// mention a choice counts as met, so that what it guards is still examined.
bool choiceConditionHolds(const std::optional<CustomCondition>& c, const CustomValueBag& values)
{
    if (!c || !c->value.contains(QLatin1String("{choice:")))
        return true;
    const QString text = CustomTokens::render(c->value, values);
    std::optional<double> number;
    const auto found = CustomTokens::scan(c->value);
    // The first token may supply the number directly. Otherwise the rendered text is parsed with
    // the comma read as a decimal point, so "3,5" compares as 3.5 and "1.234,5" has no number.
    if (!found.isEmpty())
        number = CustomTokens::number(found.first().token, values);
    if (!number) {
        bool ok = false;
        const double n = QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok && std::isfinite(n))
            number = n;
    }
    return CustomCondition::holds(c->when, text, number, c->than);
}

} // namespace

// Row, index and reference together tell problems apart, for example "2.0.{data:temp}" for the
// third row's first element.
QString Problem::id() const { return QStringLiteral("%1.%2.%3").arg(row).arg(index).arg(reference); }

QString Problem::line() const
{
    if (!suggestion)
        return message;
    return message + QLatin1Char(' ') + L(QStringLiteral("custom.doctor.closest"), QStringLiteral("Closest: “%@”."), *suggestion);
}

// Lists each place where the definition reads data, in order of rows and elements. An element's
// own path comes first, because for a list it sets up the context its item tokens need. The result
// depends on the definition alone, so the same definition gives the same rows and indexes to every
// caller.
QList<Reference> references(const CustomWidgetDefinition& definition)
{
    QList<Reference> out;
    const QList<CustomRow> rows = definition.allRows();
    for (int row = 0; row < rows.size(); ++row) {
        const QList<CustomElement>& elements = rows[row].elements;
        for (int index = 0; index < elements.size(); ++index) {
            const CustomElement& e = elements[index];
            std::optional<ListContext> list;
            if (e.path && !e.path->isEmpty()) {
                const CustomPath::Split split = CustomPath::split(*e.path);
                Reference r;
                r.row = row;
                r.index = index;
                r.source = split.source;
                r.path = split.path;
                r.written = *e.path;
                r.need = needOf(e.type);
                r.slot = Slot::path;
                if (e.type == CustomElementType::list) {
                    // A list without a text is treated as showing "{item:title}". The fields
                    // gathered here travel with the path reference, so that whoever looks for a
                    // replacement list knows what its entries should hold.
                    QStringList texts{e.text && !e.text->isEmpty() ? *e.text : QStringLiteral("{item:title}"),
                                      e.filter ? e.filter->value : QString()};
                    if (e.columns)
                        texts += *e.columns;
                    for (const QString& t : texts)
                        for (const QString& token : CustomTokens::leaves(t)) {
                            const QString base = CustomTokens::split(token).base;
                            // Cuts off "item:", five characters, so "item:name" is stored as
                            // "name".
                            if (base.startsWith(QLatin1String("item:")))
                                r.itemFields << base.mid(5);
                        }
                    if (e.sort && !e.sort->isEmpty())
                        r.itemFields << *e.sort;
                    list = ListContext{split.source, split.path};
                } else if (isSeries(e.type) && e.text && !e.text->isEmpty()) {
                    r.itemFields << *e.text;
                }
                out.append(r);
                // A plain field name gets a reference of its own that must lead to a number within
                // an entry. A text with a brace is left out here, since it is not a bare name.
                if (isSeries(e.type) && e.text && !e.text->isEmpty() && !e.text->contains(QLatin1Char('{'))) {
                    Reference field;
                    field.row = row;
                    field.index = index;
                    field.source = split.source;
                    field.path = field.written = *e.text;
                    field.need = Need::number;
                    field.listPath = split.path;
                    field.slot = Slot::text;
                    out.append(field);
                }
            }
            // The text of a series was dealt with above as a field name; reading it for tokens as
            // well would treat it as something it is not.
            if (e.text && !isSeries(e.type))
                tokenReferences(*e.text, Slot::text, row, index, list, out);
            if (e.symbol)
                tokenReferences(*e.symbol, Slot::symbol, row, index, list, out);
            if (e.action && e.action->target)
                tokenReferences(*e.action->target, Slot::actionTarget, row, index, list, out);
            if (e.showIf)
                tokenReferences(e.showIf->value, Slot::condition, row, index, list, out);
            // Filter, sort and columns are marked Slot::fixed: their references are checked and
            // reported like the others, but repaired() leaves them alone.
            if (e.type == CustomElementType::list) {
                if (e.filter)
                    tokenReferences(e.filter->value, Slot::fixed, row, index, list, out);
                if (e.sort && !e.sort->isEmpty())
                    tokenReferences(QStringLiteral("{item:") + *e.sort + QLatin1Char('}'), Slot::fixed, row, index, list, out);
                if (e.columns)
                    for (const QString& c : *e.columns)
                        tokenReferences(c, Slot::fixed, row, index, list, out);
            }
        }
    }
    return out;
}

// Whether every name of the path is written as the answer writes it. The
// reader forgives letter case; the doctor does not, so that a case-only
// difference is repaired and said, not read silently.
bool writtenAsAnswered(const CustomJSON::Node& root, const QString& path)
{
    // Walks down the document one part at a time, starting at the given root.
    CustomJSON::Node current = root;
    for (const QString& part : CustomJSON::plainPath(path).split(u'.', Qt::SkipEmptyParts)) {
        if (current.isArray()) {
            bool whole = false;
            const qint64 n = part.toLongLong(&whole);
            if (!whole)
                return true; // first, last, a count or an aggregate: the reader's own words
            const qint64 count = current.size();
            // A negative index counts from the end: with 5 entries, -1 becomes 4.
            const qint64 index = n < 0 ? count + n : n;
            // An index outside the array is no matter of spelling, so it returns true and leaves
            // the verdict to the value lookup in check(). The same holds below for a part that
            // goes on beneath a plain value.
            if (index < 0 || index >= count)
                return true;
            current = current[index];
            continue;
        }
        if (!current.isObject())
            return true;
        const auto exact = current.member(part.toStdString());
        // No member has exactly this spelling. A path "Main.temp" ends here when the answer writes
        // "main".
        if (!exact)
            return false;
        current = *exact;
    }
    return true;
}

// Returns the message to show, or nothing when the reference is fine. Nothing is also returned
// when an entry cannot be looked at, so examine() counts an item reference into an empty list as
// passed.
std::optional<QString> check(const Reference& ref, const CustomJSON& document)
{
    std::optional<CustomJSON> scope = document;
    if (ref.listPath) {
        const auto entries = document.entries(*ref.listPath);
        if (!entries || entries->isEmpty())
            return std::nullopt;
        // The first entry stands for the whole list; a field that only later entries have is
        // reported as missing.
        scope = entries->first();
    }
    // Rows and elements are counted from 0 in the code and from 1 in messages.
    const QString place = L(QStringLiteral("custom.doctor.place"), QStringLiteral("Row %1$d, element %2$d"), ref.row + 1, ref.index + 1);
    const auto value = scope->value(ref.path);
    const auto say = [&](const char* key, const char* english) {
        return L(QString::fromLatin1(key), QString::fromUtf8(english), place, ref.path);
    };
    // Both halves are needed: the value lookup shows that the path leads somewhere, and the
    // spelling test turns down a path that got there only through a different letter case.
    const bool found = value && writtenAsAnswered(scope->root(), ref.path);
    switch (ref.need) {
    case Need::scalar:
        if (!found)
            return ref.listPath ? say("custom.doctor.missingItem", "%1$@: the list’s entries have no “%2$@”.")
                                : say("custom.doctor.missing", "%1$@: “%2$@” is not in the answer.");
        // Only an object is turned down here; an array found at the path passes.
        if (value->is_object())
            return say("custom.doctor.isGroup", "%1$@: “%2$@” is a group of values, not one value.");
        return std::nullopt;
    case Need::number:
        if (!found)
            return say("custom.doctor.missing", "%1$@: “%2$@” is not in the answer.");
        // The number lookup decides, not the JSON type, so whatever it can read as a number is
        // accepted.
        if (!scope->number(ref.path))
            return say("custom.doctor.notNumber", "%1$@: “%2$@” is not a number.");
        return std::nullopt;
    case Need::array:
        if (!found)
            return say("custom.doctor.noList", "%1$@: there is no list at “%2$@” in the answer.");
        if (!value->is_array())
            return say("custom.doctor.notList", "%1$@: “%2$@” is in the answer, but it is not a list.");
        return std::nullopt;
    }
    return std::nullopt;
}

// Checks each reference whose row and element the current choice shows, and counts the ones that
// pass. The rows fetched here come from the same allRows() that references() numbers them by, so
// the indexes fit.
Diagnosis examine(const CustomWidgetDefinition& definition, const CustomValueBag& values)
{
    Diagnosis d;
    const QList<CustomRow> rows = definition.allRows();
    for (const Reference& ref : references(definition)) {
        if (ref.row >= 0 && ref.row < rows.size()) {
            const CustomRow& row = rows[ref.row];
            if (!choiceConditionHolds(row.showIf, values))
                continue;
            if (ref.index >= 0 && ref.index < row.elements.size() && !choiceConditionHolds(row.elements[ref.index].showIf, values))
                continue;
        }
        const auto document = values.document(ref.source);
        // A source without a document adds neither a problem nor a pass; fixRequest() takes
        // failures of sources as a separate list.
        if (!document)
            continue;
        if (const auto message = check(ref, *document)) {
            Problem p{ref.row, ref.index, ref.written, ref.source, *message, std::nullopt};
            // The suggestion is attached even when it is not certain, since here it is only shown.
            // repaired() asks for more before it changes anything.
            if (const auto s = CustomPathSuggestion::suggestion(ref, *document))
                p.suggestion = s->path;
            d.problems.append(p);
        } else {
            ++d.passed;
        }
    }
    return d;
}

// Gives one entry per reference, so an element that reads the same source twice appears twice.
QList<DataUse> dataUse(const CustomWidgetDefinition& definition)
{
    QList<DataUse> out;
    for (const Reference& r : references(definition))
        out.append(DataUse{r.row, r.index, r.source});
    return out;
}

// Reports faults in the way the definition is written, before any data is there. The reference is
// filled in where an issue names a text, because it is part of Problem::id(): two unknown tokens
// in one element would otherwise share an id.
QList<Problem> formProblems(const CustomWidgetDefinition& definition)
{
    using Case = CustomWidgetIssue::Case;
    QList<Problem> out;
    for (const CustomWidgetIssue& issue : definition.issues()) {
        Problem p{issue.row, issue.index, QString(), std::nullopt, issue.message(), std::nullopt};
        switch (issue.kind) {
        case Case::valueWithoutPath:
        case Case::emptyElement:
        case Case::badRange:
        case Case::buttonWithoutAction:
        // For these kinds place and message say enough, so the reference stays empty.
        case Case::badAction: break;
        case Case::unknownToken:
            p.reference = QLatin1Char('{') + issue.text + QLatin1Char('}');
            p.message += QLatin1Char(' ')
                + L(QStringLiteral("custom.doctor.tokens"),
                    QStringLiteral("Only the tokens of the format exist; a reading it does not have cannot be shown."));
            break;
        case Case::unknownSource:
            p.reference = issue.text;
            p.source = issue.text;
            break;
        case Case::badCounterName: p.reference = issue.text; break;
        default: continue; // not about one element
        }
        out.append(p);
    }
    return out;
}

// Rewrites the tokens of a text that read ref.path so that they read `path`, and copies everything
// else unchanged. With the path "temp" replaced by "main.temp", "{data:temp|f} now" has the base
// "data:temp", which becomes "data:main.temp", and the result is "{data:main.temp|f} now".
// Comparing the result with the input tells the caller whether anything matched.
QString replaceToken(const QString& text, const Reference& ref, const QString& path)
{
    QString out;
    qsizetype at = 0;
    for (const CustomTokens::Found& found : CustomTokens::scan(text)) {
        out += QStringView(text).mid(at, found.start - at);
        at = found.start + found.length;
        CustomTokens::Parts parts = CustomTokens::split(found.token);
        const QString& base = parts.base;
        QString rewritten;
        if (base.startsWith(QLatin1String("calc:"))) {
            const QString prefix = ref.listPath ? QStringLiteral("item:")
                : ref.source                    ? QStringLiteral("data.") + *ref.source + QLatin1Char(':')
                                                : QStringLiteral("data:");
            // A calculation holds its paths in square brackets inside one token. Including both
            // brackets keeps the match whole: replacing "[data:temp]" leaves "[data:temperature]"
            // as it is. All occurrences in the token change together.
            const QString from = QLatin1Char('[') + prefix + ref.path + QLatin1Char(']');
            if (base.contains(from))
                rewritten = QString(base).replace(from, QLatin1Char('[') + prefix + path + QLatin1Char(']'));
        } else if (const qsizetype colon = base.indexOf(QLatin1Char(':')); colon >= 0 && base.mid(colon + 1) == ref.path) {
            // An item reference only ever rewrites item tokens: a "data:" token
            // beside it reads the whole answer, not the list's entry.
            const bool addressed = ref.listPath ? base.startsWith(QLatin1String("item:"))
                : ref.source                    ? CustomTokens::namedSource(base) == ref.source
                                                : base.startsWith(QLatin1String("data:"));
            if (addressed)
                rewritten = base.left(colon + 1) + path;
        }
        // A token that does not match is copied from the original text and not put together again
        // from its parts, so it stays exactly as written.
        if (rewritten.isEmpty()) {
            out += QStringView(text).mid(found.start, found.length);
            continue;
        }
        // The new base goes in front of the filters, which restores the order base, then filters,
        // joined by "|".
        parts.filters.prepend(rewritten);
        out += QLatin1Char('{') + parts.filters.join(QLatin1Char('|')) + QLatin1Char('}');
    }
    out += QStringView(text).mid(at);
    return out;
}

// Returns a copy of the definition with wrong paths replaced, and one sentence for each kind of
// replacement. References are read from the untouched original while the copy is edited. This
// works because an edit changes texts within an element and never adds or removes rows or
// elements, so the indexes stay valid.
Repair repaired(const CustomWidgetDefinition& definition, const CustomValueBag& values)
{
    Repair result{definition, {}};
    for (const Reference& ref : references(definition)) {
        const auto document = values.document(ref.source);
        // Here a check() message means there is something to repair; its wording is not used.
        if (!document || !check(ref, *document))
            continue;
        const auto suggested = CustomPathSuggestion::suggestion(ref, *document);
        // A replacement needs a suggestion marked certain and a slot that may be rewritten.
        // Anything less stays as it is, and examine() goes on reporting it.
        if (!suggested || !suggested->certain || ref.slot == Slot::fixed)
            continue;
        const QString& to = suggested->path;
        bool changed = false;
        result.definition.updateRow(ref.row, [&](CustomRow& row) {
            if (ref.index < 0 || ref.index >= row.elements.size())
                return;
            CustomElement& e = row.elements[ref.index];
            const auto rewrite = [&](QString& text) {
                const QString next = replaceToken(text, ref, to);
                // `changed` collects over all rewrites of this reference and is set only when a
                // text really differs, because the sentence below must not announce an edit that
                // did not happen.
                changed = changed || next != text;
                text = next;
            };
            switch (ref.slot) {
            case Slot::path:
                // A path of a named source is written with the name in front, as in "w:main.temp";
                // the main source has no prefix.
                e.path = ref.source ? *ref.source + QLatin1Char(':') + to : to;
                changed = true;
                break;
            case Slot::text:
                if (!e.text)
                    break;
                // Compares with the text as it was first read, so the plain field name is replaced
                // as a whole. Other texts may hold several tokens and go through replaceToken().
                if (ref.listPath && isSeries(e.type) && *e.text == ref.written) {
                    e.text = to; // the value field, a plain name without braces
                    changed = true;
                } else {
                    rewrite(*e.text);
                }
                break;
            case Slot::symbol:
                if (e.symbol)
                    rewrite(*e.symbol);
                break;
            case Slot::actionTarget:
                if (e.action && e.action->target)
                    rewrite(*e.action->target);
                break;
            case Slot::condition:
                if (e.showIf)
                    rewrite(e.showIf->value);
                break;
            case Slot::fixed: break;
            }
        });
        if (!changed)
            continue;
        const QString line = L(QStringLiteral("custom.doctor.fixed"),
                               QStringLiteral("“%1$@” is not in the answer; reading “%2$@” instead."), ref.path, to);
        // Several elements may have read the same wrong path; the sentence is given once.
        if (!result.lines.contains(line))
            result.lines.append(line);
    }
    return result;
}

namespace {

// Values of query parameters that look like credentials, written as "…" in
// every address the request quotes.
// One pass over the text: a query item's name runs to its "=", its value to
// the next "&", "#", quote or blank, so no address makes it slower.
QString withoutCredentials(const QString& text)
{
    const auto nameChar = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '.' || u == '-';
    };
    // The quote is among the ends so that an address inside JSON keeps its closing quote and the
    // masked text still parses.
    const auto valueEnds = [](QChar c) {
        const char16_t u = c.unicode();
        return u == '&' || u == '#' || u == '"' || u == ' ' || (u >= '\t' && u <= '\r');
    };
    static const char* const words[] = {"key", "token", "secret", "password", "sig", "auth"};
    QString out;
    const qsizetype n = text.size();
    qsizetype copied = 0; // text before this is in `out`
    for (qsizetype i = 0; i < n; ++i) {
        // A name can begin only after "?" or "&". In "?q=a&apikey=123&x=1" the item "q" is passed
        // over, "apikey" contains "key", and the result is "?q=a&apikey=…&x=1".
        if (text[i] != QLatin1Char('?') && text[i] != QLatin1Char('&'))
            continue;
        qsizetype end = i + 1;
        while (end < n && nameChar(text[end]))
            ++end;
        if (end >= n || text[end] != QLatin1Char('='))
            continue;
        const QStringView name = QStringView(text).sliced(i + 1, end - i - 1);
        bool secret = false;
        // A word counts anywhere in the name and in any letter case, so "accessToken" and
        // "api_key" both match.
        for (const char* w : words)
            secret = secret || name.contains(QLatin1String(w), Qt::CaseInsensitive);
        if (!secret)
            continue;
        qsizetype value = end + 1;
        while (value < n && !valueEnds(text[value]))
            ++value;
        if (out.isEmpty())
            out.reserve(n);
        // Copies everything since the last replacement up to and including the "=", so the name
        // stays readable and only the value is replaced.
        out += QStringView(text).sliced(copied, end + 1 - copied);
        out += QStringLiteral("…");
        copied = value;
        // The loop's own step then lands on the character that ended the value, which may be the
        // "&" that opens the next item.
        i = value - 1;
    }
    // A replaced value lies behind at least "?" and "=", so `copied` is still 0 only when nothing
    // was replaced.
    if (copied == 0)
        return text;
    out += QStringView(text).sliced(copied);
    return out;
}

// Writes one value as a short sample on a single line. Strings stand in quotes, which tells the
// text "5" from the number 5; a missing value, null, an object or an array gives an empty string.
QString sampleOf(const std::optional<nlohmann::json>& value)
{
    if (!value)
        return {};
    if (value->is_string()) {
        QString t = QString::fromStdString(value->get<std::string>());
        constexpr qsizetype keep = 44;
        if (t.size() > keep) {
            qsizetype cut = keep;
            // Avoids cutting a surrogate pair in two: when the 44th unit is the first half of a
            // pair, only 43 are kept.
            if (t[cut - 1].isHighSurrogate())
                --cut;
            t = t.left(cut) + QStringLiteral("…");
        }
        // The pair "\r\n" is replaced before the single characters, so that one line break becomes
        // one blank and not two.
        t.replace(QLatin1String("\r\n"), QLatin1String(" "));
        t.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        return QLatin1Char('"') + t + QLatin1Char('"');
    }
    if (value->is_boolean())
        return value->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    // Integers are written from JSON directly, since a detour through double would alter large
    // ones.
    if (value->is_number_integer())
        return QString::fromStdString(value->dump());
    // The C locale gives a decimal point whatever the system language is, and 'f' avoids
    // exponents.
    if (value->is_number())
        return QLocale::c().toString(value->get<double>(), 'f', QLocale::FloatingPointShortest);
    return {};
}

// Appends a titled section on one answer: paths with sample values, then the lists with their
// lengths, which show where a list element can point. Samples pass through withoutCredentials()
// because an answer may itself contain addresses.
void describe(QStringList& lines, const CustomJSON& document, const QString& title, bool german)
{
    lines << QString() << title;
    QStringList leaves;
    CustomJSON::walk(document.root(), QString(), leaves, 70);
    for (const QString& path : leaves)
        lines << path + QStringLiteral(" = ") + withoutCredentials(sampleOf(document.value(path)));
    const QStringList lists = CustomPathSuggestion::arrayPaths(document, 40);
    if (lists.isEmpty())
        return;
    QStringList shown;
    for (const QString& path : lists.mid(0, 8)) {
        // The document itself may be the list; it is then shown as "." and counted directly at the
        // root.
        const bool root = path == QLatin1String(".") || path.isEmpty();
        const qsizetype count = root ? (document.root().isArray() ? document.root().size() : 0)
                                     : document.entryCount(path).value_or(0);
        shown << (root ? QStringLiteral(".") : path) + QStringLiteral(" (%1)").arg(count);
    }
    lines << (german ? QStringLiteral("Listen: ") : QStringLiteral("Lists: ")) + shown.join(QStringLiteral(", "));
}

// The first catalogue entry naming the host ("www." dropped).
std::optional<QString> cookbookEntry(const QStringList& cookbook, QString host)
{
    host = host.toLower();
    if (host.startsWith(QLatin1String("www.")))
        host = host.mid(4);
    if (host.isEmpty())
        return std::nullopt;
    for (const QString& entry : cookbook) {
        const QString lower = entry.toLower();
        // The host must follow "//" or a dot, so an entry that names a subdomain of it also
        // matches, while a longer name that merely ends in the same letters does not.
        if (lower.contains(QStringLiteral("//") + host) || lower.contains(QLatin1Char('.') + host))
            return entry;
    }
    return std::nullopt;
}

// The last piece of a reference's base, the word the catalogue's paths are searched for.
QString hintKey(const QString& reference)
{
    // Strips the braces, since a reference may be a token or a bare path. "{data:main.temp|f}" has
    // the base "data:main.temp", whose pieces are "data", "main" and "temp", so the key is "temp".
    qsizetype b = 0, e = reference.size();
    while (b < e && (reference[b] == u'{' || reference[b] == u'}'))
        ++b;
    while (e > b && (reference[e - 1] == u'{' || reference[e - 1] == u'}'))
        --e;
    const QString base = CustomTokens::split(reference.mid(b, e - b)).base;
    static const QRegularExpression cut(QStringLiteral("[.:]"));
    const QStringList pieces = base.split(cut, Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last().toLower();
}

bool entryNames(const QString& entry, const QString& key)
{
    // Only what follows the first "path" in the entry is searched, so a word in its description
    // before that does not count.
    const qsizetype at = entry.indexOf(QLatin1String("path"));
    if (at < 0)
        return false;
    static const QRegularExpression notWord(QStringLiteral(R"([^\p{L}\p{N}_.])"));
    const QStringList words = entry.mid(at + 4).toLower().split(notWord, Qt::SkipEmptyParts);
    const QString dotted = QLatin1Char('.') + key;
    // Dots stay inside the words, so the key "temp" matches "temp" and "main.temp" but not
    // "temperature".
    return std::any_of(words.begin(), words.end(), [&](const QString& w) { return w == key || w.endsWith(dotted); });
}

} // namespace

// Builds the request in a fixed order: the task, what is wrong, catalogue entries that may help,
// what the sources answered, and the widget itself. The language flag picks between the two
// wordings of each sentence. Addresses and the widget's JSON go through withoutCredentials()
// before they are added.
QString fixRequest(const CustomWidgetDefinition& definition, const CustomValueBag& values, const QList<Problem>& problems,
                   const QList<SourceError>& sourceErrors, bool german, const QStringList& cookbook)
{
    const auto say = [german](const char* english, const char* deutsch) {
        return QString::fromUtf8(german ? deutsch : english);
    };
    QStringList lines;
    lines << say("The widget you wrote does not work in Quorvane yet. Below is what the app found and what the data "
                 "sources really answer. Correct the widget and reply with the complete corrected JSON only, in one "
                 "```json code block.",
                 "Das Widget, das du geschrieben hast, funktioniert in Quorvane noch nicht. Unten steht, was die App "
                 "gefunden hat und was die Datenquellen wirklich antworten. Korrigiere das Widget und antworte nur mit "
                 "dem vollständigen, korrigierten JSON in einem ```json-Codeblock.");
    lines << QString() << say("PROBLEMS", "PROBLEME");
    for (const SourceError& error : sourceErrors)
        lines << say("- The source ", "- Die Quelle ") + withoutCredentials(error.url) + say(" does not answer: ", " antwortet nicht: ")
                + error.message
                + say(" Use another free source that needs no key.", " Nimm eine andere kostenlose Quelle ohne Schlüssel.");
    for (const Problem& p : problems)
        lines << QStringLiteral("- ") + p.line();

    QStringList hints;
    // Keeps the first mention of an entry, since a host and several missing values can lead to the
    // same one.
    const auto hint = [&hints](const QString& entry) {
        if (!hints.contains(entry))
            hints << entry;
    };
    // Entries for failing hosts are gathered first, so they take precedence when the list is cut
    // to four below.
    for (const SourceError& error : sourceErrors) {
        const QUrl url(error.url, QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty())
            if (const auto entry = cookbookEntry(cookbook, url.host()))
                hint(*entry);
    }
    for (const Problem& p : problems) {
        // The line of such a problem already names the closest path, so no catalogue entry is
        // looked up for it.
        if (p.suggestion)
            continue;
        const QString key = hintKey(p.reference);
        // Very short keys such as "id" would match too many entries to be of help.
        if (key.size() < 3)
            continue;
        int taken = 0;
        for (const QString& entry : cookbook) {
            // At most two entries per problem, so that one common word cannot fill the list.
            if (taken == 2)
                break;
            if (entryNames(entry, key)) {
                hint(entry);
                ++taken;
            }
        }
    }
    if (!hints.isEmpty()) {
        lines << QString()
              << say("CHECKED SOURCES THAT HELP HERE (use address and paths exactly like this)",
                     "GEPRÜFTE QUELLEN, DIE HIER HELFEN (Adresse und Pfade exakt so verwenden)");
        for (const QString& entry : hints.mid(0, 4))
            lines << QStringLiteral("- ") + entry;
    }
    if (!problems.isEmpty())
        lines << say("For every missing value use a path from the list below. If no source has the value, add a second "
                     "source under \"sources\" or leave the element out.",
                     "Nimm für jeden fehlenden Wert einen Pfad aus der Liste unten. Gibt es den Wert in keiner Quelle, "
                     "nimm eine zweite Quelle unter \"sources\" dazu oder lass das Element weg.");
    else if (sourceErrors.isEmpty())
        lines << say("- (none found; change what I ask below)", "- (keine gefunden; ändere, was ich unten schreibe)");

    const auto quotedName = [german](const QString& name) {
        return german ? QStringLiteral("„") + name + QStringLiteral("“") : QLatin1Char('"') + name + QLatin1Char('"');
    };
    const QList<CustomSource> sources = definition.allSources();
    for (const CustomSource& source : sources) {
        // For a file only its name is mentioned. The two blocks below skip files as well, and all
        // three tests are needed to keep the promise made in this sentence.
        if (!source.isFile())
            continue;
        QString line = say("SOURCE", "QUELLE");
        if (source.name && !source.name->isEmpty())
            line += QLatin1Char(' ') + quotedName(*source.name);
        line += say(" IS A FILE ON THIS COMPUTER. What it holds stays on the computer and is not shown here.",
                    " IST EINE DATEI AUF DIESEM COMPUTER. Ihr Inhalt bleibt auf dem Computer und steht nicht hier.");
        lines << QString() << line;
    }
    if (definition.source && !definition.source->isFile() && values.data)
        describe(lines, *values.data,
                 say("WHAT ", "WAS ") + withoutCredentials(definition.source->url)
                     + say(" REALLY ANSWERS (path = sample value)", " WIRKLICH ANTWORTET (Pfad = Beispielwert)"),
                 german);
    for (const CustomSource& source : definition.extraSources.value_or(QList<CustomSource>())) {
        // Answers of extra sources are stored by name, so a source without one cannot be looked
        // up.
        if (source.isFile() || !source.name || source.name->isEmpty())
            continue;
        const auto answer = values.named.constFind(*source.name);
        // A source that has not answered gets no section here; its failure can appear among the
        // source errors above.
        if (answer == values.named.constEnd())
            continue;
        describe(lines, *answer,
                 say("SOURCE ", "QUELLE ") + quotedName(*source.name) + QStringLiteral(" (") + withoutCredentials(source.url)
                     + QLatin1Char(')'),
                 german);
    }
    lines << QString() << say("THE WIDGET AS IT IS NOW", "DAS WIDGET, WIE ES JETZT IST") << QStringLiteral("```json")
          << withoutCredentials(definition.fileJSON(false).trimmed()) << QStringLiteral("```");
    return lines.join(QLatin1Char('\n'));
}

} // namespace qv::CustomWidgetDoctor
