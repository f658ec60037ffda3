/*
 * Builds the objects through which Qt's accessibility layer reads and operates custom widgets, and
 * filters the windows the application reports. Two factories, each registered by its own once-only
 * function, look at an object and return a heading, slider, press or application interface, or
 * null to leave it to others. The interfaces keep no copy of a control's value or chosen state but
 * ask the widget or its source at each query. Changes travel the other way through valueChanged()
 * and chosenChanged(), which must be called, since nothing here watches the controls.
 */
#include "host/AccessibleControls.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QLabel>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace qv::accessible {

namespace {

// The slider's value, range and step, and the two actions screen readers
// use to move it by one step.
class SliderAccessibleBase : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SliderAccessibleBase(QWidget* w)
        : QAccessibleWidget(w, QAccessible::Slider)
    {
    }
    virtual double value() const = 0;
    virtual double minimum() const = 0;
    virtual double maximum() const = 0;
    virtual double step() const = 0;
    virtual QString valueText() const = 0;
    virtual void write(double v) = 0;
    virtual void stepBy(int direction) = 0;
    virtual bool adjustable() const { return true; }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (!adjustable())
            s.disabled = true;
        return s;
    }
    bool writable() const { return widget()->isEnabled() && adjustable(); }

    // Callers reach the value methods by asking for the interface type, so without this branch
    // currentValue() and its companions would not be found.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return valueText();
        return QAccessibleWidget::text(t);
    }
    QVariant currentValue() const override { return value(); }
    void setCurrentValue(const QVariant& v) override
    {
        // The value arrives as a variant from outside: text that does not convert, NaN and
        // infinity are dropped, as are writes while the slider is disabled, so write() gets only
        // finite numbers. The range is not checked here; that is left to write().
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok && std::isfinite(d) && writable())
            write(d);
    }
    QVariant maximumValue() const override { return maximum(); }
    QVariant minimumValue() const override { return minimum(); }
    QVariant minimumStepSize() const override { return step(); }

    QStringList actionNames() const override
    {
        QStringList names{increaseAction(), decreaseAction()};
        names << QAccessibleWidget::actionNames();
        return names;
    }
    void doAction(const QString& name) override
    {
        if ((name == increaseAction() || name == decreaseAction()) && !writable())
            return;
        if (name == increaseAction())
            stepBy(+1);
        else if (name == decreaseAction())
            stepBy(-1);
        else
            QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// m_source and the widget are one and the same object, found by the factory's dynamic_cast, so the
// borrowed pointer is good for as long as the widget lives.
class SourceSlider final : public SliderAccessibleBase {
public:
    SourceSlider(QWidget* w, SliderSource* source)
        : SliderAccessibleBase(w)
        , m_source(source)
    {
    }
    double value() const override { return m_source->accessibleValue(); }
    double minimum() const override { return m_source->accessibleMinimum(); }
    double maximum() const override { return m_source->accessibleMaximum(); }
    double step() const override { return m_source->accessibleStep(); }
    QString valueText() const override { return m_source->accessibleValueText(); }
    void write(double v) override { m_source->setAccessibleValue(v); }
    void stepBy(int direction) override { m_source->stepAccessibleValue(direction); }
    bool adjustable() const override { return m_source->accessibleAdjustable(); }

private:
    SliderSource* m_source;
};

// Qt's own bare slider subclasses (a tile's volume track): stepped by their single step.
class BareSlider final : public SliderAccessibleBase {
public:
    explicit BareSlider(QAbstractSlider* s)
        : SliderAccessibleBase(s)
    {
    }
    QAbstractSlider* slider() const { return static_cast<QAbstractSlider*>(widget()); }
    double value() const override { return slider()->value(); }
    double minimum() const override { return slider()->minimum(); }
    double maximum() const override { return slider()->maximum(); }
    double step() const override { return slider()->singleStep(); }
    QString valueText() const override
    {
        // The control's own spoken form, where it keeps one.
        const QString d = slider()->accessibleDescription();
        return d.isEmpty() ? QString::number(slider()->value()) : d;
    }
    // Rounds to the nearest whole number: 36.6 sets 37, where a plain cast would give 36.
    // setValue() then holds the result within the slider's range.
    void write(double v) override { slider()->setValue(int(std::lround(v))); }
    void stepBy(int direction) override
    {
        // Runs the slider's own step action, so that actionTriggered is emitted and the range
        // applied as for a step by key.
        slider()->triggerAction(direction > 0 ? QAbstractSlider::SliderSingleStepAdd
                                              : QAbstractSlider::SliderSingleStepSub);
    }
    QString text(QAccessible::Text t) const override
    {
        // A description is already given as the value text, so repeating it here could have it
        // spoken twice.
        if (t == QAccessible::Description)
            return {};
        return SliderAccessibleBase::text(t);
    }
};

class PressAccessible final : public QAccessibleWidget {
public:
    PressAccessible(QWidget* w, PressSource* source)
        : QAccessibleWidget(w, source->accessibleRole())
        , m_source(source)
    {
    }
    QAccessible::Role role() const override { return m_source->accessibleRole(); }
    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        // Named by its label, else by its title, else by its tooltip.
        if (t == QAccessible::Name && s.isEmpty()) {
            if (const auto* button = qobject_cast<const QAbstractButton*>(widget()))
                s = button->text();
            if (s.isEmpty())
                s = widget()->toolTip();
        }
        return s;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // An engaged false still matters: a chip that is not chosen is announced as checkable and
        // unchecked, while none leaves a plain button without these four flags.
        if (const std::optional<bool> chosen = m_source->accessibleChosen()) {
            s.checkable = true;
            s.checked = *chosen;
            s.selectable = true;
            s.selected = *chosen;
        }
        if (const std::optional<bool> selected = m_source->accessibleSelected(); selected && *selected) {
            s.selectable = true;
            s.selected = true;
        }
        return s;
    }
    QStringList actionNames() const override
    {
        QStringList names{pressAction()};
        names << QAccessibleWidget::actionNames();
        return names;
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction()) {
            if (widget()->isEnabled())
                m_source->accessiblePress();
        } else {
            QAccessibleWidget::doAction(name);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    PressSource* m_source;
};

// The dynamic property shared by markHeading(), isHeading() and the factory; on an object without
// it the property reads as an invalid variant, whose toBool() is false.
constexpr const char* kHeading = "qvAccessibleHeading";

// A text marked as a heading: its own words are its name.
class HeadingAccessible final : public QAccessibleWidget {
public:
    explicit HeadingAccessible(QWidget* w)
        : QAccessibleWidget(w, QAccessible::Heading)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            // Read from the label at each query, so a later setText() renames the heading; a
            // marked widget that is not a QLabel falls back to the base class's name.
            if (const auto* label = qobject_cast<const QLabel*>(widget()))
                return label->text();
        }
        return QAccessibleWidget::text(t);
    }
};

