/*
 * Drives the wish bar, its result panel and the prompt sheet as live widgets: keys and clicks go
 * in through QTest, and the model, the scripted port and the pasteboard are read back afterwards.
 * BarRig owns those helpers and hands their addresses to the bar, so each test starts from a fresh
 * set and chooses the port's availability. With a ready port the main button builds, with an
 * unavailable one it copies a prompt. Tests that need a finished widget put one into the model
 * from a template, without running a build.
 */
#include "ScriptedWishPort.h"
#include "custom/templates/CustomWidgetTemplates.h"
#include "support/FakePasteboard.h"
#include "ui/custom/CustomAIPromptSheet.h"
#include "ui/custom/CustomAIWishBar.h"
#include "ui/custom/CustomAIWishParts.h"
#include "ui/custom/CustomAIWishResultPanel.h"
#include "parts/TurningGradientEdge.h"
#include "scene/Layer.h"
#include "scene/TypedExamples.h"
#include "settings/AppSettings.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace qv {
namespace {

using BarPort = CustomAIWishPort;
using test::NotingCheckup;
using test::ScriptedWishPort;
using test::TextPasteboard;

// Sets only the two text colours, both light; the other fields keep the defaults of Theme.
Theme wishChrome()
{
    Theme t;
    t.textPrimary = ThemeColor::fromQColor(Qt::white);
    t.textSecondary = ThemeColor::fromQColor(QColor(200, 200, 200));
    return t;
}

// The bar keeps using the port, the pasteboard and the checkup through raw pointers. It is
// declared last so that it is destroyed first, while all three still exist.
struct BarRig {
    ScriptedWishPort port;
    TextPasteboard clipboard;
    NotingCheckup checkup;
    std::unique_ptr<CustomAIWishBar> bar;

