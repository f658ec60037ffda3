/*
 * Drives the custom widget editor's model without a window and compares its draft, JSON text,
 * previews and messages after each call. Most tests build a small definition, give it to a model
 * and read the result back through the model's getters. Asynchronous work needs the Qt event loop,
 * which the tests turn by hand: a fake checkup holds its runs at a signal until the test releases
 * them, and a local HTTP server answers for the source tests. Checkup and runtime reach the model
 * as raw pointers, so they are created before the model and must outlive it.
 */
#include "custom/document/CustomFileSource.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "kit/SymbolLibrary.h"
#include "settings/Preferences.h"
#include "support/FakePasteboard.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"
#include "ui/custom/CustomWidgetEditorModel.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {
namespace {

using Model = CustomWidgetEditorModel;

// Builds the row through the model's own factory, so the tests start from the same plain row the
// editor makes. The text is read back from the row's first element.
CustomRow editorLeaf(const QString& text)
{
    return Model::plainRow(text);
}

// Small and large are both on and there is no source. Several tests lean on this: the preview
// starts at large, and no opening check is due without a fresh import.
CustomWidgetDefinition editorWidget(const QString& name = QStringLiteral("Station"))
{
    CustomWidgetDefinition d;
    d.name = name;
    d.symbol = QStringLiteral("star.fill");
    d.sizes = {WidgetSize::small, WidgetSize::large};
    d.rows = {editorLeaf(QStringLiteral("Hello"))};
    return d;
}

// Turns the event loop until the condition holds or the time is up, so a missing event ends as a
// failed expectation and not as a hang.
bool editorWait(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asks once more after the loop, so a condition that came true in the last turn still counts
    // even when the time ran out in it.
    return done();
}

// A checkup whose runs end when the test says so, with the answer it gives.
class EditorGate : public QObject {
    Q_OBJECT
signals:
    // Awaited in EditorCheckup::run; emitting it lets exactly the run that owns this gate go on.
    void finish();
};

// Runs are numbered in the order they start: entry i of gates and of asked belongs to run i. A
// test can therefore end overlapping runs in any order, for example finish(3) before finish(2).
class EditorCheckup : public CustomEditorCheckup {
public:
    std::optional<CustomCheckSummary> result(const QUuid& id) const override
    {
        // An unknown id gives no summary at all, which the model treats differently from a summary
        // with no flag set only through its own rules; the opening check table covers both.
        return results.contains(id) ? std::optional(results.value(id)) : std::nullopt;
    }
    void noteImport(const QUuid& id, const QStringList& repairs, const std::optional<QString>& note) override
    {
        CustomCheckSummary s;
        // The fresh flag alone makes an opening check due, even for a widget without a source.
        s.fresh = true;
        s.repairs = repairs;
        s.note = note;
        results.insert(id, s);
        ++imports;
    }
    // The definition is taken by value, so the coroutine keeps its own copy while it is suspended.
    // A reference to the caller's draft could change or vanish before the gate opens.
    QCoro::Task<CustomWidgetDefinition> run(CustomWidgetDefinition definition, Theme) override
    {
        ++runs;
        asked << definition;
        // The gate lives on the heap, so this pointer stays valid when a later run makes the
        // vector grow while this one is still suspended.
        EditorGate* gate = gates.emplace_back(std::make_unique<EditorGate>()).get();
        co_await qCoro(gate, &EditorGate::finish);
        // The answer is looked up after the gate opens, so a test may set it until it calls
        // finish. Without one the definition comes back unchanged, which stands for a check that
        // found nothing to repair.
        co_return answer ? answer(definition) : definition;
    }
    QString fixRequest(const CustomWidgetDefinition&) const override { return QStringLiteral("please fix"); }
    // The awaiting check resumes on a later turn of the event loop.
    void finish(int i)
    {
        // The index must belong to a run that has started; at() throws for any other instead of
        // reading past the end.
        emit gates.at(size_t(i))->finish();
        // Several turns, because handling one event can post another that is dealt with in the
        // next turn.
        for (int k = 0; k < 3; ++k)
            QCoreApplication::processEvents();
    }