// The application as screen readers meet it: its windows but popups and the
// hidden holders, windows shown off screen only so that the tiles inside run
// while they are seen through pictures of them.
class ShownWindowsApplication final : public QAccessibleObject {
public:
    ShownWindowsApplication() : QAccessibleObject(qApp) {}

    // Built afresh at each call and shared by childCount(), child() and indexOfChild(), so that
    // they number the windows alike. An index holds only until the set of listed windows changes.
    static QObjectList windows()
    {
        QObjectList list;
        for (QWindow* w : QGuiApplication::topLevelWindows()) {
            if (w->type() == Qt::Popup || w->type() == Qt::Desktop)
                continue;
            QAccessibleInterface* root = w->accessibleRoot();
            QObject* object = root ? root->object() : nullptr;
            if (object && !isHiddenHolder(object))
                list.append(object);
        }
        return list;
    }
    QWindow* window() const override { return nullptr; }
    int childCount() const override { return int(windows().size()); }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(windows().indexOf(child->object())) : -1;
    }
    QAccessibleInterface* focusChild() const override
    {
        QWindow* focused = QGuiApplication::focusWindow();
        QAccessibleInterface* root = focused ? focused->accessibleRoot() : nullptr;
        // Applies the hidden-holder test again, so focus on a holder is reported as none instead
        // of naming a window that is missing from the children.
        return root && root->object() && !isHiddenHolder(root->object()) ? root : nullptr;
    }
    QAccessibleInterface* parent() const override { return nullptr; }
    QAccessibleInterface* child(int index) const override
    {
        const QObjectList list = windows();
        // A caller's index may be stale, as the list can have shrunk since childCount(): with two
        // windows, 2 and -1 both give null.
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index)) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QGuiApplication::applicationName();
        if (t == QAccessible::Description)
            return QGuiApplication::applicationFilePath();
        return QString();
    }
    QAccessible::Role role() const override { return QAccessible::Application; }
    QAccessible::State state() const override { return QAccessible::State(); }
};

