/*
 * Runs the real SmartRuleEditor with fixed displays and outputs and records what its two callbacks
 * deliver. Choosing a trigger or changing a widget must reach the draft, and leaving the editor
 * must call either the save or the cancel callback. The wrapper supplies the sources and holds the
 * results, so the tests need no hardware and no stores.
 */
#include "ui/layouts/SmartRuleEditor.h"

#include "ui/layouts/LayoutPaneModel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSpinBox>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace qv {
namespace {

using Trigger = SmartLayoutRule::Trigger;

// The editor is declared last because its callbacks and sources reach the other members through
// the captured this pointer. Those members must exist before the editor is built and outlive it.
// For the same reason an instance must stay where it was created, since a copy's callbacks would
// still point at the original.
struct Editor {
    std::optional<SmartLayoutRule> saved;
    bool cancelled = false;
    QList<SmartRuleDraft::Output> outputs;
    SmartRuleEditor editor;

    explicit Editor(SmartLayoutRule rule, QList<SmartRuleDraft::Output> connected = {})
        : outputs(std::move(connected))
        , editor(std::move(rule), {}, Theme::appChrome(), [this](const SmartLayoutRule& r) { saved = r; },
                 [this] { cancelled = true; }, sources())
    {
    }
    SmartRuleEditor::Sources sources()
    {
        SmartRuleEditor::Sources s;
        s.displays = [] {
            return QList<LayoutDisplay>{{QStringLiteral("display-1"), QStringLiteral("Built-in"), {}, {}, true},
                                        {QStringLiteral("display-2"), QStringLiteral("DELL"), {}, {}, false}};
        };
        // Reads the member at each call, so it returns the list as it is then and not as it was at
        // construction.
        s.outputs = [this] { return outputs; };
        return s;
    }
};

TEST(SmartRuleEditor, EachKindShowsItsFieldsAndFillsWhatItShows)
{
    Editor e(LayoutPaneModel::newRule(QUuid::createUuid()));
    ASSERT_TRUE(e.editor.findChild<QTimeEdit*>(QStringLiteral("ruleFrom")));
    EXPECT_EQ(e.editor.findChild<QTimeEdit*>(QStringLiteral("ruleFrom"))->time(), QTime(9, 0));
    // Setting the widget must update the draft through its change signal: 06:00 becomes 360.
    e.editor.findChild<QTimeEdit*>(QStringLiteral("ruleUntil"))->setTime(QTime(6, 0));
    EXPECT_EQ(e.editor.draft().rule().endMinute, 360);

    // Showing the display kind also fills it, so saving right away stores the display that the
    // picker shows.
    e.editor.chooseTrigger(Trigger::display);
    EXPECT_EQ(e.editor.draft().rule().displayID, QStringLiteral("display-1"));
    EXPECT_EQ(e.editor.draft().rule().displayName, QStringLiteral("Built-in"));

    e.editor.chooseTrigger(Trigger::audio);
    // Searches just the current trigger's fields. With no outputs connected there is a message in
    // place of a picker, and the draft's output stays unset.
    auto* none = e.editor.triggerEditor()->findChild<QLabel*>(QStringLiteral("ruleNoOutput"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->text(), QStringLiteral("No sound output found."));
    EXPECT_FALSE(e.editor.draft().rule().audioDeviceUID.has_value());

    e.editor.chooseTrigger(Trigger::power);
    auto* mode = e.editor.findChild<QComboBox*>(QStringLiteral("rulePowerMode"));
    ASSERT_TRUE(mode);
    // The battery field is missing until the mode is "low", matching showsBattery() in the draft.
    EXPECT_FALSE(e.editor.findChild<QSpinBox*>(QStringLiteral("ruleBattery")));
    mode->setCurrentIndex(mode->findData(QStringLiteral("low")));
    // Lets work queued by the mode change run while the editor still exists.
    QCoreApplication::processEvents();
    EXPECT_EQ(e.editor.draft().rule().powerMode, QStringLiteral("low"));
}

TEST(SmartRuleEditor, OutputsOfTheServerAndTheRememberedOne)
{
    SmartLayoutRule rule = LayoutPaneModel::newRule(QUuid::createUuid());
    rule.trigger = Trigger::audio;
    rule.audioDeviceUID = QStringLiteral("sink.gone");
    rule.audioDeviceName = QStringLiteral("Dock");
    Editor e(rule, {{QStringLiteral("sink.a"), QStringLiteral("Speakers")}});
    auto* picker = e.editor.findChild<QComboBox*>(QStringLiteral("ruleOutput"));
    ASSERT_TRUE(picker);
    // One connected output plus the remembered one. Asserted because the entry at index 1 is read
    // next.
    ASSERT_EQ(picker->count(), 2);
    EXPECT_EQ(picker->itemText(1), QStringLiteral("Dock"));
    EXPECT_EQ(picker->currentData().toString(), QStringLiteral("sink.gone"));
}

TEST(SmartRuleEditor, SaveHandsTheFinishedRuleCancelNothing)
{
    SmartLayoutRule rule = LayoutPaneModel::newRule(QUuid::createUuid());
    rule.name = QStringLiteral("   ");
    {
        Editor e(rule);
        e.editor.chooseTrigger(Trigger::sun);
        e.editor.save();
        // The optional must hold a rule before it is dereferenced below.
        ASSERT_TRUE(e.saved);
        EXPECT_EQ(e.saved->name, QStringLiteral("Sun"));
        // The id survives editing, so storing the result replaces the original rule and does not
        // add a second.
        EXPECT_EQ(e.saved->id, rule.id);
        EXPECT_FALSE(e.cancelled);
    }
    Editor e(rule);
    // Rejecting reports the cancel and hands over no rule, so the caller has nothing to store by
    // mistake.
    e.editor.reject();
    EXPECT_TRUE(e.cancelled);
    EXPECT_FALSE(e.saved);
}

} // namespace
} // namespace qv