    QHash<QUuid, CustomCheckSummary> results;
    // Left empty, each run hands back what it was given.
    std::function<CustomWidgetDefinition(const CustomWidgetDefinition&)> answer;
    std::vector<std::unique_ptr<EditorGate>> gates;
    QList<CustomWidgetDefinition> asked;
    int runs = 0;
    // Counts the imports noted, so the paste test can wait until as many checks have started.
    int imports = 0;
};

// Sets the checkup and leaves the other options at their defaults. Declare the checkup before the
// model in a test, so that it is destroyed after it.
Model::Options editorWithCheckup(EditorCheckup* checkup)
{
    Model::Options o;
    o.services.checkup = checkup;
    return o;
}

// ---- Row paths ----

TEST(CustomEditorRowPaths, ReadsAndEditsByPath)
{
    CustomRow parent = editorLeaf(QStringLiteral("P"));
    parent.rows = QList<CustomRow>{editorLeaf(QStringLiteral("P0")), editorLeaf(QStringLiteral("P1"))};
    // The tree has A at 0, P at 1 with children P0 and P1, and C at 2. A and C have no children.
    const QList<CustomRow> rows{editorLeaf(QStringLiteral("A")), parent, editorLeaf(QStringLiteral("C"))};
    struct Case {
        CustomRowPath path;
        std::optional<QString> text;
    };
    // Each number in a path is an index one level further down, so {1, 0} is the first child of
    // the second row. An empty path, a negative index, an index equal to the count and a step
    // below a leaf all give null, not the nearest row.
    const QList<Case> cases{{{}, std::nullopt},        {{3}, std::nullopt},   {{-1}, std::nullopt},
                            {{0, 1}, std::nullopt},    {{1, 0}, "P0"},        {{1, 1}, "P1"},
                            {{1, 2}, std::nullopt},    {{1, 0, 0}, std::nullopt}, {{2}, "C"}};
    for (const Case& c : cases) {
        const CustomRow* r = CustomRowPaths::row(rows, c.path);
        ASSERT_EQ(r != nullptr, c.text.has_value()) << c.path.size();
        if (r) {
            EXPECT_EQ(r->elements.first().text, c.text);
        }
    }

    // Edits a copy, so the untouched list remains for comparison.
    QList<CustomRow> edited = rows;
    CustomRowPaths::edit(edited, {1, 0}, [](CustomRow& r) { r.elements[0].text = QStringLiteral("X"); });
    EXPECT_EQ(CustomRowPaths::row(edited, {1, 0})->elements[0].text, QStringLiteral("X"));
    // An edit deep in the tree must keep the ids of the rows it passes through and leave the
    // sibling P1 equal in every field; anything that refers to a row by id would otherwise lose
    // it.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(edited[i].id, rows[i].id);
    EXPECT_EQ(edited[1].rows->at(0).id, rows[1].rows->at(0).id);
    EXPECT_EQ(edited[1].rows->at(1), rows[1].rows->at(1));

    // Stale paths change nothing; an empty nested list passed through becomes absent.
    QList<CustomRow> stale = rows;
    // Had the callback run for one of these paths, the card flag would make the lists differ.
    for (const CustomRowPath& p : QList<CustomRowPath>{{}, {-1}, {3}, {1, 5}, {0, 0}})
        CustomRowPaths::edit(stale, p, [](CustomRow& r) { r.card = true; });
    EXPECT_EQ(stale, rows);
    QList<CustomRow> empty{editorLeaf(QStringLiteral("E"))};
    empty[0].rows = QList<CustomRow>{};
    // Row 0 has an empty list, so there is no child 5 to edit. Merely walking through it turns the
    // empty list into an absent one.
    CustomRowPaths::edit(empty, {0, 5}, [](CustomRow& r) { r.card = true; });
    EXPECT_FALSE(empty[0].rows.has_value());
}

// ---- Content ----

TEST(CustomEditorContent, NewContainersAndLayouts)
{
    // A new grid comes filled with four children, the last one D, and two columns. A container
    // holds its content in rows, so its own element list stays empty.
    const CustomRow grid = Model::newContainer(CustomLayoutKind::grid);
    ASSERT_EQ(grid.rows->size(), 4);
    EXPECT_EQ(grid.columns, 2);
    EXPECT_TRUE(grid.elements.isEmpty());
    EXPECT_EQ(grid.rows->at(3).elements[0].text, QStringLiteral("D"));
    const CustomRow free = Model::newContainer(CustomLayoutKind::free);
    ASSERT_EQ(free.rows->size(), 2);
    EXPECT_EQ(free.rows->at(0).elements[0].style, CustomTextStyle::title);
    // Children of a free canvas start with a position of their own, 30 and 70 across, so they do
    // not share one spot. The width is left absent.
    EXPECT_EQ(free.rows->at(0).x, 30);
    EXPECT_EQ(free.rows->at(0).y, 30);
    EXPECT_EQ(free.rows->at(1).elements[0].style, CustomTextStyle::body);
    EXPECT_EQ(free.rows->at(1).x, 70);
    EXPECT_FALSE(free.rows->at(1).w.has_value());
    QStringList titles;
    for (CustomLayoutKind k : Model::containerKinds())
        titles << Model::title(k);
    EXPECT_EQ(titles, (QStringList{"Side by side", "One under another", "Grid", "Layers", "Free canvas"}));

    CustomWidgetDefinition d = editorWidget();
    CustomRow two = editorLeaf(QStringLiteral("X"));
    two.elements << editorLeaf(QStringLiteral("Y")).elements;
    two.showIn = QList<WidgetSize>{WidgetSize::small};
    // Row 0 has two elements and a size limit; row 1 is a bare row without any element, for the
    // empty case further down.
    d.rows = {two, CustomRow()};
    Model m(d, {});
    // Turning a plain row into a container moves its elements together into the first child and
    // adds a second child with an empty text. The column count stays absent because the new kind
    // is not a grid.
    m.setLayout({0}, CustomLayoutKind::column);
    const CustomRow& col = m.draft().rows[0];
    ASSERT_EQ(col.rows->size(), 2);
    EXPECT_EQ(col.rows->at(0).elements.size(), 2);
    EXPECT_EQ(col.rows->at(1).elements[0].text, QString());
    EXPECT_TRUE(col.elements.isEmpty());
    EXPECT_FALSE(col.columns.has_value());
    // Becoming a grid fills in two columns, as no count was set before.
    m.setLayout({0}, CustomLayoutKind::grid);
    EXPECT_EQ(m.draft().rows[0].columns, 2);
    m.editRow({0}, [](CustomRow& r) { r.columns = 3; });
    // Moving between container kinds keeps the children and the column count of 3; the count goes
    // when the row becomes plain again.
    m.setLayout({0}, CustomLayoutKind::row);
    EXPECT_EQ(m.draft().rows[0].columns, 3);
    EXPECT_EQ(m.draft().rows[0].rows->size(), 2);
    // Back to a plain row: every element, depth first; other settings stay.
    m.setLayout({0}, std::nullopt);
    const CustomRow& flat = m.draft().rows[0];
    // Three elements: X and Y from the first child, then the empty text from the second.
    EXPECT_EQ(flat.elements.size(), 3);
    EXPECT_FALSE(flat.rows || flat.layout || flat.columns);
    EXPECT_EQ(flat.showIn, two.showIn);
    m.setLayout({1}, std::nullopt); // no elements: one empty text
    EXPECT_EQ(m.draft().rows[1].elements.size(), 1);

    // Depth 6: the menu refuses a container, the plain-row choice still works.
    CustomWidgetDefinition deep = editorWidget();
    CustomRow r = editorLeaf(QStringLiteral("6"));
    // Each turn wraps the row in one more column. After five turns the leaf sits at depth six, so
    // a path of six zeros reaches it.
    for (int i = 0; i < 5; ++i) {
        CustomRow p;
        p.layout = CustomLayoutKind::column;
        p.rows = QList<CustomRow>{r};
        r = p;
    }
    deep.rows = {r};
    Model dm(deep, {});
    const CustomRowPath six{0, 0, 0, 0, 0, 0};
    // The refused choice leaves the leaf as it was, without a layout.
    dm.chooseLayout(six, CustomLayoutKind::grid);
    EXPECT_FALSE(CustomRowPaths::row(dm.draft().rows, six)->layout.has_value());
    // The row at depth five is a container already, and flattening it takes a level away, so the
    // depth limit does not stand in the way.
    dm.chooseLayout({0, 0, 0, 0, 0}, std::nullopt);
    EXPECT_FALSE(CustomRowPaths::row(dm.draft().rows, {0, 0, 0, 0, 0})->rows.has_value());
}

// The canvas selection is a path of indexes, and a change in the number of rows can make such a
// path point at another row. Adding a row therefore clears it, while a change of name leaves it
// alone.
TEST(CustomEditorContent, RowCountChangeClearsCanvasSelection)
{
    Model m(editorWidget(), {});
    m.setCanvasSelection(CustomRowPath{0});
    m.setName(QStringLiteral("Other"));
    EXPECT_TRUE(m.canvasSelection().has_value());
    m.addRow();
    EXPECT_FALSE(m.canvasSelection().has_value());
    EXPECT_EQ(m.draft().rows.last().elements[0].style, CustomTextStyle::body);
}

// ---- Sizes ----

TEST(CustomEditorSizes, ToggleTable)
{
    using S = WidgetSize;
    struct Case {
        QList<S> sizes;
        S toggled;
        QList<S> expected;
    };
    // The result is ordered small, wide, large whatever order came in. Turning on wide next to the
    // extra large size pushes that one out. Turning a size off removes each copy of it, so {small,
    // small, large} becomes {large}, but {small, small} stays as it is because nothing would be
    // left.
    const QList<Case> cases{
        {{S::small}, S::small, {S::small}},
        {{S::small, S::large}, S::wide, {S::small, S::wide, S::large}},
        {{S::wide, S::small}, S::large, {S::small, S::wide, S::large}},
        {{S::small, S::extraLarge}, S::wide, {S::small, S::wide}},
        // Off while another size stays, the dashboard size too; never empty.
        {{S::small, S::extraLarge}, S::small, {S::extraLarge}},
        {{S::small, S::small}, S::small, {S::small, S::small}},
        {{S::extraLarge}, S::extraLarge, {S::extraLarge}},
        {{S::small, S::small, S::large}, S::small, {S::large}},
    };
    for (const Case& c : cases) {
        CustomWidgetDefinition d = editorWidget();
        d.sizes = c.sizes;
        Model m(d, {});
        m.toggleSize(c.toggled);
        EXPECT_EQ(m.draft().sizes, c.expected) << spanHint(c.toggled).toStdString();
    }
    // The preview keeps its size while that size is on. The list goes {small, large}, {small,
    // wide, large}, {wide, large} with the preview at large throughout; once large is off it moves
    // to wide.
    Model m(editorWidget(), {});
    EXPECT_EQ(m.previewSize(), S::large);
    m.toggleSize(S::wide);
    m.toggleSize(S::small);
    EXPECT_EQ(m.previewSize(), S::large);
    m.toggleSize(S::large);
    EXPECT_EQ(m.previewSize(), S::wide);
}

// ---- Opening check and runCheck ----

TEST(CustomEditorCheck, OpeningCheckMatrix)
{
    CustomWidgetDefinition withSource = editorWidget();
    withSource.source = CustomSource(QStringLiteral("https://example.com/status"));
    CustomCheckSummary checked;
    checked.checked = true;
    CustomCheckSummary fresh;
    fresh.fresh = true;
    // A summary exists but no flag is set in it: this is due for a widget with a source and not
    // due for one without.
    CustomCheckSummary unchecked;
    struct Case {
        bool source;
        std::optional<CustomCheckSummary> result;
        bool sample;
        bool due;
    };
    // Read as a rule: a sample gets no opening check. Otherwise one is due after a fresh import,
    // or when there is a source and no summary marked as checked.
    const QList<Case> cases{
        {false, std::nullopt, false, false}, {true, std::nullopt, false, true}, {false, fresh, false, true},
        {true, checked, false, false},       {true, unchecked, false, true},    {false, unchecked, false, false},
        {true, fresh, true, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        EditorCheckup checkup;
        const CustomWidgetDefinition d = c.source ? withSource : editorWidget();
        if (c.result)
            checkup.results.insert(d.id, *c.result);
        Model m(d, editorWithCheckup(&checkup), c.sample);
        EXPECT_EQ(m.openingCheckDue(), c.due) << "case " << i;
        m.openingCheck();
        // Read without turning the event loop: the run has to start inside openingCheck itself and
        // then waits at its gate.
        EXPECT_EQ(checkup.runs, c.due ? 1 : 0) << "case " << i;
        // Lets the open run finish while both the model and the checkup still exist.
        if (checkup.runs)
            checkup.finish(0);
        ++i;
    }
}

TEST(CustomEditorCheck, AdoptsRepairsOnlyWhenTheDraftStayed)
{
    EditorCheckup checkup;
    // The repair changes the name and also drops the large size, which is the one the preview
    // shows, so the preview has to follow the adopted draft.
    checkup.answer = [](CustomWidgetDefinition d) {
        d.name = QStringLiteral("Repaired");
        d.sizes = {WidgetSize::small};
        return d;
    };
    CustomWidgetDefinition d = editorWidget();
    d.id = QUuid::createUuid();
    Model m(d, editorWithCheckup(&checkup));
    m.startCheck();
    ASSERT_EQ(checkup.runs, 1);
    EXPECT_EQ(checkup.asked[0].id, d.id);
    checkup.finish(0);
    // Nothing was edited while the check ran, so its answer replaces the draft under the same id,
    // and the JSON text is written anew to match.
    EXPECT_EQ(m.draft().name, QStringLiteral("Repaired"));
    EXPECT_EQ(m.draft().id, d.id);
    EXPECT_EQ(m.previewSize(), WidgetSize::small); // large went
    EXPECT_TRUE(m.jsonText().contains(QStringLiteral("Repaired")));

    // Typed during the check: the edit stays.
    m.startCheck();
    m.setName(QStringLiteral("Typed"));
    checkup.finish(1);
    EXPECT_EQ(m.draft().name, QStringLiteral("Typed"));

    // A newer check decides; the older one ends without a word.
    m.startCheck();
    m.startCheck();
    // Runs 2 and 3 are both open here, started from the same draft. Ending the newer one first
    // gives its repair to the draft.
    checkup.finish(3);
    EXPECT_EQ(m.draft().name, QStringLiteral("Repaired"));
    m.setName(QStringLiteral("After"));
    // The older run now answers with the name Repaired as well. If that answer were taken, the
    // name After would be lost.
    checkup.finish(2);
    EXPECT_EQ(m.draft().name, QStringLiteral("After"));
}

TEST(CustomEditorCheck, EqualResultLeavesTheTextAndAClosedEditorIsSafe)
{
    EditorCheckup checkup;
    auto m = std::make_unique<Model>(editorWidget(), editorWithCheckup(&checkup));
    m->switchTo(Model::Tab::json);
    // The added spaces leave the JSON valid and its meaning unchanged, but any rewriting of the
    // text would remove them. The checkup has no answer set, so its result equals the draft.
    m->setJsonText(m->jsonText() + QStringLiteral("   "));
    const QString text = m->jsonText();
    m->startCheck();
    checkup.finish(0);
    EXPECT_EQ(m->jsonText(), text);
    m->startCheck();
    // The run is still waiting at its gate, which the checkup owns, so its answer arrives after
    // the model has been destroyed.
    m.reset();
    checkup.finish(1); // no crash after the editor went
}

// ---- Paste and JSON ----

// Text beyond the importer's cap and JSON nested past its depth are refused
// with the importer's reason; the draft stays.
TEST(CustomEditorJSON, OversizedAndDeepTextIsRefusedWithTheImportersReason)
{
    Model m(editorWidget(), {});
    const CustomWidgetDefinition before = m.draft();
    m.switchTo(Model::Tab::json);
    // Well-formed JSON whose value alone is 4 MB, so with the text around it the whole goes past
    // the cap; it is the size that gets refused and not the syntax.
    const QString huge = QStringLiteral("{\"name\":\"") + QString(4 * 1024 * 1024, QLatin1Char('x')) + QStringLiteral("\"}");
    // The brackets are balanced for the same reason: nothing but the depth is wrong with this
    // text.
    const QString deep = QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']'));
    for (const QString& text : {huge, deep}) {
        m.setJsonText(text);
        EXPECT_FALSE(m.applyJSON());
        EXPECT_EQ(m.jsonError(), QStringLiteral("That isn’t valid JSON."));
        ASSERT_TRUE(m.jsonDetail().has_value());
        EXPECT_FALSE(m.jsonDetail()->isEmpty());
        EXPECT_EQ(m.draft(), before);
        // This text is invalid too, but it is not applied. Setting it is enough to clear the old
        // detail, so a reason does not linger beside text it was not about.
        m.setJsonText(QStringLiteral("{"));
        EXPECT_FALSE(m.jsonDetail().has_value()); // typing clears it
    }
    m.setJsonText(huge);
    m.applyJSON();
    // The detail names the limit that was hit, while the error line above it is the general one.
    EXPECT_TRUE(m.jsonDetail()->contains(QStringLiteral("4 MB")));
}

