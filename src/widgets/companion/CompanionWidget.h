#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetInstance.h"
#include "model/WidgetTraits.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace qv {

// The "companion" kind: a small animal drawn in code that lives on the
// desktop, held back from the catalogue unless asked for.
struct CompanionWidget {
    CompanionWidget() = delete;

    // In the order of the settings grid.
    enum class Species { cat, dog, fox, bunny, panda, chick, frog, ghost };
    enum class Accessory { none, bow, hat, glasses };

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    static const QList<Species>& allSpecies();
    static QString rawValue(Species species);
    static QString rawValue(Accessory accessory);
    static QString title(Species species);
    static QString title(Accessory accessory);
    static QString emoji(Species species);

    // What an instance's settings read as; none (a preview) reads every key as absent.
    struct Settings {
        QUuid id; // the all-zero id without an instance
        Species species = Species::cat;
        Accessory accessory = Accessory::none;
        QString name; // spaces and tabs trimmed at both ends
        bool sleepsAtNight = true;
        bool getsHungry = true;
        bool evolves = false;
        friend bool operator==(const Settings&, const Settings&) = default;
    };
    static Settings settings(const WidgetInstance* instance);
    // The name as drawn: plain text on one line, control characters as spaces, cut.
    static QString shownName(const QString& name);
    static constexpr int maxNameLength = 40;
};

} // namespace qv
