#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>

namespace qv {

// The four operations, each known by its sign.
enum class CalculatorOp { add, subtract, multiply, divide };

namespace CalculatorOps {
QString sign(CalculatorOp op); // "+", "−" (U+2212), "×", "÷"
std::optional<CalculatorOp> fromSign(const QString& sign);
// a op b; a division by 0 gives NaN.
double apply(CalculatorOp op, double a, double b);
} // namespace CalculatorOps

// One key of the keypad.
struct CalculatorKey {
    enum class Kind { digit, decimal, op, equals, clear, negate, percent, backspace };
    Kind kind = Kind::digit;
    int digit = 0;                       // digit keys
    CalculatorOp op = CalculatorOp::add; // operation keys

    static CalculatorKey ofDigit(int n) { return {Kind::digit, n, CalculatorOp::add}; }
    static CalculatorKey ofOp(CalculatorOp o) { return {Kind::op, 0, o}; }
    static CalculatorKey of(Kind k) { return {k, 0, CalculatorOp::add}; }

    // What the key shows: its digit or sign, the interface locale's decimal
    // separator, "C", "±", "%", "="; the backspace key names its pictogram.
    QString label() const;
    bool isOperation() const { return kind == Kind::op || kind == Kind::equals; }
    friend bool operator==(const CalculatorKey& a, const CalculatorKey& b)
    {
        return a.kind == b.kind && (a.kind != Kind::digit || a.digit == b.digit) && (a.kind != Kind::op || a.op == b.op);
    }
};

// A four-function calculator evaluated strictly left to right in doubles,
// with percent, sign change, backspace, a repeating "=" and a tape of the
// last 24 calculations. A plain value: every key is one change of it, and
// nothing of it is ever stored.
struct CalculatorEngine {
    static constexpr int maxDigits = 12;
    static constexpr int maxTape = 24;
    inline static const QString errorText = QStringLiteral("Error");

    struct Repeat {
        CalculatorOp op = CalculatorOp::add;
        double rhs = 0;
        friend bool operator==(const Repeat&, const Repeat&) = default;
    };

    // Machine text: optional "-", digits, at most one "." (or a result's
    // exponent form), or "Error".
    QString entry = QStringLiteral("0");
    std::optional<double> accumulator;
    std::optional<CalculatorOp> pending;
    bool entryIsResult = true;
    std::optional<Repeat> repeatOp;
    bool entryIsPercentOperand = false;
    QStringList tape;          // oldest first, "a op b = r"
    QList<double> tapeResults; // r of each line

    friend bool operator==(const CalculatorEngine&, const CalculatorEngine&) = default;

    bool isError() const { return entry == errorText; }
    // The entry as a number; what does not read as one counts as 0.
    double value() const;

    void digit(int n);
    void decimal();
    void backspace();
    void percent();
    void operation(CalculatorOp op);
    void equals();
    // The result of tape line `index` (0: the oldest kept) as the entry.
    void recall(int index);
    // Any key, "C" (a new engine keeping the tape) and "±" included.
    void apply(const CalculatorKey& key);

    // The pending expression above the number ("1,499 −"); empty without one.
    QString caption() const;
    // The number as shown: a result grouped, a typed entry with the locale's separator.
    QString displayText() const;

    // The entry text of a number: whole numbers below 10^15 as plain digits,
    // else the shortest text that reads back the same; "Error" when not finite.
    static QString raw(double x);
    // The display text: grouped, at most 10 fraction digits, in the interface locale.
    static QString format(double x);
    // A tape line's expression and result (none without " = ").
    static std::pair<QString, std::optional<QString>> tapeParts(const QString& line);

    // The keypad, five rows of four, row by row.
    static const std::array<CalculatorKey, 20>& pad();
    // Six calculations ending at 90, for pictures.
    static CalculatorEngine example();
    // A new engine with each character of `keys` that a key's label matches
    // typed in (backspace excepted); other characters are skipped.
    static CalculatorEngine typing(const QString& keys);

private:
    void evaluate(bool recordTape);
    void push(const QString& line, double result);
};

} // namespace qv