TEST(CustomEditorJSON, TabsApplyAndKeepTheId)
{
    CustomWidgetDefinition d = editorWidget();
    d.source = CustomSource(QStringLiteral("https://example.com/a"), 900,
                            QMap<QString, QString>{{QStringLiteral("Authorization"), QStringLiteral("Bearer s3cret")}});
    Model m(d, {});
    m.switchTo(Model::Tab::design); // already there: nothing rewritten
    m.setName(QStringLiteral("Edited"));
    m.switchTo(Model::Tab::json);
    EXPECT_TRUE(m.jsonText().contains(QStringLiteral("Edited")));
    // The JSON text shows the mask in place of a header value, so the secret does not appear on
    // the tab. The draft still holds the real value.
    EXPECT_FALSE(m.jsonText().contains(QStringLiteral("s3cret")));
    EXPECT_TRUE(m.jsonText().contains(Model::headerMask()));

    // Keeps the masked text. Applying it later has to put the stored header value back, not save
    // the mask.
    const QString good = m.jsonText();
    m.setJsonText(QStringLiteral("{ not json"));
    // Leaving the JSON tab applies its text first. When that fails the tab stays open with the
    // error, and the draft keeps its last good state.
    m.switchTo(Model::Tab::design);
    EXPECT_EQ(m.tab(), Model::Tab::json);
    EXPECT_EQ(m.jsonError(), QStringLiteral("That isn’t valid JSON."));
    EXPECT_EQ(m.draft().name, QStringLiteral("Edited"));
    m.setJsonText(good);
    EXPECT_FALSE(m.jsonError().has_value());
    m.switchTo(Model::Tab::design);
    EXPECT_EQ(m.tab(), Model::Tab::design);
    EXPECT_EQ(m.draft().source->headers->value(QStringLiteral("Authorization")), QStringLiteral("Bearer s3cret"));

    // Another id, only small, no source; then a source with a new header value.
    QJsonObject o = QJsonDocument::fromJson(good.toUtf8()).object();
    // An id in the text is not taken over: after applying, the draft still has the one it was
    // opened with.
    o.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    o.insert(QStringLiteral("sizes"), QJsonArray{QStringLiteral("small")});
    o.remove(QStringLiteral("source"));
    m.switchTo(Model::Tab::json);
    m.setJsonText(QString::fromUtf8(QJsonDocument(o).toJson()));
    ASSERT_TRUE(m.applyJSON());
    EXPECT_EQ(m.draft().id, d.id);
    // Small is the one size left, so the preview has to leave large.
    EXPECT_EQ(m.previewSize(), WidgetSize::small);
    EXPECT_FALSE(m.sourceEnabled());
    // Without the sizes key the preview is back at large, so an absent list does not mean keeping
    // the small-only list applied before.
    o.remove(QStringLiteral("sizes"));
    m.setJsonText(QString::fromUtf8(QJsonDocument(o).toJson()));
    ASSERT_TRUE(m.applyJSON());
    EXPECT_EQ(m.previewSize(), WidgetSize::large);
}

