/*
 * Drives the custom widget editor as real widgets, sending clicks and keys or calling its model
 * directly, then checks the draft, the preview, the visible fields and the JSON text against each
 * other. The tests start from the same small widget definition, and those that go through the host
 * helper share one temporary preferences store, so a sheet size written by one test can be read by
 * a later one. Changes to the structure of the sheet reach the widgets through the event loop, so
 * the tests pump events before looking up a rebuilt child.
 */
#include "kit/IsolatedText.h"
#include "platform/FileChooser.h"
#include "settings/Preferences.h"
#include "support/FakePasteboard.h"
#include "support/TestEnv.h"
#include "ui/custom/CustomWidgetEditor.h"
#include "ui/custom/CustomWidgetPreviewBox.h"
#include "ui/custom/EditorField.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace qv {
namespace {

// The tests count on these values. Sizes small and large leave wide free to be switched on, the
// single row makes an added one the second, and the URL source carries a header whose value must
// stay out of the JSON text yet survive a save.
CustomWidgetDefinition sheetWidget()
{
    CustomWidgetDefinition d;
    d.name = QStringLiteral("Station");
    d.symbol = QStringLiteral("star.fill");
    d.sizes = {WidgetSize::small, WidgetSize::large};
    d.rows = {CustomWidgetEditorModel::plainRow(QStringLiteral("Hello"))};
    d.source = CustomSource(QStringLiteral("https://example.com/a"), 900,
                            QMap<QString, QString>{{QStringLiteral("X-Key"), QStringLiteral("s3cret")}});
    return d;
}

// The sheets of these tests keep their size here, never in the user's preferences.
Preferences& sheetPreferences()
{
    // The folder is declared before the store because the store's path comes from it. Statics are
    // destroyed in reverse order, so the folder outlives the store that points into it.
    static QTemporaryDir dir;
    static Preferences prefs(dir.filePath(QStringLiteral("defaults.json")));
    return prefs;
}

// The host takes plain pointers, so a pasteboard or chooser passed in has to outlive the editor.
// The tests declare theirs before the editor, which makes the editor go first at the end of the
// scope.
CustomWidgetEditor::Host sheetHost(platform::PasteboardSource* board = nullptr, FileChooser* chooser = nullptr)
{
    CustomWidgetEditor::Host host;
    host.pasteboard = board;
    host.chooser = chooser;
    host.preferences = &sheetPreferences();
    return host;
}

// A missing child is reported under its object name, but EXPECT does not stop the test and null is
// returned. Use ASSERT on the result where the test must not go on. The type defaults to QWidget,
// which is enough for clicks and widths; labels need QLabel to read their text.
template <typename T = QWidget>
T* named(QWidget& root, const QString& name)
{
    T* w = root.findChild<T*>(name);
    EXPECT_TRUE(w) << name.toStdString();
    return w;
}

// Stands in for the file dialog without opening one. It keeps the last open request so a test can
// check title, label and filters, and answers with whatever the test put in next, which is no file
// until it is set. Save requests are neither recorded nor granted.
class SheetChooser : public FileChooser {
public:
    std::optional<QString> openFile(QWidget*, const Request& request) override
    {
        asked = request;
        return next;
    }
    std::optional<QString> saveFile(QWidget*, const Request&) override { return std::nullopt; }
    Request asked;
    std::optional<QString> next;
};

// Compares two forms of the sheet: the normal one, which has a least size and no upper limit, and
// the sample one, which is fixed at 860 wide but may grow taller than 596. The card titles are
// compared as a list, so a moved card fails as surely as a renamed one.
TEST(CustomEditorSheet, FrameHeaderAndCardsInOrder)
{
    CustomWidgetEditor editor(sheetWidget(), Theme::windowChrome(true, false), sheetHost());
    EXPECT_EQ(editor.minimumSize(), QSize(860, 596));
    // QWIDGETSIZE_MAX is Qt's default maximum, so equality here means that no upper limit has been
    // set.
    EXPECT_EQ(editor.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_TRUE(editor.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(editor.isModal() || editor.windowModality() == Qt::WindowModal);
    EXPECT_EQ(editor.cardTitles(), (QStringList{"Improve with AI", "Basics", "Sizes", "Data source", "More sources and a link",
                                               "Content", "Notices", "Values and filters"}));
    EXPECT_EQ(named<QLabel>(editor, QStringLiteral("editorTitle"))->text(), kit::isolatedName(QStringLiteral("Station")));
    QStringList texts;
    for (QLabel* l : editor.findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Your own widget")));
    EXPECT_TRUE(named(editor, QStringLiteral("editorTabs")));
    EXPECT_EQ(named(editor, QStringLiteral("editorTabs"))->width(), 170);

    CustomWidgetEditor::Host sample;
    sample.sample = true;
    CustomWidgetEditor still(sheetWidget(), Theme::windowChrome(true, false), sample);
    EXPECT_EQ(still.minimumWidth(), 860);
    EXPECT_EQ(still.maximumWidth(), 860);
    EXPECT_GT(still.maximumHeight(), 596);
}

// The sheet opens at 1200 × 820 or the size it was given last, within 90 %
// of the screen and never below 860 × 596, and keeps the size it closes at.
TEST(CustomEditorSheet, OpensLargerAndKeepsItsSize)
{
    struct Case {
        QSize screen;
        std::optional<QSize> stored;
        QSize opened;
    };
    // The limits apply in order, the screen first and the least size last. At 1440 × 900, 90 % is
    // 1296 × 810, so 1200 stays and 820 drops to 810. At 1024 × 640 it is 921 × 576, and the
    // height is raised to 596 although that exceeds 90 % of the screen.
    const Case cases[] = {
        {{1440, 900}, std::nullopt, {1200, 810}},
        {{1920, 1080}, std::nullopt, {1200, 820}},
        {{1024, 640}, std::nullopt, {921, 596}},
        {{1920, 1080}, QSize(1000, 700), {1000, 700}},
        {{1920, 1080}, QSize(3000, 2000), {1728, 972}},
        {{1920, 1080}, QSize(100, 100), {860, 596}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CustomWidgetEditor::openingSize(c.screen, c.stored), c.opened)
            << c.screen.width() << "x" << c.screen.height();

    // The store is shared with the other tests, so a size left by an earlier sheet has to go
    // before the first opening can show the default.
    sheetPreferences().remove(CustomWidgetEditor::sizeKey());
    // The expected sizes below are worked out from the real screen through openingSize, so the
    // checks hold on small and large test displays alike.
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    {
        CustomWidgetEditor editor(sheetWidget(), Theme::windowChrome(true, false), sheetHost());
        EXPECT_EQ(editor.size(), CustomWidgetEditor::openingSize(screen, std::nullopt));
        editor.show();
        editor.resize(900, 640);
        editor.close();
    }
    // The size is stored as a list of width and then height, written by the time the sheet has
    // closed.
    EXPECT_EQ(sheetPreferences().object(CustomWidgetEditor::sizeKey()).toList(), (QVariantList{900, 640}));
    CustomWidgetEditor again(sheetWidget(), Theme::windowChrome(true, false), sheetHost());
    EXPECT_EQ(again.size(), CustomWidgetEditor::openingSize(screen, QSize(900, 640)));
    // A stored value that is no size opens at the usual size.
    sheetPreferences().setValue(CustomWidgetEditor::sizeKey(), QStringLiteral("huge"));
    CustomWidgetEditor odd(sheetWidget(), Theme::windowChrome(true, false), sheetHost());
    EXPECT_EQ(odd.size(), CustomWidgetEditor::openingSize(screen, std::nullopt));
}

// A name of 300 characters with a bidirectional override stays whole in the
// header, isolated and wrapped over lines, and never widens the sheet past
// its width.
TEST(CustomEditorSheet, TheHeaderShowsALongNameWholeWithinTheSheet)
{
    CustomWidgetDefinition d = sheetWidget();
    // U+202E is the right-to-left override, which would turn round the text after it. The run of
    // 295 equal letters offers no natural place to break a line.
    d.name = QStringLiteral("Roof ") + QString(QChar(0x202E)) + QString(295, QLatin1Char('x'));
    CustomWidgetEditor editor(d, Theme::windowChrome(true, false), sheetHost());
    editor.resize(CustomWidgetEditor::sheetWidth, CustomWidgetEditor::sheetHeight);
    editor.show();
    QApplication::processEvents();
    EXPECT_LE(editor.minimumSizeHint().width(), CustomWidgetEditor::sheetWidth);
    EXPECT_EQ(editor.width(), CustomWidgetEditor::sheetWidth);
    auto* title = named<QLabel>(editor, QStringLiteral("editorTitle"));
    ASSERT_TRUE(title);
    QString shown = title->text();
    // Zero-width spaces are taken out first, because any inside the run of letters would make the
    // search for 295 in a row fail although the name is shown whole.
    shown.remove(QChar(0x200B));
    EXPECT_TRUE(shown.contains(QString(295, QLatin1Char('x'))));
    EXPECT_FALSE(shown.contains(QChar(0x202E)));
    // U+2068 and U+2069 open and close a directional isolate, so they must be the outermost
    // characters for the name to leave the text around it alone.
    EXPECT_EQ(shown.front(), QChar(0x2068));
    EXPECT_EQ(shown.back(), QChar(0x2069));
    // Inside the sheet, over more than one line.
    const QRect r(title->mapTo(&editor, QPoint(0, 0)), title->size());
    EXPECT_TRUE(editor.rect().contains(r));
    EXPECT_GT(title->height(), 2 * title->fontMetrics().height());
    EXPECT_TRUE(title->sizePolicy().hasHeightForWidth());
    EXPECT_FALSE(editor.windowTitle().contains(QChar(0x202E)));
}

// At the sheet's least width, an element of every kind and a row's open
// "Size and look": each empty field shows its whole placeholder, or has its
// whole line where the placeholder is longer.
TEST(CustomEditorSheet, EveryPlaceholderFitsItsFieldAtTheLeastWidth)
{
    CustomWidgetDefinition d = sheetWidget();
    CustomRow row;
    for (CustomElementType type : CustomElementTypes::allCases())
        row.elements << CustomElement(type);
    d.rows = {row};
    CustomWidgetEditor editor(d, Theme::windowChrome(true, false), sheetHost());
    editor.resize(CustomWidgetEditor::sheetWidth, CustomWidgetEditor::sheetHeight);
    editor.model().toggleLookOpen({0});
    editor.show();
    QApplication::processEvents();
    // Counts the fields really checked. Without the lower bound at the end, a sheet with no
    // visible empty fields would pass with an empty list of cut ones.
    int seen = 0;
    QStringList cut;
    for (EditorField* field : editor.findChildren<EditorField*>()) {
        if (!field->isVisible() || !field->text().isEmpty() || field->placeholderText().isEmpty())
            continue;
        ++seen;
        // A placeholder longer than the card's line takes the whole line.
        if (field->width() < std::min(field->placeholderWidth(), field->parentWidget()->width()))
            cut << field->placeholderText() + QStringLiteral(" (%1 < %2)").arg(field->width()).arg(field->placeholderWidth());
    }
    EXPECT_GT(seen, 20);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral(", ")).toStdString();
}

// Typing has to pass from the field to the draft, the header and the preview without replacing any
// widget, since a rebuilt field would lose the focus and the cursor. The unchanged rebuild count
// and the same field pointer both show this.
TEST(CustomEditorSheet, TypingKeepsTheFocusAndRebuildsNothing)
{
    CustomWidgetEditor editor(sheetWidget(), Theme::windowChrome(true, false), sheetHost());
    editor.show();
    // Keyboard focus belongs to the active window, so the focus checks below need the sheet to be
    // active.
    QApplication::setActiveWindow(&editor);
    QLineEdit* name = editor.nameField();
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Tram"));
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(editor.model().draft().name, QStringLiteral("Tram"));
    EXPECT_EQ(named<QLabel>(editor, QStringLiteral("editorTitle"))->text(), kit::isolatedName(QStringLiteral("Tram")));
    EXPECT_EQ(editor.preview()->spec().draft->name, QStringLiteral("Tram"));
    EXPECT_EQ(editor.rebuilds(), 0);
    EXPECT_EQ(editor.nameField(), name);
    // A change from elsewhere does not overwrite the field being typed in.
    editor.model().setName(QStringLiteral("Elsewhere"));
    EXPECT_EQ(name->text(), QStringLiteral("Tram"));
    // Moving the focus to another field is what lets the name field take over the draft's value.
    editor.findChild<QLineEdit*>(QStringLiteral("editorSymbol"))->setFocus();
    EXPECT_EQ(name->text(), QStringLiteral("Elsewhere"));
}

// The sizes go from small and large to small, wide, large, then small and wide, then small alone,
// and the last click changes nothing. A size switched on takes its place in the fixed order and is
// not appended.
TEST(CustomEditorSheet, SizeButtonsAndStructureChanges)
{
    CustomWidgetEditor editor(sheetWidget(), Theme::windowChrome(true, false), sheetHost());
    editor.show();
    QTest::mouseClick(named(editor, QStringLiteral("editorSize_wide")), Qt::LeftButton);
    EXPECT_EQ(editor.model().draft().sizes, (QList<WidgetSize>{WidgetSize::small, WidgetSize::wide, WidgetSize::large}));
    QTest::mouseClick(named(editor, QStringLiteral("editorSize_large")), Qt::LeftButton);
    EXPECT_EQ(editor.model().previewSize(), WidgetSize::wide);
    // The preview must show a size the draft still has, so with large gone it stands at wide, in
    // the model and in the box alike.
    EXPECT_EQ(editor.preview()->spec().size, WidgetSize::wide);
    QTest::mouseClick(named(editor, QStringLiteral("editorSize_wide")), Qt::LeftButton);
    QTest::mouseClick(named(editor, QStringLiteral("editorSize_small")), Qt::LeftButton);
    EXPECT_EQ(editor.model().draft().sizes, QList<WidgetSize>{WidgetSize::small}); // the last stays

    QTest::mouseClick(named(editor, QStringLiteral("editorAddAlert")), Qt::LeftButton);
    // Lets the notices part be built anew before its fields are looked up. A new notice starts
    // with {cpu} as its value and 90 as its limit.
    QApplication::processEvents();
    ASSERT_TRUE(editor.findChild<QLineEdit*>(QStringLiteral("editorAlertValue_0")));
    EXPECT_EQ(editor.findChild<QLineEdit*>(QStringLiteral("editorAlertValue_0"))->text(), QStringLiteral("{cpu}"));
    EXPECT_EQ(editor.findChild<QLineEdit*>(QStringLiteral("editorAlertThan_0"))->text(), QStringLiteral("90"));
}

// Checks that replaced parts leave nothing behind that later changes still reach, and that
// selecting a row on the canvas scrolls the design column to it.
TEST(CustomEditorSheet, RebuiltPartsAndTheCanvasSelection)
{
    CustomWidgetDefinition d = sheetWidget();
    for (int i = 0; i < 30; ++i)
        d.rows << CustomWidgetEditorModel::plainRow(QStringLiteral("Row %1").arg(i));
    CustomWidgetEditor editor(d, Theme::windowChrome(true, false), sheetHost());
    editor.show();
    QApplication::processEvents();
    // Switching the kind twice rebuilds the source part and its found-field list inside it.
    for (int i = 0; i < 3; ++i) {
        // The sheet starts with a web address, so true, false, true is a real change each time and
        // gives three rebuilds. The renames in between must add none.
        editor.model().setSourceKind(i % 2 == 0);
        QApplication::processEvents();
        // processEvents alone does not deliver deferred deletions posted at this loop level.
        // Sending them here makes sure the old widgets are gone before the rename runs through the
        // sheet.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        editor.model().setName(QStringLiteral("n%1").arg(i));
    }
    EXPECT_EQ(editor.rebuilds(), 3);
    auto* scroll = editor.findChild<QScrollArea*>(QStringLiteral("editorDesignScroll"));
    ASSERT_TRUE(scroll);
    const int before = scroll->verticalScrollBar()->value();
    // The row "Hello" has index 0 and "Row 0" has index 1, so index 28 is "Row 27", far enough
    // down to need scrolling.
    editor.model().setCanvasSelection(CustomRowPath{28});
    QElapsedTimer t; // a quarter of a second's motion
    t.start();
    // The scrolling is animated, so events are handled for the full 500 ms, twice the length of
    // the motion, before the position is read.
    while (t.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_GT(scroll->verticalScrollBar()->value(), before);
    editor.model().addRow();
    EXPECT_FALSE(editor.model().canvasSelection().has_value());
}

// Every edit of the cards is in the JSON tab when it shows, also when the
// focus falls into its text as the cards are hidden.
TEST(CustomEditorSheet, TheJSONTabShowsEveryEdit)
{
    CustomWidgetEditor editor(sheetWidget(), Theme::windowChrome(true, false), sheetHost());
    editor.show();
    QApplication::setActiveWindow(&editor);
    QTest::mouseClick(named(editor, QStringLiteral("editorAddRow")), Qt::LeftButton);
    QTest::mouseClick(named(editor, QStringLiteral("editorAddAlert")), Qt::LeftButton);
    QApplication::processEvents();
    auto* notice = editor.findChild<QLineEdit*>(QStringLiteral("editorAlertValue_0"));
    ASSERT_TRUE(notice);
    notice->setFocus();
    // The typed text goes after the default value, which turns {cpu} into {cpu} x. The field keeps
    // the focus, so the switch to JSON happens in the middle of an edit.
    QTest::keyClicks(notice, QStringLiteral(" x"));
    editor.model().toggleSize(WidgetSize::wide);
    editor.model().switchTo(CustomWidgetEditorModel::Tab::json);
    QApplication::processEvents();
    const QString shown = editor.jsonEdit()->toPlainText();
    EXPECT_EQ(shown, editor.model().jsonText());
    // The shown text must equal both the model's text and a fresh masked rendering of the draft,
    // which rules out a stale copy held by both the view and the model.
    EXPECT_EQ(shown, CustomWidgetEditorModel::maskedJSON(editor.model().draft()));
    EXPECT_TRUE(shown.contains(QStringLiteral("{cpu} x")));
    EXPECT_TRUE(shown.contains(QStringLiteral("\"wide\"")));
    EXPECT_EQ(editor.model().draft().rows.size(), 2);
    // Back and forth with the focus inside the text: the text follows the draft again.
    editor.jsonEdit()->setFocus();
    editor.model().switchTo(CustomWidgetEditorModel::Tab::design);
    editor.model().setName(QStringLiteral("Renamed"));
    // Qt remembers a focus request made to a hidden widget and grants it when the widget shows.
    // The text thus gets the focus as its tab comes up, and must still take the new name.
    editor.jsonEdit()->setFocus();
    editor.model().switchTo(CustomWidgetEditorModel::Tab::json);
    QApplication::processEvents();
    EXPECT_TRUE(editor.jsonEdit()->toPlainText().contains(QStringLiteral("Renamed")));
}

// Follows one draft through the JSON view to a save. The header value is masked in the text, yet
// saving that same text gives back the real value, and the saved widget keeps its id.
TEST(CustomEditorSheet, SaveCancelAndJSON)
{
    test::TextPasteboard board;
    const CustomWidgetDefinition original = sheetWidget();
    CustomWidgetEditor editor(original, Theme::windowChrome(true, false), sheetHost(&board));
    std::optional<CustomWidgetDefinition> saved;
    int cancelled = 0;
    editor.onSave = [&](const CustomWidgetDefinition& d) { saved = d; };
    editor.onCancel = [&] { ++cancelled; };
    editor.show();
    editor.model().setName(QStringLiteral("Edited"));
    editor.model().switchTo(CustomWidgetEditorModel::Tab::json);
    const QString text = editor.jsonEdit()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Edited")));
    EXPECT_FALSE(text.contains(QStringLiteral("s3cret")));
    // Broken text: Save is refused and the JSON view stays.
    editor.jsonEdit()->setPlainText(QStringLiteral("{ broken"));
    editor.save();
    EXPECT_FALSE(saved.has_value());
    EXPECT_EQ(named<QLabel>(editor, QStringLiteral("editorJSONError"))->text(), QStringLiteral("That isn’t valid JSON."));
    // The masked text is put back unchanged, so the save below reads the mask and has to restore
    // the header value from what the editor holds.
    editor.jsonEdit()->setPlainText(text);
    editor.save();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->id, original.id);
    EXPECT_EQ(saved->name, QStringLiteral("Edited"));
    EXPECT_EQ(saved->source->headers->value(QStringLiteral("X-Key")), QStringLiteral("s3cret"));
    // Saving must not count as cancelling as well. The second sheet then raises the same counter
    // through Escape, exactly once.
    EXPECT_EQ(cancelled, 0);

    CustomWidgetEditor other(original, Theme::windowChrome(true, false), sheetHost(&board));
    other.onCancel = [&] { ++cancelled; };
    other.show();
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
}

TEST(CustomEditorSheet, ChooseFileAsksThePanelAndReads)
{
    test::ScopedDataHome data;
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // The home folder is moved before the editor is made, so that the chosen file lies inside it
    // and the draft can hold the short path ~/station.json. The environment belongs to the whole
    // process, which is why the old value is put back at the end.
    qputenv("HOME", home.path().toUtf8());
    Preferences::resetStandard();
    QFile f(home.filePath(QStringLiteral("station.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"station\":{\"name\":\"Ost\"}}");
    f.close();

    SheetChooser chooser;
    chooser.next = f.fileName();
    CustomWidgetEditor editor(sheetWidget(), Theme::windowChrome(true, false), sheetHost(nullptr, &chooser));
    editor.show();
    // True selects a file as the source, which brings the choose button into the sheet once events
    // have run.
    editor.model().setSourceKind(true);
    QApplication::processEvents();
    QTest::mouseClick(named(editor, QStringLiteral("editorChooseFile")), Qt::LeftButton);
    EXPECT_EQ(chooser.asked.title, QStringLiteral("Choose the file this widget reads: JSON, CSV or plain text, up to 2 MB."));
    EXPECT_EQ(chooser.asked.acceptLabel, QStringLiteral("Choose"));
    EXPECT_TRUE(chooser.asked.nameFilters.join(' ').contains(QStringLiteral("*.json *.geojson *.csv *.tsv *.txt")));
    EXPECT_TRUE(chooser.asked.nameFilters.join(' ').contains(QStringLiteral("(*)")));
    EXPECT_EQ(editor.model().draft().source->file, QStringLiteral("~/station.json"));
    QElapsedTimer t;
    t.start();
    // Reading ends at some later point, so events are handled until the message changes. After
    // five seconds the loop gives up, and the check below fails with the message still standing
    // there.
    while (editor.model().testMessage() == QStringLiteral("Reading…") && t.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    // The file holds one leaf value, station.name, so one field is found and its button has index
    // 0.
    EXPECT_EQ(editor.model().testMessage(), QStringLiteral("1 fields found"));
    QApplication::processEvents();
    EXPECT_EQ(named<QLabel>(editor, QStringLiteral("editorTestMessage"))->text(), QStringLiteral("1 fields found"));
    EXPECT_TRUE(editor.findChild<QAbstractButton*>(QStringLiteral("editorField_0")));
    // The found fields, like the check lines, scroll with their column: no scroll area inside another.
    for (QScrollArea* area : editor.findChildren<QScrollArea*>())
        for (QWidget* up = area->parentWidget(); up; up = up->parentWidget())
            EXPECT_FALSE(qobject_cast<QScrollArea*>(up)) << area->objectName().toStdString();

    Preferences::resetStandard();
    qputenv("HOME", oldHome);
}

// Pictures of the sheet for a reviewer (QV_EDITOR_PICTURES names a folder to keep them).
TEST(CustomEditorSheet, Pictures)
{
    test::ReviewPictureDir pictures{"QV_EDITOR_PICTURES"};
    CustomWidgetDefinition d = sheetWidget();
    d.alerts = QList<CustomAlert>{};
    CustomWidgetEditor::Host sample;
    sample.sample = true;
    // A new editor is made for each tab, so the notice and the extra source are added once to each
    // picture and nothing carries over.
    for (const bool json : {false, true}) {
        CustomWidgetEditor editor(d, Theme::windowChrome(true, false), sample);
        editor.model().addAlert();
        editor.model().addExtraSource();
        if (json)
            editor.model().switchTo(CustomWidgetEditorModel::Tab::json);
        editor.show();
        // One pass of the event loop can post further layout or paint work, so several run before
        // the picture is taken.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        const QImage picture = editor.grab().toImage();
        // The image is measured in device pixels. At a ratio of 2 it is 1720 wide, and dividing
        // gives the sample sheet's fixed 860.
        EXPECT_EQ(picture.width() / picture.devicePixelRatio(), 860);
        EXPECT_TRUE(picture.save(pictures.filePath(json ? QStringLiteral("editor-json.png") : QStringLiteral("editor-design.png"))));
    }
}

} // namespace
} // namespace qv
