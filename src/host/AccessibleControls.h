#pragma once

#include <QAccessible>
#include <QString>
#include <optional>

namespace qv::accessible {

// A control that screen readers meet as a slider: a value in a range, moved
// by a step. The control keeps its own arithmetic; the bridge only asks.
class SliderSource {
public:
    virtual ~SliderSource() = default;
    virtual double accessibleValue() const = 0;
    virtual double accessibleMinimum() const = 0;
    virtual double accessibleMaximum() const = 0;
    virtual double accessibleStep() const = 0;
    // What is spoken for the value ("37 %").
    virtual QString accessibleValueText() const = 0;
    // Both take only finite values; the control clamps and steps them.
    virtual void setAccessibleValue(double value) = 0;
    virtual void stepAccessibleValue(int direction) { setAccessibleValue(accessibleValue() + direction * accessibleStep()); }
    // False shows the slider disabled (a range with no span).
    virtual bool accessibleAdjustable() const { return true; }
};

// A control that screen readers meet as something to press: a button, a
// chip, a segment, a tab. A chosen state makes it checkable and selectable.
class PressSource {
public:
    virtual ~PressSource() = default;
    virtual void accessiblePress() = 0;
    // None for a plain button; otherwise whether it is the chosen one now.
    virtual std::optional<bool> accessibleChosen() const { return std::nullopt; }
    // None unless selection is its only state (a sidebar row): then the chosen
    // one carries the selected state and no check state, the others nothing.
    virtual std::optional<bool> accessibleSelected() const { return std::nullopt; }
    virtual QAccessible::Role accessibleRole() const { return QAccessible::Button; }
};

// Installs, once, the factory that gives widgets implementing a source (and
// Qt's bare slider subclasses) their accessible objects with value, range,
// step and increase/decrease or press actions. Called once the application
// object is made: asked before Qt's own factory, it answers first.
void install();

// Installs, once, the application's accessible object: its windows without
// the hidden holders. Called before the application object is made, so that
// its first answer already leaves them out.
void installApplication();

// A window shown off screen (WA_DontShowOnScreen) to hold tiles or views
// seen only through pictures of them: never one of the application's
// windows on the accessibility bus.
bool isHiddenHolder(const QObject* object);

// Marks a text as a heading: screen readers meet it with the heading role,
// named by its text (also after the text changes).
void markHeading(QWidget* text);
bool isHeading(const QObject* object);

// Tells assistive technologies that a source's value or chosen state changed.
void valueChanged(QObject* control, double value);
void chosenChanged(QObject* control);

} // namespace qv::accessible