// Both sources use the same header name with different values, k1 and k2. A mask filled in from
// the wrong source would show up at once.
TEST(CustomEditorJSON, MaskedHeadersFollowTheirSource)
{
    CustomWidgetDefinition stored = editorWidget();
    stored.source = CustomSource(QStringLiteral("https://example.com/a"), 900,
                                 QMap<QString, QString>{{QStringLiteral("X-Key"), QStringLiteral("k1")}});
    CustomSource extra(QStringLiteral("https://example.com/b"), 900,
                       QMap<QString, QString>{{QStringLiteral("X-Key"), QStringLiteral("k2")}}, QStringLiteral("b"));
    stored.extraSources = QList<CustomSource>{extra};
    const QMap<QString, QString> masked{{QStringLiteral("X-Key"), Model::headerMask()}};
    struct Case {
        QString url;
        QString header;
        std::optional<QString> expected;
    };
    // The mask is replaced by the stored value when the address is the same. A path that differs
    // only in letter case counts as another address, so the header is dropped and the old value is
    // not sent there. A value typed in place of the mask is kept.
    const QList<Case> cases{{"https://example.com/a", Model::headerMask(), "k1"},
                            {"https://example.com/A", Model::headerMask(), std::nullopt},
                            {"https://example.com/a", "typed", "typed"}};
    for (const Case& c : cases) {
        CustomWidgetDefinition read = stored;
        read.source = CustomSource(c.url, 900, QMap<QString, QString>{{QStringLiteral("X-Key"), c.header}});
        (*read.extraSources)[0].headers = masked;
        const CustomWidgetDefinition out = Model::unmasked(read, stored);
        // When no header is left the map itself must be absent. An empty map would give an empty
        // string here instead of no value.
        EXPECT_EQ(out.source->headers ? std::optional(out.source->headers->value("X-Key")) : std::nullopt, c.expected)
            << c.url.toStdString();
        // The extra source did not change its address, so it gets k2 back whatever happened to the
        // main one.
        EXPECT_EQ(out.extraSources->at(0).headers->value("X-Key"), QStringLiteral("k2"));
    }
}

