/*
 * Drives the sticky note tile, its text editor and its settings pane as real Qt widgets and checks
 * what they store, show and draw. In the tile tests an edit runs from the editor through the view
 * into a grid store. It comes back only when the test builds a fresh environment and passes it to
 * setEnvironment, so the order "change the store, then hand over the environment" matters
 * throughout. Focus and blur travel as numbered tokens, and a new number is what makes the editor
 * act. The settings pane is tested against a plain local instance instead of a store, and the last
 * test compares rendered pixels.
 */
#include "widgets/stickynote/StickyNoteSettingsView.h"
#include "widgets/stickynote/StickyNoteView.h"
#include "widgets/stickynote/StickyNoteWidget.h"
#include "widgets/stickynote/StickyTextEditor.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Drawing.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/StickyNotes.h"
#include "model/WidgetSize.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "ui/kit/SegmentedSelector.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QScopeGuard>
#include <cmath>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A sticky note placed in a grid store of its own, and the environment a desktop panel gives it.
struct NoteFixture {
    // The order of these two members matters: the store's path is built from home, and on
    // destruction the store goes first, while its home still exists.
    test::ScopedDataHome home;
    GridStore store{home.path() + QStringLiteral("/grid.json")};
    QUuid id;
    // Counted by the actions that live() installs, so a test can tell how often a view asked for
    // the keyboard and gave it back.
    int begins = 0;
    int ends = 0;

    explicit NoteFixture(WidgetSettings settings = {}, WidgetSize size = WidgetSize::large)
    {
        // The result is dereferenced unchecked, so the store has to accept the tile. Only the id
        // is kept, because later writes are read by looking the tile up again.
        id = store.addFree(StickyNoteWidget::kind, size, settings)->id;
    }
    // Gives a copy of the tile as it is stored now. Later writes to the store do not show in it,
    // and the tile must still be in the layout.
    WidgetInstance instance() const { return *store.layout().find(id); }
    // Each call takes a new picture of the stored tile, so call it again after a write. The two
    // actions hold a pointer to this fixture, which must outlive the views that got the
    // environment. They only count: a test plays the panel becoming key by passing key = true
    // itself.
    ViewEnvironment live(bool key = false, bool available = true)
    {
        ViewEnvironment env;
        env.isLiveSurface = true;
        env.fetchesLiveData = true;
        env.gridStore = &store;
        env.widgetInstance = instance();
        env.widgetKeyboardFocus.isAvailable = available;
        env.widgetKeyboardFocus.isKey = key;
        env.widgetKeyboardFocus.beginAction = [this] { ++begins; };
        env.widgetKeyboardFocus.endAction = [this] { ++ends; };
        return env;
    }
    // The marker keeps a key that was never written apart from one stored as an empty string,
    // which many of the checks below depend on.
    QString setting(const char* key) const { return instance().setting(QString::fromLatin1(key)).value_or(QStringLiteral("<none>")); }
};

// Builds an environment for a still picture: it gets no grid store and no keyboard actions, and
// the instance exists only inside it, under a fresh id.
ViewEnvironment notePicture(WidgetSize size, WidgetSettings settings)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    WidgetInstance i;
    i.id = QUuid::createUuid();
    i.kind = StickyNoteWidget::kind;
    i.size = size;
    i.settings = std::move(settings);
    env.widgetInstance = i;
    return env;
}

const QString kSample = QStringLiteral("Buy oat milk • Call mom • Ship the build 🚀");

} // namespace

