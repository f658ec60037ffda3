/*
 * Opens the complete widget editor on a definition and checks its JSON tab, saving, the issue
 * list, the size picker, the check card and the canvas on the preview. ColumnsRig supplies a
 * pasteboard, a checkup whose results the test plants, and a tile factory that reports computed
 * frames instead of drawing. Tests act through the model or through clicks and then call settle(),
 * so that work waiting in the event loop is done before widgets are read.
 */
#include "support/FakePasteboard.h"
#include "support/TestEnv.h"
#include "ui/custom/CustomCanvasOverlay.h"
#include "ui/custom/CustomEditorParts.h"
#include "ui/custom/CustomWidgetEditor.h"
#include "ui/custom/CustomWidgetPreviewBox.h"
#include "ui/kit/SegmentedSelector.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoro/QCoroTask>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include "host/TileView.h"
#include <gtest/gtest.h>

namespace qv {
namespace {

using Tab = CustomWidgetEditorModel::Tab;
using State = CustomWidgetEditor::CheckState;

// A valid widget without issues. It has two sizes, so the size picker appears, and a source with a
// header value that must never show up in masked JSON.
CustomWidgetDefinition columnsWidget()
{
    CustomWidgetDefinition d;
    d.name = QStringLiteral("Station");
    d.symbol = QStringLiteral("star.fill");
    d.sizes = {WidgetSize::small, WidgetSize::large};
    d.rows = {CustomWidgetEditorModel::plainRow(QStringLiteral("Hello"))};
    d.source = CustomSource(QStringLiteral("https://example.com/a?key=1"), 900,
                            QMap<QString, QString>{{QStringLiteral("X-Key"), QStringLiteral("s3cret")}});
    return d;
}

// A checkup whose results the test sets; runs never end.
class ColumnsCheckup : public CustomEditorCheckup {
public:
    // Gives no value until set() was called for this id; for a widget with a source the card then
    // shows the waiting state.
    std::optional<CustomCheckSummary> result(const QUuid& id) const override
    {
        return results.contains(id) ? std::optional(results.value(id)) : std::nullopt;
    }
    void noteImport(const QUuid&, const QStringList&, const std::optional<QString>&) override {}
    // Only counts the call and hands the definition back unchanged. No result is stored here;
    // results come from set() alone.
    QCoro::Task<CustomWidgetDefinition> run(CustomWidgetDefinition definition, Theme) override
    {
        ++runs;
        co_return definition;
    }
    // Remembers which draft it was asked about, so a test can see what the editor passed on.
    QString fixRequest(const CustomWidgetDefinition& d) const override
    {
        asked = d;
        return QStringLiteral("note for ") + d.name;
    }
    void set(const QUuid& id, const CustomCheckSummary& s)
    {
        // Stored before the callback is called, because a listener may ask for result() straight
        // away.
        results.insert(id, s);
        if (onResults)
            onResults(id);
    }
    QHash<QUuid, CustomCheckSummary> results;
    // Mutable because fixRequest is const and still has to record its argument.
    mutable std::optional<CustomWidgetDefinition> asked;
    int runs = 0;
};

// Ignores the environment it is given; it is merely a widget for the preview to hold.
class BlankTileView : public TileView {
public:
    void setEnvironment(const ViewEnvironment&) override {}
};

// The desktop's tile stood in for: it reports each drawn row at 30-point steps.
CustomDraftTiles reportingTiles(int* made)
{
    CustomDraftTiles t;
    const auto report = [](const CustomDraftTileSpec& spec) {
        // Without a canvas no frames are reported at all.
        if (!spec.canvas)
            return;
        const QList<CustomRow> all = spec.draft.allRows();
        for (int i = 0; i < all.size(); ++i) {
            // Row 0 starts at y 4, row 1 at 34, row 2 at 64. Each is 26 high, so neighbours never
            // overlap and a frame tells which row it belongs to.
            spec.rowReport(i, QRectF(4, 4 + 30 * i, 120, 26));
            // A free canvas reports the same rectangle as its drawing area, filling its whole row.
            if (all[i].layout == CustomLayoutKind::free)
                spec.areaReport(i, QRectF(4, 4 + 30 * i, 120, 26));
        }
    };
    // The count goes up only when a tile is made, never on update, so it shows whether a tile was
    // kept. The counter is used through a pointer and has to outlive the tiles.
    t.make = [made, report](const CustomDraftTileSpec& spec, const ViewEnvironment&) -> TileView* {
        ++*made;
        auto* w = new BlankTileView;
        report(spec);
        return w;
    };
    t.update = [report](TileView*, const CustomDraftTileSpec& spec) { report(spec); };
    return t;
}

// The editor is declared last and so destroyed first, while the pasteboard, the checkup and the
// tile counter it points to are still alive.
struct ColumnsRig {
    test::TextPasteboard board;
    ColumnsCheckup checkup;
    int tilesMade = 0;
    std::unique_ptr<CustomWidgetEditor> editor;
    explicit ColumnsRig(const CustomWidgetDefinition& d, bool sample = false)
    {
        CustomWidgetEditor::Host host;
        host.pasteboard = &board;
        host.sample = sample;
        host.options.services.checkup = &checkup;
        host.options.services.draftTiles = reportingTiles(&tilesMade);
        editor = std::make_unique<CustomWidgetEditor>(d, Theme::windowChrome(true, false), host);
        editor->show();
        settle();
    }
    CustomWidgetEditorModel& model() { return editor->model(); }
    // Several rounds, because handling one event can post another that only the next round picks
    // up.
    void settle()
    {
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
    }
    // Gives null when there is no child of that name and type. Some tests check exactly that, the
    // others need the child to be there.
    template <typename T = QWidget>
    T* named(const QString& name) const
    {
        return editor->findChild<T*>(name);
    }
    // Collects the status lines in a named section, leaving out hidden ones. isVisibleTo looks
    // only as far up as the section itself, so it doesn't matter whether the editor is really on
    // screen. The section must exist.
    QStringList lineTexts(const QString& owner) const
    {
        QStringList out;
        for (auto* line : named(owner)->findChildren<CustomEditorParts::StatusLine*>())
            if (line->isVisibleTo(named(owner)))
                out << line->label()->text();
        return out;
    }
};

TEST(CustomEditorColumns, JSONApplyKeepsIdTextAndMovesThePreview)
{
    ColumnsRig rig(columnsWidget());
    auto& m = rig.model();
    // The JSON below carries a different id; Apply has to keep this one.
    const QUuid id = m.draft().id;
    m.setPreviewSize(WidgetSize::small);
    m.switchTo(Tab::json);
    rig.settle();
    // The preview shows no canvas and no hint on the JSON tab.
    EXPECT_FALSE(rig.editor->preview()->spec().canvas);
    EXPECT_FALSE(rig.editor->preview()->canvasOverlay());
    EXPECT_FALSE(rig.named(QStringLiteral("editorCanvasHint"))->isVisible());
    const QString typed = QStringLiteral(
        "{\"id\":\"0D1C7A62-52B6-4E0B-9E0D-9F3C2E1A7B11\",\"name\":\"Other\",\"sizes\":[\"wide\",\"huge\"],\"rows\":[{\"elements\":[{\"type\":\"text\",\"text\":\"Hi\"}]}]}");
    // The new sizes are wide and huge, without the small one now previewed, so the preview has to
    // move.
    rig.editor->jsonEdit()->setPlainText(typed);
    QTest::mouseClick(rig.named(QStringLiteral("editorJSONApply")), Qt::LeftButton);
    EXPECT_EQ(m.draft().name, QStringLiteral("Other"));
    EXPECT_EQ(m.draft().id, id);
    // The text stays exactly as typed, foreign id included, and is not rewritten from the draft.
    EXPECT_EQ(rig.editor->jsonEdit()->toPlainText(), typed);
    EXPECT_EQ(m.previewSize(), WidgetSize::huge);
    rig.settle();
    EXPECT_EQ(rig.editor->preview()->spec().size, WidgetSize::huge);
    // A failed Apply: message and red border; one keystroke clears both.
    auto* frame = qobject_cast<QWidget*>(rig.editor->jsonEdit()->parentWidget());
    // The cast is not checked at run time; it relies on the text frame being the direct parent of
    // the edit field.
    auto* textFrame = static_cast<CustomEditorParts::TextFrame*>(frame);
    rig.editor->jsonEdit()->setPlainText(QStringLiteral("{ nope"));
    QTest::mouseClick(rig.named(QStringLiteral("editorJSONApply")), Qt::LeftButton);
    rig.settle();
    EXPECT_EQ(rig.named<QLabel>(QStringLiteral("editorJSONError"))->text(), QStringLiteral("That isn’t valid JSON."));
    EXPECT_EQ(textFrame->error(), CustomWidgetEditor::errorColor());
    // A failed Apply leaves the draft from the last good one in place.
    EXPECT_EQ(m.draft().name, QStringLiteral("Other"));
    rig.editor->jsonEdit()->setFocus();
    // A space doesn't make the text valid. The message goes because something was typed, not
    // because the JSON parses now.
    QTest::keyClick(rig.editor->jsonEdit(), Qt::Key_Space);
    rig.settle();
    EXPECT_FALSE(rig.named(QStringLiteral("editorJSONError"))->isVisible());
    EXPECT_EQ(textFrame->error(), std::nullopt);
    // Copy puts the text as it stands, header values masked.
    m.setJsonText(CustomWidgetEditorModel::maskedJSON(columnsWidget()));
    QTest::mouseClick(rig.named(QStringLiteral("editorJSONCopy")), Qt::LeftButton);
    ASSERT_TRUE(rig.board.plain);
    EXPECT_FALSE(rig.board.plain->contains(QStringLiteral("s3cret")));
    // The pasteboard gets the model's text unchanged, so the masking is already in that text and
    // isn't added while copying.
    EXPECT_EQ(*rig.board.plain, m.jsonText());
}

TEST(CustomEditorColumns, SaveRefusesADraftThatDoesNotRender)
{
    ColumnsRig rig(columnsWidget());
    std::optional<CustomWidgetDefinition> saved;
    rig.editor->onSave = [&](const CustomWidgetDefinition& d) { saved = d; };
    auto* save = rig.named<QAbstractButton>(QStringLiteral("editorSave"));
    EXPECT_TRUE(save->isEnabled());
    // Valid JSON whose widget has a blocking issue (no name): applied, yet not saved.
    rig.model().switchTo(Tab::json);
    rig.editor->jsonEdit()->setPlainText(QStringLiteral("{\"name\":\"\",\"sizes\":[\"small\"],\"rows\":[{\"elements\":[{\"type\":\"text\",\"text\":\"Hi\"}]}]}"));
    // Apply was never clicked: save() takes over the typed JSON by itself and then refuses because
    // of the missing name. Nothing reaches onSave and the editor stays open.
    rig.editor->save();
    EXPECT_FALSE(saved);
    EXPECT_TRUE(rig.editor->isVisible());
    rig.settle();
    EXPECT_FALSE(save->isEnabled());
    // The disabled button is also dimmed, through an opacity effect of its own.
    EXPECT_DOUBLE_EQ(static_cast<QGraphicsOpacityEffect*>(save->graphicsEffect())->opacity(), 0.5);
    EXPECT_EQ(rig.lineTexts(QStringLiteral("editorIssues")).value(0), QStringLiteral("The widget needs a name."));
    rig.model().switchTo(Tab::design);
    // A name removes the only blocking issue, and the same save() now goes through.
    rig.model().setName(QStringLiteral("Named"));
    rig.settle();
    EXPECT_TRUE(save->isEnabled());
    rig.editor->save();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, QStringLiteral("Named"));
}

// At most four issues are listed, blocking ones before warnings, and a fifth line counts the rest.
// With six issues, that would be four lines and "+2 more".
TEST(CustomEditorColumns, IssuesListBlockingFirstAndCut)
{
    CustomWidgetDefinition d = columnsWidget();
    EXPECT_EQ(CustomWidgetEditor::issueLines(d),
              (QList<CustomWidgetEditor::IssueLine>{{QStringLiteral("Looks good."), QStringLiteral("checkmark.circle.fill"), CustomWidgetEditor::good()}}));
    // Each of these rows names a value that doesn't exist, which is worth a warning. The cleared
    // name below adds the blocking issue that has to move to the top.
    for (int i = 0; i < 5; ++i)
        d.rows << CustomWidgetEditorModel::plainRow(QStringLiteral("{nothing%1}").arg(i));
    d.name.clear();
    const QList<CustomWidgetEditor::IssueLine> lines = CustomWidgetEditor::issueLines(d);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0].symbol, QStringLiteral("xmark.octagon.fill"));
    EXPECT_EQ(lines[0].color, CustomWidgetEditor::bad());
    EXPECT_EQ(lines[1].symbol, QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(lines[1].color, CustomWidgetEditor::warn());
    EXPECT_EQ(lines[4].text, QStringLiteral("+%1 more").arg(d.issues().size() - 4));

    // A button the preview had to cut is told in place of "Looks good.", after the draft's own issues.
    const CustomWidgetDefinition good = columnsWidget();
    const QList<CustomWidgetEditor::IssueLine> cut = CustomWidgetEditor::issueLines(good, {QStringLiteral("Count +1")});
    ASSERT_EQ(cut.size(), 1);
    // The two invisible characters isolate the button's title, so that a title in a right-to-left
    // script can't disturb the order of the sentence around it.
    EXPECT_EQ(cut[0].text, QStringLiteral("The button “\u2068Count +1\u2069” is cut to fit. Shorten it or the text beside it, or offer a larger size."));
    EXPECT_EQ(cut[0].color, CustomWidgetEditor::warn());
    // The cut button counts as one more issue behind the draft's own. Four lines are still shown,
    // so the hidden rest grows from size - 4 to size - 3.
    EXPECT_EQ(CustomWidgetEditor::issueLines(d, {QStringLiteral("x")}).last().text, QStringLiteral("+%1 more").arg(d.issues().size() - 3));
}