TEST(CustomEditorJSON, PasteCorrection)
{
    EditorCheckup checkup;
    test::TextPasteboard board;
    CustomWidgetDefinition d = editorWidget();
    d.source = CustomSource(QStringLiteral("https://example.com/a"), 900,
                            QMap<QString, QString>{{QStringLiteral("X-Key"), QStringLiteral("k1")}});
    Model m(d, editorWithCheckup(&checkup));

    board.copy(std::nullopt); // an image only
    m.pasteCorrection(board);
    EXPECT_EQ(m.pasteProblem(), QStringLiteral("The clipboard is empty. Copy the assistant's whole answer first."));
    // Past the 4 MB cap and not JSON either; the paste must report a problem and leave the draft
    // alone.
    board.copy(QString(5 * 1024 * 1024, QLatin1Char('{')));
    m.pasteCorrection(board);
    EXPECT_TRUE(m.pasteProblem().has_value());
    EXPECT_EQ(m.draft(), d);

    // The exact address comes first and keeps the stored header, so the second round still has one
    // to lose. There the host differs only in letter case, and that is enough to drop it.
    for (const QString& url : {QStringLiteral("https://example.com/a"), QStringLiteral("https://EXAMPLE.com/a")}) {
        CustomWidgetDefinition pasted = editorWidget(QStringLiteral("Pasted"));
        pasted.source = CustomSource(url);
        // The JSON stands inside an answer with a sentence before it and a code fence around it;
        // the paste has to find it there.
        board.copy(QStringLiteral("Here you go:\n```json\n") + pasted.fileJSON(false) + QStringLiteral("\n```"));
        m.pasteCorrection(board);
        EXPECT_FALSE(m.pasteProblem().has_value());
        EXPECT_EQ(m.draft().id, d.id);
        EXPECT_EQ(m.draft().name, QStringLiteral("Pasted"));
        EXPECT_EQ(m.draft().source->headers.has_value(), url == QStringLiteral("https://example.com/a"));
        // A paste that worked is noted as an import under the draft's own id, not under the one in
        // the pasted text.
        EXPECT_TRUE(checkup.results.value(d.id).fresh);
        // The paste starts a check by itself. Each round adds one import and waits for the
        // matching run: 1 and 1, then 2 and 2.
        ASSERT_TRUE(editorWait([&] { return checkup.runs == checkup.imports; }));
        // Ends this round's check, so that the next paste does not meet an open one.
        checkup.finish(checkup.runs - 1);
    }
}

TEST(CustomEditorJSON, BadTextGivesAMessageAndKeepsTheDraft)
{
    QString deep;
    for (int i = 0; i < 10000; ++i)
        deep += QLatin1Char('[');
    QByteArray binary(4096, '\0');
    // 37 is odd, so its multiples modulo 256 pass through every byte value, zero included, before
    // repeating. The 4096 bytes hold each value 16 times.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 37);
    // The last text is valid JSON but not an object, and it gets the same message as the broken
    // ones.
    const QStringList texts{deep, QString::fromLatin1(binary), QString(10 * 1024 * 1024, QLatin1Char('a')), QStringLiteral("null")};
    test::TextPasteboard board;
    for (const QString& text : texts) {
        // A new model for each text, so that an error left by the previous one cannot pass for
        // this one's.
        Model m(editorWidget(), {});
        const CustomWidgetDefinition before = m.draft();
        m.switchTo(Model::Tab::json);
        m.setJsonText(text);
        EXPECT_FALSE(m.applyJSON());
        EXPECT_EQ(m.jsonError(), QStringLiteral("That isn’t valid JSON."));
        EXPECT_EQ(m.draft(), before);
        board.copy(text);
        m.pasteCorrection(board);
        EXPECT_TRUE(m.pasteProblem().has_value());
        EXPECT_EQ(m.draft(), before);
    }
    // Odd but readable values are kept as typed or dropped by the reader; the id stays.
    Model m(editorWidget(), {});
    const QUuid id = m.draft().id;
    m.switchTo(Model::Tab::json);
    m.setJsonText(QStringLiteral(R"({"id":"not-a-uuid","name":"Odd","symbol":"no.such.thing","accent":"#zzz",)"
                                 R"("sizes":["extraLarge","small"],"rows":[{"elements":[{"type":"text","text":"x"}]}]})"));
    ASSERT_TRUE(m.applyJSON());
    EXPECT_EQ(m.draft().id, id);
    // Set directly, so the fallback is tested whatever the reader did with the symbol in the text.
    m.setSymbol(QStringLiteral("no.such.thing"));
    EXPECT_EQ(m.symbolOrFallback(), QStringLiteral("questionmark.square.dashed"));
    CustomWidgetDefinition odd = m.draft();
    // Toggling does not lead to extra large beside another size, so the mix is put into the draft
    // as a redesign.
    odd.sizes = {WidgetSize::extraLarge, WidgetSize::small};
    m.aiStep(odd);
    m.toggleSize(WidgetSize::small); // the dashboard size stays alone
    EXPECT_EQ(m.draft().sizes, QList<WidgetSize>{WidgetSize::extraLarge});
}

// ---- Improve ----

TEST(CustomEditorImprove, HistoryOfRedesigns)
{
    Model m(editorWidget(), {});
    const QUuid id = m.draft().id;
    // A redesign equal to the draft is no step, so there is nothing to undo.
    m.aiStep(m.draft());
    EXPECT_TRUE(m.aiUndo().isEmpty());
    // Each step saves the draft it replaces. The 31 steps save Station and v1 to v30, but the
    // history holds 30, so Station falls out and undoing to the end stops at v1.
    for (int i = 1; i <= 31; ++i) {
        CustomWidgetDefinition next = m.draft();
        next.name = QStringLiteral("v%1").arg(i);
        // Each redesign brings an id of its own, which the draft must not take over.
        next.id = QUuid::createUuid();
        m.aiStep(next);
    }
    EXPECT_EQ(m.aiUndo().size(), 30);
    EXPECT_EQ(m.draft().id, id);
    while (!m.aiUndo().isEmpty())
        m.undo();
    EXPECT_EQ(m.draft().name, QStringLiteral("v1"));
    m.redo();
    EXPECT_EQ(m.draft().name, QStringLiteral("v2"));
    CustomWidgetDefinition other = m.draft();
    other.name = QStringLiteral("third");
    // Undoing left later versions to redo. A new redesign starts another branch, so they are
    // discarded.
    m.aiStep(other);
    EXPECT_TRUE(m.aiRedo().isEmpty());

    // The colour changes at 60 and at 80: 59 is the last red score, 60 to 79 share one colour, and
    // 80 is the first green.
    EXPECT_EQ(Model::scoreColor(59), QColor::fromRgbF(1.0f, 0.23f, 0.19f));
    EXPECT_EQ(Model::scoreColor(60), Model::scoreColor(79));
    EXPECT_EQ(Model::scoreColor(80), QColor::fromRgbF(0.2f, 0.8f, 0.5f));
    EXPECT_NE(Model::scoreColor(79), Model::scoreColor(80));
    m.showDesigns();
    EXPECT_FALSE(m.aiDesigns().isEmpty());
}

