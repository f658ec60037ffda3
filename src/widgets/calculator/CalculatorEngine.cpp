/*
 * Turns key presses into calculator state. A key enters through apply(), which edits the entry
 * text or runs an operation; the number is read back from that text whenever it is needed.
 * entryIsResult tells a finished number, which the next digit replaces, from one still being
 * typed. evaluate() and equals() do the arithmetic and write the tape, and an entry equal to
 * errorText is the error state. raw() writes text the engine reads again, format() text for
 * people, and the two must not be swapped.
 */
#include "widgets/calculator/CalculatorEngine.h"

#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "settings/Numbers.h"

#include <QTextBoundaryFinder>
#include <cmath>

namespace qv {

namespace CalculatorOps {

// These signs are key labels, parts of tape lines and what typing() matches. Minus is U+2212,
// while a negative entry starts with the ASCII hyphen.
QString sign(CalculatorOp op)
{
    switch (op) {
    case CalculatorOp::add: return QStringLiteral("+");
    case CalculatorOp::subtract: return QStringLiteral("\u2212");
    case CalculatorOp::multiply: return QStringLiteral("\u00D7");
    case CalculatorOp::divide: return QStringLiteral("\u00F7");
    }
    return {};
}

std::optional<CalculatorOp> fromSign(const QString& text)
{
    for (CalculatorOp op : {CalculatorOp::add, CalculatorOp::subtract, CalculatorOp::multiply, CalculatorOp::divide})
        if (sign(op) == text)
            return op;
    return std::nullopt;
}

double apply(CalculatorOp op, double a, double b)
{
    switch (op) {
    case CalculatorOp::add: return a + b;
    case CalculatorOp::subtract: return a - b;
    case CalculatorOp::multiply: return a * b;
    // Tested first because floating-point division would give infinity for 1 / 0. Either way the
    // callers see a result that is not finite and turn it into the error.
    case CalculatorOp::divide: return b == 0 ? std::nan("") : a / b;
    }
    return std::nan("");
}

} // namespace CalculatorOps

namespace {

QString decimalSeparator()
{
    const QString s = Localization::locale().decimalPoint();
    return s.isEmpty() ? QStringLiteral(".") : s;
}

// Counts digits only, so the sign and the point do not use up maxDigits: "-1.25" counts as 3.
int digitCount(const QString& text)
{
    int n = 0;
    for (QChar c : text)
        n += c >= u'0' && c <= u'9';
    return n;
}

} // namespace

QString CalculatorKey::label() const
{
    switch (kind) {
    case Kind::digit: return QString::number(digit);
    case Kind::decimal: return decimalSeparator();
    case Kind::op: return CalculatorOps::sign(op);
    case Kind::equals: return QStringLiteral("=");
    case Kind::clear: return QStringLiteral("C");
    case Kind::negate: return QStringLiteral("\u00B1");
    case Kind::percent: return QStringLiteral("%");
    case Kind::backspace: return QStringLiteral("delete.left");
    }
    return {};
}

double CalculatorEngine::value() const
{
    // The entry is machine text, read the same under every locale.
    return Numbers::fractional(entry).value_or(0.0);
}

// After an operation the accumulator and the pending sign stay, so the first digit that replaces
// the result begins the right-hand operand.
void CalculatorEngine::digit(int n)
{
    if (isError()) {
        *this = CalculatorEngine();
    }
    if (entryIsResult) {
        entry = QStringLiteral("0");
        entryIsResult = false;
        entryIsPercentOperand = false;
    }
    // Tested after a result has been replaced; otherwise a long result would block the next
    // number.
    if (digitCount(entry) >= maxDigits)
        return;
    const QString d = QString::number(std::clamp(n, 0, 9));
    // A lone zero is replaced, so 0 then 5 gives "5" and not "05".
    if (entry == QLatin1String("0"))
        entry = d;
    else
        entry += d;
}

void CalculatorEngine::decimal()
{
    if (isError()) {
        *this = CalculatorEngine();
        // A new engine's entry counts as a result; marking it as typed lets the next digit extend
        // "0." and not replace it.
        entry = QStringLiteral("0");
        entryIsResult = false;
    } else if (entryIsResult) {
        entry = QStringLiteral("0");
        entryIsResult = false;
    }
    // The point is stored as "." under any locale, and a second one is ignored.
    if (!entry.contains(u'.'))
        entry += u'.';
}

void CalculatorEngine::backspace()
{
    if (isError() || entryIsResult) {
        entry = QStringLiteral("0");
        entryIsResult = true;
        return;
    }
    entry.chop(1);
    // Removing the last digit of "7" or "-7" would leave nothing or a bare sign, neither of them a
    // number, so the entry goes back to 0.
    if (entry.isEmpty() || entry == QLatin1String("-")) {
        entry = QStringLiteral("0");
        entryIsResult = true;
    }
}

void CalculatorEngine::percent()
{
    if (isError())
        return;
    double x = value();
    // After + or − the percentage is taken of the left operand: 200 + 10 % makes the entry 20, and
    // "=" then gives 220. After × or ÷ it is plain: 200 × 10 % makes it 0.1.
    if (accumulator && pending && (*pending == CalculatorOp::add || *pending == CalculatorOp::subtract))
        x *= *accumulator;
    entry = raw(x / 100);
    entryIsResult = true;
    // Marks the computed entry as a real operand, so that an operation key pressed next evaluates
    // 200 + 20 instead of merely replacing the "+".
    entryIsPercentOperand = pending.has_value();
}

void CalculatorEngine::operation(CalculatorOp op)
{
    if (isError())
        return;
    // With nothing new entered since the last sign, only the sign changes: 5 + × leaves 5 ×.
    // Otherwise the waiting operation is worked out first, without a tape line: 7 + 3 × leaves 10
    // ×.
    if (!pending || (entryIsResult && !entryIsPercentOperand)) {
        accumulator = value();
    } else {
        evaluate(false);
        if (isError())
            return;
    }
    pending = op;
    entryIsResult = true;
    entryIsPercentOperand = false;
    // evaluate() has just set a repeat for the finished part, which must not outlive the start of
    // a new operation.
    repeatOp.reset();
}

void CalculatorEngine::evaluate(bool recordTape)
{
    if (!accumulator || !pending)
        return;
    // Both operands and the sign are read before the entry and the pending operation are
    // overwritten. If no second number was typed, the entry still holds the first: 5 + = gives 10.
    const double a = *accumulator;
    const double b = value();
    const CalculatorOp op = *pending;
    const double r = CalculatorOps::apply(op, a, b);
    if (recordTape)
        push(format(a) + u' ' + CalculatorOps::sign(op) + u' ' + format(b) + QStringLiteral(" = ") + format(r), r);
    repeatOp = Repeat{op, b};
    pending.reset();
    entryIsPercentOperand = false;
    if (!std::isfinite(r)) {
        accumulator.reset();
        entry = errorText;
    } else {
        accumulator = r;
        entry = raw(r);
    }
    entryIsResult = true;
}

void CalculatorEngine::equals()
{
    if (isError())
        return;
    if (pending) {
        evaluate(true);
        return;
    }
    // With nothing pending, "=" repeats the last operation on the entry: 7 × 6 = gives 42, the
    // next = gives 252. A number typed in between is used instead, so 5 = gives 30.
    if (!repeatOp)
        return;
    const double v = value();
    const double r = CalculatorOps::apply(repeatOp->op, v, repeatOp->rhs);
    push(format(v) + u' ' + CalculatorOps::sign(repeatOp->op) + u' ' + format(repeatOp->rhs) + QStringLiteral(" = ")
             + format(r),
         r);
    entryIsPercentOperand = false;
    if (!std::isfinite(r)) {
        entry = errorText;
        accumulator.reset();
        pending.reset();
    } else {
        // The accumulator is not updated here, since without a pending operation operation() takes
        // it afresh from the entry.
        entry = raw(r);
    }
    entryIsResult = true;
}

// Appends to both lists and trims both to maxTape, which keeps line and result at the same index.
// A failed calculation is kept too, its line ending in "Error".
void CalculatorEngine::push(const QString& line, double result)
{
    tape.append(line);
    tapeResults.append(result);
    while (tape.size() > maxTape)
        tape.removeFirst();
    while (tapeResults.size() > maxTape)
        tapeResults.removeFirst();
}

// A pending operation survives, so with 100 + waiting, recalling 42 and pressing "=" gives 142. A
// line whose result is not finite does nothing.
void CalculatorEngine::recall(int index)
{
    const qsizetype n = tape.size();
    const qsizetype m = tapeResults.size();
    if (index < 0 || index >= n)
        return;
    // The two lists are aligned from their newest ends.
    const qsizetype at = m - n + index;
    if (at < 0 || at >= m || !std::isfinite(tapeResults.at(at)))
        return;
    entryIsPercentOperand = false;
    entry = raw(tapeResults.at(at));
    entryIsResult = true;
}

void CalculatorEngine::apply(const CalculatorKey& key)
{
    using K = CalculatorKey::Kind;
    switch (key.kind) {
    case K::digit: digit(key.digit); break;
    case K::op: operation(key.op); break;
    case K::decimal: decimal(); break;
    case K::equals: equals(); break;
    case K::percent: percent(); break;
    case K::backspace: backspace(); break;
    case K::clear: {
        CalculatorEngine fresh;
        // The tape has to be moved out before the assignment below overwrites it.
        fresh.tape = std::move(tape);
        fresh.tapeResults = std::move(tapeResults);
        *this = std::move(fresh);
        break;
    }
    case K::negate:
        // entryIsResult is left alone: a negated result is still replaced by the next digit, while
        // a typed "-12" can grow to "-123".
        if (isError() || entry == QLatin1String("0"))
            break;
        if (entry.startsWith(u'-'))
            entry.remove(0, 1);
        else
            entry.prepend(u'-');
        break;
    }
}

QString CalculatorEngine::caption() const
{
    if (!accumulator || !pending)
        return {};
    return format(*accumulator) + u' ' + CalculatorOps::sign(*pending);
}

QString CalculatorEngine::displayText() const
{
    if (isError())
        return errorText;
    // A typed entry is shown as text, because a number could not keep the end of "1." or "1.50"
    // while it is being typed.
    if (entryIsResult)
        return format(value());
    const QString separator = decimalSeparator();
    if (separator == QLatin1String("."))
        return entry;
    QString out = entry;
    return out.replace(u'.', separator);
}

QString CalculatorEngine::raw(double x)
{
    if (!std::isfinite(x))
        return errorText;
    // The limit keeps the value exact in a double and within qint64, so the cast loses nothing.
    if (x == std::round(x) && std::fabs(x) < 1e15)
        return QString::number(qint64(x)); // minus zero gives "0"
    // Shortest round trip; whole numbers from 10^15 on keep their exponent form.
    return Numbers::text(x).value_or(errorText);
}

// Rounds only what is shown: 1 ÷ 3 appears with ten decimals while the entry keeps the full value
// for the next step.
QString CalculatorEngine::format(double x)
{
    if (!std::isfinite(x))
        return errorText;
    // Minus zero reads as zero.
    const QString text = Formatters::trimmed(x == 0 ? 0.0 : x, 10, true);
    return text.isEmpty() ? raw(x) : text;
}

std::pair<QString, std::optional<QString>> CalculatorEngine::tapeParts(const QString& line)
{
    // The 3 below is the length of " = ": "7 × 6 = 42" splits into "7 × 6" and "42".
    const qsizetype at = line.lastIndexOf(QStringLiteral(" = "));
    if (at < 0)
        return {line, std::nullopt};
    return {line.left(at), line.mid(at + 3)};
}

// The order is relied on: the view finds a key at row * 4 + column and keeps its click areas in
// the same sequence.
const std::array<CalculatorKey, 20>& CalculatorEngine::pad()
{
    using K = CalculatorKey;
    using Op = CalculatorOp;
    static const std::array<CalculatorKey, 20> keys = {
        K::of(K::Kind::clear), K::of(K::Kind::negate), K::of(K::Kind::percent), K::ofOp(Op::divide),
        K::ofDigit(7),         K::ofDigit(8),          K::ofDigit(9),           K::ofOp(Op::multiply),
        K::ofDigit(4),         K::ofDigit(5),          K::ofDigit(6),           K::ofOp(Op::subtract),
        K::ofDigit(1),         K::ofDigit(2),          K::ofDigit(3),           K::ofOp(Op::add),
        K::ofDigit(0),         K::of(K::Kind::decimal), K::of(K::Kind::backspace), K::of(K::Kind::equals),
    };
    return keys;
}

CalculatorEngine CalculatorEngine::example()
{
    const QString minus = CalculatorOps::sign(CalculatorOp::subtract), times = CalculatorOps::sign(CalculatorOp::multiply),
                  over = CalculatorOps::sign(CalculatorOp::divide);
    // Works out as 1249, 768, 200, 500, 125 and 90. A number after "=" starts a new calculation,
    // so the six stay separate.
    return typing(QStringLiteral("1499") + minus + QStringLiteral("250=64") + times + QStringLiteral("12=2400") + over
                  + QStringLiteral("12=125") + times + QStringLiteral("4=89+36=720") + over + QStringLiteral("8="));
}

CalculatorEngine CalculatorEngine::typing(const QString& keys)
{
    CalculatorEngine engine;
    // Labels once: the decimal key's follows the locale.
    QList<std::pair<QString, CalculatorKey>> candidates;
    // Backspace is left out because its label is a pictogram's name, not a character.
    for (const CalculatorKey& k : pad())
        if (k.kind != CalculatorKey::Kind::backspace)
            candidates.append({k.label(), k});
    // Steps by whole visible characters, so one made of several UTF-16 units is compared, or
    // skipped, in one piece.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, keys);
    qsizetype from = 0;
    for (qsizetype to = finder.toNextBoundary(); to != -1; to = finder.toNextBoundary()) {
        const QStringView character = QStringView(keys).mid(from, to - from);
        from = to;
        for (const auto& [label, key] : candidates)
            if (label == character) {
                engine.apply(key);
                break;
            }
    }
    return engine;
}

} // namespace qv
