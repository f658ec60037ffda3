/*
 * Drives the wish bar and the builder sheet models through a scripted port, a text clipboard and a
 * checkup that records its notes. A test sets a wish and starts a build, then decides itself when
 * that build reports progress or ends, by passing the index of the recorded call to report or
 * answer. Calls are numbered in starting order and keep their index after a stop, so a late reply
 * of an old build can be played against a newer one. The two rigs own these doubles, lend the
 * models raw pointers to them and collect the widgets the models hand to the host.
 */
#include "ScriptedWishPort.h"
#include "custom/templates/CustomWidgetTemplates.h"
#include "settings/Preferences.h"
#include "support/FakePasteboard.h"
#include "support/TestEnv.h"
#include "ui/custom/CustomAIPromptSheetModel.h"
#include "ui/custom/CustomAIWishBarModel.h"

#include <QRegularExpression>
#include <QVariantList>
#include <gtest/gtest.h>

namespace qv {
namespace {

using WishBar = CustomAIWishBarModel;
using WishPort = CustomAIWishPort;
using test::NotingCheckup;
using test::ScriptedWishPort;
using test::TextPasteboard;

// The result of find is dereferenced unchecked, so id must name an existing template. Tests keep
// the returned definition to compare its id with the one the model gives out.
CustomWidgetDefinition wishTemplate(const QString& id = QStringLiteral("clockcard"))
{
    return CustomWidgetTemplates::find(id)->make();
}

// Members are destroyed in reverse order, so model has to stay last: it goes first, while the
// port, clipboard and checkup it points to are still alive. The import callback captures this, so
// a rig must stay at the address where it was built.
struct WishRig {
    ScriptedWishPort port;
    TextPasteboard clipboard;
    NotingCheckup checkup;
    QList<CustomWidgetDefinition> imported;
    std::unique_ptr<WishBar> model;