// ---- Basics, notices, more sources ----

TEST(CustomEditorBasics, BackgroundAccentAndSymbol)
{
    Model m(editorWidget(), {});
    // Semicolon, space and comma all separate colours and may be mixed. Three colours are the
    // limit, so the fourth is dropped; the text is then written back with commas.
    m.setBackgroundText(QStringLiteral("#a;#b #c,#d"));
    EXPECT_EQ(m.draft().background, (QStringList{"#a", "#b", "#c"}));
    EXPECT_EQ(m.backgroundText(), QStringLiteral("#a, #b, #c"));
    // Separators alone leave no colour, and the field becomes absent instead of an empty list.
    m.setBackgroundText(QStringLiteral(" ;, "));
    EXPECT_FALSE(m.draft().background.has_value());
    m.setAccentText(QStringLiteral("#5b8def"));
    // The comparison with a preset ignores letter case, while the draft keeps the text as it was
    // typed.
    EXPECT_TRUE(m.isCurrentPreset(QStringLiteral("#5B8DEF")));
    EXPECT_EQ(m.draft().accent, QStringLiteral("#5b8def"));
    m.setAccentText(QString());
    EXPECT_FALSE(m.draft().accent.has_value());
    m.setSymbol(QStringLiteral("no.such.symbol"));
    EXPECT_EQ(m.symbolOrFallback(), QStringLiteral("questionmark.square.dashed"));
    // Each symbol the picker offers must be known to the library; the loops below ask the same of
    // the symbols for refinements and containers.
    for (const QString& s : Model::pickerSymbols())
        EXPECT_TRUE(SymbolLibrary::isNamed(s)) << s.toStdString();
    for (const QString& s : {QStringLiteral("questionmark.square.dashed"), QStringLiteral("square.dashed"),
                             QStringLiteral("wand.and.stars"), QStringLiteral("aspectratio.fill"), QStringLiteral("bell.badge"),
                             QStringLiteral("point.3.connected.trianglepath.dotted"), QStringLiteral("curlybraces"),
                             QStringLiteral("list.bullet.rectangle"), QStringLiteral("textformat")})
        EXPECT_TRUE(SymbolLibrary::isNamed(s)) << s.toStdString();
    for (CustomEditorDesign::Refinement r : CustomEditorDesign::refinements())
        EXPECT_TRUE(SymbolLibrary::isNamed(CustomEditorDesign::symbol(r))) << CustomEditorDesign::symbol(r).toStdString();
    for (CustomLayoutKind k : Model::containerKinds())
        EXPECT_TRUE(SymbolLibrary::isNamed(Model::symbol(k))) << Model::symbol(k).toStdString();
}

TEST(CustomEditorNotices, AddRemoveAndAbsentFields)
{
    Model m(editorWidget(), {});
    // The fifth add is ignored, as four notices are the limit. A new notice comes filled in: above
    // 90 for the CPU placeholder.
    for (int i = 0; i < 5; ++i)
        m.addAlert();
    ASSERT_EQ(m.draft().alerts->size(), 4);
    EXPECT_EQ(m.alertText(0, Model::AlertField::value), QStringLiteral("{cpu}"));
    EXPECT_EQ(m.draft().alerts->at(0).when, CustomCondition::When::above);
    EXPECT_EQ(m.alertText(0, Model::AlertField::than), QStringLiteral("90"));
    // The two fields treat empty text differently: the limit becomes absent, while the value stays
    // as an empty string.
    m.setAlertText(1, Model::AlertField::than, QString());
    EXPECT_FALSE(m.draft().alerts->at(1).than.has_value());
    m.setAlertText(1, Model::AlertField::value, QString());
    EXPECT_EQ(m.draft().alerts->at(1).value, QString());
    m.setAlertWhen(1, CustomCondition::When::notEquals);
    m.setAlertText(9, Model::AlertField::value, QStringLiteral("x")); // stale: ignored
    // Each removal shifts the rest down, so index 0 is right every time. The last one makes the
    // whole list absent.
    for (int i = 0; i < 4; ++i)
        m.removeAlert(0);
    EXPECT_FALSE(m.draft().alerts.has_value());
}

TEST(CustomEditorMoreSources, NamesLimitsAndLink)
{
    Model m(editorWidget(), {});
    // Three extra sources are the limit, named a, b and c. Removing index 1 frees b, and the next
    // add takes that first free letter at the end of the list, which gives a, c, b.
    for (int i = 0; i < 4; ++i)
        m.addExtraSource();
    ASSERT_EQ(m.draft().extraSources->size(), 3);
    m.removeExtraSource(1);
    m.addExtraSource();
    QStringList names;
    for (const CustomSource& s : *m.draft().extraSources)
        names << *s.name;
    EXPECT_EQ(names, (QStringList{"a", "c", "b"}));
    // Names are stored in lower case; an empty one is accepted but brings a warning.
    m.setExtraName(0, QStringLiteral("Main"));
    EXPECT_EQ(m.draft().extraSources->at(0).name, QStringLiteral("main"));
    m.setExtraName(0, QString());
    EXPECT_FALSE(m.extraWarning(0).isEmpty());
    // Ends because removing the last source makes the list absent. An empty list left behind would
    // keep this loop running.
    while (m.draft().extraSources)
        m.removeExtraSource(0);
    EXPECT_FALSE(m.draft().extraSources.has_value());

    struct Link {
        QString text;
        bool warns;
    };
    // An https address passes whatever the case of its scheme, and so does a text that begins with
    // a placeholder, since its address is not known yet. A bare host or another scheme brings a
    // warning.
    for (const Link& l : QList<Link>{{"example.com", true}, {"https://x.example/{data:id}", false}, {"ftp://x", true},
                                     {"HTTPS://x.example", false}, {"{data:url}", false}}) {
        m.setLink(l.text);
        EXPECT_EQ(!m.linkWarning().isEmpty(), l.warns) << l.text.toStdString();
    }
    m.setLink(QString());
    EXPECT_FALSE(m.draft().link.has_value());
}

// ---- Source card ----

