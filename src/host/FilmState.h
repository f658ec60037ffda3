#pragma once

#include "model/WidgetInstance.h"

#include <QString>
#include <optional>

namespace qv::kit {
class Motion;
class View;
} // namespace qv::kit

namespace qv {

class ViewEnvironment;

// The seeds a film writes, as a tile reads them: only while the host shows a
// film (the demo flag is on), else nothing at all, so a desktop tile whose
// stored settings happen to hold a seed key reads none. An empty value counts
// as absent for every reader.
struct FilmState {
    bool active = false;
    WidgetSettings seeds; // the instance's whole settings map while active

    static FilmState of(bool interactionDemo, const WidgetInstance* instance);
    static FilmState of(const ViewEnvironment& environment);

    std::optional<QString> operator[](const QString& key) const;
    // A whole number by the option rules: an optional sign and decimal digits
    // only, within 64 bits.
    std::optional<qint64> wholeNumber(const QString& key) const;
    // A decimal number; text that is not entirely a finite number gives none.
    std::optional<double> decimal(const QString& key) const;
    // Whether the comma-separated list holds exactly `item` (empty pieces dropped).
    bool lists(const QString& key, const QString& item) const;
    // Whether the film is pressing the control named `name` right now.
    bool presses(const QString& name) const;
    // A control a film may click: while a film plays it takes the pressed look
    // when pressed and reports its place under `name`; otherwise unchanged.
    kit::View pressable(kit::Motion* motion, const QString& name, kit::View content) const;

    static inline const QString pressKey = QStringLiteral("_press");
};

} // namespace qv