TEST(StickyNoteTile, PreviewsNeverWriteAndTheirTabsOnlyFlipTheShownNote)
{
    // note0 is left out on purpose: the first tab is then empty and shows the sample, while the
    // second has a text of its own.
    NoteFixture f({{QStringLiteral("noteCount"), QStringLiteral("3")}, {QStringLiteral("note1"), QStringLiteral("second")}});
    // Starting from the live environment keeps the real store attached, so a write made by mistake
    // would reach it and be counted in saves.
    ViewEnvironment gallery = f.live();
    gallery.isLiveSurface = false;
    gallery.showsDemoContent = true;
    StickyNoteView view(WidgetSize::large, gallery);
    EXPECT_FALSE(view.editsInPlace());
    EXPECT_TRUE(view.showsTabs());
    EXPECT_TRUE(view.partFrame(QStringLiteral("tab.2")));
    EXPECT_EQ(view.effectiveText(), kSample); // an empty note shows the sample
    int saves = 0;
    QObject::connect(&f.store, &GridStore::layoutChanged, [&] { ++saves; });
    view.selectTab(1);
    EXPECT_EQ(view.shownIndex(), 1);
    EXPECT_EQ(view.effectiveText(), QStringLiteral("second"));
    // Leaves the preview on index 2. The step with fewer notes needs this: with two notes left,
    // index 2 has to come down to 1.
    view.selectTab(2);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(f.setting("activeNote"), QStringLiteral("<none>"));

    // Fewer notes under the same stored choice: the last one that is left.
    WidgetInstance fewer = f.instance();
    // Changes the copy only. The store is not touched, and the view learns of the new count
    // through the environment.
    fewer.settings->insert(QStringLiteral("noteCount"), QStringLiteral("2"));
    gallery.widgetInstance = fewer;
    view.setEnvironment(gallery);
    EXPECT_EQ(view.shownIndex(), 1);
    // The stored active note changes: the preview's choice is dropped.
    fewer.settings->insert(QStringLiteral("activeNote"), QStringLiteral("0"));
    // With three notes again, index 2 is a valid choice. The final 1 can then come only from the
    // stored value replacing the preview's choice, not from a shortened range.
    fewer.settings->insert(QStringLiteral("noteCount"), QStringLiteral("3"));
    gallery.widgetInstance = fewer;
    view.setEnvironment(gallery);
    view.selectTab(2);
    fewer.settings->insert(QStringLiteral("activeNote"), QStringLiteral("1"));
    gallery.widgetInstance = fewer;
    view.setEnvironment(gallery);
    EXPECT_EQ(view.shownIndex(), 1);
}

TEST(StickyNoteTile, EveryKeystrokeOfALiveTileIsStoredUnderItsNotesKey)
{
    NoteFixture f;
    StickyNoteView view(WidgetSize::large, f.live());
    ASSERT_TRUE(view.editor());
    view.editor()->insertPlainText(QStringLiteral("h"));
    EXPECT_EQ(f.setting("note0"), QStringLiteral("h"));
    // The view still holds the environment from its construction, where the note was empty.
    // Storing "hello" shows that the editor's present text is written, not the old text plus the
    // addition.
    view.editor()->insertPlainText(QStringLiteral("ello"));
    EXPECT_EQ(f.setting("note0"), QStringLiteral("hello"));
    // The first note is also kept under "text". The second fixture shows the other side: typing
    // into note 1 leaves that key unwritten.
    EXPECT_EQ(f.setting("text"), QStringLiteral("hello"));

    NoteFixture second({{QStringLiteral("noteCount"), QStringLiteral("2")}, {QStringLiteral("activeNote"), QStringLiteral("1")},
                        {QStringLiteral("note0"), QStringLiteral("first")}});
    StickyNoteView other(WidgetSize::large, second.live());
    other.editor()->insertPlainText(QStringLiteral("hi"));
    EXPECT_EQ(second.setting("note1"), QStringLiteral("hi"));
    EXPECT_EQ(second.setting("note0"), QStringLiteral("first"));
    EXPECT_EQ(second.setting("text"), QStringLiteral("<none>"));

    // A live tab switch writes the choice; the editor follows the stored note.
    other.selectTab(0);
    EXPECT_EQ(second.setting("activeNote"), QStringLiteral("0"));
    // The switch has only changed the store so far. Handing over the new environment is what
    // brings the text of note 0 into the editor.
    other.setEnvironment(second.live());
    EXPECT_EQ(other.editor()->toPlainText(), QStringLiteral("first"));
}

