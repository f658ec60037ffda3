/*
 * Builds the report line from a name, a success flag, typed fields and a reason. Each field value
 * goes through one formatter that picks the form by its type, sending floating-point numbers to
 * the decimal layout and texts to the escaping. The functions keep no state.
 */
#include "ResultLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qv {

QString ResultLine::formatDouble(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // Zero is below 1e-4 and would otherwise come out in exponent form. The sign bit is read
    // because -0.0 < 0 is false.
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest digits that read back to the same value, then laid out with a
    // plain decimal point between 1e-4 and 1e16 and an exponent outside.
    char buf[64];
    // Gives one digit before the point and a signed exponent: 1234.5 becomes "1.2345e+03", so
    // digits is "12345" and exponent is 3.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    const auto e = sci.find('e');
    std::string mantissa = sci.substr(0, e);
    const int exponent = std::atoi(sci.c_str() + e + 1);
    const bool negative = mantissa[0] == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits.push_back(c);

    std::string out;
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-4 && magnitude < 1e16) {
        if (exponent >= 0) {
            // The whole part has exponent + 1 digits, padded with zeros when there are fewer: 1500
            // has the digits "15" and exponent 3, so it becomes "1500" and then "1500.0".
            std::string whole = digits.substr(0, std::min<size_t>(digits.size(), size_t(exponent) + 1));
            while (int(whole.size()) < exponent + 1)
                whole.push_back('0');
            std::string frac = digits.size() > size_t(exponent) + 1 ? digits.substr(size_t(exponent) + 1) : "0";
            out = whole + "." + frac;
        } else {
            // For 0.00012 the digits are "12" and the exponent is -4, so three zeros follow the
            // point.
            out = "0." + std::string(size_t(-exponent - 1), '0') + digits;
        }
    } else {
        // Here 1.5e-7 becomes "1.5e-07", and 1e16 becomes "1e+16" with no point, having a single
        // digit.
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += exp;
    }
    if (negative)
        out.insert(out.begin(), '-');
    return QString::fromStdString(out);
}

QString ResultLine::escaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            // Continues the loop rather than leaving the switch, or the character would be looked
            // at again below and written twice.
            continue;
        case '\n':
            out += QStringLiteral("\\n");
            continue;
        case '\r':
            out += QStringLiteral("\\r");
            continue;
        case '\t':
            out += QStringLiteral("\\t");
            continue;
        default:
            break;
        }
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            out += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString ResultLine::formatValue(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("default");
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        // A float is widened first, so 0.1f prints the digits of the double it becomes,
        // 0.10000000149011612.
        return formatDouble(value.toDouble());
    default:
        return escaped(value.toString());
    }
}

QString ResultLine::text() const
{
    QString line = name + QStringLiteral(" ok=") + (ok ? QStringLiteral("true") : QStringLiteral("false"));
    for (const auto& [key, value] : fields)
        line += QLatin1Char(' ') + key + QLatin1Char('=') + formatValue(value);
    // Comes last, so its spaces need no quoting: a reader can take the rest of the line. A reason
    // set on a success is not printed.
    if (!ok && !reason.isEmpty())
        line += QStringLiteral(" reason=") + escaped(reason);
    return line + QLatin1Char('\n');
}

} // namespace qv