    explicit BarRig(BarPort::Availability availability, bool snapshot = false, AppSettings* settings = nullptr)
    {
        // The state is set before the bar is constructed, so anything the bar asks the port while
        // it is being built already gets this answer.
        port.state = availability;
        CustomAIWishBarModel::Options o;
        o.port = &port;
        o.pasteboard = &clipboard;
        o.checkup = &checkup;
        o.snapshot = snapshot;
        // A fixed locale name, because the tests compare English texts word for word.
        o.localeName = QStringLiteral("en_US");
        CustomWidgetPreviewBox::Host host;
        host.settings = settings;
        bar = std::make_unique<CustomAIWishBar>(std::move(o), wishChrome(), host);
        bar->resize(760, 600);
        // Child widgets report isVisible() as false until their window is shown, and many checks
        // below depend on it.
        bar->show();
    }
    CustomAIWishBarModel& model() { return bar->model(); }
    CustomAIWishResultPanel* panel() { return bar->resultPanel(); }
    // Puts a result on show without the port being called, so port.calls and the pasteboard stay
    // empty. The template "clockcard" has to exist, as the found pointer is used unchecked.
    void showResult()
    {
        model().show(CustomWidgetTemplates::find(QStringLiteral("clockcard"))->make(), QStringLiteral("A clock"), true);
    }
};

// A wish needs three characters before a ready bar shows its button at full strength: "ab" gives
// opacity 0.5, "abc" gives 1.0. The second half repeats "ab" with an unavailable port, where the
// button copies instead and is not dimmed.
TEST(CustomAIWishBarView, TheMainButtonDimsShortWishesOnlyWhenReady)
{
    BarRig ready(BarPort::Availability::ready);
    QTest::keyClicks(ready.bar->wishField(), QStringLiteral("ab"));
    EXPECT_EQ(ready.model().wish(), QStringLiteral("ab"));
    EXPECT_DOUBLE_EQ(ready.bar->mainButton()->look().labelOpacity, 0.5);
    EXPECT_EQ(ready.bar->mainButton()->text(), QStringLiteral("Build"));
    EXPECT_FALSE(ready.bar->pasteButton()->isVisible());
    // keyClicks adds to the text already in the field, so the wish is now "abc".
    QTest::keyClicks(ready.bar->wishField(), QStringLiteral("c"));
    EXPECT_DOUBLE_EQ(ready.bar->mainButton()->look().labelOpacity, 1.0);
    // Return builds; the field is disabled and the button reads Stop while it runs.
    QTest::keyClick(ready.bar->wishField(), Qt::Key_Return);
    ASSERT_EQ(ready.port.calls.size(), 1);
    EXPECT_FALSE(ready.bar->wishField()->isEnabled());
    EXPECT_EQ(ready.bar->mainButton()->text(), QStringLiteral("Stop"));
    // The same button that started the build now ends it, and the field must become usable again.
    QTest::mouseClick(ready.bar->mainButton(), Qt::LeftButton);
    EXPECT_FALSE(ready.model().building());
    EXPECT_TRUE(ready.bar->wishField()->isEnabled());

    BarRig outside(BarPort::Availability::unavailable);
    QTest::keyClicks(outside.bar->wishField(), QStringLiteral("ab"));
    EXPECT_DOUBLE_EQ(outside.bar->mainButton()->look().labelOpacity, 1.0);
    EXPECT_EQ(outside.bar->mainButton()->text(), QStringLiteral("Copy prompt"));
    EXPECT_TRUE(outside.bar->pasteButton()->isVisible());
    // The text is taken before the click, since the message is replaced once the prompt is on the
    // pasteboard.
    const QString before = outside.bar->messageLabel()->text();
    QTest::mouseClick(outside.bar->mainButton(), Qt::LeftButton);
    EXPECT_EQ(outside.clipboard.written.size(), 1);
    EXPECT_NE(outside.bar->messageLabel()->text(), before);
    EXPECT_TRUE(outside.bar->messageLabel()->text().startsWith(QStringLiteral("The prompt with your wish is copied.")));
}

// The button has to judge a change by its trimmed text. The second sample is five characters as
// typed but holds only two letters, so it must leave the button disabled just like the plain "ab".
TEST(CustomAIWishBarView, TheChangeButtonFollowsTheSameTrimmingAsTheChange)
{
    BarRig rig(BarPort::Availability::unavailable);
    rig.showResult();
    CustomAIWishResultPanel* panel = rig.panel();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_FALSE(rig.bar->ideasRow()->isVisible());
    EXPECT_EQ(panel->changeButton()->text(), QStringLiteral("Copy change"));
    EXPECT_FALSE(panel->againButton()->isVisible());
    for (const QString& text : {QStringLiteral("ab"), QStringLiteral("  ab\t")}) {
        panel->changeField()->clear();
        // Field and model are both emptied, so the second sample doesn't build on the first.
        rig.model().setChange(QString());
        QTest::keyClicks(panel->changeField(), text);
        EXPECT_FALSE(panel->changeButton()->isEnabled()) << text.toStdString();
    }
    // This is added to what the last round left in the field; trimmed, that makes "abc", which is
    // long enough.
    QTest::keyClicks(panel->changeField(), QStringLiteral("c"));
    EXPECT_TRUE(panel->changeButton()->isEnabled());
    EXPECT_FALSE(panel->changePlaceholder()->isVisible());
    // Return does what the button would do. Nothing was copied before, so exactly one text on the
    // pasteboard comes from this key.
    QTest::keyClick(panel->changeField(), Qt::Key_Return);
    EXPECT_EQ(rig.clipboard.written.size(), 1);
}

// The turning edge and the typed placeholder play in high while shown, in
// balanced only while the field has focus, the pointer is over the bar or a
// build runs, never in saver; otherwise they rest on their still forms.
TEST(CustomAIWishBarView, TheEdgeAndThePlaceholderFollowTheWindowsPace)
{
    // One settings object serves all three rigs and lives outside the loop, so it outlasts each
    // bar that points to it.
    AppSettings settings;
    for (const EnergyMode mode : {EnergyMode::high, EnergyMode::balanced, EnergyMode::saver}) {
        settings.setEnergyMode(mode);
        BarRig rig(BarPort::Availability::ready, false, &settings);
        auto* edge = rig.bar->findChild<TurningGradientView*>();
        auto* typed = rig.bar->findChild<TypedExamplesLayerView*>(QStringLiteral("wishPlaceholder"));
        ASSERT_TRUE(edge && typed);
        // Compares what the two views really do with the bar's own answer and then returns that
        // answer. A turning edge has an animation named "turn"; a typing placeholder has
        // sublayers, a resting one has none.
        const auto plays = [&] {
            const bool turning = edge->gradient()->animation(QStringLiteral("turn")) != nullptr;
            const bool typing = !typed->rootLayer()->sublayers().empty();
            EXPECT_EQ(turning, rig.bar->decorationsPlay());
            EXPECT_EQ(typing, rig.bar->decorationsPlay());
            return rig.bar->decorationsPlay();
        };
        const char* name = mode == EnergyMode::high ? "high" : mode == EnergyMode::balanced ? "balanced" : "saver";
        // Neither focus nor the pointer where the window opened.
        ASSERT_TRUE(QTest::qWaitForWindowActive(rig.bar.get()));
        // Opening the window may have given the field focus, which alone would make balanced play.
        rig.bar->wishField()->clearFocus();
        // Sent by hand, because the real pointer may happen to lie where the window opened.
        QEvent away(QEvent::Leave);
        QCoreApplication::sendEvent(rig.bar.get(), &away);
        QTest::qWait(20);
        ASSERT_TRUE(typed->isVisible());
        // For balanced the three calls of plays() read false, true, false: at rest, with the
        // pointer over the bar, and after it has left. High reads true and saver false each time.
        EXPECT_EQ(plays(), mode == EnergyMode::high) << name << ", at rest";
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(rig.bar.get(), &enter);
        EXPECT_EQ(plays(), mode != EnergyMode::saver) << name << ", the pointer over the bar";
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(rig.bar.get(), &leave);
        EXPECT_EQ(plays(), mode == EnergyMode::high) << name << ", the pointer gone";
        rig.bar->wishField()->setFocus();
        EXPECT_EQ(rig.bar->decorationsPlay(), mode != EnergyMode::saver) << name << ", the field has focus";
        // Focus is taken away again and the pointer has left, so in balanced only the running
        // build can be the reason for playing below.
        rig.bar->wishField()->clearFocus();
        rig.showResult();
        rig.model().setChange(QStringLiteral("add the weather"));
        rig.model().again();
        ASSERT_TRUE(rig.model().building());
        EXPECT_EQ(rig.bar->decorationsPlay(), mode != EnergyMode::saver) << name << ", a build runs";
    }
    // The loop ends on saver; this leaves the setting at balanced.
    settings.setEnergyMode(EnergyMode::balanced);
}

// While a build runs, whatever would change the request or use the unfinished result is locked.
// Starting over, the score, the variants and the colour swatches stay usable.
TEST(CustomAIWishBarView, ABuildDisablesOnlyWhatDependsOnIt)
{
    BarRig rig(BarPort::Availability::ready);
    rig.showResult();
    rig.model().setChange(QStringLiteral("add the weather"));
    rig.model().again();
    ASSERT_TRUE(rig.model().building());
    CustomAIWishResultPanel* panel = rig.panel();
    // The list type is spelled out because the pointers are of different widget classes, from
    // which no common type would be deduced.
    for (QWidget* off : std::initializer_list<QWidget*>{panel->changeField(), panel->changeButton(), panel->addButton(),
                                                        panel->againButton(), panel->detailSelector()})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    for (WishChip* chip : panel->refinementChips())
        EXPECT_FALSE(chip->isEnabled());
    EXPECT_TRUE(panel->startOverButton()->isEnabled());
    EXPECT_TRUE(panel->scoreBadge()->isEnabled());
    EXPECT_TRUE(panel->variantsStrip()->isEnabled());
    // The count also keeps the loop over the chips from passing on an empty list. The swatches get
    // the same guard before their loop.
    EXPECT_EQ(panel->refinementChips().size(), 9);
    ASSERT_EQ(panel->swatches().size(), 11);
    for (QAbstractButton* swatch : panel->swatches())
        EXPECT_TRUE(swatch->isEnabled());
    // Start over still works mid-build.
    QTest::mouseClick(panel->startOverButton(), Qt::LeftButton);
    // Starting over drops the old result as well as the build, and the ideas come back in its
    // place.
    EXPECT_FALSE(rig.model().result());
    EXPECT_TRUE(rig.bar->ideasRow()->isVisible());
}

// Comparing lasts from mouse press to mouse release, so the two are sent separately and the state
// is checked in between. It needs an earlier step: with only one result, holding the control does
// nothing.
TEST(CustomAIWishBarView, HoldingCompareShowsTheStepBeforeWithItsBadge)
{
    BarRig rig(BarPort::Availability::unavailable);
    rig.showResult();
    CustomAIWishResultPanel* panel = rig.panel();
    QWidget* eye = panel->compareControl();
    // Nothing to compare with yet.
    QTest::mousePress(eye, Qt::LeftButton);
    EXPECT_FALSE(rig.model().comparing());
    EXPECT_FALSE(panel->beforeBadge()->isVisible());
    QTest::mouseRelease(eye, Qt::LeftButton);

    // A changed copy goes in as a second step. The first one stays behind it, which makes undo
    // possible, while redo has nothing ahead.
    CustomWidgetDefinition renamed = *rig.model().result();
    const QString first = renamed.name;
    renamed.name = QStringLiteral("Renamed clock");
    rig.model().step(renamed);
    EXPECT_TRUE(panel->undoButton()->isEnabled());
    EXPECT_FALSE(panel->redoButton()->isEnabled());
    QTest::mousePress(eye, Qt::LeftButton);
    EXPECT_TRUE(rig.model().comparing());
    EXPECT_TRUE(panel->beforeBadge()->isVisible());
    // While the mouse is held the title names the earlier step; after release it is the renamed
    // one again.
    EXPECT_EQ(panel->titleLabel()->property("qvFull").toString(), QStringLiteral("Built: ") + first);
    QTest::mouseRelease(eye, Qt::LeftButton);
    EXPECT_FALSE(rig.model().comparing());
    EXPECT_FALSE(panel->beforeBadge()->isVisible());
    EXPECT_EQ(panel->titleLabel()->property("qvFull").toString(), QStringLiteral("Built: Renamed clock"));
}

TEST(CustomAIWishBarView, APictureShowsThePresetWithoutFields)
{
    // The variable is removed right after the bar is constructed, so the preset must be read in
    // there and no later test inherits it.
    qputenv("QVX_WISH_RESULT", "clockcard:neon");
    BarRig rig(BarPort::Availability::unavailable, true);
    qunsetenv("QVX_WISH_RESULT");
    QApplication::processEvents();
    // A snapshot bar has no input fields at all. wishField() and changeField() return null here,
    // so callers must check them before use.
    EXPECT_EQ(rig.bar->wishField(), nullptr);
    ASSERT_TRUE(rig.model().result());
    CustomAIWishResultPanel* panel = rig.panel();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->changeField(), nullptr);
    EXPECT_TRUE(panel->changePlaceholder()->isVisible());
    // Counts the selected swatches, so that none or two would fail as well as a wrong one.
    int marked = 0;
    for (QAbstractButton* swatch : panel->swatches()) {
        if (swatch->property("qvSelected").toBool()) {
            ++marked;
            EXPECT_EQ(swatch->property("qvLook").toString(), QStringLiteral("neon"));
        }
    }
    EXPECT_EQ(marked, 1);
    EXPECT_TRUE(panel->scoreBadge()->text().startsWith(QStringLiteral("Design ")));
    EXPECT_EQ(rig.bar->stepTitles(),
              (QStringList{QStringLiteral("Reading the wish"), QStringLiteral("Checking the sources"), QStringLiteral("Ready")}));
}