TEST(StickyNoteTile, AnOutsideChangeReachesTheEditorWithoutAnotherWrite)
{
    NoteFixture f({{QStringLiteral("note0"), QStringLiteral("eggs")}});
    StickyNoteView view(WidgetSize::large, f.live());
    ASSERT_EQ(view.editor()->toPlainText(), QStringLiteral("eggs"));
    QTextCursor c = view.editor()->textCursor();
    // Position 4 is the end of "eggs" but neither the start nor the end of "eggs\nbread", which is
    // 10 characters long. A caret reset in either direction would therefore be noticed.
    c.setPosition(4);
    view.editor()->setTextCursor(c);
    // The append action adds a line.
    f.store.updateInstance(f.id, [](WidgetInstance& i) { StickyNotes::write(*i.settings, 0, QStringLiteral("eggs\nbread")); });
    int saves = 0;
    // Connected after the test's own update, so that only writes caused by setEnvironment are
    // counted.
    QObject::connect(&f.store, &GridStore::layoutChanged, [&] { ++saves; });
    view.setEnvironment(f.live());
    EXPECT_EQ(view.editor()->toPlainText(), QStringLiteral("eggs\nbread"));
    EXPECT_EQ(view.editor()->textCursor().position(), 4);
    EXPECT_EQ(saves, 0);
    // A shorter text moves a caret past its end to the end.
    f.store.updateInstance(f.id, [](WidgetInstance& i) { StickyNotes::write(*i.settings, 0, QStringLiteral("e")); });
    view.setEnvironment(f.live());
    // The caret stood at 4 and the text now has one character, so the position is cut to 1.
    EXPECT_EQ(view.editor()->textCursor().position(), 1);
}

TEST(StickyNoteTile, AClickAsksForTheKeyboardAndEscapeGivesItBack)
{
    NoteFixture f;
    StickyNoteView view(WidgetSize::large, f.live());
    ASSERT_TRUE(view.clickCatcher());
    EXPECT_TRUE(view.clickCatcher()->isVisibleTo(&view));
    EXPECT_FALSE(view.focused());
    view.clickEditor(QPointF(10, 10));
    EXPECT_EQ(f.begins, 1);
    // The click leaves a request behind for the editor: a token that has gone up to 1, and the
    // point where the caret should land once the panel has the keyboard.
    EXPECT_EQ(view.focusRequest().token, 1);
    EXPECT_EQ(view.focusRequest().point, QPointF(10, 10));

    // The panel became key: no catcher, the ring, the editing hint under the pointer.
    view.setEnvironment(f.live(true));
    EXPECT_TRUE(view.takesTyping());
    EXPECT_TRUE(view.focused());
    EXPECT_FALSE(view.clickCatcher()->isVisibleTo(&view));
    // The hint depends on the pointer being over the tile, so an enter event is sent by hand.
    // sendEvent delivers it before returning, and the checks can follow at once.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(view.hintShown());
    EXPECT_EQ(view.hintText(), QStringLiteral("esc when done"));

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(view.editor(), &escape);
    EXPECT_EQ(f.ends, 1);
    EXPECT_EQ(view.blurToken(), 1);
    // The environment still says that the panel is key, so the ring has to follow the blur and not
    // the key status alone.
    EXPECT_FALSE(view.focused());
    EXPECT_EQ(view.hintText(), QStringLiteral("click to write"));
    EXPECT_EQ(view.editor()->toPlainText(), QString()); // Escape inserts nothing

    // The panel losing key status blurs the editor too.
    view.clickEditor(QPointF(1, 1));
    view.setEnvironment(f.live(true));
    view.setEnvironment(f.live(false));
    // Both ways of leaving the editor raise the same counter: Escape brought it to 1, and going
    // from key to not key brings it to 2.
    EXPECT_EQ(view.blurToken(), 2);

    // Where the surface cannot take typing the editor takes clicks itself: no catcher, no hint.
    StickyNoteView plain(WidgetSize::large, f.live(false, false));
    EXPECT_TRUE(plain.editor());
    // Either outcome is accepted: a view without a catcher, or one that keeps it hidden.
    EXPECT_TRUE(!plain.clickCatcher() || !plain.clickCatcher()->isVisibleTo(&plain));
    EXPECT_FALSE(plain.hintShown());
}

