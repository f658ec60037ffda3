#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace qv {

// The how-to steps of a kind's interactions, each tagged with the gesture it
// takes. The gestures are also the vocabulary of the kinds' films.
struct WidgetInteractionGuide {
    enum class Gesture { click, scroll, point, type, drag };

    // A step as a kind declares it: its gesture and its text's key with the
    // English text the key falls back to.
    struct StepText {
        Gesture gesture = Gesture::click;
        QString key;
        QString english;
        friend bool operator==(const StepText&, const StepText&) = default;
    };

    // A step as shown: its text already looked up in the current language.
    struct Step {
        Gesture gesture = Gesture::click;
        QString text;
        friend bool operator==(const Step&, const Step&) = default;
    };

    // The kind's steps in display order, looked up for exactly this kind id
    // (no retired-kind alias); none for kinds that declare none.
    static QList<Step> steps(const QString& kind);

    static QString rawValue(Gesture gesture);
    // Exactly one of the five names; anything else gives none.
    static std::optional<Gesture> gestureFromRaw(const QString& raw);
    // The localised title ("Click", "Scroll", ...).
    static QString title(Gesture gesture);
};

} // namespace qv
