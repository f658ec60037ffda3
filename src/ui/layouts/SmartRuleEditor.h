#pragma once

#include "SmartRuleDraft.h"
#include "layouts/LayoutProfile.h"
#include "look/Theme.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTimeEdit;
class QVBoxLayout;

namespace qv {

class KitButton;
class SegmentedSelector;

// The sheet in which one smart rule is made or changed: name, trigger with
// that kind's fields, and the profile it activates. It edits its own copy;
// Save hands the finished rule to `onSave`, Cancel and Escape call `onCancel`.
class SmartRuleEditor : public QDialog {
    Q_OBJECT
public:
    // Where the lists the form offers come from; each is read whenever the
    // part of the form that shows it is made.
    struct Sources {
        std::function<QList<LayoutDisplay>()> displays;
        std::function<QList<SmartRuleDraft::Output>()> outputs;
        std::function<QList<SmartRuleDraft::Application>()> applications;
        static Sources standard();
    };

    SmartRuleEditor(SmartLayoutRule draft, QList<LayoutProfile> profiles, const Theme& chrome,
                    std::function<void(const SmartLayoutRule&)> onSave, std::function<void()> onCancel,
                    Sources sources = Sources::standard(), QWidget* parent = nullptr);

    const SmartRuleDraft& draft() const { return m_draft; }
    SmartRuleDraft& draft() { return m_draft; }
    // Switches the kind as the trigger picker does.
    void chooseTrigger(SmartLayoutRule::Trigger trigger);
    void save();
    // The chooser's list, for the application picked by `index` (tests, and
    // the list dialog's choice).
    void chooseApplication(const SmartRuleDraft::Application& application);

    // A line above the buttons, e.g. why a saved rule will not apply at once;
    // empty hides it.
    void setNote(const QString& text);
    QLabel* note() const { return m_note; }

    QWidget* triggerEditor() const { return m_triggerBox; }
    SegmentedSelector* triggerPicker() const { return m_trigger; }

    static constexpr int sheetWidth = 470;

    // Cancel and Escape.
    void reject() override;

private:
    void buildTrigger();
    void runApplicationChooser();
    QLabel* secondary(const QString& text, qreal size);
    QWidget* stepper(QWidget* box, const char* name, int minimum, int maximum, int step, int value,
                     std::function<QString(int)> label, std::function<int(int)> write);

    SmartRuleDraft m_draft;
    QList<LayoutProfile> m_profiles;
    Theme m_chrome;
    std::function<void(const SmartLayoutRule&)> m_onSave;
    std::function<void()> m_onCancel;
    Sources m_sources;
    bool m_finished = false;
    QLineEdit* m_name = nullptr;
    SegmentedSelector* m_trigger = nullptr;
    QWidget* m_triggerBox = nullptr;
    QVBoxLayout* m_triggerColumn = nullptr;
    QLineEdit* m_application = nullptr;
    QLabel* m_note = nullptr;
};

} // namespace qv