// The row offers its ideas in sets of 8, 6, 4 or 2 and shows the largest that fits the width. If
// even two don't fit, those two stay.
TEST(CustomAIWishBarView, TheIdeaRowShowsTheFirstSetThatFits)
{
    BarRig rig(BarPort::Availability::unavailable);
    rig.port.ideaList.clear();
    for (int i = 0; i < 8; ++i)
        rig.port.ideaList << BarPort::Idea{QStringLiteral("idea%1").arg(i), QStringLiteral("Idea number %1").arg(i),
                                           QStringLiteral("star"), QStringLiteral("Wish %1").arg(i)};
    rig.bar->resize(1600, 600);
    rig.model().setWish(QStringLiteral("x")); // the row takes the new ideas
    QApplication::processEvents();
    QWidget* row = rig.bar->ideasRow();
    // Chips that don't fit stay children of the row and are merely hidden, so only the visible
    // ones are counted.
    auto shown = [row] {
        int n = 0;
        for (auto* chip : row->findChildren<WishChip*>(QStringLiteral("wishIdea")))
            n += chip->isVisible() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(shown(), 8);
    rig.bar->resize(560, 600);
    QApplication::processEvents();
    const int middle = shown();
    // Which set fits at this width depends on how wide the text is drawn, so any of the smaller
    // ones will do.
    EXPECT_TRUE(middle == 6 || middle == 4 || middle == 2) << middle;
    EXPECT_LT(middle, 8);
    rig.bar->resize(160, 600);
    QApplication::processEvents();
    EXPECT_EQ(shown(), 2); // the last set, clipped at the edge
    // value(1) gives null when there is no second chip, which the assertion then catches.
    auto* chip = row->findChildren<WishChip*>(QStringLiteral("wishIdea")).value(1);
    ASSERT_TRUE(chip);
    QTest::mouseClick(chip, Qt::LeftButton);
    EXPECT_EQ(rig.model().wish(), chip->toolTip());
    // A field can hold focus only in an active window, and not every platform activates one during
    // a test.
    EXPECT_TRUE(rig.bar->wishField()->hasFocus() || !rig.bar->isActiveWindow());
    // Choosing an idea fills in the wish but doesn't start a build.
    EXPECT_TRUE(rig.port.calls.isEmpty());
}

// The same sheet in its two forms. Inside a page it has no Cancel button and keeps the prompt
// folded away until the toggle is clicked; on its own it shows the prompt at once and closes on
// Escape.
TEST(CustomAIPromptSheetView, EmbeddedAndStandaloneForms)
{
    ScriptedWishPort port;
    TextPasteboard clipboard;
    int closed = 0;
    CustomAIPromptSheetModel::Options embedded;
    embedded.port = &port;
    embedded.pasteboard = &clipboard;
    embedded.embedded = true;
    CustomAIPromptSheet inPage(embedded, wishChrome());
    inPage.resize(700, 700);
    inPage.show();
    EXPECT_EQ(inPage.cancelButton(), nullptr);
    EXPECT_FALSE(inPage.promptBox()->isVisible());
    EXPECT_TRUE(inPage.buildPanel()->isVisible());
    QTest::mouseClick(inPage.toggleButton(), Qt::LeftButton);
    EXPECT_TRUE(inPage.promptBox()->isVisible());
    QTest::mouseClick(inPage.copyButton(), Qt::LeftButton);
    EXPECT_EQ(inPage.copyButton()->text(), QStringLiteral("Copied"));

    // Both sheets share this port. The state changes before the second one is constructed, and the
    // first is not looked at again.
    port.state = BarPort::Availability::preparing;
    // Starts from the same port and pasteboard pointers and changes only what sets the second form
    // apart.
    CustomAIPromptSheetModel::Options alone = embedded;
    alone.embedded = false;
    alone.flat = true;
    alone.onClose = [&closed] { ++closed; };
    CustomAIPromptSheet standalone(alone, wishChrome());
    standalone.show();
    // No resize was called here, so the width is the sheet's own.
    EXPECT_EQ(standalone.width(), 560);
    EXPECT_TRUE(standalone.promptBox()->isVisible());
    // While the port is preparing, the availability text is shown and the build panel is not.
    EXPECT_FALSE(standalone.buildPanel()->isVisible());
    EXPECT_TRUE(standalone.availabilityLabel()->isVisible());
    ASSERT_NE(standalone.cancelButton(), nullptr);
    QTest::keyClick(&standalone, Qt::Key_Escape);
    EXPECT_EQ(closed, 1);
}

} // namespace
} // namespace qv
