/*
 * Turns a JSON value into text, indented or on one line. Both writers walk objects and arrays by
 * recursion, append to one string passed by reference and send floating-point values through the
 * same number formatter, so a number reads alike in either form. Other plain values go to the
 * library's own dump.
 */
#include "JsonText.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

namespace qv::JsonText {

namespace {

using json = nlohmann::ordered_json;

std::string numberText(double value)
{
    // JSON has no form for infinity or NaN, so both become null.
    if (!std::isfinite(value))
        return "null";
    // The bound keeps the cast to a 64-bit integer in range and the digits exact: 588.0 gives
    // "588", while 1e15 itself falls through and prints as "1e+15". Negative zero loses its sign
    // here.
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        char buf[32];
        auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(value));
        return std::string(buf, res.ptr);
    }
    // Fifteen significant digits, as the reports have always printed: 312 × 1.4
    // shows as 436.8, not as its last-bit neighbour.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return buf;
}

void write(const json& v, int depth, std::string& out)
{
    const std::string pad(size_t(depth) * 2, ' ');
    const std::string inner(size_t(depth + 1) * 2, ' ');
    switch (v.type()) {
    case json::value_t::object: {
        std::vector<std::string> keys;
        for (auto it = v.begin(); it != v.end(); ++it)
            keys.push_back(it.key());
        // This JSON type keeps insertion order, so the keys are copied out and sorted to make
        // equal objects print equally.
        std::sort(keys.begin(), keys.end());
        if (keys.empty()) {
            // An empty object or array still spans lines, with a blank one between its brackets.
            out += "{\n\n" + pad + "}";
            return;
        }
        out += "{\n";
        for (size_t i = 0; i < keys.size(); ++i) {
            out += inner + json(keys[i]).dump() + " : ";
            write(v.at(keys[i]), depth + 1, out);
            out += i + 1 < keys.size() ? ",\n" : "\n";
        }
        out += pad + "}";
        return;
    }
    case json::value_t::array: {
        if (v.empty()) {
            out += "[\n\n" + pad + "]";
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            out += inner;
            write(v[i], depth + 1, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += pad + "]";
        return;
    }
    // Only floating-point values are reformatted; integers take the default branch and keep all
    // their digits.
    case json::value_t::number_float:
        out += numberText(v.get<double>());
        return;
    default:
        // The replace handler puts a substitute character in place of invalid UTF-8, where the
        // default handler would throw.
        out += v.dump(-1, ' ', false, json::error_handler_t::replace);
        return;
    }
}

void writeCompact(const json& v, std::string& out)
{
    switch (v.type()) {
    case json::value_t::object: {
        std::vector<std::string> keys;
        for (auto it = v.begin(); it != v.end(); ++it)
            keys.push_back(it.key());
        std::sort(keys.begin(), keys.end());
        out += "{";
        for (size_t i = 0; i < keys.size(); ++i) {
            out += (i ? "," : "") + json(keys[i]).dump(-1, ' ', false, json::error_handler_t::replace) + ":";
            writeCompact(v.at(keys[i]), out);
        }
        out += "}";
        return;
    }
    case json::value_t::array:
        out += "[";
        for (size_t i = 0; i < v.size(); ++i) {
            out += i ? "," : "";
            writeCompact(v[i], out);
        }
        out += "]";
        return;
    case json::value_t::number_float:
        out += numberText(v.get<double>());
        return;
    default:
        out += v.dump(-1, ' ', false, json::error_handler_t::replace);
        return;
    }
}

} // namespace

QString compactSorted(const json& value)
{
    std::string out;
    writeCompact(value, out);
    // A slash occurs only inside strings, where "\/" is the same text.
    QString text = QString::fromStdString(out);
    // Escaping runs once over the finished text, so it covers keys as well as values: "a/b"
    // becomes "a\/b".
    text.replace(QLatin1Char('/'), QStringLiteral("\\/"));
    return text;
}

QString prettySorted(const json& value)
{
    std::string out;
    write(value, 0, out);
    return QString::fromStdString(out);
}

QString number(double value)
{
    return QString::fromStdString(numberText(value));
}

} // namespace qv::JsonText