TEST(CustomEditorSource, KindIntervalAndAddress)
{
    CustomWidgetDefinition d = editorWidget();
    d.source = CustomSource(QStringLiteral("https://example.com/a"), 120,
                            QMap<QString, QString>{{QStringLiteral("X-Key"), QStringLiteral("k1")}}, std::nullopt,
                            CustomFormat::csv);
    Model m(d, {});
    // The stored 120 seconds is not one of the offered intervals, so the label shows the nearest,
    // 1 min. The value itself is not rounded, as the check after the change of kind shows.
    EXPECT_EQ(Model::intervalLabel(Model::nearestInterval(int(m.draft().source->refreshSeconds))), QStringLiteral("1 min"));
    // Typing another address keeps the headers and the format, unlike reading masked JSON with a
    // changed address.
    m.setAddress(QStringLiteral("https://example.com/b"));
    EXPECT_EQ(m.draft().source->headers->value("X-Key"), QStringLiteral("k1"));
    EXPECT_EQ(m.draft().source->format, CustomFormat::csv);
    // Changing to a file keeps the refresh time but drops headers and format, which belonged to
    // the web source. The path starts empty and so brings a warning.
    m.setSourceKind(true);
    EXPECT_EQ(m.draft().source->refreshSeconds, 120);
    EXPECT_EQ(m.draft().source->file, QString());
    EXPECT_FALSE(m.draft().source->headers || m.draft().source->format);
    EXPECT_FALSE(m.fileWarning().isEmpty());
    m.setSourceEnabled(false);
    EXPECT_FALSE(m.draft().source.has_value());
    // Turning the source on again gives a new one with an empty address; the one removed before
    // does not come back.
    m.setSourceEnabled(true);
    EXPECT_EQ(m.draft().source->url, QString());
    EXPECT_FALSE(m.sourceWarning().isEmpty());

    struct Near {
        int in, out;
    };
    // The offered values are 60, 300, 900 and 3600, and a tie goes to the smaller. 180 is 120 away
    // from both 60 and 300 and gives 60, while 181 gives 300; 600 and 2250 are the other two
    // midpoints.
    for (const Near& n : QList<Near>{{0, 60}, {180, 60}, {181, 300}, {600, 300}, {601, 900}, {2250, 900},
                                     {2251, 3600}, {100000, 3600}})
        EXPECT_EQ(Model::nearestInterval(n.in), n.out) << n.in;
    EXPECT_EQ(Model::intervalLabel(900), QStringLiteral("15 min"));
    EXPECT_EQ(Model::intervalLabel(3600), QStringLiteral("1 h"));
}

TEST(CustomEditorSource, HomeShortenedOnlyAtABoundary)
{
    struct Case {
        QString path, home, out;
    };
    // The second path starts with the same letters as the home folder but lies in another one, so
    // a plain prefix test would get it wrong. A slash at the end of the home folder makes no
    // difference, and a home of just the root shortens nothing.
    for (const Case& c : QList<Case>{{"/home/al/x.json", "/home/al", "~/x.json"},
                                     {"/home/alice/x", "/home/al", "/home/alice/x"},
                                     {"/home/al", "/home/al/", "~"},
                                     {"/etc/x", "/home/al", "/etc/x"},
                                     {"/x", "/", "/x"}})
        EXPECT_EQ(Model::shortened(c.path, c.home), c.out) << c.path.toStdString();
}

// ---- Source test ----

class CustomEditorSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CustomWidgetRuntime::Options o;
        o.samplers = false;
        runtime = std::make_unique<CustomWidgetRuntime>(o);
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(server.start());
    }
    // The runtime is lent, not handed over. The fixture keeps it until the test body and the
    // models in it are gone.
    Model::Options options(int pollMs = 20)
    {
        Model::Options o;
        o.services.runtime = runtime.get();
        o.pollMs = pollMs;
        return o;
    }
    // Needs the started server, whose origin goes in front of the path.
    CustomWidgetDefinition at(const QString& path)
    {
        CustomWidgetDefinition d = editorWidget();
        d.source = CustomSource(server.origin().toString() + path);
        return d;
    }
    // Builds an array of n flat objects whose values are the object's index: objects(2, 2) gives
    // [{"k0":0,"k1":0},{"k0":1,"k1":1}], which makes four fields.
    static QByteArray objects(int n, int keys)
    {
        QByteArray out = "[";
        for (int i = 0; i < n; ++i) {
            out += i ? ",{" : "{";
            for (int k = 0; k < keys; ++k)
                out += (k ? "," : "") + QByteArray("\"k") + QByteArray::number(k) + "\":" + QByteArray::number(i);
            out += "}";
        }
        return out + "]";
    }

    // Members are destroyed in reverse order, so the runtime goes first, while the server it may
    // still be asking is there.
    test::LocalHttpServer server;
    std::unique_ptr<CustomWidgetRuntime> runtime;
};

TEST_F(CustomEditorSourceTest, WebAnswersErrorsAndSilence)
{
    // 25 objects of 5 keys hold 125 fields, yet 50 are expected below, which is what ten objects
    // give. The next answer has 200 fields in ten objects and meets the other limit, 120 in all.
    server.serve(QStringLiteral("/list"), objects(25, 5));
    server.serve(QStringLiteral("/many"), objects(10, 20));
    server.serve(QStringLiteral("/missing"), QByteArray("{\"error\":\"nope\"}"), 404);
    test::LocalHttpServer::Answer silent;
    silent.hang = true;
    server.serve(QStringLiteral("/silent"), silent);

    Model m(at(QStringLiteral("/list")), options());
    m.testSource();
    EXPECT_EQ(m.testMessage(), QStringLiteral("Asking…"));
    // Waits for any change instead of the expected text, so a wrong message is shown by the
    // comparison below and not as a timeout.
    ASSERT_TRUE(editorWait([&] { return m.testMessage() != QStringLiteral("Asking…"); }));
    EXPECT_EQ(m.testMessage(), QStringLiteral("50 fields found"));
    // A field is named by its path: the index in the array, a dot, then the key.
    EXPECT_EQ(m.discovered().first(), QStringLiteral("0.k0"));

    m.setAddress(server.origin().toString() + QStringLiteral("/many"));
    m.testSource();
    ASSERT_TRUE(editorWait([&] { return m.testMessage() != QStringLiteral("Asking…"); }));
    EXPECT_EQ(m.discovered().size(), 120);
    EXPECT_EQ(m.testMessage(), QStringLiteral("120 fields found"));

    test::TextPasteboard board;
    m.copyField(m.discovered().at(7), board);
    EXPECT_EQ(board.plain, m.discovered().at(7));
    EXPECT_EQ(m.testMessage(), QStringLiteral("Copied “%1”").arg(m.discovered().at(7)));

    m.setAddress(server.origin().toString() + QStringLiteral("/silent"));
    m.testSource();
    // Waits longer than the usual 5 seconds, as this message comes after the model has given up on
    // the server.
    ASSERT_TRUE(editorWait([&] { return m.testMessage() != QStringLiteral("Asking…"); }, 8000));
    EXPECT_EQ(m.testMessage(), QStringLiteral("No answer."));
    EXPECT_EQ(m.discovered().size(), 120); // kept

    m.setAddress(server.origin().toString() + QStringLiteral("/missing"));
    m.testSource();
    ASSERT_TRUE(editorWait([&] { return m.testMessage() != QStringLiteral("Asking…"); }));
    // Silence kept the 120 fields of the test before, but an answer with an error status clears
    // them, and its JSON body is not searched for fields.
    EXPECT_TRUE(m.discovered().isEmpty());
    EXPECT_NE(m.testMessage(), QStringLiteral("No answer."));

    for (const QString& bad : {QStringLiteral("ftp://x"), QStringLiteral("http://8.8.8.8/x"), QString()}) {
        // The event loop is not turned in this round: such addresses have to be turned down within
        // the call, without the message that a request is under way.
        m.setAddress(bad);
        m.testSource();
        EXPECT_NE(m.testMessage(), QStringLiteral("Asking…")) << bad.toStdString();
    }
}

