#pragma once

#include <QString>

namespace qv {

// Why a Shortcuts action failed, with the text the user sees. `invalid` is the
// action front end's refusal of arguments outside what an action takes.
struct ShortcutError {
    enum class Case { unknownLayout, noWidget, badName, notReady, noWeather, invalid };

    Case kind = Case::notReady;
    QString payload; // the layout name, widget kind, value name, or what is invalid

    static ShortcutError unknownLayout(const QString& name) { return {Case::unknownLayout, name}; }
    static ShortcutError noWidget(const QString& kind) { return {Case::noWidget, kind}; }
    static ShortcutError badName(const QString& name) { return {Case::badName, name}; }
    static ShortcutError notReady() { return {Case::notReady, {}}; }
    static ShortcutError noWeather() { return {Case::noWeather, {}}; }
    static ShortcutError invalid(const QString& what) { return {Case::invalid, what}; }

    // The message of the case, in the interface language.
    QString message() const;
    // The D-Bus error name: io.quorvane.Quorvane.Error.NotReady (UnknownLayout,
    // NoWidget, BadName, NoWeather), or org.freedesktop.DBus.Error.InvalidArgs.
    QString busErrorName() const;

    friend bool operator==(const ShortcutError&, const ShortcutError&) = default;
};

} // namespace qv