TEST(StickyNoteTile, SizesLooksAndFilmsDecideWhatIsDrawn)
{
    const WidgetSettings three{{QStringLiteral("noteCount"), QStringLiteral("3")}, {QStringLiteral("activeNote"), QStringLiteral("2")},
                               {QStringLiteral("note2"), QStringLiteral("<b>x</b> <img src=http://127.0.0.1/x>")}};
    NoteFixture small({}, WidgetSize::small);
    StickyNoteView liveSmall(WidgetSize::small, small.live());
    EXPECT_FALSE(liveSmall.editor());
    EXPECT_EQ(liveSmall.effectiveText(), QString()); // the italic placeholder
    // The same empty small note differs by surface: the live tile has no text of its own to
    // report, while the still picture shows the sample.
    EXPECT_EQ(StickyNoteView(WidgetSize::small, notePicture(WidgetSize::small, {})).effectiveText(), kSample);

    NoteFixture wide(three, WidgetSize::wide);
    StickyNoteView liveWide(WidgetSize::wide, wide.live());
    // The wide size hides the tabs even with three notes, yet the editor still opens the stored
    // active note, index 2.
    EXPECT_FALSE(liveWide.showsTabs());
    ASSERT_TRUE(liveWide.editor());
    EXPECT_EQ(liveWide.editor()->toPlainText(), QStringLiteral("<b>x</b> <img src=http://127.0.0.1/x>"));
    StickyNoteView tall(WidgetSize::tall, notePicture(WidgetSize::tall, three));
    EXPECT_TRUE(tall.showsTabs());
    EXPECT_EQ(tall.effectiveText(), QStringLiteral("<b>x</b> <img src=http://127.0.0.1/x>")); // drawn as it stands

    struct Inset {
        WidgetSize size;
        StickyNoteWidget::Look look;
        kit::EdgeInsets insets;
    };
    const Inset insets[] = {{WidgetSize::large, StickyNoteWidget::Look::frosted, {12, 3, 3, 3}},
                            {WidgetSize::large, StickyNoteWidget::Look::paper, {22, 13, 11, 12}},
                            {WidgetSize::tall, StickyNoteWidget::Look::clear, {10, 3, 3, 3}},
                            {WidgetSize::small, StickyNoteWidget::Look::clear, {3, 3, 3, 3}}};
    // The rows share one expectation, so the size is printed as a number to tell which of them
    // failed.
    for (const Inset& i : insets)
        EXPECT_EQ(StickyNoteWidget::insets(i.size, i.look), i.insets) << int(i.size);
    EXPECT_EQ(StickyNoteWidget::values(WidgetSize::tall).tape, QSizeF(40, 12));
    EXPECT_EQ(StickyNoteWidget::values(WidgetSize::huge).tape, QSizeF(54, 12));
    EXPECT_TRUE(StickyNoteWidget::values(WidgetSize::small).tape.isEmpty());

    // Inks: the paper's own, the theme's on glass, black on the accent's tints.
    // Uniform colours, turned on below, are kept in the preferences: those of
    // a home of their own, and the process's own read again afterwards.
    const auto ownPreferences = qScopeGuard([] { Preferences::resetStandard(); });
    // Declared after the guard and therefore destroyed before it: the guard's reset runs once this
    // home is gone, and the preferences are not read from it again.
    test::ScopedDataHome inkHome;
    // Has to come after the new home and before the theme store, so that the uniform colour switch
    // below works on preferences of the new home.
    Preferences::resetStandard();
    ThemeStore themes;
    ViewEnvironment graphite = notePicture(WidgetSize::large, {{QStringLiteral("color"), QStringLiteral("graphite")}});
    graphite.themeStore = &themes;
    EXPECT_GT(StickyNoteView(WidgetSize::large, graphite).ink().lightnessF(), 0.9);
    ViewEnvironment frosted = notePicture(WidgetSize::large, {{QStringLiteral("look"), QStringLiteral("frosted")}});
    frosted.themeStore = &themes;
    EXPECT_EQ(StickyNoteView(WidgetSize::large, frosted).ink(), themes.themed().textPrimary.toQColor());
    // The note's own setting stays graphite. The same environment that gave a light ink above must
    // now give black, because it points to this theme store.
    themes.setUniformColors(true);
    const StickyNoteView uniform(WidgetSize::large, graphite);
    EXPECT_EQ(uniform.ink(), QColor(Qt::black));
    const QColor accent = themes.themed().accent.toQColor();
    EXPECT_EQ(uniform.paperColors().first, kit::mix(accent, Qt::white, 0.73));

    // Unknown values read as their defaults.
    const WidgetSettings odd{{QStringLiteral("look"), QStringLiteral("Frosted")}, {QStringLiteral("color"), QStringLiteral("purple")},
                             {QStringLiteral("font"), QStringLiteral("mono")}, {QStringLiteral("noteCount"), QStringLiteral("9e9")}};
    // Matching is case-sensitive: "Frosted" is not "frosted" and falls back to paper.
    EXPECT_EQ(StickyNoteWidget::look(odd), StickyNoteWidget::Look::paper);
    EXPECT_EQ(StickyNoteWidget::paper(odd), StickyPaper::yellow);
    EXPECT_EQ(StickyNoteWidget::font(odd), StickyFont::monospaced);
    // "default" is a value in its own right and means the system font. A note without settings
    // gets the rounded one.
    EXPECT_EQ(StickyNoteWidget::font(WidgetSettings{{QStringLiteral("font"), QStringLiteral("default")}}), StickyFont::system);
    EXPECT_EQ(StickyNoteWidget::font(std::nullopt), StickyFont::rounded);

    // A film types: its seed (or the sample) with a caret, and the ring without the keyboard.
    ViewEnvironment film = small.live();
    film.interactionDemo = true;
    WidgetInstance seeded = small.instance();
    // Replaces the settings of a copy. The stored tile keeps its own, and the film reads its seed
    // from the environment alone.
    seeded.settings = WidgetSettings{{QStringLiteral("_typing"), QStringLiteral("1")}, {QStringLiteral("_text"), QStringLiteral("Hi")}};
    film.widgetInstance = seeded;
    const StickyNoteView filmed(WidgetSize::large, film);
    EXPECT_FALSE(filmed.editsInPlace());
    // The caret is part of the text here: one U+258F character appended to the seed.
    EXPECT_EQ(filmed.effectiveText(), QStringLiteral("Hi") + QChar(0x258F));
    // The environment came from live() with its default key = false, so the ring is due to the
    // film alone.
    EXPECT_TRUE(filmed.focused());
}