TEST_F(CustomEditorSourceTest, OnlyTheNewestTestWritesAndClosingStopsIt)
{
    test::LocalHttpServer::Answer silent;
    silent.hang = true;
    server.serve(QStringLiteral("/silent"), silent);
    server.serve(QStringLiteral("/list"), objects(2, 2));
    Model m(at(QStringLiteral("/silent")), options(5));
    // This test stays open, since the server does not answer it, and the second one below
    // overtakes it.
    m.testSource();
    m.setAddress(server.origin().toString() + QStringLiteral("/list"));
    m.testSource();
    ASSERT_TRUE(editorWait([&] { return m.testMessage() == QStringLiteral("4 fields found"); }));
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    // Keeps the loop turning for a while, so that a late write by the first test would get its
    // chance to replace the message.
    while (t.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(m.testMessage(), QStringLiteral("4 fields found"));

    auto closing = std::make_unique<Model>(at(QStringLiteral("/silent")), options(5));
    closing->testSource();
    // Destroys the model while its test is still waiting; the turns after it would run a callback
    // or timer that had been left behind.
    closing.reset();
    t.restart();
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10); // nothing left to fire
}

TEST_F(CustomEditorSourceTest, ChosenFilesAreConfirmedAndRead)
{
    test::ScopedDataHome data;
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // The home folder becomes a temporary one, so files written there are shortened to ~ and a
    // name. The preferences are reset after the change, not before it.
    qputenv("HOME", home.path().toUtf8());
    Preferences::resetStandard();

    // Returns the full path. The file is closed when the lambda ends, so its bytes are on disk
    // before the model looks at it.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(home.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    CustomWidgetDefinition d = editorWidget();
    Model m(d, options());
    // No index means the main source. The draft has none yet, so choosing a file also turns the
    // source on.
    m.chooseFile(std::nullopt, write(QStringLiteral("data.json"), "{\"station\":{\"name\":\"Ost\"},\"n\":[1,2]}"));
    EXPECT_EQ(m.draft().source->file, QStringLiteral("~/data.json"));
    EXPECT_TRUE(m.sourceEnabled());
    // The confirmation joins the widget's id and the full path, not the shortened one.
    const QString entry = CustomWidgetDefinition::uuidText(d.id) + QStringLiteral("|") + home.filePath("data.json");
    QFile defaults(Preferences::standardFilePath());
    // Writes the preferences out first, because the file is then read directly and not through the
    // preferences.
    Preferences::standard().sync();
    ASSERT_TRUE(defaults.open(QIODevice::ReadOnly));
    EXPECT_TRUE(defaults.readAll().contains(entry.toUtf8()));
    EXPECT_EQ(m.testMessage(), QStringLiteral("Reading…"));
    ASSERT_TRUE(editorWait([&] { return m.testMessage() != QStringLiteral("Reading…"); }));
    // The three are the name inside station and the two numbers in the array; objects and arrays
    // do not count as fields themselves.
    EXPECT_EQ(m.testMessage(), QStringLiteral("3 fields found"));

    const CustomSource before = *m.draft().source;
    // A file of exactly the largest size is accepted, and one byte more is refused. The refusal
    // must leave the source at the file accepted before.
    m.chooseFile(std::nullopt, write(QStringLiteral("edge.txt"), QByteArray(CustomFileSource::largestFile, 'a')));
    EXPECT_EQ(m.draft().source->file, QStringLiteral("~/edge.txt"));
    const CustomSource accepted = *m.draft().source;
    m.chooseFile(std::nullopt, write(QStringLiteral("big.txt"), QByteArray(CustomFileSource::largestFile + 1, 'a')));
    EXPECT_EQ(m.testMessage(), QStringLiteral("The file is larger than 2 MB."));
    EXPECT_EQ(*m.draft().source, accepted);

    const QString kindMessage = QStringLiteral("Only a regular file can be read, not a folder, a link or a device.");
    QDir(home.path()).mkdir(QStringLiteral("folder"));
    // Opening a pipe for reading normally blocks until something writes to it, so the kind of file
    // has to be found out before reading; otherwise this test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(home.filePath("fifo")).constData(), 0600), 0);
    // The link leads to a file that was accepted above, so it is the link itself that gets
    // refused.
    ASSERT_EQ(::symlink(QFile::encodeName(home.filePath("data.json")).constData(),
                        QFile::encodeName(home.filePath("link")).constData()), 0);
    for (const QString& name : {QStringLiteral("folder"), QStringLiteral("fifo"), QStringLiteral("link")}) {
        m.chooseFile(std::nullopt, home.filePath(name));
        EXPECT_EQ(m.testMessage(), kindMessage) << name.toStdString();
        EXPECT_EQ(*m.draft().source, accepted);
    }
    // An extra source keeps its name and runs no test.
    m.addExtraSource();
    // Index 0 means the first extra source.
    m.chooseFile(0, home.filePath("data.json"));
    EXPECT_EQ(m.draft().extraSources->at(0).file, QStringLiteral("~/data.json"));
    EXPECT_EQ(m.draft().extraSources->at(0).name, QStringLiteral("a"));
    (void)before;

    // Undone in the same order as set up: the preferences first, then the home folder.
    Preferences::resetStandard();
    qputenv("HOME", oldHome);
}

} // namespace
} // namespace qv

#include "CustomWidgetEditorModelTest.moc"