TEST(CustomEditorColumns, SizePickerOnlyWithTwoSizesAndNeverTheDraft)
{
    CustomWidgetDefinition one = columnsWidget();
    one.sizes = {WidgetSize::large};
    ColumnsRig single(one);
    // With a single size there is nothing to choose, so the picker isn't created at all.
    EXPECT_FALSE(single.named(QStringLiteral("editorPreviewSizes")));
    CustomWidgetDefinition many = columnsWidget();
    many.sizes = {WidgetSize::panorama, WidgetSize::small, WidgetSize::extraLarge};
    ColumnsRig rig(many);
    auto* picker = rig.named<SegmentedSelector>(QStringLiteral("editorPreviewSizes"));
    ASSERT_TRUE(picker);
    QStringList labels;
    // The options hold raw size names. They are turned into span texts here, which shows that the
    // picker keeps the order of the definition and doesn't sort by size.
    for (const QString& o : picker->options())
        labels << spanHint(widgetSizeFromRaw(o).value());
    EXPECT_EQ(labels, (QStringList{QStringLiteral("4×2"), QStringLiteral("1×1"), QStringLiteral("6×4")}));
    // The previewed size belongs to the view alone; changing it must leave the draft equal to this
    // copy.
    const CustomWidgetDefinition before = rig.model().draft();
    rig.model().setPreviewSize(WidgetSize::small);
    rig.settle();
    EXPECT_EQ(rig.editor->preview()->spec().size, WidgetSize::small);
    EXPECT_EQ(rig.model().draft(), before);
}

