/*
 * Runs the custom-widget editor and its draft tile on top of the application's real checkup
 * adapter, with a local HTTP server standing in for the widget's sources. Each test makes a
 * runtime with samplers off, binds an adapter to it and installs that adapter before it builds an
 * editor or asks for a tile, because both are reached through shared, process-wide services.
 * Results come back through the Qt event loop, so the tests pump it and then look at the model, at
 * child widgets found by object name, or at the requests the server recorded. The last test works
 * on sample values and needs no server.
 */
#include "app/CustomEditorCheckupAdapter.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/view/CustomWidgetView.h"
#include "host/ViewEnvironment.h"
#include "support/FakePasteboard.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"
#include "ui/custom/CustomCanvasOverlay.h"
#include "ui/custom/CustomEditorParts.h"
#include "ui/custom/CustomWidgetEditor.h"
#include "ui/custom/CustomWidgetPreviewBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <gtest/gtest.h>

namespace qv {
namespace {

// Pumps the event loop until done() holds or ms milliseconds have gone by. done() is called many
// times, so it has to be free of side effects.
bool servicesWait(const std::function<bool()>& done, int ms = 8000)
{
    // A blocking sleep would not do here: replies, timers and repaints are delivered by the loop
    // this thread runs. Each pass is limited to 10 ms so that a steady stream of events cannot
    // keep done() from being asked again.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asked once more after the loop, so a condition met during the last pass still counts as
    // success.
    return done();
}

// The editor over the application's services: the real checkup against a
// local server (one source answers, one gives 404), the desktop's own tile
// in the preview and the rule-based designer on the improve card.
TEST(CustomEditorServices, CheckAgainCopyNoteLiveTileAndDesigner)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.serve(QStringLiteral("/ok"), R"({"station": {"name": "Ost"}, "temp": 21})");
    server.serve(QStringLiteral("/gone"), R"({"error": "nope"})", 404);
    // Addresses are built from the server's origin at run time, so the test depends on no
    // particular port.
    const auto at = [&](const char* path) {
        QUrl u = server.origin();
        u.setPath(QString::fromUtf8(path));
        return u.toString();
    };
    CustomWidgetRuntime::Options o;
    o.samplers = false;
    CustomWidgetRuntime runtime(o);
    CustomEditorCheckupAdapter adapter(&runtime);
    adapter.install(&runtime);

    CustomWidgetDefinition d;
    d.name = QStringLiteral("Station");
    d.sizes = {WidgetSize::small, WidgetSize::large};
    d.rows = {CustomWidgetEditorModel::plainRow(QStringLiteral("{data:station.name}"))};
    // The header value is a marker: it must not turn up in the note that is copied further down.
    d.source = CustomSource(at("/ok"), 900, QMap<QString, QString>{{QStringLiteral("X-Key"), QStringLiteral("s3cret")}});
    CustomSource extra(at("/gone"), 900);
    extra.name = QStringLiteral("b");
    d.extraSources = QList<CustomSource>{extra};

    test::TextPasteboard board;
    CustomWidgetEditor::Host host;
    host.pasteboard = &board;
    CustomWidgetEditor editor(d, Theme::windowChrome(true, false), host);
    editor.show();
    // The opening check runs: never checked, with sources.
    ASSERT_TRUE(servicesWait([&] {
        const auto r = editor.model().checkResult();
        // Both flags are needed: a result can be present while its check is still running.
        return r && r->checked && !r->running;
    }));
    // One failing source is enough for trouble, although the main source answers.
    const CustomWidgetEditor::CheckState state = CustomWidgetEditor::checkState(editor.model().draft(), editor.model().checkResult());
    EXPECT_EQ(state, CustomWidgetEditor::CheckState::trouble);
    // The result is in the model now; this pass lets the editor bring its status lines up to date
    // before they are read.
    QApplication::processEvents();
    QStringList lines;
    for (auto* line : editor.findChild<QWidget*>(QStringLiteral("editorCheck"))->findChildren<CustomEditorParts::StatusLine*>())
        lines << line->label()->text();
    // Has to stop the test on failure, because the next lines index entries 0 and 1.
    ASSERT_GE(lines.size(), 2);
    // Both sources share one host and the lines name only that, so position tells them apart: the
    // main source first, the extra one second.
    EXPECT_EQ(lines[0], QStringLiteral("127.0.0.1: answers"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("127.0.0.1: There is nothing at this address (404).")));

    // "Check again" runs the checkup once more and it asks the server again.
    const int asked = server.count(QStringLiteral("/ok"));
    auto* again = editor.findChild<QAbstractButton*>(QStringLiteral("editorCheckAgain"));
    ASSERT_TRUE(again);
    again->click();
    // Waiting for the new request has to come before waiting for the end of the run. The finished
    // result of the opening check would otherwise satisfy the second wait at once.
    EXPECT_TRUE(servicesWait([&] { return server.count(QStringLiteral("/ok")) > asked; }));
    ASSERT_TRUE(servicesWait([&] {
        const auto r = editor.model().checkResult();
        return r && !r->running;
    }));
    QApplication::processEvents();

    // The note for the assistant: on the clipboard, without the header value.
    auto* copy = editor.findChild<QAbstractButton*>(QStringLiteral("editorCopyFix"));
    ASSERT_TRUE(copy);
    copy->click();
    ASSERT_TRUE(board.plain);
    EXPECT_TRUE(board.plain->contains(at("/gone")));
    EXPECT_FALSE(board.plain->contains(QStringLiteral("s3cret")));
    QApplication::processEvents();
    // The button is looked up by name again, so the check does not rest on the earlier pointer
    // surviving an update of the card.
    EXPECT_EQ(editor.findChild<QAbstractButton*>(QStringLiteral("editorCopyFix"))->text(), QStringLiteral("Copied"));

