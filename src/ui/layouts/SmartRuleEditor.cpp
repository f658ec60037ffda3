/*
 * Builds the modal sheet that edits one smart rule and hands the result to a callback. The
 * constructor lays out the name, trigger picker, profile picker and buttons once, while
 * buildTrigger fills one box with the fields of the current trigger and runs again when that
 * trigger changes. Controls take their first value from m_draft and write edits straight back to
 * it, so the draft, not the widgets, is what gets saved. The lists of displays, outputs and
 * applications come from the functions in Sources. save and reject share m_finished, which lets at
 * most one of the two callbacks run, and that one once.
 */
#include "SmartRuleEditor.h"

#include "platform/DefaultAudioOutput.h"
#include "platform/DesktopEntries.h"
#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSpinBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace qv {

Q_LOGGING_CATEGORY(lcRuleEditor, "quorvane.ui.layouts.editor")

namespace {

// Puts ready-made widgets side by side. Adding them to the layout makes the new box their parent,
// so deleting the box deletes them too; buildTrigger relies on this when it drops whole rows. With
// `stretch` the spare width goes to the right of the items, without it the items share that width.
QWidget* row(QWidget* parent, int spacing, std::initializer_list<QWidget*> items, bool stretch = false)
{
    auto* box = new QWidget(parent);
    auto* line = new QHBoxLayout(box);
    // Layouts have margins of their own by default; without this the row would not line up with
    // the widgets above and below it.
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(spacing);
    for (QWidget* w : items)
        line->addWidget(w);
    if (stretch)
        line->addStretch(1);
    return box;
}

// The box comes back empty and unconnected. Callers fill it, set the index and connect last,
// because adding the first item to an empty combo box already changes its current index and would
// otherwise be taken for a choice.
QComboBox* picker(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// A titled picker row: the title, then the picker.
QWidget* labelled(QWidget* parent, const QString& title, QWidget* control, const Theme& chrome)
{
    QLabel* label = UI::label(title, UI::font(12), UI::ink(chrome, &Theme::textPrimary), parent);
    return row(parent, 10, {label, control}, true);
}

// Chooses one installed application from a filtered list.
class ApplicationChooser : public QDialog {
public:
    // The dialog only collects a choice: the caller connects to accepted and then asks chosen().
    // Nothing reaches the rule from here.
    ApplicationChooser(const QList<SmartRuleDraft::Application>& applications, QWidget* parent)
        : QDialog(parent)
    {
        setObjectName(QStringLiteral("applicationChooser"));
        setWindowTitle(L(QStringLiteral("layouts.rule.chooseAppPanel"), QStringLiteral("Choose an application")));
        setWindowModality(Qt::WindowModal);
        auto* column = new QVBoxLayout(this);
        auto* filter = new QLineEdit(this);
        filter->setObjectName(QStringLiteral("applicationFilter"));
        filter->setPlaceholderText(L(QStringLiteral("common.search"), QStringLiteral("Search")));
        column->addWidget(filter);
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("applicationList"));
        for (const SmartRuleDraft::Application& a : applications) {
            // Constructing the item with the list as parent appends it and gives the list
            // ownership.
            auto* item = new QListWidgetItem(a.name, m_list);
            // The id travels with the row, since names may repeat; the filter and chosen() read it
            // back from the same role.
            item->setData(Qt::UserRole, a.id);
            item->setToolTip(a.id.toHtmlEscaped());
        }
        // With a row already current, Enter takes the first application at once. An empty list
        // leaves no current row, and chosen() then returns nothing.
        if (m_list->count() > 0)
            m_list->setCurrentRow(0);
        column->addWidget(m_list, 1);
        auto* buttons = new QDialogButtonBox(this);
        buttons->addButton(L(QStringLiteral("common.cancel"), QStringLiteral("Cancel")), QDialogButtonBox::RejectRole);
        QPushButton* choose =
            buttons->addButton(L(QStringLiteral("common.choose"), QStringLiteral("Choose")), QDialogButtonBox::AcceptRole);
        choose->setDefault(true);
        column->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // A double click ends the dialog as Choose does; the click has already made that row the
        // current one.
        connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
        // Matches name or id, ignoring case: "calc" keeps a row named "Rechner" if its id is
        // org.gnome.Calculator. Rows are hidden, not removed, so clearing the text brings them all
        // back in their old order.
        connect(filter, &QLineEdit::textChanged, this, [this](const QString& text) {
            QListWidgetItem* first = nullptr;
            for (int i = 0; i < m_list->count(); ++i) {
                QListWidgetItem* item = m_list->item(i);
                const bool shown = text.isEmpty() || item->text().contains(text, Qt::CaseInsensitive)
                    || item->data(Qt::UserRole).toString().contains(text, Qt::CaseInsensitive);
                item->setHidden(!shown);
                if (shown && !first)
                    first = item;
            }
            // Moves the choice to the first row still shown. If nothing matches, `first` is null
            // and the current row is cleared, so Enter cannot accept an application that is no
            // longer visible.
            m_list->setCurrentItem(first);
        });
        resize(360, 420);
    }
    std::optional<SmartRuleDraft::Application> chosen() const
    {
        // Accepting is possible without a usable row, for example after a filter that matches
        // nothing, so the result is optional and the caller has to test it.
        const QListWidgetItem* item = m_list->currentItem();
        if (!item || item->isHidden())
            return std::nullopt;
        return SmartRuleDraft::Application{item->data(Qt::UserRole).toString(), item->text()};
    }

private:
    QListWidget* m_list = nullptr;
};

} // namespace