TEST(StickyTextEditor, FocusRequestsWaitForTheKeyWindowAndPlaceTheCaret)
{
    StickyTextEditor editor({5, std::nullopt}, 3);
    editor.resize(200, 100);
    editor.setBoundText(QStringLiteral("one two three"));
    editor.show();
    // The tokens present at creation are handled already.
    editor.setFocusRequest({5, QPointF(1, 1)});
    // Both tokens equal those given to the constructor, so neither call may start anything.
    editor.setBlurToken(3);
    EXPECT_FALSE(editor.isWaitingForFocus());

    // A token other than the last one handled makes this a new request. Waiting is still switched
    // off, so the caret is placed before the call returns, at 13, the length of "one two three".
    editor.setFocusRequest({6, std::nullopt});
    EXPECT_FALSE(editor.isWaitingForFocus());
    EXPECT_EQ(editor.textCursor().position(), 13); // no point: the end
    editor.setFocusRequest({7, QPointF(0, 0)});
    EXPECT_EQ(editor.textCursor().position(), 0);
    editor.setFocusRequest({8, QPointF(190, 90)});
    EXPECT_EQ(editor.textCursor().position(), 13); // beyond the last line: the end

    // Another window takes the keyboard: this panel is not the key window.
    QWidget other;
    other.show();
    other.activateWindow();
    // Activation is granted by the window system some time after the call, so it is polled. The
    // next step makes sense only if the editor's window has really lost it.
    ASSERT_TRUE(test::waitUntil([&] { return other.isActiveWindow() && !editor.isActiveWindow(); }, 3000));
    // A window that never becomes key: twelve retries 28 ms apart, then focus without a caret.
    editor.setWaitsForKeyWindow(true);
    editor.setFocusRequest({9, QPointF(0, 0)});
    ASSERT_TRUE(editor.isWaitingForFocus());
    // Of twelve tries, 11 are left as soon as the request returns: one has already been used.
    EXPECT_EQ(editor.triesLeft(), StickyTextEditor::retries - 1);
    QElapsedTimer waited;
    waited.start();
    EXPECT_TRUE(test::waitUntil([&] { return !editor.isWaitingForFocus(); }, 3000));
    // The bound is 12 × 28 − 40 = 296 ms, so giving up too early fails. The 40 ms are slack,
    // needed also because the clock starts a little after the request.
    EXPECT_GE(waited.elapsed(), StickyTextEditor::retries * StickyTextEditor::retryMilliseconds - 40);
    // One that becomes key after 100 ms: the caret lands within the following retry, at the point.
    other.activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return !editor.isActiveWindow(); }, 3000));
    editor.setFocusRequest({10, QPointF(0, 0)});
    // Tying the timer to the editor drops it if a failed assertion ends the test and destroys the
    // editor first.
    QTimer::singleShot(100, &editor, [&] { editor.activateWindow(); });
    waited.restart();
    EXPECT_TRUE(test::waitUntil([&] { return !editor.isWaitingForFocus(); }, 3000));
    // The retries run out after 12 × 28 = 336 ms. A shorter wait shows that the focus came with
    // the active window and not from giving up.
    EXPECT_LT(waited.elapsed(), StickyTextEditor::retries * StickyTextEditor::retryMilliseconds);
    // Request 8 left the caret at 13 and the abandoned request 9 places none, so 0 has to come
    // from this request's point.
    EXPECT_EQ(editor.textCursor().position(), 0);
    editor.setWaitsForKeyWindow(false);
    other.activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return !editor.isActiveWindow(); }, 3000));
    editor.setWaitsForKeyWindow(true);
    editor.setFocusRequest({11, std::nullopt});
    // A blur cancels a waiting request.
    EXPECT_TRUE(editor.isWaitingForFocus());
    editor.setBlurToken(4);
    EXPECT_FALSE(editor.isWaitingForFocus());
}

