/*
 * Evaluates a formula by recursive descent, computing while it reads instead of building a tree.
 * Control runs from expression through term, factor and unary to primary, which goes back to
 * expression for brackets and function arguments; each step down binds tighter. The Parser methods
 * share the position pos and the failed flag. A syntax error sets failed and ends the parse, while
 * a missing value, such as a division by zero, only yields nullopt and reading goes on. That
 * difference lets isValid accept a well-formed formula that has no value at the moment.
 */
#include "CustomCalc.h"

#include "CustomValue.h"
#include "settings/Graphemes.h"

#include <cmath>

namespace qv::CustomCalc {

namespace {

using Number = std::optional<double>;

bool tooLong(const QString& formula)
{
    return Graphemes::atMost(formula, maxLength).cut;
}

// Swaps the typographic multiplication, division and minus signs for the ASCII operators, so the
// parser has to know one form of each.
QString replaceSigns(QString text)
{
    text.replace(QChar(0x00D7), u'*');
    text.replace(QChar(0x00F7), u'/');
    text.replace(QChar(0x2212), u'-');
    return text;
}

// compute may rely on an argument count within minArgs and maxArgs, because primary checks it
// before the call. A result of nullopt means the function has no value there, as for the root of a
// negative number.
struct Function {
    const char* name;
    int minArgs;
    int maxArgs;
    Number (*compute)(const std::vector<double>&);
};

// Rounds to d digits only where the scaled value still has a fraction to lose.
Number roundTo(double x, double d)
{
    const double p = std::pow(10.0, d);
    const double scaled = x * p;
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0)
        return x;
    return std::round(scaled) / p;
}

const Function functions[] = {
    {"min", 1, 8, [](const std::vector<double>& a) -> Number { return *std::min_element(a.begin(), a.end()); }},
    {"max", 1, 8, [](const std::vector<double>& a) -> Number { return *std::max_element(a.begin(), a.end()); }},
    {"abs", 1, 1, [](const std::vector<double>& a) -> Number { return std::fabs(a[0]); }},
    {"floor", 1, 1, [](const std::vector<double>& a) -> Number { return std::floor(a[0]); }},
    {"ceil", 1, 1, [](const std::vector<double>& a) -> Number { return std::ceil(a[0]); }},
    {"sqrt", 1, 1, [](const std::vector<double>& a) -> Number {
         if (a[0] < 0)
             return std::nullopt;
         return std::sqrt(a[0]);
     }},
    {"round", 1, 2, [](const std::vector<double>& a) -> Number {
         // The digit count is clamped to 0 to 6 and made whole. round(1.25, 1) scales to 12.5,
         // rounds to 13 and gives 1.3; a second argument of 9 works as 6.
         const double d = a.size() > 1 ? std::round(std::clamp(a[1], 0.0, 6.0)) : 0.0;
         return roundTo(a[0], d);
     }},
};

class Parser {
public:
    Parser(const QString& text, const Resolver& resolve)
        : s(text), resolve(resolve) {}

    Number expression()
    {
        // The whole formula is level one and each bracket or argument inside it adds one, which
        // bounds the recursion through primary. Both exits lower depth again, so groups side by
        // side do not add up.
        if (++depth > maxDepth) {
            failed = true;
            --depth;
            return std::nullopt;
        }
        Number value = term();
        while (!failed) {
            skip();
            if (peek(u'+') || peek(u'-')) {
                const QChar op = s[pos++];
                const Number rhs = term();
                // Operators apply from left to right: 10 - 4 - 3 is 6 - 3 = 3. Once one side is
                // missing the sum stays missing, but the rest is still read so that a syntax error
                // further on is found.
                value = (value && rhs) ? Number(op == u'+' ? *value + *rhs : *value - *rhs) : std::nullopt;
            } else {
                break;
            }
        }
        --depth;
        return value;
    }

    void skip()
    {
        while (pos < s.size() && (s[pos] == u' ' || s[pos] == u'\t' || s[pos] == u'\n' || s[pos] == u'\r'
                                  || s[pos].category() == QChar::Separator_Line
                                  || s[pos].category() == QChar::Separator_Paragraph || s[pos] == u'\v'
                                  || s[pos] == u'\f'))
            ++pos;
    }
    bool atEnd() const { return pos >= s.size(); }

    // Both members are references, so the text and the resolver must outlive the parser.
    const QString& s;
    const Resolver& resolve;
    qsizetype pos = 0;
    int depth = 0;
    bool failed = false;

private:
    bool peek(char16_t c) const { return pos < s.size() && s[pos] == c; }

    Number term()
    {
        Number value = factor();
        while (!failed) {
            skip();
            if (!(peek(u'*') || peek(u'/') || peek(u'%')))
                break;
            const QChar op = s[pos++];
            const Number rhs = factor();
            if (!value || !rhs) {
                value = std::nullopt;
            } else if (op == u'*') {
                value = *value * *rhs;
            } else if (*rhs == 0) {
                value = std::nullopt;
            } else {
                // fmod keeps the sign of the dividend: -7 % 3 gives -1, not 2.
                value = op == u'/' ? *value / *rhs : std::fmod(*value, *rhs);
            }
        }
        return value;
    }