SmartRuleEditor::Sources SmartRuleEditor::Sources::standard()
{
    // Only functions are stored here; the system is asked when one of them is called. An output
    // plugged in while the sheet is open therefore shows up the next time the audio fields are
    // built.
    Sources s;
    s.displays = [] { return LayoutDisplay::currentDisplays(); };
    s.outputs = [] {
        QList<SmartRuleDraft::Output> out;
        for (const platform::DefaultAudioOutput::Device& d : platform::DefaultAudioOutput::outputs())
            out.append({d.uid, d.name});
        return out;
    };
    s.applications = [] {
        QList<SmartRuleDraft::Application> out;
        // The locale is read at each call, so names come in the language in use when the chooser
        // opens.
        for (const platform::DesktopEntries::Listed& e : platform::DesktopEntries().applications(Localization::localeName()))
            out.append({e.id, e.name});
        return out;
    };
    return s;
}

SmartRuleEditor::SmartRuleEditor(SmartLayoutRule draft, QList<LayoutProfile> profiles, const Theme& chrome,
                                 std::function<void(const SmartLayoutRule&)> onSave, std::function<void()> onCancel,
                                 Sources sources, QWidget* parent)
    : QDialog(parent)
    , m_draft(std::move(draft))
    , m_profiles(std::move(profiles))
    , m_chrome(chrome)
    , m_onSave(std::move(onSave))
    , m_onCancel(std::move(onCancel))
    , m_sources(std::move(sources))
{
    // Widgets made after construction, such as the trigger's fields, take their colours from
    // m_chrome and not from the `chrome` argument, which is a reference that may be gone by then.
    UI::followChrome(this, m_chrome);
    setObjectName(QStringLiteral("smartRuleEditor"));
    setWindowTitle(L(QStringLiteral("layouts.rule.title"), QStringLiteral("Smart Rule")));
    setWindowModality(Qt::WindowModal);
    // A sheet of the settings window: it turns with the window's chrome.
    setProperty(UI::followsChromeProperty, true);
    UI::applyChrome(this, chrome, true);
    setFixedWidth(sheetWidth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(16);
    // The sheet follows the size its contents ask for. It grows and shrinks by itself when
    // buildTrigger swaps rows or setNote shows its line, and the user cannot resize it.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* heading = new QWidget(this);
    auto* headingColumn = new QVBoxLayout(heading);
    headingColumn->setContentsMargins(0, 0, 0, 0);
    headingColumn->setSpacing(3);
    headingColumn->addWidget(UI::label(L(QStringLiteral("layouts.rule.title"), QStringLiteral("Smart Rule")), UI::roundedFont(20),
                                       UI::ink(chrome, &Theme::textPrimary), heading));
    headingColumn->addWidget(secondary(L(QStringLiteral("layouts.rules.firstMatch"),
                                         QStringLiteral("The first matching enabled rule becomes active.")),
                                       11));
    column->addWidget(heading);

    m_name = new QLineEdit(m_draft.rule().name, this);
    m_name->setObjectName(QStringLiteral("ruleName"));
    m_name->setPlaceholderText(L(QStringLiteral("layouts.rule.name"), QStringLiteral("Rule name")));
    // textEdited fires for typing only, not for setText. chooseApplication can thus refresh the
    // field from the draft without the change coming back as an edit.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) { m_draft.setName(text); });
    column->addWidget(m_name);

    QStringList kinds;
    for (const SmartLayoutRule::Trigger t : SmartLayoutRule::allTriggers())
        kinds << SmartLayoutRule::rawValue(t);
    // The picker works on the triggers' raw strings. Reading goes to the draft each time, so the
    // picker holds no second copy of the choice; a string that names no trigger is ignored.
    Binding<QString> kind{[this] { return SmartLayoutRule::rawValue(m_draft.rule().trigger); },
                          [this](const QString& raw) {
                              if (const auto t = SmartLayoutRule::triggerFromRaw(raw))
                                  chooseTrigger(*t);
                          }};
    SegmentedStyle style;
    style.fills = true;
    style.compact = true;
    m_trigger = new SegmentedSelector(
        kinds,
        [](const QString& raw) {
            const auto t = SmartLayoutRule::triggerFromRaw(raw);
            return t ? SmartLayoutRule::title(*t) : raw;
        },
        kind, chrome, style, {}, this);
    m_trigger->setObjectName(QStringLiteral("ruleTrigger"));
    m_trigger->setAccessibleName(L(QStringLiteral("layouts.rule.trigger"), QStringLiteral("Trigger")));
    column->addWidget(m_trigger);

    // This box stays for the life of the sheet and only its contents are replaced, which keeps the
    // fields between the trigger picker and the profile row.
    m_triggerBox = new QWidget(this);
    m_triggerBox->setObjectName(QStringLiteral("triggerEditor"));
    m_triggerColumn = new QVBoxLayout(m_triggerBox);
    m_triggerColumn->setContentsMargins(0, 0, 0, 0);
    m_triggerColumn->setSpacing(16);
    column->addWidget(m_triggerBox);
    buildTrigger();

    QComboBox* target = picker(this, "ruleProfile");
    for (const LayoutProfile& p : m_profiles)
        target->addItem(p.displayName(), p.id);
    // A profile that is not in the list gives index -1: the picker shows no selection and the
    // draft keeps its stored id until the user picks one. The signal is connected afterwards, so
    // filling the box writes nothing.
    target->setCurrentIndex(target->findData(m_draft.rule().profileID));
    connect(target, &QComboBox::currentIndexChanged, this, [this, target](int index) { m_draft.setProfile(target->itemData(index).toUuid()); });
    column->addWidget(labelled(this, L(QStringLiteral("layouts.rule.activate"), QStringLiteral("Activate profile")), target, chrome));
    m_note = secondary(QString(), 11);
    m_note->setObjectName(QStringLiteral("rulePauseNote"));
    m_note->setParent(this);
    // The explicit hide matters: without it, showing the sheet would show its children, this empty
    // label included. A hidden widget takes no room in the column.
    m_note->hide();
    column->addWidget(m_note);

    auto* cancel = new KitButton(L(QStringLiteral("common.cancel"), QStringLiteral("Cancel")), SettingsButtonStyle{}, chrome, this);
    cancel->setObjectName(QStringLiteral("ruleCancel"));
    // Push buttons in a dialog are auto-default, so a focused Cancel would take the Enter key.
    // Switching that off leaves Enter to Save.
    cancel->setAutoDefault(false);
    // The button uses the same override that QDialog calls for Escape, so both ways of cancelling
    // pass the m_finished guard.
    connect(cancel, &QPushButton::clicked, this, &SmartRuleEditor::reject);
    auto* saveButton = new KitButton(L(QStringLiteral("layouts.rule.save"), QStringLiteral("Save Rule")),
                                     AccentButtonStyle{AccentButtonStyle::Kind::prominent}, chrome, this);
    saveButton->setObjectName(QStringLiteral("ruleSave"));
    saveButton->setDefault(true);
    connect(saveButton, &QPushButton::clicked, this, &SmartRuleEditor::save);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(saveButton);
    column->addLayout(buttons);
}

void SmartRuleEditor::setNote(const QString& text)
{
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
}

// The label has no parent yet. The layout it is added to gives it one, so every label made here
// must be added to a layout or be parented by hand.
QLabel* SmartRuleEditor::secondary(const QString& text, qreal size)
{
    return UI::label(text, UI::font(size), UI::ink(m_chrome, &Theme::textSecondary), nullptr, true);
}

// Pairs a spin box with a title that repeats its value in words. `write` stores the number and
// returns what the draft then holds, and the title shows that result. The step applies to the
// arrows only: with a step of 5 a typed 22 still arrives as 22, and the title tells what became of
// it.
QWidget* SmartRuleEditor::stepper(QWidget* box, const char* name, int minimum, int maximum, int step, int value,
                                  std::function<QString(int)> label, std::function<int(int)> write)
{
    // The label tells the value the draft holds after each step.
    auto* title = UI::label(label(value), UI::font(12), UI::ink(m_chrome, &Theme::textPrimary), box);
    auto* spin = new QSpinBox(box);
    spin->setObjectName(QString::fromLatin1(name));
    spin->setRange(minimum, maximum);
    spin->setSingleStep(step);
    // Set before the signal is connected, so showing the stored value does not write it back.
    spin->setValue(value);
    connect(spin, &QSpinBox::valueChanged, this,
            [title, label = std::move(label), write = std::move(write)](int v) { title->setText(label(write(v))); });
    return row(box, 10, {title, spin}, true);
}

void SmartRuleEditor::chooseTrigger(SmartLayoutRule::Trigger trigger)
{
    // Choosing the current trigger again keeps the fields as they are, with focus and cursor; a
    // rebuild would replace them.
    if (trigger == m_draft.rule().trigger)
        return;
    // The draft comes first, because both the picker's refresh and buildTrigger read the trigger
    // from it.
    m_draft.setTrigger(trigger);
    m_trigger->refresh();
    buildTrigger();
}

// Replaces the trigger's fields with those of the draft's current trigger. Values survive the swap
// because each edit is already in the draft. It must run again after any change that alters which
// fields are shown.
void SmartRuleEditor::buildTrigger()
{
    // Each layout item is one whole row. Deleting the item frees only the layout's record; the row
    // widget is deleted separately, and later, since one of its controls may still be handling an
    // event.
    while (QLayoutItem* item = m_triggerColumn->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The old field is about to be deleted. chooseApplication tests this pointer, which stays null
    // unless the application fields are built below.
    m_application = nullptr;
    QWidget* box = m_triggerBox;
    auto add = [this](QWidget* w) { m_triggerColumn->addWidget(w); };
    using Trigger = SmartLayoutRule::Trigger;
    switch (m_draft.rule().trigger) {
    case Trigger::schedule: {
        // Makes either end of the time span; `start` is captured by value, so each field keeps
        // writing to its own end. The two are not compared here: 22:00 until 06:00 is stored as
        // entered, as minutes 1320 and 360.
        auto time = [this, box](bool start) {
            auto* edit = new QTimeEdit(start ? m_draft.start() : m_draft.end(), box);
            edit->setObjectName(start ? QStringLiteral("ruleFrom") : QStringLiteral("ruleUntil"));
            edit->setDisplayFormat(QStringLiteral("HH:mm"));
            connect(edit, &QTimeEdit::timeChanged, this, [this, start](const QTime& t) {
                if (start)
                    m_draft.setStart(t);
                else
                    m_draft.setEnd(t);
            });
            return edit;
        };
        const QColor ink = UI::color(m_chrome.textPrimary);
        add(row(box, 12,
                {UI::label(L(QStringLiteral("common.from"), QStringLiteral("From")), UI::font(12), ink), time(true),
                 UI::label(L(QStringLiteral("common.until"), QStringLiteral("Until")), UI::font(12), ink), time(false)},
                true));
        break;
    }
    case Trigger::application: {
        // Shows the text as typed, not the cleaned id, so returning to this trigger gives back
        // exactly what was in the field.
        m_application = new QLineEdit(m_draft.applicationText(), box);
        m_application->setObjectName(QStringLiteral("ruleApplication"));
        m_application->setPlaceholderText(
            L(QStringLiteral("layouts.rule.bundleID"), QStringLiteral("Application id, e.g. org.gnome.Calculator")));
        connect(m_application, &QLineEdit::textEdited, this, [this](const QString& text) { m_draft.setApplicationText(text); });
        auto* choose = new KitButton(L(QStringLiteral("layouts.rule.chooseApp"), QStringLiteral("Choose App\u2026")),
                                     SettingsButtonStyle{}, m_chrome, box);
        choose->setObjectName(QStringLiteral("ruleChooseApp"));
        choose->setAutoDefault(false);
        connect(choose, &QPushButton::clicked, this, &SmartRuleEditor::runApplicationChooser);
        auto* line = row(box, 8, {m_application, choose});
        add(line);
        break;
    }
    case Trigger::display: {
        // A source may be left unset, and counts then as an empty list. In that case only the
        // notice is shown and the rule's display is left untouched.
        const QList<LayoutDisplay> displays = m_sources.displays ? m_sources.displays() : QList<LayoutDisplay>{};
        if (displays.isEmpty()) {
            add(secondary(L(QStringLiteral("layouts.noDisplayInfo"), QStringLiteral("No display information is available.")), 12));
            break;
        }
        // Comes before the picker is filled, so a rule without a display already holds the first
        // one. The user may save without touching the picker and still get the display it shows.
        m_draft.fillDisplay(displays);
        QComboBox* which = picker(box, "ruleDisplay");
        for (const LayoutDisplay& d : displays)
            which->addItem(d.name, d.id);
        // A stored id that is not among these displays gives -1, so the picker stays blank rather
        // than claiming another display.
        which->setCurrentIndex(which->findData(m_draft.displaySelection(displays)));
        // Captures its own copy of the list, so a choice is looked up among the displays that were
        // offered, even if others are connected since.
        connect(which, &QComboBox::currentIndexChanged, this, [this, which, displays](int index) {
            m_draft.chooseDisplay(which->itemData(index).toString(), displays);
        });
        add(labelled(box, L(QStringLiteral("layouts.rule.display"), QStringLiteral("Connected display")), which, m_chrome));
        QComboBox* orientation = picker(box, "ruleOrientation");
        orientation->addItem(L(QStringLiteral("layouts.rule.orientation.any"), QStringLiteral("Either way")), QString());
        orientation->addItem(L(QStringLiteral("layouts.rule.orientation.landscape"), QStringLiteral("Landscape")),
                             SmartLayoutRule::orientationLandscape);
        orientation->addItem(L(QStringLiteral("layouts.rule.orientation.portrait"), QStringLiteral("Portrait (upright)")),
                             SmartLayoutRule::orientationPortrait);
        // An orientation that matches no row falls back to the first one, "Either way". This runs
        // before the connect, so the draft's value is not overwritten by the fallback.
        orientation->setCurrentIndex(std::max(0, orientation->findData(m_draft.orientation())));
        connect(orientation, &QComboBox::currentIndexChanged, this,
                [this, orientation](int index) { m_draft.setOrientation(orientation->itemData(index).toString()); });
        add(labelled(box, L(QStringLiteral("layouts.rule.orientation"), QStringLiteral("Orientation")), orientation, m_chrome));
        add(secondary(L(QStringLiteral("layouts.rule.orientation.note"),
                        QStringLiteral("Turn a display upright in the system settings and the layout for that switches in by itself.")),
                      11));
        break;
    }
    case Trigger::sun: {
        QComboBox* phase = picker(box, "ruleSunPhase");
        phase->addItem(L(QStringLiteral("layouts.rule.sun.night"), QStringLiteral("After sunset, until sunrise")),
                       SmartLayoutRule::phaseNight);
        phase->addItem(L(QStringLiteral("layouts.rule.sun.day"), QStringLiteral("After sunrise, until sunset")),
                       SmartLayoutRule::phaseDay);
        phase->setCurrentIndex(std::max(0, phase->findData(m_draft.sunPhase())));
        connect(phase, &QComboBox::currentIndexChanged, this, [this, phase](int index) { m_draft.setSunPhase(phase->itemData(index).toString()); });
        add(labelled(box, L(QStringLiteral("layouts.rule.sun.phase"), QStringLiteral("Active")), phase, m_chrome));
        // From -180 to 180 in steps of 15 the arrows reach 25 values, with 0 in the middle. The
        // second function stores the shift and reads it back for the title.
        add(stepper(box, "ruleSunShift", -SmartRuleDraft::shiftLimit, SmartRuleDraft::shiftLimit, SmartRuleDraft::shiftStep,
                    m_draft.sunShift(),
                    [](int v) { return L(QStringLiteral("layouts.rule.sun.shift"), QStringLiteral("Shift by %d min"), v); },
                    [this](int v) {
                        m_draft.setSunShift(v);
                        return m_draft.sunShift();
                    }));
        add(secondary(L(QStringLiteral("layouts.rule.sun.note"),
                        QStringLiteral("Uses sunrise and sunset at the location of the Weather widget.")),
                      11));
        break;
    }
    case Trigger::power: {
        QComboBox* mode = picker(box, "rulePowerMode");
        mode->addItem(L(QStringLiteral("layouts.rule.power.battery"), QStringLiteral("Running on battery")),
                      SmartLayoutRule::powerBattery);
        mode->addItem(L(QStringLiteral("layouts.rule.power.plugged"), QStringLiteral("Plugged in")), SmartLayoutRule::powerPlugged);
        mode->addItem(L(QStringLiteral("layouts.rule.power.lowOption"), QStringLiteral("Battery is low")), SmartLayoutRule::powerLow);
        mode->setCurrentIndex(std::max(0, mode->findData(m_draft.powerMode())));
        // Only a change to or from the low battery mode alters the rows: from "Plugged in" to
        // "Battery is low" rebuilds, from "Running on battery" to "Plugged in" does not. The
        // rebuild is queued because it removes the combo box whose signal is being handled here.
        // By then it reads the draft afresh, so a trigger changed in between is respected.
        connect(mode, &QComboBox::currentIndexChanged, this, [this, mode](int index) {
            const bool before = m_draft.showsBattery();
            m_draft.setPowerMode(mode->itemData(index).toString());
            if (before != m_draft.showsBattery())
                QMetaObject::invokeMethod(this, [this] { buildTrigger(); }, Qt::QueuedConnection);
        });
        add(labelled(box, L(QStringLiteral("layouts.rule.power.when"), QStringLiteral("When")), mode, m_chrome));
        // The percentage belongs to the low mode alone. Leaving that mode drops the row, but
        // setPowerMode changes nothing else, so the number is there again on return.
        if (m_draft.showsBattery()) {
            add(stepper(box, "ruleBattery", SmartRuleDraft::batteryMin, SmartRuleDraft::batteryMax, SmartRuleDraft::batteryStep,
                        m_draft.batteryBelow(),
                        [](int v) { return L(QStringLiteral("layouts.rule.power.low"), QStringLiteral("Battery below %d%%"), v); },
                        [this](int v) {
                            m_draft.setBatteryBelow(v);
                            return m_draft.batteryBelow();
                        }));
        }
        break;
    }
    case Trigger::audio: {
        const QList<SmartRuleDraft::Output> outputs = m_sources.outputs ? m_sources.outputs() : QList<SmartRuleDraft::Output>{};
        // Without a connected output no picker is built, not even for a remembered one; the output
        // stored in the rule stays as it is.
        if (outputs.isEmpty()) {
            qCInfo(lcRuleEditor, "rule editor finds no sound output");
            QLabel* none = secondary(L(QStringLiteral("layouts.rule.audio.none"), QStringLiteral("No sound output found.")), 12);
            none->setObjectName(QStringLiteral("ruleNoOutput"));
            add(none);
            break;
        }
        // Gives a rule without an output its first one before the picker reads the draft, as for
        // displays.
        m_draft.fillOutput(outputs);
        QStringList names;
        for (const SmartRuleDraft::Output& o : outputs)
            names << o.name;
        qCDebug(lcRuleEditor, "rule editor offers %lld sound outputs: %s", qint64(outputs.size()), qPrintable(names.join(QStringLiteral(" | "))));
        QComboBox* output = picker(box, "ruleOutput");
        // Lists the connected outputs and also a remembered one that is unplugged. Unlike an
        // absent display, an absent output can therefore still be found and shown as selected.
        for (const SmartRuleDraft::Output& o : m_draft.outputEntries(outputs))
            output->addItem(o.name, o.uid);
        output->setCurrentIndex(output->findData(m_draft.outputSelection(outputs)));
        connect(output, &QComboBox::currentIndexChanged, this, [this, output, outputs](int index) {
            m_draft.chooseOutput(output->itemData(index).toString(), outputs);
        });
        add(labelled(box, L(QStringLiteral("layouts.rule.audio.device"), QStringLiteral("Sound output")), output, m_chrome));
        break;
    }
    }
    m_triggerBox->adjustSize();
}

void SmartRuleEditor::chooseApplication(const SmartRuleDraft::Application& application)
{
    // The draft decides both texts: it cleans the id and may rename the rule. The two fields are
    // then set from it, whatever the application's own name is.
    m_draft.chooseApplication(application);
    // The field exists only while the application trigger is shown; with another trigger the draft
    // alone is updated.
    if (m_application)
        m_application->setText(m_draft.applicationText());
    m_name->setText(m_draft.rule().name);
}

void SmartRuleEditor::runApplicationChooser()
{
    // Read anew at each opening, so newly installed applications are included.
    const QList<SmartRuleDraft::Application> applications =
        m_sources.applications ? m_sources.applications() : QList<SmartRuleDraft::Application>{};
    auto* chooser = new ApplicationChooser(applications, this);
    // Closing deletes the dialog, but only once control is back in the event loop, so chosen() can
    // still read the list while accepted is being handled.
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    connect(chooser, &QDialog::accepted, this, [this, chooser] {
        if (const auto picked = chooser->chosen())
            chooseApplication(*picked);
    });
    // Returns at once; the choice arrives through the signal connected above, while the sheet
    // stays blocked by the window-modal dialog.
    chooser->open();
}

void SmartRuleEditor::save()
{
    // Save and cancel can each arrive again, for example from a second click. The flag is set
    // before the dialog closes, so a call made during the closing ends here too.
    if (m_finished)
        return;
    m_finished = true;
    // Taken before closing and held as a local value. The callback runs last, when the sheet is
    // already closed.
    const SmartLayoutRule rule = m_draft.finished();
    QDialog::accept();
    if (m_onSave)
        m_onSave(rule);
}

void SmartRuleEditor::reject()
{
    // After a save this does nothing, so onCancel is not called for a rule that has been handed
    // over.
    if (m_finished)
        return;
    m_finished = true;
    QDialog::reject();
    if (m_onCancel)
        m_onCancel();
}

} // namespace qv