TEST(StickyTextEditor, EditsComeBackAsPlainTextWithinTheCap)
{
    StickyTextEditor editor({0, std::nullopt}, 0);
    QStringList edits;
    QObject::connect(&editor, &StickyTextEditor::edited, [&](const QString& t) { edits << t; });
    editor.setBoundText(QStringLiteral("stored"));
    // If the host's text were reported as an edit, a text coming from the store would be written
    // straight back to it.
    EXPECT_TRUE(edits.isEmpty()); // the host's own text is not an edit

    int escapes = 0;
    editor.onEscape = [&] { ++escapes; };
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&editor, &escape);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("stored"));

    editor.setMaximumCharacters(5);
    // "stored" has six characters, more than the new cap of five. Emptying the editor first leaves
    // the insertion as the only thing tested.
    editor.setBoundText(QString());
    editor.insertPlainText(QStringLiteral("abcdefgh"));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("abcde"));
    // The signal carries the text after the cut, so the host does not store more than the editor
    // shows.
    EXPECT_EQ(edits.last(), QStringLiteral("abcde"));

    // Pasting rich text inserts its plain text alone.
    editor.setMaximumCharacters(-1);
    editor.setBoundText(QString());
    auto* html = new QMimeData;
    html->setHtml(QStringLiteral("<b>bold</b><img src=\"http://127.0.0.1/x\">"));
    // Both forms are offered, so the editor has to choose the plain one itself.
    html->setText(QStringLiteral("bold"));
    // The clipboard takes ownership of the object, which is why it is never deleted here. Whatever
    // the clipboard held before is replaced.
    QApplication::clipboard()->setMimeData(html);
    editor.paste();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("bold"));
    // toPlainText would look the same for bold text, so the formatting is checked in the HTML,
    // where Qt writes bold as this weight.
    EXPECT_FALSE(editor.document()->toHtml().contains(QStringLiteral("font-weight:700")));
    EXPECT_FALSE(editor.document()->toHtml().contains(QStringLiteral("img")));
}