    // The preview is the desktop's own tile, drawing the source's value.
    auto* tile = qobject_cast<CustomWidgetView*>(editor.preview()->draftTile());
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->state(), CustomWidgetView::State::rows);
    EXPECT_TRUE(editor.preview()->drawsLiveTile());

    // The improve card's designer is the rule-based one.
    EXPECT_EQ(CustomEditorServices::shared().designer, &CustomEditorCheckupAdapter::designer());
    EXPECT_FALSE(CustomEditorCheckupAdapter::designer().variants(d, QString(), CustomEditorDesign::Detail::detailed).isEmpty());
    editor.close();
}

// The preview's tile draws what the sources gave and never asks them itself:
// an address typed letter by letter is not fetched at each step.
TEST(CustomEditorServices, TheDraftsTileAsksNoSource)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.serve(QStringLiteral("/level"), R"({"level": 3})");
    CustomWidgetRuntime::Options o;
    o.samplers = false;
    CustomWidgetRuntime runtime(o);
    CustomEditorCheckupAdapter adapter(&runtime);
    adapter.install(&runtime);
    CustomWidgetDefinition d;
    d.name = QStringLiteral("Level");
    d.sizes = {WidgetSize::small};
    d.rows = {CustomWidgetEditorModel::plainRow(QStringLiteral("{data:level}"))};
    QUrl u = server.origin();
    u.setPath(QStringLiteral("/level"));
    d.source = CustomSource(u.toString(), 900);
    CustomDraftTileSpec spec;
    spec.draft = d;
    spec.size = WidgetSize::small;
    spec.heldSourcesOnly = true;
    ViewEnvironment env;
    // The surroundings permit live fetching, so the silence checked below has to come from
    // heldSourcesOnly.
    env.isLiveSurface = env.fetchesLiveData = true;
    QWidget holder;
    TileView* tile = CustomDraftTiles::installed().make(spec, env);
    ASSERT_TRUE(qobject_cast<CustomWidgetView*>(tile));
    // The holder becomes the Qt parent and deletes the tile at the end of the test.
    tile->setParent(&holder);
    tile->resize(150, 150);
    for (const QString& typed : {QStringLiteral("/l"), QStringLiteral("/le"), QStringLiteral("/lev")}) {
        u.setPath(typed);
        spec.draft.source = CustomSource(u.toString(), 900);
        CustomDraftTiles::installed().update(tile, spec);
    }
    // That no request is sent cannot be waited for, so the loop runs for the full 400 ms before
    // the server's list is read.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 400)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(server.targets().isEmpty());
    // With no answer held for its source the tile stays in its loading state instead of showing
    // rows.
    EXPECT_EQ(qobject_cast<CustomWidgetView*>(tile)->state(), CustomWidgetView::State::loading);
}

// A still of the editor drawn with the desktop's own tile (sample values, no
// check), for a reviewer: QV_EDITOR_PICTURES names a folder to keep it.
TEST(CustomEditorServices, PictureWithTheDesktopsTile)
{
    test::ReviewPictureDir pictures{"QV_EDITOR_PICTURES"};
    CustomWidgetRuntime::Options o;
    o.samplers = false;
    CustomWidgetRuntime runtime(o);
    CustomEditorCheckupAdapter adapter(&runtime);
    adapter.install(&runtime);
    CustomWidgetDefinition d;
    d.name = QStringLiteral("Harbour");
    d.symbol = QStringLiteral("drop.fill");
    d.sizes = {WidgetSize::small, WidgetSize::large};
    CustomRow title = CustomWidgetEditorModel::plainRow(QStringLiteral("Harbour level"));
    CustomRow spot = CustomWidgetEditorModel::plainRow(QStringLiteral("{cpu}%"));
    spot.x = 70;
    spot.y = 30;
    CustomRow canvas;
    canvas.layout = CustomLayoutKind::free;
    canvas.rows = QList<CustomRow>{CustomWidgetEditorModel::plainRow(QStringLiteral("Tide")), spot};
    d.rows = {title, canvas};
    CustomWidgetEditor::Host host;
    host.sample = true;
    CustomWidgetEditor editor(d, Theme::windowChrome(true, false), host);
    // The path counts from zero: row 1 of the definition is the canvas, and row 1 inside that is
    // the spot at 70, 30.
    editor.model().setCanvasSelection(QList<int>{1, 1});
    editor.show();
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(editor.preview()->draftTile());
    ASSERT_TRUE(editor.preview()->canvasOverlay());
    // The definition has four rows once nested ones are counted: the title, the canvas, and the
    // two rows inside the canvas.
    EXPECT_EQ(editor.preview()->canvasOverlay()->layout().items.size(), 4);
    EXPECT_TRUE(editor.grab().save(pictures.filePath(QStringLiteral("editor-live-tile.png"))));
    // Drawn again when the tile asks, not in a loop of its own.
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            // The comparison adds 1 for a paint event and 0 for others; returning false lets the
            // event go on to the preview.
            count += e->type() == QEvent::Paint;
            return false;
        }
    } paints;
    // Installed after the first passes and the grab, so their paints are not counted.
    editor.preview()->installEventFilter(&paints);
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 600)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    // Below 25 paints in 600 ms means less than one per 24 ms. A loop repainting at 60 frames a
    // second would reach about 36.
    EXPECT_LT(paints.count, 25);
}

} // namespace
} // namespace qv