// Makes the summary of a finished check. With no problems and only answering sources the card says
// that all was found.
CustomCheckSummary columnsChecked(QList<CustomCheckSource> sources, QStringList problems = {}, QStringList repairs = {})
{
    CustomCheckSummary s;
    s.checked = true;
    s.sources = std::move(sources);
    s.problems = std::move(problems);
    s.repairs = std::move(repairs);
    return s;
}

// Takes the check card through each of its states, compares its lines and buttons, and saves a
// picture of each. The state follows from two things: whether the widget has a source, and which
// summary the checkup holds for it.
TEST(CustomEditorColumns, CheckCardStatesAndPictures)
{
    test::ReviewPictureDir pictures{"QV_EDITOR_PICTURES"};
    CustomWidgetDefinition none = columnsWidget();
    none.source.reset();
    EXPECT_EQ(CustomWidgetEditor::checkState(none, std::nullopt), State::absent);
    // Only the host is kept of a web address, so a key in the query never appears on the card.
    // Texts that aren't web addresses are shown as they are.
    EXPECT_EQ(CustomWidgetEditor::sourceName(QStringLiteral("https://api.example.org/v1/x?key=1")), QStringLiteral("api.example.org"));
    EXPECT_EQ(CustomWidgetEditor::sourceName(QStringLiteral("~/data.json")), QStringLiteral("~/data.json"));
    EXPECT_EQ(CustomWidgetEditor::sourceName(QStringLiteral("not an address")), QStringLiteral("not an address"));

    const CustomCheckSource ok{QStringLiteral("https://api.example.org/v1/x?key=1"), true, QStringLiteral("answered")};
    const CustomCheckSource gone{QStringLiteral("http://127.0.0.1:9/missing"), false, QStringLiteral("There is nothing at this address (404).")};
    // Both lists are longer than the card shows: it stops at six problems and twelve repairs.
    QStringList eight, twenty;
    for (int i = 0; i < 8; ++i)
        eight << QStringLiteral("problem %1").arg(i + 1);
    for (int i = 0; i < 20; ++i)
        twenty << QStringLiteral("repair %1").arg(i + 1);
    // This summary would count as all found; the running flag has to win over that.
    CustomCheckSummary running = columnsChecked({ok});
    running.running = true;
    // Nothing was checked here. The note alone makes the card appear, even for a widget without a
    // source.
    CustomCheckSummary noted;
    noted.fresh = true;
    noted.note = QStringLiteral("Made from your words.");
    noted.repairs = {QStringLiteral("station.name")};
    struct Case {
        const char* name;
        bool sources;
        std::optional<CustomCheckSummary> result;
        State state;
        bool paste = false;
    };
    const QList<Case> cases{
        {"absent", false, std::nullopt, State::absent},
        {"waiting", true, std::nullopt, State::waiting},
        {"running", true, running, State::running},
        {"noted", false, noted, State::noted},
        {"all-found", true, columnsChecked({ok}), State::allFound},
        {"trouble", true, columnsChecked({ok, gone}, eight, twenty), State::trouble, true},
    };
    for (const Case& c : cases) {
        CustomWidgetDefinition d = c.sources ? columnsWidget() : none;
        ColumnsRig rig(d, true);
        if (c.result)
            rig.checkup.set(d.id, *c.result);
        if (c.paste) {
            // Plain words without JSON make the paste fail, which adds its own line to the card.
            rig.board.plain = QStringLiteral("just some words");
            rig.model().pasteCorrection(rig.board);
        }
        rig.settle();
        EXPECT_EQ(CustomWidgetEditor::checkState(d, rig.model().checkResult()), c.state) << c.name;
        QWidget* card = rig.editor->checkCardWidget();
        EXPECT_EQ(card->isVisibleTo(rig.editor.get()), c.state != State::absent) << c.name;
        auto* again = rig.named<QAbstractButton>(QStringLiteral("editorCheckAgain"));
        // Without a source there is nothing to check again, so the button is missing altogether,
        // not just hidden. During a run it exists but is disabled.
        EXPECT_EQ(again != nullptr, c.sources && c.state != State::absent) << c.name;
        if (again) {
            EXPECT_EQ(again->isEnabled(), c.state != State::running) << c.name;
        }
        const QStringList lines = rig.lineTexts(QStringLiteral("editorCheck"));
        if (c.state == State::allFound) {
            EXPECT_EQ(lines, (QStringList{QStringLiteral("api.example.org: answered"),
                                          QStringLiteral("Every value the widget shows is in the answers.")}));
        }
        if (c.state == State::running) {
            EXPECT_TRUE(rig.named(QStringLiteral("editorCheckRunning")));
        }
        if (c.state == State::noted) {
            EXPECT_EQ(lines, QStringList{QStringLiteral("Made from your words.")});
        }
        if (c.state == State::trouble) {
            // Two sources, six of eight problems, the paste problem last; no all-found line.
            ASSERT_EQ(lines.size(), 2 + 6 + 1);
            EXPECT_EQ(lines[1], QStringLiteral("127.0.0.1: There is nothing at this address (404)."));
            // The two sources take indexes 0 and 1 and problems 1 to 6 take 2 to 7, so problems 7
            // and 8 are left out and index 8 is the failed paste.
            EXPECT_EQ(lines[7], QStringLiteral("problem 6"));
            EXPECT_EQ(lines.last(), QStringLiteral("There is no JSON in the answer. Copy the code block the assistant wrote, from { to }."));
            auto* repairs = rig.named<QAbstractButton>(QStringLiteral("editorCheckRepairs"));
            ASSERT_TRUE(repairs);
            // The button gives the full number of repairs, although the list it opens ends after
            // twelve.
            EXPECT_EQ(repairs->text(), QStringLiteral("Corrected on the way in: 20"));
            QTest::mouseClick(repairs, Qt::LeftButton);
            rig.settle();
            int listed = 0;
            for (QLabel* l : rig.named(QStringLiteral("editorCheck"))->findChildren<QLabel*>())
                listed += l->isVisibleTo(rig.editor.get()) && l->text().startsWith(QStringLiteral("· repair"));
            EXPECT_EQ(listed, 12);
            EXPECT_TRUE(rig.named(QStringLiteral("editorCheckHelp")));
        } else {
            // The note for the assistant is offered only when something is wrong.
            EXPECT_FALSE(rig.named(QStringLiteral("editorCopyFix"))) << c.name;
        }
        EXPECT_TRUE(rig.editor->grab().save(pictures.filePath(QStringLiteral("check-%1.png").arg(QLatin1String(c.name)))));
    }
}