    // unary reads the sign before the power is taken, so -2^2 is 4. Only one exponent is read:
    // 2^3^2 leaves its second ^ unread and is rejected, so a chain of powers needs brackets.
    Number factor()
    {
        const Number base = unary();
        if (failed)
            return std::nullopt;
        skip();
        if (!peek(u'^'))
            return base;
        ++pos;
        const Number exponent = unary();
        if (!base || !exponent)
            return std::nullopt;
        return std::pow(*base, *exponent);
    }

    Number unary()
    {
        skip();
        if (peek(u'-')) {
            ++pos;
            const Number v = unary();
            return v ? Number(-*v) : std::nullopt;
        }
        if (peek(u'+')) {
            ++pos;
            return unary();
        }
        return primary();
    }

    Number fail()
    {
        failed = true;
        return std::nullopt;
    }

    Number primary()
    {
        skip();
        if (atEnd())
            return fail();
        const QChar c = s[pos];
        if (c == u'(') {
            ++pos;
            const Number v = expression();
            skip();
            if (!peek(u')'))
                return fail();
            ++pos;
            return v;
        }
        if (c == u'[') {
            // A reference runs to the first closing bracket, the same rule that references
            // follows.
            const qsizetype close = s.indexOf(u']', pos + 1);
            if (close < 0)
                return fail();
            const QString ref = CustomValue::trimBlanks(QStringView(s).sliced(pos + 1, close - pos - 1)).toString();
            pos = close + 1;
            if (ref.isEmpty())
                return fail();
            const Number v = resolve(ref);
            // A reference without a finite value is a missing value, not a syntax error.
            return (v && std::isfinite(*v)) ? v : std::nullopt;
        }
        if (c.isNumber() || c == u'.') {
            QString digits;
            while (pos < s.size() && (s[pos].isNumber() || s[pos] == u'.')) {
                // Decimal digits of other scripts become ASCII digits before the conversion. Other
                // number characters, such as a fraction or a superscript, are syntax errors.
                const QChar d = s[pos++];
                if (d == u'.')
                    digits += u'.';
                else if (d.category() == QChar::Number_DecimalDigit)
                    digits += QChar(u'0' + d.digitValue());
                else
                    return fail();
            }
            const auto v = CustomValue::readPlainNumber(digits);
            if (!v || digits.contains(u'e'))
                return fail();
            return v;
        }
        if (c.isLetter()) {
            QString name;
            while (pos < s.size() && s[pos].isLetter())
                name += s[pos++];
            name = name.toLower();
            const Function* fn = nullptr;
            for (const auto& f : functions)
                if (name == QLatin1String(f.name))
                    fn = &f;
            skip();
            if (!fn || !peek(u'('))
                return fail();
            ++pos;
            std::vector<double> args;
            bool missing = false;
            int count = 0;
            skip();
            if (peek(u')')) {
                ++pos;
            } else {
                while (true) {
                    const Number a = expression();
                    if (failed)
                        return std::nullopt;
                    ++count;
                    if (a)
                        args.push_back(*a);
                    else
                        missing = true;
                    skip();
                    if (peek(u',')) {
                        ++pos;
                        continue;
                    }
                    if (peek(u')')) {
                        ++pos;
                        break;
                    }
                    return fail();
                }
            }
            // count includes arguments that have no value, so a wrong number of arguments is a
            // syntax error even when some are missing.
            if (count < fn->minArgs || count > fn->maxArgs)
                return fail();
            if (missing)
                return std::nullopt;
            return fn->compute(args);
        }
        return fail();
    }
};

} // namespace

std::optional<double> evaluate(const QString& formula, const Resolver& value)
{
    if (tooLong(formula))
        return std::nullopt;
    const QString text = replaceSigns(formula);
    Parser p(text, value);
    const Number v = p.expression();
    p.skip();
    // Text left over after a complete expression, as in `2 3`, is an error too.
    if (p.failed || !p.atEnd() || !v || !std::isfinite(*v))
        return std::nullopt;
    return v;
}

// The search resumes behind each closing bracket, so `[a[b]` gives the one reference `a[b`. An
// opening bracket that is never closed ends the list.
QStringList references(const QString& formula)
{
    QStringList refs;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = formula.indexOf(u'[', from);
        if (open < 0)
            break;
        const qsizetype close = formula.indexOf(u']', open + 1);
        if (close < 0)
            break;
        refs << CustomValue::trimBlanks(QStringView(formula).sliced(open + 1, close - open - 1)).toString();
        from = close + 1;
    }
    return refs;
}

bool isValid(const QString& formula, const std::function<bool(const QString&)>& known)
{
    if (tooLong(formula) || CustomValue::trimBlanks(formula).isEmpty())
        return false;
    for (const QString& ref : references(formula))
        if (!known(ref))
            return false;
    const QString text = replaceSigns(formula);
    // Each reference counts as 1 because only the form matters here: `1 / ([a] - 1)` divides by
    // zero in this trial run and is still valid.
    const Resolver one = [](const QString&) -> std::optional<double> { return 1.0; };
    Parser p(text, one);
    p.expression();
    p.skip();
    return !p.failed && p.atEnd();
}

} // namespace qv::CustomCalc