TEST(StickyNoteSettings, NotesAreAddedSwitchedAndDeletedAndTheLookChosen)
{
    WidgetInstance stored;
    stored.id = QUuid::createUuid();
    stored.kind = StickyNoteWidget::kind;
    // Reading returns a copy of the local instance and writing replaces it whole. Both functions
    // refer to that variable, which is declared first so that it outlives the view.
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    StickyNoteSettingsView view(binding);
    EXPECT_TRUE(view.addButton()->isVisibleTo(&view));
    EXPECT_FALSE(view.deleteButton()->isVisibleTo(&view));
    EXPECT_TRUE(view.tabs().size() == 1 || !view.tabs().first()->parentWidget()->isVisibleTo(&view));
    EXPECT_EQ(view.editor()->toPlainText(), QString());
    EXPECT_EQ(view.lookSelector()->selectedValue(), QStringLiteral("paper"));
    EXPECT_EQ(view.colorTitle()->text(), QStringLiteral("Paper"));
    EXPECT_TRUE(view.swatches().first()->isChecked());
    // Opening the pane shows defaults without storing them: the settings are still absent, not
    // merely empty.
    EXPECT_FALSE(stored.settings);

    view.editor()->insertPlainText(QStringLiteral("first"));
    EXPECT_EQ(stored.setting(QStringLiteral("note0")), QStringLiteral("first"));
    EXPECT_EQ(stored.setting(QStringLiteral("text")), QStringLiteral("first"));
    // One note exists from the start, so five more make six, the count at which the add button
    // disappears.
    for (int n = 0; n < 5; ++n)
        view.addNote();
    EXPECT_EQ(StickyNotes::count(stored.settings), 6);
    EXPECT_FALSE(view.addButton()->isVisibleTo(&view));
    EXPECT_EQ(view.tabs().size(), 6);
    view.selectNote(2);
    EXPECT_EQ(stored.setting(QStringLiteral("activeNote")), QStringLiteral("2"));
    view.editor()->insertPlainText(QStringLiteral("third"));
    EXPECT_EQ(stored.setting(QStringLiteral("note2")), QStringLiteral("third"));
    EXPECT_EQ(stored.setting(QStringLiteral("text")), QStringLiteral("first"));
    // Removes the active note, index 2, which holds "third". The empty note at index 3 moves into
    // its place, so the editor goes blank while five notes remain.
    view.removeNote(); // no question asked
    EXPECT_EQ(StickyNotes::count(stored.settings), 5);
    EXPECT_EQ(view.editor()->toPlainText(), QString()); // the note that moved up

    view.chooseColor(QStringLiteral("pink"));
    // Clicks the real button, so the path from the selector to the stored look is tested along
    // with the result.
    view.lookSelector()->button(QStringLiteral("frosted"))->click();
    EXPECT_EQ(stored.setting(QStringLiteral("look")), QStringLiteral("frosted"));
    EXPECT_EQ(view.colorTitle()->text(), QStringLiteral("Tint"));
    view.lookSelector()->button(QStringLiteral("clear"))->click();
    EXPECT_FALSE(view.colorRow()->isVisibleTo(&view));
    // The clear look only hides the colour row. The chosen pink stays stored and is there for a
    // look that uses it.
    EXPECT_EQ(stored.setting(QStringLiteral("color")), QStringLiteral("pink"));
}

