#pragma once

#include "custom/document/CustomWidgetDefinition.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qv {

// Ready-made custom widgets to start from. Every maker gives a new definition
// with fresh ids; its words are looked up when it runs, so a made widget keeps
// the language of that moment. `all()` and `find()` run on any thread; the
// makers read the service hosts from the preferences, so on the main thread.
namespace CustomWidgetTemplates {

struct Template {
    QString id;     // stable, never shown
    QString title;  // localised when `all()` is read
    QString detail; // localised one line
    QString symbol;
    std::function<CustomWidgetDefinition()> make;
};

// Groups a gallery may filter by; no template is assigned to one.
enum class Category { mac, weather, web, click };
const QList<Category>& allCategories();
QString rawValue(Category category);
// Exactly "mac", "weather", "web" or "click".
std::optional<Category> categoryFromRaw(const QString& raw);

// The 39 templates in gallery order, "blank" first and "status" last; built
// and localised anew on every call, without running a maker.
QList<Template> all();
// The template with exactly this id (case-sensitive), or none ("template" is
// a keyword in C++).
std::optional<Template> find(const QString& id);

// The country of the holidays template: the system locale's region when it is
// one the holiday service covers, else "US".
QString holidayCountry();
QString holidayCountry(const QLocale& locale);
const QStringList& holidayCountries();

// Made in code.
CustomWidgetDefinition blank();
CustomWidgetDefinition system();
CustomWidgetDefinition dayCard();
CustomWidgetDefinition apiValue();
CustomWidgetDefinition chart();
CustomWidgetDefinition crypto();
CustomWidgetDefinition forecast();
CustomWidgetDefinition headlines();
CustomWidgetDefinition release();
CustomWidgetDefinition twoCities();
CustomWidgetDefinition spaceStation();
CustomWidgetDefinition water();
CustomWidgetDefinition umbrella();
CustomWidgetDefinition nextEvent();
CustomWidgetDefinition feed();
CustomWidgetDefinition progress();
CustomWidgetDefinition launcher();
CustomWidgetDefinition curve();

// Written as JSON text and read through the importer; the blank template
// when the text yields no widget.
CustomWidgetDefinition cities();
CustomWidgetDefinition holidays();
CustomWidgetDefinition launches();
CustomWidgetDefinition onThisDay();
CustomWidgetDefinition quakes();
CustomWidgetDefinition metals();
CustomWidgetDefinition players();
CustomWidgetDefinition focus();
CustomWidgetDefinition kitchen();
CustomWidgetDefinition pages();
CustomWidgetDefinition rates();
CustomWidgetDefinition dashboard();
CustomWidgetDefinition poster();
CustomWidgetDefinition split();
CustomWidgetDefinition activityRings();
CustomWidgetDefinition worldClocks();
CustomWidgetDefinition monthPlanner();
CustomWidgetDefinition storage();
CustomWidgetDefinition speed();
CustomWidgetDefinition agenda();
CustomWidgetDefinition statusSign();

// A localised word as the body of a JSON string (quotes, backslashes and
// every control character escaped), so no translation can break a text.
QString jsonEscaped(const QString& word);

// What reading one JSON text gave; tests watch it through the hook.
struct TextReading {
    QString text;
    bool gaveWidget = false;
    bool storedForm = false; // decoded as it stands
    QStringList repairs;     // what the lenient reader would repair
    std::optional<QString> failure;
};
using ReadingHook = std::function<void(const TextReading&)>;
// Test-only: called after every reading of a JSON text (any thread); an
// empty hook removes it.
void setReadingHookForTesting(ReadingHook hook);

} // namespace CustomWidgetTemplates
} // namespace qv
