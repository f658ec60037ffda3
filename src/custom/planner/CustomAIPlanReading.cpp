/*
 * Turns a model's answer into a plan of flat pieces. The reader tries the answer and then a
 * repaired copy, parses each whole text and the candidates cut from it, and returns the first
 * value that yields at least one piece. Each parsed value passes through plan, which reads the
 * head fields and hands every list element to addPieces; that flattens it to text by way of word.
 * Optional results mean "nothing usable" and let the search go on, so bad input ends in none.
 */
#include "CustomAIPlanReading.h"

#include "CustomAIPlanText.h"
#include "custom/document/CustomColors.h"
#include "custom/importer/CustomSymbols.h"
#include "custom/importer/CustomWidgetImporter.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>

#include <cmath>

namespace qv::CustomAIPlan {

using Json = nlohmann::ordered_json;

std::optional<QString> Piece::field(const QString& name) const
{
    // Keys are stored in lower case, so a name with capitals finds nothing.
    const auto it = fields.constFind(name);
    if (it == fields.cend())
        return std::nullopt;
    QString value = Text::trimmed(*it);
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

std::optional<QString> word(const Json& value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_boolean())
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.is_number_integer()) {
        // Integers the parser kept as integers: whole, so only the 10^12 bound matters.
        const double x = value.get<double>();
        // The parser keeps unsigned and signed integers apart, and each is read back as its own
        // type. Below the bound both fit easily.
        if (std::fabs(x) < 1e12)
            return value.is_number_unsigned() ? QString::number(value.get<quint64>())
                                              : QString::number(value.get<qint64>());
        return Text::shortestDouble(x);
    }
    if (value.is_number_float()) {
        const double x = value.get<double>();
        if (!std::isfinite(x))
            return std::nullopt; // a number that shows nothing sensible gives no text
        // The bound is tested first, so the cast to qint64 cannot overflow. 5.0 gives "5", and 2.5
        // goes on to the shortest form.
        if (std::fabs(x) < 1e12 && x == std::trunc(x))
            return QString::number(qint64(x));
        return Text::shortestDouble(x);
    }
    return std::nullopt;
}