namespace {

// The first row of each line of text drawn inside `area`: rows whose pixels
// differ across the row (the paper alone is even from side to side).
QList<int> lineTops(const QImage& picture, const QRect& area)
{
    // Walks down the rows and notes where an inked row follows an even one. Ink in rows 5 to 12
    // and 20 to 27 gives 5 and 20. Lines need at least one even row between them, or they count as
    // one.
    QList<int> tops;
    bool inLine = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // The row's first pixel stands for the paper, so the left column of the area must be free
        // of ink. Taking it anew in each row lets the paper's colour change from top to bottom.
        const QColor paper = picture.pixelColor(area.left(), y);
        bool ink = false;
        for (int x = area.left(); x <= area.right() && !ink; ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Adds up the differences of the three channels, at most 765. Paper at 250, 240, 180
            // against ink at 30, 30, 30 gives 580 and counts, while a shade 10 off in each channel
            // gives 30 and does not.
            ink = std::abs(c.red() - paper.red()) + std::abs(c.green() - paper.green()) + std::abs(c.blue() - paper.blue()) > 90;
        }
        if (ink && !inLine)
            tops << y;
        inLine = ink;
    }
    return tops;
}

} // namespace

// The note typed into on the desktop and its still picture in the gallery
// put the same lines at the same heights, two points apart beyond the font.
TEST(StickyTextEditor, TheEditedNoteKeepsTheLinePositionsOfItsPicture)
{
    const QString text = QStringLiteral("Milk\nBread\nEggs\nCall the plumber about the sink");
    const WidgetSettings settings{{QStringLiteral("note0"), text}};
    NoteFixture f(settings);
    StickyNoteView desktop(WidgetSize::large, f.live(true));
    desktop.resize(nominalPoints(WidgetSize::large).toSize());
    ASSERT_TRUE(desktop.editsInPlace());
    StickyTextEditor* editor = desktop.editor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->lineSpacing(), 2);
    StickyNoteView gallery(WidgetSize::large, notePicture(WidgetSize::large, settings));
    // Both views need the same size, because one rectangle, taken from the desktop's editor, is
    // used to read both pictures.
    gallery.resize(desktop.size());
    const QRect area = editor->geometry();
    const QList<int> typed = lineTops(desktop.grab().toImage(), area);
    const QList<int> still = lineTops(gallery.grab().toImage(), area);
    ASSERT_GE(typed.size(), 5) << "the last line wraps";
    // Has to stop the test on a mismatch, since the loop uses the index of one list for the other.
    ASSERT_EQ(typed.size(), still.size());
    for (qsizetype i = 0; i < typed.size(); ++i)
        EXPECT_NEAR(typed[i], still[i], 1) << "line " << i;

    // Lines made by typing and a text handed in later keep the spacing; Undo never takes it.
    const auto pitch = [&] {
        // Measures from the caret at the start of the first block to the caret at the start of the
        // second, so the document needs at least two blocks.
        QTextCursor first(editor->document()->firstBlock()), second(editor->document()->firstBlock().next());
        return editor->cursorRect(second).top() - editor->cursorRect(first).top();
    };
    // Font height plus the two points of spacing, rounded: a height of 17.4 would give 19.
    const int expected = int(std::lround(QFontMetricsF(editor->font()).height() + 2));
    EXPECT_NEAR(pitch(), expected, 1);
    // A text handed in replaces the lines there were, so the spacing has to be present on the new
    // ones as well.
    editor->setBoundText(QStringLiteral("a\nb"));
    EXPECT_NEAR(pitch(), expected, 1);
    editor->moveCursor(QTextCursor::End);
    // Real key events are sent instead of inserting text, so that the new line comes about as it
    // does when a user types it.
    for (const auto& [key, typed] : {std::pair{Qt::Key_Return, QStringLiteral("\r")}, std::pair{Qt::Key_C, QStringLiteral("c")}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typed);
        QApplication::sendEvent(editor, &press);
    }
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("a\nb\nc"));
    const QTextBlock last = editor->document()->lastBlock();
    // The block made by Return has to carry the spacing too, not only the lines that were handed
    // in.
    EXPECT_EQ(last.blockFormat().lineHeight(), 2);
    // Two keys were pressed but Undo is called three times. The extra call would take back the
    // spacing if setting it had been recorded as an undo step.
    editor->undo();
    editor->undo();
    editor->undo();
    EXPECT_EQ(editor->document()->firstBlock().blockFormat().lineHeight(), 2);
}