TEST(CustomEditorColumns, CopyNoteWritesTheCleanDraftsRequest)
{
    CustomWidgetDefinition d = columnsWidget();
    d.rows << CustomRow(); // dropped by sanitising
    ColumnsRig rig(d);
    // A source without an answer puts the card into the trouble state, and only there does the
    // copy button exist.
    rig.checkup.set(d.id, columnsChecked({{d.source->url, false, QStringLiteral("No answer.")}}));
    rig.settle();
    auto* copy = rig.named<QAbstractButton>(QStringLiteral("editorCopyFix"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->text(), QStringLiteral("Copy note for the assistant"));
    QTest::mouseClick(copy, Qt::LeftButton);
    rig.settle();
    EXPECT_EQ(rig.board.plain, QStringLiteral("note for Station"));
    ASSERT_TRUE(rig.checkup.asked);
    EXPECT_EQ(rig.checkup.asked->id, d.id);
    // The draft had two rows, one of them empty. The request was made from the cleaned draft,
    // which has one.
    EXPECT_EQ(rig.checkup.asked->rows.size(), 1);
    // Looked up again, because the card may have replaced its buttons when the label changed.
    copy = rig.named<QAbstractButton>(QStringLiteral("editorCopyFix"));
    EXPECT_EQ(copy->text(), QStringLiteral("Copied"));
    // Emptied first, so the text found afterwards can only come from the second click.
    rig.board.plain.reset();
    QTest::mouseClick(copy, Qt::LeftButton);
    EXPECT_EQ(rig.board.plain, QStringLiteral("note for Station")); // copies again
}

// Follows a position from the canvas into the draft and on to the saved widget. Part A starts at
// 30/30, is moved past both limits to 0/100, and then one Shift+Right takes it to 5/100.
TEST(CustomEditorColumns, TheCanvasOnThePreviewMovesTheDraft)
{
    CustomWidgetDefinition d = columnsWidget();
    CustomRow a = CustomWidgetEditorModel::plainRow(QStringLiteral("A"));
    a.x = 30;
    a.y = 30;
    CustomRow canvas;
    canvas.layout = CustomLayoutKind::free;
    canvas.rows = QList<CustomRow>{a};
    d.rows = {canvas};
    d.source.reset();
    ColumnsRig rig(d);
    std::optional<CustomWidgetDefinition> saved;
    rig.editor->onSave = [&](const CustomWidgetDefinition& w) { saved = w; };
    CustomCanvasOverlay* overlay = rig.editor->preview()->canvasOverlay();
    ASSERT_TRUE(overlay);
    // Two items, the canvas row and the part on it, built from the frames the tile reported.
    ASSERT_EQ(overlay->layout().items.size(), 2);
    // Move through the binding the overlay holds, then keys on the selected part.
    rig.editor->canvasBinding().move({0, 0}, -5, 130);
    EXPECT_EQ((*rig.model().draft().rows[0].rows)[0].x, 0);
    EXPECT_EQ((*rig.model().draft().rows[0].rows)[0].y, 100);
    rig.settle();
    rig.model().setCanvasSelection(QList<int>{0, 0});
    // Fetched again, as the preview may have made a new overlay after the move.
    overlay = rig.editor->preview()->canvasOverlay();
    // With Shift an arrow key moves by 5, so x goes from 0 to 5 and y stays as it was.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::sendEvent(overlay, &right);
    EXPECT_EQ((*rig.model().draft().rows[0].rows)[0].x, 5);
    // The tile was handed the drafts in place, never made again.
    EXPECT_EQ(rig.tilesMade, 1);
    rig.model().switchTo(Tab::json);
    rig.settle();
    EXPECT_FALSE(rig.editor->preview()->canvasOverlay());
    // The selection is kept in the model, so it survives while the JSON tab has no overlay.
    EXPECT_EQ(rig.model().canvasSelection(), (QList<int>{0, 0}));
    rig.model().switchTo(Tab::design);
    rig.settle();
    EXPECT_TRUE(rig.editor->preview()->canvasOverlay());
    rig.editor->save();
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved->rows[0].rows)[0].x, 5);
    EXPECT_EQ((*saved->rows[0].rows)[0].y, 100);
}

} // namespace
} // namespace qv
