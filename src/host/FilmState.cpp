/*
 * Reads values from a widget's settings only while a demo is showing. of() copies the settings in
 * solely when the flag is on, so an inactive state has an empty map and its readers find nothing
 * without testing the flag. They all go through operator[], which also turns an empty value into
 * none.
 */
#include "host/FilmState.h"

#include "host/ViewEnvironment.h"
#include "kit/AnimatedValue.h"
#include "model/WidgetOption.h"

#include <cmath>

namespace qv {

FilmState FilmState::of(bool interactionDemo, const WidgetInstance* instance)
{
    FilmState state;
    state.active = interactionDemo;
    if (interactionDemo && instance && instance->settings)
        state.seeds = *instance->settings;
    return state;
}

FilmState FilmState::of(const ViewEnvironment& environment)
{
    return of(environment.interactionDemo, environment.widgetInstance ? &*environment.widgetInstance : nullptr);
}

std::optional<QString> FilmState::operator[](const QString& key) const
{
    const auto it = seeds.constFind(key);
    if (it == seeds.constEnd() || it->isEmpty())
        return std::nullopt;
    return *it;
}

std::optional<qint64> FilmState::wholeNumber(const QString& key) const
{
    const auto seed = (*this)[key];
    return seed ? WidgetOption::wholeNumberFrom(*seed) : std::nullopt;
}

std::optional<double> FilmState::decimal(const QString& key) const
{
    // The subscript never yields an empty string, so front() and back() have a character to read.
    const auto seed = (*this)[key];
    // Qt's conversion would skip surrounding spaces; a seed is the number alone.
    if (!seed || seed->front().isSpace() || seed->back().isSpace())
        return std::nullopt;
    bool ok = false;
    const double value = seed->toDouble(&ok);
    // The conversion also accepts "nan" and "inf", which the finite test drops.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool FilmState::lists(const QString& key, const QString& item) const
{
    const auto seed = (*this)[key];
    if (!seed)
        return false;
    // Pieces are compared untrimmed: "a, b" lists "a" but not "b".
    for (QStringView piece : QStringView(*seed).split(u','))
        if (!piece.isEmpty() && piece == item)
            return true;
    return false;
}

bool FilmState::presses(const QString& name) const
{
    const auto pressed = (*this)[pressKey];
    return pressed && *pressed == name;
}

kit::View FilmState::pressable(kit::Motion* motion, const QString& name, kit::View content) const
{
    // While active, the wrapper goes on even when the control is not pressed.
    if (!active)
        return content;
    return kit::FilmPressed(motion, name, presses(name), std::move(content));
}

} // namespace qv
