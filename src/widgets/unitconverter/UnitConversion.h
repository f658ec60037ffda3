#pragma once

#include "model/WidgetInstance.h"
#include "services/currency/CurrencyRatesSource.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

namespace qv {


enum class ConversionCategory { length, temperature, weight, currency, ratio, own };

struct UnitName {
    QString name;
    QString abbr;
    friend bool operator==(const UnitName&, const UnitName&) = default;
};
using UnitList = QList<UnitName>;

// A unit of the user's: how much of a common quantity one of it is.
struct OwnUnit {
    QString name;
    QString abbr;
    double factor = 1;
    friend bool operator==(const OwnUnit&, const OwnUnit&) = default;
};

// A typed quick-reference line: an amount, its unit and the unit to show it in.
struct ReferenceLine {
    double value = 1;
    QString from;
    QString to;
    friend bool operator==(const ReferenceLine&, const ReferenceLine&) = default;
};

// A row of the quick reference: indexes into one category's unit list.
struct ReferenceRow {
    double value = 1;
    int from = 0;
    int to = 0;
    friend bool operator==(const ReferenceRow&, const ReferenceRow&) = default;
};

struct SavedConverterState {
    ConversionCategory category = ConversionCategory::length;
    QString from;
    QString to;
    std::optional<double> value;
};

// The converter's fixed tables and the pure rules over them: conversion,
// parsing of typed amounts, factors, units and lines, and the texts.
namespace UnitConversion {

constexpr double upperBound = 999999;
constexpr int maxOwnUnits = 12;
constexpr int maxReferences = 12;

const QList<ConversionCategory>& categories();
QString rawValue(ConversionCategory c);
std::optional<ConversionCategory> fromRaw(const QString& raw);
QString title(ConversionCategory c);
QString symbol(ConversionCategory c);
QList<double> presets(ConversionCategory c);
// The fixed unit list; empty for own.
UnitList fixedUnits(ConversionCategory c);
// "USD", "EUR", "GBP", "CHF", "JPY", "CAD", "AUD".
const QStringList& currencyCodes();
// The codes the rates are asked for against "EUR".
QStringList rateSymbols();
const QHash<QString, QString>& unitAliases();

double lowerBound(ConversionCategory c);
double clampValue(double x, ConversionCategory c);
// 100 from 1000 up, 10 from 100 up, else 1 (by the amount before the step).
double step(double amount);

std::optional<double> parseAmount(QStringView text);
std::optional<double> parseFactor(QStringView text);
std::optional<int> unitIndex(const QString& text, const UnitList& units);

QList<OwnUnit> parseOwnUnits(const QString& text);
QList<ReferenceLine> parseReferences(const QString& text);
UnitList unitsOf(const QList<OwnUnit>& own);
QList<ReferenceRow> references(const QList<ReferenceLine>& lines, const UnitList& units);
int understood(const QList<ReferenceLine>& lines, const QList<OwnUnit>& ownUnits);
// The lines of a text that hold more than spaces and tabs.
int lineCount(const QString& text);

std::optional<SavedConverterState> savedState(const WidgetSettings* settings);
// The shortest decimal text that reads back to the same number, always with
// a fraction or an exponent ("1.0", "1e-05").
QString shortestText(double value);

// Units of the target per unit of the source through the "EUR" rates; none
// without rates, with a missing code, a rate not above 0 or an index off the table.
std::optional<double> convertCurrency(double value, int from, int to, const CurrencyRates* eurRates);
// Any index outside its list gives the amount unchanged.
double convert(double value, int from, int to, ConversionCategory c, const QList<OwnUnit>& own,
               const CurrencyRates* eurRates);

QString resultText(double r, bool currency, bool pending);
QString valueText(double amount);

} // namespace UnitConversion

// The tile's model: the category, amount and units, with what they give over
// the instance's settings and the published rates, and what the controls do.
class UnitConverterModel {
public:
    ConversionCategory category = ConversionCategory::length;
    double ownValue = 1;
    int fromUnit = 0;
    int toUnit = 1;

    std::optional<WidgetSettings> settings;
    std::optional<CurrencyRates> rates; // for "EUR"
    std::optional<double> seedAmount;   // "_amount" while shown

    UnitConverterModel();
    ~UnitConverterModel();
    UnitConverterModel(const UnitConverterModel&);
    UnitConverterModel& operator=(const UnitConverterModel&);

    QList<OwnUnit> ownUnits() const;
    QList<ConversionCategory> availableCategories() const;
    UnitList units(ConversionCategory c) const;
    UnitList currentUnits() const { return units(category); }
    double amount() const { return seedAmount.value_or(ownValue); }
    int sourceIndex() const;
    int targetIndex() const;
    double clamp(double x) const { return UnitConversion::clampValue(x, category); }

    double result() const;
    bool ratesPending() const;
    QString resultText() const;
    QString valueText() const;
    QList<ReferenceRow> referenceRows() const;
    QString referenceLeft(const ReferenceRow& row) const;
    QString referenceResult(const ReferenceRow& row) const;

    void restore();
    // A "_category" naming an offered category: shown with units 0 and 1.
    bool applySeedCategory();
    // The four entries `remember` writes over the settings, or none.
    std::optional<WidgetSettings> remembered(const WidgetSettings& base) const;

    // Controls; each says whether it changed the category or a unit.
    bool selectCategory(ConversionCategory c);
    bool nextCategory();
    void swapUnits() { std::swap(fromUnit, toUnit); }
    bool canStep(int sign) const;
    void stepBy(int sign);
    void setAmount(double x) { ownValue = clamp(x); }
    void scrub(double base, double dx);
    // After the own units changed while the own category shows.
    bool followOwnUnits();
};

} // namespace qv