QAccessibleInterface* applicationFactory(const QString& className, QObject* object)
{
    if (object && object == qApp && className == QLatin1String(object->metaObject()->className()))
        return new ShownWindowsApplication;
    return nullptr;
}

QAccessibleInterface* accessibleControlsFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    // Asked once per class of the object's chain, most derived first: answer at the first.
    if (className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    // Tested first, so a marked widget that also implements a source is met as a heading, without
    // slider or press actions.
    if (object->property(kHeading).toBool())
        return new HeadingAccessible(w);
    // The sources are plain C++ classes outside Qt's meta-object system, so a dynamic_cast across
    // from QObject finds them; a widget implementing both is met as a slider.
    if (auto* slider = dynamic_cast<SliderSource*>(object))
        return new SourceSlider(w, slider);
    if (auto* press = dynamic_cast<PressSource*>(object))
        return new PressAccessible(w, press);
    // Qt's plugin knows QSlider, QDial and QScrollBar; a bare subclass it would leave without actions.
    if (auto* bare = qobject_cast<QAbstractSlider*>(object);
        bare && !bare->inherits("QSlider") && !bare->inherits("QScrollBar") && !bare->inherits("QDial"))
        return new BareSlider(bare);
    return nullptr;
}

} // namespace

void install()
{
    // The function-local static runs its initialiser on the first call alone, so repeated calls,
    // such as those from markHeading(), do not register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleControlsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

void installApplication()
{
    static const bool installed = [] {
        QAccessible::installFactory(applicationFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

bool isHiddenHolder(const QObject* object)
{
    const auto* w = qobject_cast<const QWidget*>(object);
    // The attribute alone is not enough: a child widget carrying it is no window and answers
    // false, as does a null object, for which qobject_cast gives null.
    return w && w->isWindow() && w->testAttribute(Qt::WA_DontShowOnScreen);
}

void markHeading(QWidget* text)
{
    // The property takes effect only through the factory, so that is installed here in case no one
    // has done it yet.
    install();
    // Before its interface is first asked for: that one is kept.
    text->setProperty(kHeading, true);
}

bool isHeading(const QObject* object) { return object && object->property(kHeading).toBool(); }

void valueChanged(QObject* control, double value)
{
    // Skips building the event when no assistive technology is listening, which keeps the call
    // cheap for a control that reports often.
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent e(control, value);
    QAccessible::updateAccessibility(&e);
}

void chosenChanged(QObject* control)
{
    if (!QAccessible::isActive())
        return;
    // In a state change event the flags say which states changed, not their new values; the
    // listener reads those from state(). Both are flagged because PressAccessible::state() sets
    // both from one chosen value.
    QAccessible::State changed;
    changed.checked = true;
    changed.selected = true;
    QAccessibleStateChangeEvent e(control, changed);
    QAccessible::updateAccessibility(&e);
}

} // namespace qv::accessible
