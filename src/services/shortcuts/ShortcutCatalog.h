#pragma once

#include "ShortcutLook.h"
#include "model/WidgetCommand.h"
#include "settings/EnergyMode.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace qv {

// What the application offers as Shortcuts actions: the choice lists of their
// parameters, the eleven actions and the nine ready-made app shortcuts. There
// is no Shortcuts app here; the actions service lists these as JSON and takes
// every choice by its raw value.
namespace ShortcutCatalog {

struct Option {
    QString raw;
    QString title; // English; shown through the interface language
};

// A fixed choice list: its name, title and cases in the order offered.
struct Enumeration {
    QString name;
    QString title;
    QList<Option> cases;

    // The case of exactly this raw value (titles and other spellings give none).
    std::optional<QString> fromRaw(const QString& raw) const;
    QStringList rawValues() const;
};

const Enumeration& widgetsVisibility(); // toggle, show, hide
const Enumeration& glassLookOption();   // frosted … liquidDark
Enumeration timerWidgetKind();          // the kinds that take run commands
const Enumeration& timerAction();       // start, pause, reset
const Enumeration& energyModeOption();  // saver, balanced, high

// The executor's values of the raw values, by raw value only; none for any
// other text. Visibility: none toggles, true shows, false hides.
std::optional<std::optional<bool>> visibility(const QString& raw);
std::optional<ShortcutLook> look(const QString& raw);
std::optional<QString> timerKind(const QString& raw);
// The kind "Start Timer" starts with minutes; empty where no kind takes that.
QString minutesTimerKind();
// The kind a new "Control Timer" shortcut names until the user picks another.
QString defaultControlledKind();
std::optional<WidgetCommand::Action> timerActionValue(const QString& raw);
std::optional<EnergyMode> energyMode(const QString& raw);

struct Parameter {
    QString name;
    QString type;  // an enumeration's name, "text" or "integer"
    QString title;
    QVariant defaultValue; // invalid: none, the caller supplies it
    std::optional<int> minimum;
    std::optional<int> maximum;
};

struct Action {
    QString method; // the actions service's method
    QString title;
    QList<Parameter> parameters;
    QString summary; // with {parameter} placeholders
    QString result;  // "none", "text" or "text and dialog"
    bool opensApplication = false;
};
const QList<Action>& actions();

// The token that stands for the application's name in a phrase.
inline const QString applicationNameToken = QStringLiteral("{application}");

struct AppShortcut {
    QString method;
    QList<QPair<QString, QVariant>> parameters; // as created
    QStringList phrases;
    QString shortTitle;
    QString symbol;
};
const QList<AppShortcut>& appShortcuts();

// The two tables as JSON arrays, texts in the interface language.
QByteArray actionsJson();
QByteArray appShortcutsJson();

} // namespace ShortcutCatalog
} // namespace qv