    explicit WishRig(WishPort::Availability availability = WishPort::Availability::ready, bool snapshot = false,
                 const QString& locale = QStringLiteral("en_US"))
    {
        // Set before the model exists, so that the model finds the wanted availability from its
        // construction on.
        port.state = availability;
        WishBar::Options o;
        o.port = &port;
        o.pasteboard = &clipboard;
        o.checkup = &checkup;
        // Decides whether runPicturePreset shows anything: with false, even a known template
        // leaves the bar without a result.
        o.snapshot = snapshot;
        o.localeName = locale;
        o.onImport = [this](const CustomWidgetDefinition& d) { imported << d; };
        model = std::make_unique<WishBar>(std::move(o));
    }
    // A finished build of a template, shown as the result.
    void built(const QString& wish = QStringLiteral("The time in Tokyo"))
    {
        model->setWish(wish);
        model->go();
        // Answers the newest call, so built() also works after earlier builds; on a fresh rig the
        // index is 0. It relies on go() having started a call, which takes a ready port, no
        // running build and a wish of at least three characters.
        port.answer(int(port.calls.size()) - 1, WishPort::Outcome{wishTemplate(), {QStringLiteral("a repair")}, QStringLiteral("a note")});
    }
};

TEST(CustomAIWishBarModel, StartsOnlyFromThreeCharactersAndOneBuildAtATime)
{
    WishRig bar;
    // Characters as a reader counts them: two flags are two, not eight code units.
    for (const QString& wish : {QStringLiteral("ab"), QStringLiteral("  ab  "), QStringLiteral("\n\t"),
                                QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7")}) {
        bar.model->setWish(wish);
        bar.model->go();
        // A refused wish must not reach the port at all; checking building() alone would miss a
        // call that was started and dropped.
        EXPECT_TRUE(bar.port.calls.isEmpty()) << wish.toStdString();
        EXPECT_FALSE(bar.model->building());
    }
    // The length test trims; the builder gets the wish as typed.
    bar.model->setWish(QStringLiteral("  abc  "));
    bar.model->go();
    ASSERT_EQ(bar.port.calls.size(), 1);
    EXPECT_EQ(bar.port.calls[0]->wish, QStringLiteral("  abc  "));
    // No progress has been reported yet: go() itself puts the bar into the writing step.
    EXPECT_EQ(bar.model->building(), WishPort::Step::writing);
    // Both ways to start are tried while the first build runs. Neither may queue or replace it,
    // even with a different text, so the count stays at 1.
    bar.model->go();
    bar.model->build(QStringLiteral("another wish"));
    EXPECT_EQ(bar.port.calls.size(), 1);

    // The field holds 2,000 characters; right-to-left text counts like any other.
    bar.model->setWish(QString(10000, QLatin1Char('x')));
    // A text that is too long is cut, not refused: 10000 characters go in and longestWish remain.
    // The first build is still running here, so a build does not lock the field.
    EXPECT_EQ(bar.model->wish().size(), WishBar::longestWish);
    EXPECT_TRUE(WishBar::acts(QString::fromUtf8("\xD7\xA9\xD7\xA2\xD7\x95\xD7\x9F")));
}

TEST(CustomAIWishBarModel, ProgressMovesTheStepRow)
{
    struct Case {
        std::optional<WishPort::Step> building;
        bool finished;
        int position;
    };
    // A running build outranks an earlier finished one: correcting with finished set gives 1, not
    // 3. Without a build the position is 3 after a finished result and -1 before one. Checking and
    // correcting share position 1.
    for (const Case& c : {Case{std::nullopt, false, -1}, Case{std::nullopt, true, 3}, Case{WishPort::Step::writing, false, 0},
                          Case{WishPort::Step::checking, false, 1}, Case{WishPort::Step::correcting, true, 1}})
        EXPECT_EQ(WishBar::stepPosition(c.building, c.finished), c.position);

    WishRig bar;
    bar.model->setWish(QStringLiteral("The time in Tokyo"));
    bar.model->go();
    EXPECT_EQ(bar.model->stepPosition(), 0);
    bar.port.report(0, WishPort::Step::checking);
    EXPECT_EQ(bar.model->stepPosition(), 1);
    bar.port.report(0, WishPort::Step::correcting);
    // Correcting has the same position as checking, so the step itself is compared; the position
    // would stay 1 even if this report were lost.
    EXPECT_EQ(bar.model->building(), WishPort::Step::correcting);
}

TEST(CustomAIWishBarModel, ASuccessfulBuildShowsTheFirstDesignUnderANewId)
{
    WishRig bar;
    bar.model->setWish(QStringLiteral("The time in Tokyo"));
    bar.model->go();
    // Kept aside because its id must differ from the id of everything the bar shows or hands on.
    const CustomWidgetDefinition raw = wishTemplate();
    bar.port.answer(0, WishPort::Outcome{raw, {QStringLiteral("a repair")}, QStringLiteral("a note")});

    ASSERT_TRUE(bar.model->result());
    EXPECT_FALSE(bar.model->building());
    EXPECT_TRUE(bar.model->finished());
    EXPECT_EQ(bar.model->stepPosition(), 3);
    // Success empties the field; the text lives on as resultWish and in the port's remembered
    // list, both checked below.
    EXPECT_TRUE(bar.model->wish().isEmpty());
    EXPECT_TRUE(bar.model->appDesigned());
    // One new id has to run through base, result, checkup note and imported widget. If any of them
    // kept the raw id, the note could no longer be matched to the widget it belongs to.
    const QUuid id = bar.model->base()->id;
    EXPECT_NE(id, raw.id);
    ASSERT_EQ(bar.checkup.notes.size(), 1);
    EXPECT_EQ(bar.checkup.notes[0].id, id);
    EXPECT_EQ(bar.checkup.notes[0].repairs, QStringList{QStringLiteral("a repair")});
    EXPECT_EQ(bar.checkup.notes[0].note, QStringLiteral("a note"));
    // What is shown is design 0 made from the base, not the raw outcome of the builder.
    EXPECT_EQ(*bar.model->result(), *bar.model->designed(0));
    EXPECT_EQ(bar.model->result()->id, id);
    EXPECT_EQ(bar.model->resultWish(), QStringLiteral("The time in Tokyo"));
    EXPECT_EQ(bar.port.remembered, QStringList{QStringLiteral("The time in Tokyo")});

    // Add widget hands over what is shown and returns to the ideas.
    bar.model->addWidget();
    // ASSERT rather than EXPECT, because the next line indexes the list and must not run when it
    // is empty.
    ASSERT_EQ(bar.imported.size(), 1);
    EXPECT_EQ(bar.imported[0].id, id);
    EXPECT_FALSE(bar.model->result());
    EXPECT_FALSE(bar.model->finished());
}

TEST(CustomAIWishBarModel, ALookPhraseIsTakenOutOfTheBuildButKeptInTheWish)
{
    WishRig bar;
    const QString wish = QStringLiteral("A pomodoro timer with 25 minutes in neon look");
    bar.model->setWish(wish);
    bar.model->go();
    ASSERT_EQ(bar.port.calls.size(), 1);
    // Just " in neon look" goes, with the space before it. "with 25 minutes" has to survive, since
    // it says what the widget does and not how it looks.
    EXPECT_EQ(bar.port.calls[0]->wish, QStringLiteral("A pomodoro timer with 25 minutes"));
    bar.port.answer(0, WishPort::Outcome{wishTemplate(QStringLiteral("focus")), {}, std::nullopt});
    // The full sentence is kept here and in the remembered list, so picking the wish again brings
    // the look phrase back too.
    EXPECT_EQ(bar.model->resultWish(), wish);
    EXPECT_EQ(bar.port.remembered, QStringList{wish});
}

TEST(CustomAIWishBarModel, FailuresShowTheirMessageAndKeepAnEarlierResult)
{
    WishRig bar;
    bar.built();
    // A copy, not a reference: the later comparisons need the state from before the failing
    // builds.
    const CustomWidgetDefinition before = *bar.model->result();
    bar.model->setWish(QStringLiteral("Something else"));
    bar.model->go();
    // Index 1, because built() has already used call 0.
    bar.port.answer(1, WishPort::Failure{WishPort::Failure::Kind::model, QStringLiteral("The server broke.")});
    EXPECT_EQ(bar.model->problem(), QStringLiteral("The server broke."));
    EXPECT_EQ(*bar.model->result(), before);
    EXPECT_FALSE(bar.model->building());

    // The wish is not set again: a failed build leaves it in the field, so go() can retry at once.
    bar.model->go();
    bar.port.answer(2, WishPort::Failure{WishPort::Failure::Kind::noWidget, QStringLiteral("No widget.")});
    // For noWidget the bar adds advice to the port's message, while the model kind above is shown
    // word for word.
    EXPECT_EQ(bar.model->problem(),
              QStringLiteral("No widget. Try it in other words, or use the prompt below with a bigger assistant."));
    EXPECT_EQ(*bar.model->result(), before);

    // No conversation at the click: the explanation of the availability now.
    bar.port.converse = false;
    bar.port.state = WishPort::Availability::preparing;
    bar.model->go();
    // The rig started as ready, so this text proves that the state is read at the click and not
    // remembered from construction.
    EXPECT_EQ(bar.model->problem(), QStringLiteral("explained %1").arg(int(WishPort::Availability::preparing)));
    // Still 3: without a conversation go() ends in the message and records no call.
    EXPECT_EQ(bar.port.calls.size(), 3);
}

TEST(CustomAIWishBarModel, StopDropsTheLateOutcomeAndLateProgress)
{
    WishRig bar;
    bar.model->setWish(QStringLiteral("The time in Tokyo"));
    bar.model->go();
    bar.model->stop();
    EXPECT_FALSE(bar.model->building());
    // A stopped builder that still reports must not mark the bar building again.
    bar.port.report(0, WishPort::Step::checking);
    EXPECT_FALSE(bar.model->building());
    // A complete, successful outcome is dropped as well: no result, no problem and no checkup note
    // may come from a stopped build.
    bar.port.answer(0, WishPort::Outcome{wishTemplate(), {}, std::nullopt});
    EXPECT_FALSE(bar.model->result());
    EXPECT_FALSE(bar.model->problem());
    EXPECT_TRUE(bar.checkup.notes.isEmpty());
    // stop() leaves the wish alone, which is why the go() calls below need no new setWish.
    EXPECT_EQ(bar.model->wish(), QStringLiteral("The time in Tokyo"));

    // Stop, then Build again at once: only the newer build decides.
    bar.model->go();
    bar.model->stop();
    bar.model->go();
    ASSERT_EQ(bar.port.calls.size(), 3);
    // Build 1 is stopped while build 2 runs. Asking whether something is building would let this
    // report through, so each reply has to be matched to the build it came from. Otherwise the
    // step would jump from writing to correcting.
    bar.port.report(1, WishPort::Step::correcting);
    EXPECT_EQ(bar.model->building(), WishPort::Step::writing);
    bar.port.answer(1, WishPort::Failure{WishPort::Failure::Kind::model, QStringLiteral("late")});
    EXPECT_FALSE(bar.model->problem());
    // The late failure must neither show its message nor end the newer build, which is still
    // waiting for its own answer.
    EXPECT_TRUE(bar.model->building());
    bar.port.answer(2, WishPort::Outcome{wishTemplate(), {}, std::nullopt});
    EXPECT_TRUE(bar.model->result());
    EXPECT_FALSE(bar.model->building());
}

TEST(CustomAIWishBarModel, AClosedBarIsNeverCalledBack)
{
    WishRig bar;
    bar.model->setWish(QStringLiteral("The time in Tokyo"));
    bar.model->go();
    // Destroys the model in the middle of a build while the port still holds the recorded call.
    // The report and the answer that follow must find nobody to call; the rig's lists outlive the
    // model and would show a leftover effect.
    bar.model.reset();
    bar.port.report(0, WishPort::Step::checking);
    bar.port.answer(0, WishPort::Outcome{wishTemplate(), {}, std::nullopt});
    EXPECT_TRUE(bar.checkup.notes.isEmpty());
    EXPECT_TRUE(bar.imported.isEmpty());
}

TEST(CustomAIWishBarModel, ThePromptFollowsTheInterfaceLanguage)
{
    struct Case {
        const char* locale;
        bool german;
    };
    // The language part decides, whatever its case, and the region does not count: "DE_de" is
    // German, "en_DE" is not.
    for (const Case& c : {Case{"de_CH", true}, Case{"de", true}, Case{"DE_de", true}, Case{"en_DE", false}, Case{"fr_FR", false}})
        EXPECT_EQ(WishBar::promptIsGerman(QString::fromLatin1(c.locale)), c.german) << c.locale;

    // With the port unavailable, go() copies a prompt instead of starting a build.
    WishRig english(WishPort::Availability::unavailable);
    english.model->setWish(QStringLiteral("  Days until Christmas \n"));
    english.model->go();
    // The wish is trimmed here, unlike the one a builder gets, and it fills both places the
    // English template has for it. value(0) yields an empty string when nothing was written, so a
    // failure is reported instead of reading past the list.
    EXPECT_EQ(english.clipboard.written.value(0), QStringLiteral("EN prompt: Days until Christmas and again Days until Christmas"));
    EXPECT_TRUE(english.model->copied());
    EXPECT_TRUE(english.port.calls.isEmpty());
    // Copy prompt is never dimmed and copies short wishes too; an empty one keeps the placeholder.
    english.model->setWish(QString());
    EXPECT_FALSE(english.model->buildDimmed());
    english.model->go();
    // With nothing to insert the template is copied unchanged, its placeholder included.
    EXPECT_EQ(english.clipboard.written.value(1), english.port.templateEn);

    WishRig swiss(WishPort::Availability::unavailable, false, QStringLiteral("de_CH"));
    swiss.model->setWish(QStringLiteral("Tage bis Weihnachten"));
    swiss.model->go();
    EXPECT_EQ(swiss.clipboard.written.value(0), QStringLiteral("DE Prompt: Tage bis Weihnachten"));
}

TEST(CustomAIWishBarModel, PastesKeepAnEarlierResultUnlessTheyHoldAWidget)
{
    WishRig bar(WishPort::Availability::unavailable);
    const CustomWidgetDefinition raw = wishTemplate(QStringLiteral("clockcard"));
    // The last argument says whether the app may design the widget itself; false treats it like a
    // pasted one.
    bar.model->show(raw, QStringLiteral("A clock"), false);
    const CustomWidgetDefinition before = *bar.model->result();

    struct Case {
        std::optional<QString> clipboard;
        QString message;
    };
    const QString empty = QStringLiteral("The clipboard is empty. Copy the assistant's whole answer first.");
    const QString retry = QStringLiteral("Ask the assistant for the widget as one JSON code block and copy all of it.");
    // A clipboard without text and one with an empty text give the same message. The 10 MB text is
    // turned away with a message naming the 4 MB limit, and contains() leaves the rest of that
    // wording open.
    for (const Case& c : {Case{std::nullopt, empty}, Case{QString(), empty}, Case{QStringLiteral("Sorry, I cannot help."), retry},
                          Case{QString(10 * 1024 * 1024, QLatin1Char('x')), QStringLiteral("4 MB")}}) {
        bar.clipboard.copy(c.clipboard);
        bar.model->paste();
        // Stops the test when no problem is set, since the next line dereferences it.
        ASSERT_TRUE(bar.model->problem());
        // Cut to 200 characters so that a failure cannot flood the test log.
        EXPECT_TRUE(bar.model->problem()->contains(c.message)) << bar.model->problem()->left(200).toStdString();
        EXPECT_EQ(*bar.model->result(), before);
    }

    // A fenced answer with its own id and a newer schema: a new id, the schema clamped, shown as made.
    CustomWidgetDefinition answer = wishTemplate(QStringLiteral("clockcard"));
    answer.name = QStringLiteral("Pasted clock");
    QString json = answer.fileJSON(false);
    // Edited in the JSON text, so that paste() meets a schema number that the definition itself
    // did not write.
    json.replace(QRegularExpression(QStringLiteral("\"schema\"\\s*:\\s*\\d+")), QStringLiteral("\"schema\": 99"));
    // Guards the test itself: if the pattern stopped matching, the schema would never be 99 and
    // the check for clamping would pass without testing anything.
    ASSERT_TRUE(json.contains(QStringLiteral("\"schema\": 99")));
    bar.model->setWish(QStringLiteral("a clock"));
    bar.clipboard.copy(QStringLiteral("Here it is:\n```json\n") + json + QStringLiteral("\n```\nEnjoy!"));
    bar.model->paste();
    // The problem left by the last failing paste has to disappear with a good one.
    EXPECT_FALSE(bar.model->problem());
    ASSERT_TRUE(bar.model->result());
    EXPECT_EQ(bar.model->result()->name, QStringLiteral("Pasted clock"));
    EXPECT_NE(bar.model->result()->id, answer.id);
    EXPECT_EQ(bar.model->result()->schema, CustomWidgetDefinition::currentSchema);
    EXPECT_FALSE(bar.model->appDesigned());
    EXPECT_TRUE(bar.model->finished());
    EXPECT_FALSE(bar.model->copied());
    EXPECT_TRUE(bar.model->wish().isEmpty());
    // Designs are on offer even though the pasted widget is shown as it was made and not as one of
    // them.
    EXPECT_FALSE(bar.model->designs().isEmpty());
    EXPECT_EQ(bar.checkup.notes.last().id, bar.model->result()->id);
}

TEST(CustomAIWishBarModel, ApplyChangeCopiesOutsideAndBuildsOnTheServer)
{
    WishRig outside(WishPort::Availability::unavailable);
    outside.model->show(wishTemplate(), QStringLiteral("A clock"), false);
    // Six characters are typed but two are left after trimming, so the change is too short: the
    // button stays off, and calling applyChange() directly copies nothing either.
    outside.model->setChange(QStringLiteral(" ab\t\n"));
    EXPECT_FALSE(outside.model->changeEnabled());
    outside.model->applyChange();
    EXPECT_TRUE(outside.clipboard.written.isEmpty());
    outside.model->setChange(QStringLiteral("  add the weather\n"));
    EXPECT_TRUE(outside.model->changeEnabled());
    outside.model->applyChange();
    ASSERT_EQ(outside.clipboard.written.size(), 1);
    // The change is trimmed and wrapped around the current widget, and the whole text then takes
    // the place of the wish in the prompt.
    EXPECT_TRUE(outside.clipboard.written[0].startsWith(QStringLiteral("EN prompt: CHANGE[add the weather] OF ")));
    EXPECT_TRUE(outside.model->copied());
    // The change is joined to the old wish with ". ", so the next request describes the widget as
    // a whole.
    EXPECT_EQ(outside.model->resultWish(), QStringLiteral("A clock. add the weather"));
    // Copying leaves the change in its field exactly as typed; the server case below clears it
    // because a build has started.
    EXPECT_EQ(outside.model->change(), QStringLiteral("  add the weather\n"));

    WishRig server;
    server.built(QStringLiteral("A clock"));
    server.model->setChange(QStringLiteral("add the weather"));
    server.model->applyChange();
    EXPECT_TRUE(server.model->change().isEmpty());
    ASSERT_EQ(server.port.calls.size(), 2);
    EXPECT_EQ(server.port.calls[1]->wish, QStringLiteral("A clock. add the weather"));
}

TEST(CustomAIWishBarModel, TheHistoryHoldsThirtyStepsAndCompareShowsTheOneBefore)
{
    WishRig bar;
    bar.built();
    const CustomWidgetDefinition first = *bar.model->result();
    // Compare with an empty stack changes nothing.
    bar.model->setComparing(true);
    EXPECT_FALSE(bar.model->comparing());
    EXPECT_EQ(*bar.model->shown(), first);

    QList<CustomWidgetDefinition> steps;
    // With the first result these make 32 states. The shown one is not on the stack, which leaves
    // 31 for 30 places, so the oldest falls out.
    for (int i = 1; i <= 31; ++i) {
        CustomWidgetDefinition next = first;
        next.name = QStringLiteral("Step %1").arg(i);
        steps << next;
        bar.model->step(next);
    }
    EXPECT_EQ(bar.model->undoStack().size(), 30);
    EXPECT_EQ(bar.model->undoStack().first().name, QStringLiteral("Step 1")); // the first result is gone

    bar.model->setComparing(true);
    EXPECT_EQ(bar.model->shown()->name, QStringLiteral("Step 30"));
    bar.model->setComparing(false);
    EXPECT_EQ(bar.model->shown()->name, QStringLiteral("Step 31"));

    bar.model->undo();
    EXPECT_EQ(bar.model->result()->name, QStringLiteral("Step 30"));
    // A step equal to the result adds nothing and keeps redo.
    bar.model->step(*bar.model->result());
    // The one entry is Step 31, put there by the undo. An equal step must not clear it, or the
    // redo below would have nothing to restore.
    EXPECT_EQ(bar.model->redoStack().size(), 1);
    bar.model->redo();
    EXPECT_EQ(bar.model->result()->name, QStringLiteral("Step 31"));
    bar.model->undo();
    // Step 1 differs from the current Step 30, so this is a real change and drops the redo entry.
    bar.model->step(steps[0]);
    EXPECT_TRUE(bar.model->redoStack().isEmpty());
    // The stack holds 30 entries again, so 30 undos empty it and the other 10 must do nothing.
    for (int i = 0; i < 40; ++i)
        bar.model->undo();
    EXPECT_TRUE(bar.model->undoStack().isEmpty());
    EXPECT_EQ(bar.model->result()->name, QStringLiteral("Step 1"));
}

TEST(CustomAIWishBarModel, LooksRedesignBuiltResultsAndOnlyRestylePastedOnes)
{
    WishRig pasted(WishPort::Availability::unavailable);
    pasted.model->show(wishTemplate(), QStringLiteral("A clock"), false);
    const CustomWidgetDefinition as = *pasted.model->result();
    // For a pasted widget the look is laid over shown() alone. The result and the undo stack stay
    // untouched, so clearing the look brings back the exact original.
    pasted.model->pickLook(QStringLiteral("neon"));
    EXPECT_EQ(*pasted.model->result(), as);
    EXPECT_TRUE(pasted.model->undoStack().isEmpty());
    EXPECT_NE(*pasted.model->shown(), as);
    pasted.model->pickLook(std::nullopt);
    EXPECT_EQ(*pasted.model->shown(), as);

    WishRig built;
    built.built(QStringLiteral("A clock"));
    const CustomWidgetDefinition design = *built.model->result();
    // For a widget the app designs, the look changes the result itself and counts as a step to
    // undo, but the id stays the same.
    built.model->pickLook(QStringLiteral("neon"));
    EXPECT_EQ(built.model->undoStack().size(), 1);
    EXPECT_NE(*built.model->result(), design);
    EXPECT_EQ(built.model->result()->id, design.id);
    EXPECT_EQ(*built.model->shown(), *built.model->result()); // no second restyle

    // The detail level already chosen does nothing; a variant beyond the list is a direct design with the base's id.
    const int steps = int(built.model->undoStack().size());
    built.model->setDetail(built.model->detail());
    EXPECT_EQ(built.model->undoStack().size(), steps);
    built.model->pickVariant(7);
    EXPECT_EQ(built.model->variantIndex(), 7);
    EXPECT_EQ(built.model->result()->id, built.model->base()->id);
    // A real change of detail redesigns the current variant; it must not fall back to variant 0 or
    // give out another id.
    built.model->setDetail(CustomDesignDetail::rich);
    EXPECT_EQ(built.model->variantIndex(), 7);
    EXPECT_EQ(built.model->result()->id, built.model->base()->id);

    // Start over keeps the picked look until the next result.
    built.model->discard();
    EXPECT_FALSE(built.model->result());
    EXPECT_FALSE(built.model->base());
    EXPECT_TRUE(built.model->undoStack().isEmpty());
    EXPECT_EQ(built.model->lookID(), QStringLiteral("neon"));
    // The new result clears the look that discard() had left in place.
    built.model->show(wishTemplate(), QStringLiteral("A clock"), true);
    EXPECT_FALSE(built.model->lookID());
}

TEST(CustomAIWishBarModel, ScoreTonesAndTheFittingRow)
{
    using Tone = WishBar::ScoreTone;
    // Checks both sides of each limit: green starts at 80 and orange at 60.
    for (auto [score, tone] : {std::pair{100, Tone::green}, {80, Tone::green}, {79, Tone::orange}, {60, Tone::orange},
                               {59, Tone::red}, {0, Tone::red}})
        EXPECT_EQ(WishBar::scoreTone(score), tone) << score;

    struct Case {
        QList<QList<qreal>> rows;
        qreal room;
        int index;
    };
    // A set needs the sum of its widths plus the spacing between neighbours, and the first set
    // that fits wins. With 105.98 the tolerance reaches 105.99, still short of 106, so the set
    // {40} at index 1 is taken.
    const QList<Case> cases{
        {{{50, 50}, {40}}, 106, 0},              // 50 + 6 + 50 fits exactly
        {{{50, 50}, {40}}, 105.995, 0},          // within the 0.01 tolerance
        {{{50, 50}, {40}}, 105.98, 1},
        {{{500}, {400}, {300}}, 10, 2},          // none fits: the last
        {{}, 100, 0},                            // no sets at all
        {{{}, {10}}, 0, 0},                      // an empty set counts no spacing
    };
    for (const Case& c : cases)
        EXPECT_EQ(WishBar::fittingRow(c.rows, 6, c.room), c.index) << c.room;
}

TEST(CustomAIWishBarModel, RecentWishesCountOnlyTextsAndCutTheirTitles)
{
    test::ScopedDataHome home;
    Preferences prefs(home.configDir() + QStringLiteral("/prefs.json"));
    const QString of28 = QString(28, QLatin1Char('a'));
    const QString of29 = QStringLiteral("b") + QString(28, QLatin1Char('c'));
    // 42 and the nested list are skipped without using up a place. The three texts that count are
    // of28, the long one and of29; "fourth" and the thousand after it are left out.
    QVariantList stored{42, of28, QVariantList{1}, QString(1024 * 1024, QLatin1Char('h')), of29, QStringLiteral("fourth")};
    for (int i = 0; i < 1000; ++i)
        stored << QStringLiteral("more %1").arg(i);
    prefs.setValue(QStringLiteral("quorvane.custom.recentWishes"), stored);

    const QList<WishBar::Idea> recent = WishBar::recentIdeas(prefs);
    ASSERT_EQ(recent.size(), 3);
    // Numbered after the skipping: recent0 stood at index 1 in the stored list.
    EXPECT_EQ(recent[0].id, QStringLiteral("recent0"));
    EXPECT_EQ(recent[0].title, of28);
    // The wish itself is cut to 140 characters, so a huge stored text does not travel on into the
    // field.
    EXPECT_EQ(recent[1].wish.size(), 140);
    // A title of 28 characters stays whole, as of28 shows. One of 29 becomes its first 26 plus an
    // ellipsis, while the wish keeps the full text.
    EXPECT_EQ(recent[2].title, of29.left(26) + QChar(0x2026));
    EXPECT_EQ(recent[2].wish, of29);
    EXPECT_EQ(recent[2].symbol, QStringLiteral("clock.arrow.circlepath"));

    QList<WishBar::Idea> three;
    for (const char* id : {"a", "b", "c"})
        three << WishBar::Idea{QString::fromLatin1(id), QString::fromLatin1(id), QStringLiteral("star"), QString::fromLatin1(id)};
    const auto rows = WishBar::chipRows(recent, three);
    ASSERT_EQ(rows.size(), 6);
    // The fullest set, three recent wishes and three ideas, comes first and the smallest last.
    // fittingRow takes the first set that fits, so this order gives as many chips as the room
    // allows.
    EXPECT_EQ(rows[0].size(), 6);
    EXPECT_EQ(rows[1].size(), 5);
    EXPECT_EQ(rows[2].size(), 3);
    EXPECT_EQ(rows[5].size(), 2);
}

TEST(CustomAIWishBarModel, IdeasFillTheFieldAndSurpriseBuildsOnlyWhenReady)
{
    WishRig outside(WishPort::Availability::unavailable);
    outside.model->pickIdea(outside.port.ideaList[1]);
    EXPECT_EQ(outside.model->wish(), QStringLiteral("The time in Tokyo"));
    outside.model->surpriseMe();
    EXPECT_EQ(outside.model->wish(), QStringLiteral("A surprise wish"));
    // Without a ready port the surprise stops at filling the field.
    EXPECT_TRUE(outside.port.calls.isEmpty());

    WishRig ready;
    ready.model->surpriseMe();
    // No go() is called here: with a ready port surpriseMe() starts the build itself.
    ASSERT_EQ(ready.port.calls.size(), 1);
    EXPECT_EQ(ready.port.calls[0]->wish, QStringLiteral("A surprise wish"));
}

TEST(CustomAIWishBarModel, ThePicturePresetNeedsAKnownTemplate)
{
    // Covers no text, separators alone, a path and an unknown template with a known look. Each
    // value gets its own bar, so one case cannot hide behind the result of another.
    for (const char* value : {"", ":::", "../x", "nope:neon"}) {
        WishRig bar(WishPort::Availability::unavailable, true);
        bar.model->runPicturePreset(QString::fromLatin1(value));
        EXPECT_FALSE(bar.model->result()) << value;
    }
    WishRig live(WishPort::Availability::unavailable, false);
    // The value is the one that works below, so the missing snapshot flag alone must be what stops
    // it.
    live.model->runPicturePreset(QStringLiteral("clockcard:neon"));
    EXPECT_FALSE(live.model->result());

    WishRig picture(WishPort::Availability::unavailable, true);
    picture.model->runPicturePreset(QStringLiteral("clockcard:neon"));
    ASSERT_TRUE(picture.model->result());
    EXPECT_EQ(picture.model->lookID(), QStringLiteral("neon"));
    EXPECT_TRUE(picture.model->appDesigned());
    EXPECT_EQ(*picture.model->result(), *picture.model->designed(0));
    // Unlike a build, a preset must not enter the recent wishes.
    EXPECT_TRUE(picture.port.remembered.isEmpty());
    EXPECT_TRUE(picture.model->recentIdeas().isEmpty());
}

TEST(CustomAIWishBarModel, TheModelNameIsPlainTextCutShort)
{
    WishRig bar;
    bar.port.model = QStringLiteral("<b>qwen</b>\n") + QString(1024, QLatin1Char('x'));
    const QStringList names = bar.model->assistantNames();
    ASSERT_EQ(names.size(), 4);
    // The line break becomes a space and the name is cut to 24 characters: 12 for "<b>qwen</b> "
    // and 12 of the x. The tags stay as visible characters and are not read as markup.
    EXPECT_EQ(names[0], QStringLiteral("<b>qwen</b> xxxxxxxxxxxx"));
    EXPECT_EQ(names.mid(1), (QStringList{QStringLiteral("ChatGPT"), QStringLiteral("Claude"), QStringLiteral("Gemini")}));
    // The availability changes in place.
    bar.port.setState(WishPort::Availability::unavailable);
    // The port's own model drops out and the three fixed names remain.
    EXPECT_EQ(bar.model->assistantNames().size(), 3);
    EXPECT_FALSE(bar.model->ready());
}

// --- The builder sheet ---

struct SheetRig {
    ScriptedWishPort port;
    TextPasteboard clipboard;
    NotingCheckup checkup;
    QList<CustomWidgetDefinition> imported;
    // Counts the calls of onClose, so a test can tell one close from none or two.
    int closed = 0;
    // Last for the same reason as in WishRig: it must be destroyed before the doubles it points
    // to.
    std::unique_ptr<CustomAIPromptSheetModel> model;

    explicit SheetRig(WishPort::Availability availability = WishPort::Availability::ready, bool embedded = true)
    {
        port.state = availability;
        CustomAIPromptSheetModel::Options o;
        o.port = &port;
        o.pasteboard = &clipboard;
        o.checkup = &checkup;
        o.embedded = embedded;
        o.localeName = QStringLiteral("en_GB");
        o.onImport = [this](const CustomWidgetDefinition& d) { imported << d; };
        o.onClose = [this] { ++closed; };
        model = std::make_unique<CustomAIPromptSheetModel>(std::move(o));
    }
};

TEST(CustomAIPromptSheetModel, CopyPutsTheTemplateWithoutTheWish)
{
    SheetRig sheet;
    sheet.clipboard.copy(QStringLiteral("no json here"));
    // Creates a problem on purpose, so that the check after copyPrompt() shows it being cleared.
    sheet.model->pasteAnswer();
    ASSERT_TRUE(sheet.model->problem());
    sheet.model->setWish(QStringLiteral("The time in Tokyo"));
    sheet.model->copyPrompt();
    // The wish is set but must not appear: the sheet copies the bare template, where the bar would
    // insert the wish.
    EXPECT_EQ(sheet.clipboard.written.value(0), sheet.port.templateEn);
    EXPECT_TRUE(sheet.model->copied());
    EXPECT_FALSE(sheet.model->problem());
    EXPECT_TRUE(sheet.model->stepText(2).contains(QStringLiteral("[PUT YOUR WISH HERE]")));
}

TEST(CustomAIPromptSheetModel, OnlyTheNewestBuildReachesTheHostUnderANewId)
{
    SheetRig sheet;
    sheet.model->setWish(QStringLiteral(" ab "));
    EXPECT_FALSE(sheet.model->buildEnabled());
    sheet.model->build();
    EXPECT_TRUE(sheet.port.calls.isEmpty());
    sheet.model->setWish(QStringLiteral(" abc "));
    sheet.model->build();
    ASSERT_EQ(sheet.port.calls.size(), 1);
    EXPECT_EQ(sheet.port.calls[0]->wish, QStringLiteral(" abc "));
    sheet.model->stop();
    sheet.port.report(0, WishPort::Step::checking);
    EXPECT_FALSE(sheet.model->building());
    sheet.model->build();
    // Build 0 was stopped and build 1 is running, so this success must neither import a widget nor
    // end the newer build.
    sheet.port.answer(0, WishPort::Outcome{wishTemplate(), {}, std::nullopt});
    EXPECT_TRUE(sheet.imported.isEmpty());
    EXPECT_TRUE(sheet.model->building());
    const CustomWidgetDefinition raw = wishTemplate();
    sheet.port.answer(1, WishPort::Outcome{raw, {QStringLiteral("r")}, std::nullopt});
    // The sheet hands a finished widget to the host right away; there is no separate step to add
    // it as in the bar.
    ASSERT_EQ(sheet.imported.size(), 1);
    EXPECT_NE(sheet.imported[0].id, raw.id);
    EXPECT_EQ(sheet.checkup.notes.value(0).id, sheet.imported[0].id);
    EXPECT_TRUE(sheet.model->wish().isEmpty());

    sheet.model->setWish(QStringLiteral("again please"));
    sheet.model->build();
    sheet.port.answer(2, WishPort::Failure{WishPort::Failure::Kind::noWidget, QStringLiteral("None.")});
    EXPECT_EQ(sheet.model->buildProblem(),
              QStringLiteral("None. Try it in other words, or use the prompt below with a bigger assistant."));
    // A failed build keeps the wish so that it can be reworded, while the success above emptied
    // it.
    EXPECT_EQ(sheet.model->wish(), QStringLiteral("again please"));
}

TEST(CustomAIPromptSheetModel, APastedAnswerGetsANewIdAndTheFormDecidesCancel)
{
    SheetRig sheet(WishPort::Availability::switchedOff);
    EXPECT_EQ(sheet.model->availabilityText(), sheet.port.explanation(WishPort::Availability::switchedOff));
    const CustomWidgetDefinition answer = wishTemplate();
    // Plain JSON without a code fence or text around it is accepted too.
    sheet.clipboard.copy(answer.fileJSON(false));
    sheet.model->pasteAnswer();
    ASSERT_EQ(sheet.imported.size(), 1);
    EXPECT_NE(sheet.imported[0].id, answer.id);
    EXPECT_FALSE(sheet.model->promptVisible());
    sheet.model->togglePrompt();
    EXPECT_TRUE(sheet.model->promptVisible());
    sheet.model->cancel();
    // An embedded sheet has nothing of its own to close, so cancel() leaves onClose uncalled; the
    // standalone one below calls it once.
    EXPECT_EQ(sheet.closed, 0);

    SheetRig standalone(WishPort::Availability::ready, false);
    // A ready port needs no explanation, so the text is absent.
    EXPECT_FALSE(standalone.model->availabilityText());
    EXPECT_TRUE(standalone.model->promptVisible());
    standalone.model->cancel();
    EXPECT_EQ(standalone.closed, 1);
}

} // namespace
} // namespace qv