namespace {

// The pointer leads into the object and is valid only while that lives unchanged. A key holding
// null gives a pointer, not nullptr.
const Json* member(const Json& object, const char* key)
{
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Accepts nullptr so that it can wrap member directly. Unlike word it converts nothing: a name
// given as the number 5 is none.
std::optional<QString> text(const Json* value)
{
    if (!value || !value->is_string())
        return std::nullopt;
    return QString::fromStdString(value->get<std::string>());
}

QStringList words(const Json& list)
{
    QStringList out;
    for (const auto& element : list) {
        if (element.is_object() || element.is_array() || element.is_null())
            continue;
        if (auto w = word(element))
            out.append(*w);
    }
    return out;
}

// Reduces spellings to one kind: "Weather-At" and "weather at" both become "weatherat".
bool keepInKind(char32_t c)
{
    return Text::isLetter(c) || Text::isNumber(c);
}

// One element of the piece list as its pieces (none, one, or one per split value).
void addPieces(const Json& element, QList<Piece>& pieces)
{
    if (!element.is_object())
        return;
    const Json* kindValue = member(element, "kind");
    // The other keys are tried only when the one before is absent. A "kind" that is no string
    // drops the element, even beside a good "type".
    if (!kindValue)
        kindValue = member(element, "type");
    if (!kindValue)
        kindValue = member(element, "piece");
    const auto kindText = text(kindValue);
    if (!kindText)
        return;

    Piece piece;
    std::optional<QString> splitKey;
    QStringList splitValues;
    for (auto it = element.begin(); it != element.end(); ++it) {
        const std::string& rawKey = it.key();
        if (rawKey == "kind" || rawKey == "type" || rawKey == "piece")
            continue;
        const QString key = Text::lower(QString::fromStdString(rawKey));
        const Json& value = it.value();
        // Keys are visited in answer order; of keys that differ only in case the first stays.
        if (value.is_array()) {
            const QStringList values = words(value);
            // The three names share one field, and the first to appear fills it. Since ";"
            // separates the items, one inside an item becomes a comma: ["a;b", "c"] is stored as
            // "a,b;c".
            if (key == u"items" || key == u"lines" || key == u"tasks") {
                QStringList items;
                items.reserve(values.size());
                for (const QString& v : values)
                    items.append(QString(v).replace(u';', u','));
                if (!piece.fields.contains(QStringLiteral("items")))
                    piece.fields.insert(QStringLiteral("items"), items.join(u';'));
                continue;
            }
            // A key already chosen for splitting is not in the fields yet, so it needs its own
            // test to let the first of two equal keys stay.
            if (values.isEmpty() || piece.fields.contains(key) || splitKey == key)
                continue;
            // Only the first list with several values splits the piece; later lists give their
            // first value. With "place": ["Rome", "Oslo"] and then "unit": ["c", "f"], two pieces
            // result, both with unit "c".
            if (values.size() == 1 || splitKey) {
                piece.fields.insert(key, values.first());
            } else {
                splitKey = key;
                splitValues = values;
            }
            continue;
        }
        if (value.is_object() || value.is_null())
            continue;
        if (piece.fields.contains(key) || splitKey == key)
            continue;
        if (auto w = word(value))
            piece.fields.insert(key, *w);
    }
    piece.kind = Text::filtered(Text::lower(Text::trimmedSpace(*kindText)), keepInKind);

    if (!splitKey) {
        pieces.append(piece);
        return;
    }
    // One shared label would stand on every copy, whatever its value, so it is removed before
    // copying.
    piece.fields.remove(QStringLiteral("label"));
    for (const QString& value : std::as_const(splitValues)) {
        Piece copy = piece;
        copy.fields.insert(*splitKey, value);
        pieces.append(std::move(copy));
    }
}

} // namespace

std::optional<Plan> plan(const Json& from)
{
    Plan result;
    const Json* list = nullptr;
    bool rootIsPiece = false;
    if (from.is_object()) {
        result.name = text(member(from, "name"));
        // "wish" stands in only when "english" is absent, not when it is present with a null.
        const Json* english = member(from, "english");
        result.english = text(english ? english : member(from, "wish"));
        const Json* accent = member(from, "accent");
        if (const auto accentText = text(accent ? accent : member(from, "color")))
            result.accent = CustomColors::hex(*accentText);
        if (const auto symbol = text(member(from, "symbol")); symbol && CustomSymbols::exists(*symbol))
            result.symbol = symbol;
        // The first of these keys that holds an array wins, even an empty one.
        for (const char* key : {"pieces", "parts", "blocks", "items", "elements"}) {
            const Json* candidate = member(from, key);
            if (candidate && candidate->is_array()) {
                list = candidate;
                break;
            }
        }
        // Lets a bare {"kind": "clock"} count as a plan of one piece.
        rootIsPiece = (!list || list->empty()) && from.contains("kind");
    } else if (from.is_array()) {
        list = &from;
    }

    if (rootIsPiece) {
        addPieces(from, result.pieces);
    } else if (list) {
        for (const auto& element : *list)
            addPieces(element, result.pieces);
    }
    // A name or colour alone makes no plan; none here lets read try its next candidate.
    if (result.pieces.isEmpty())
        return std::nullopt;
    return result;
}

std::optional<Plan> read(const QString& answer)
{
    if (answer.size() > largestAnswer)
        return std::nullopt;
    // Finds a lone string just before a closing brace and makes it a flag: {"kind": "clock",
    // "seconds"} gets "seconds": true, which is later stored as the text "true".
    static const QRegularExpression bareWord(QStringLiteral(R"re(,\s*"([A-Za-z_]{2,24})"\s*\})re"));
    QStringList texts{answer};
    if (!Text::hasLoneSurrogate(answer)) {
        QString repaired = answer;
        repaired.replace(bareWord, QStringLiteral(R"re(, "\1": true})re"));
        // The repaired copy comes second, so it counts only when the answer as written gives no
        // plan.
        if (repaired != answer)
            texts.append(repaired);
    }
    for (const QString& t : std::as_const(texts)) {
        // The whole text first: the candidates of an array root begin with its
        // first object, which would hide the other pieces.
        QStringList entries{t};
        entries.append(CustomWidgetImporter::candidates(t));
        for (const QString& entry : std::as_const(entries)) {
            QStringList notes;
            const auto value = CustomWidgetImporter::parseLoose(entry, notes);
            if (!value)
                continue;
            // Text that parses but holds no pieces does not end the search.
            if (auto p = plan(*value))
                return p;
        }
    }
    return std::nullopt;
}

QByteArray describe(const Plan& p)
{
    Json out = Json::object();
    // An absent value leaves its key out instead of writing null.
    const auto put = [&out](const char* key, const std::optional<QString>& value) {
        if (value)
            out[key] = value->toStdString();
    };
    put("name", p.name);
    Json pieces = Json::array();
    for (const Piece& piece : p.pieces) {
        Json one = Json::object();
        one["kind"] = piece.kind.toStdString();
        Json fields = Json::object();
        for (auto it = piece.fields.cbegin(); it != piece.fields.cend(); ++it)
            fields[it.key().toStdString()] = it.value().toStdString();
        one["fields"] = std::move(fields);
        pieces.push_back(std::move(one));
    }
    out["pieces"] = std::move(pieces);
    put("accent", p.accent);
    put("symbol", p.symbol);
    put("english", p.english);
    // Broken UTF-8 is replaced instead of making dump throw.
    return QByteArray::fromStdString(out.dump(2, ' ', false, Json::error_handler_t::replace));
}

} // namespace qv::CustomAIPlan
