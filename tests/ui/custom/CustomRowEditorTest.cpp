#include "platform/FileChooser.h"
#include "support/FakePasteboard.h"
#include "support/TestEnv.h"
#include "ui/custom/CustomElementEditor.h"
#include "ui/custom/CustomRowEditor.h"
#include "ui/custom/CustomRowEditorParts.h"
#include "ui/custom/CustomWidgetEditor.h"
#include "ui/custom/EditorField.h"
#include "ui/kit/InlineMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace qv {
namespace {

CustomWidgetDefinition formWidget()
{
    CustomWidgetDefinition d;
    d.name = QStringLiteral("Form");
    d.sizes = {WidgetSize::small, WidgetSize::wide};
    CustomRow first(QList<CustomElement>{CustomElement(CustomElementType::text, QStringLiteral("CPU")),
                                         CustomElement(CustomElementType::value, std::nullopt, QStringLiteral("a"))});
    CustomRow free;
    free.layout = CustomLayoutKind::free;
    CustomRow inner(QList<CustomElement>{CustomElement(CustomElementType::text, QStringLiteral("x"))});
    inner.x = 30;
    free.rows = QList<CustomRow>{inner};
    d.rows = {first, free};
    return d;
}

CustomWidgetEditor::Host formHost(platform::PasteboardSource* board = nullptr)
{
    CustomWidgetEditor::Host host;
    host.pasteboard = board;
    return host;
}

// Settles queued menu actions and deferred deletes.
void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

template <typename T = QWidget>
T* inside(QWidget* root, const QString& name)
{
    T* w = root ? root->findChild<T*>(name) : nullptr;
    EXPECT_TRUE(w) << name.toStdString();
    return w;
}

EditorMenuLabel* labelOf(QWidget* menu)
{
    for (QObject* o : menu->children())
        if (auto* l = dynamic_cast<EditorMenuLabel*>(o))
            return l;
    return nullptr;
}

// Picks the row of a menu whose title is `title`.
void choose(InlineMenu* menu, const QString& title)
{
    ASSERT_TRUE(menu);
    menu->open();
    int index = -1;
    for (int i = 0; i < menu->items().size(); ++i)
        if (menu->items()[i].title == title)
            index = i;
    ASSERT_GE(index, 0) << title.toStdString();
    menu->choose(index);
    settle();
}

void typeInto(QLineEdit* field, const QString& text, bool clear = true)
{
    ASSERT_TRUE(field);
    field->setFocus();
    if (clear)
        field->selectAll();
    QTest::keyClicks(field, text);
}

TEST(CustomRowEditorView, RowCardsHeaderElementsAndStarters)
{
    CustomWidgetDefinition d = formWidget();
    d.rows = {d.rows.first()};
    CustomWidgetEditor editor(d, Theme::windowChrome(true, false), formHost());
    editor.show();
    settle();
    CustomRowList* rows = editor.rowList();
    ASSERT_EQ(rows->cards().size(), 1);
    CustomRowEditor* card = rows->cards().first();
    EXPECT_EQ(inside<QLabel>(card, QStringLiteral("rowTitle"))->text(), QStringLiteral("Row 1"));
    EXPECT_EQ(labelOf(inside(card, QStringLiteral("rowLayout")))->text(), QStringLiteral("Elements in a row"));
    for (const char* a : {"rowAlign_leading", "rowAlign_center", "rowAlign_trailing"})
        EXPECT_TRUE(inside(card, QString::fromLatin1(a))->isVisible());
    EXPECT_FALSE(inside(card, QStringLiteral("rowDelete"))->isEnabled()); // alone
    ASSERT_EQ(card->elementCards().size(), 2);
    EXPECT_TRUE(inside(card, QStringLiteral("rowSizes"))->isVisible()); // two sizes
    const QWidget* spot = card->findChild<QWidget*>(QStringLiteral("rowFreeSpot"));
    EXPECT_TRUE(!spot || !spot->isVisible());

    // Add element: all 26 kinds, a Counter starts as its starter; only its card is made.
    auto* add = inside<InlineMenu>(card, QStringLiteral("rowAddElement"));
    add->open();
    EXPECT_EQ(add->items().size(), 26);
    add->close();
    const int made = editor.cardsMade();
    choose(add, QStringLiteral("Counter"));
    const CustomElement& counter = editor.model().draft().rows[0].elements.last();
    EXPECT_EQ(counter.type, CustomElementType::counter);
    EXPECT_EQ(counter.text, QStringLiteral("Glasses of water"));
    EXPECT_EQ(counter.max, 8.0);
    EXPECT_EQ(counter.name, QStringLiteral("water"));
    EXPECT_EQ(editor.cardsMade(), made + 1);
    EXPECT_EQ(card, rows->cards().first());
    EXPECT_EQ(card->elementCards().size(), 3);

    // Typed text is stored as typed; the field keeps its focus and the card stays.
    CustomElementEditor* text = card->elementCards().first();
    auto* field = inside<QLineEdit>(text, QStringLiteral("elementField_text"));
    editor.activateWindow();
    QApplication::setActiveWindow(&editor);
    typeInto(field, QStringLiteral("CPU {cpu}"));
    EXPECT_EQ(editor.model().draft().rows[0].elements[0].text, QStringLiteral("CPU {cpu}"));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(card->elementCards().first(), text);

    // Deleting the first element moves the others up without remaking them.
    CustomElementEditor* second = card->elementCards()[1];
    QTest::mouseClick(inside(text, QStringLiteral("elementDelete")), Qt::LeftButton);
    settle();
    EXPECT_EQ(editor.model().draft().rows[0].elements.size(), 2);
    EXPECT_EQ(card->elementCards().first(), second);
    EXPECT_EQ(editor.cardsMade(), made + 1);
}

// The JSON tab rereads the draft from its text: the cards of rows and elements
// at the same places stay and show the text's values; only what is new is made.
TEST(CustomRowEditorView, TheJSONTabKeepsTheCardsOfRowsAtTheirPlaces)
{
    CustomWidgetEditor editor(formWidget(), Theme::windowChrome(true, false), formHost());
    editor.show();
    settle();
    const int made = editor.cardsMade();
    const QList<CustomRowEditor*> cards = editor.rowList()->cards();
    CustomElementEditor* first = cards[0]->elementCards().first();
    CustomRowEditor* inner = cards[1]->nested()->cards().first();
    const auto back = [&](const std::function<void(QString&)>& edit) {
        editor.model().switchTo(CustomWidgetEditorModel::Tab::json);
        settle();
        QString text = editor.jsonEdit()->toPlainText();
        edit(text);
        editor.jsonEdit()->setPlainText(text);
        editor.model().switchTo(CustomWidgetEditorModel::Tab::design);
        settle();
        ASSERT_EQ(editor.model().tab(), CustomWidgetEditorModel::Tab::design);
    };

    back([](QString&) {});
    EXPECT_EQ(editor.cardsMade(), made);
    EXPECT_EQ(editor.rowList()->cards(), cards);

    back([](QString& text) { text.replace(QStringLiteral("\"CPU\""), QStringLiteral("\"GPU\"")); });
    EXPECT_EQ(editor.model().draft().rows[0].elements[0].text, QStringLiteral("GPU"));
    EXPECT_EQ(editor.cardsMade(), made);
    ASSERT_EQ(cards[0]->elementCards().first(), first);
    EXPECT_EQ(inside<QLineEdit>(first, QStringLiteral("elementField_text"))->text(), QStringLiteral("GPU"));
    EXPECT_EQ(cards[1]->nested()->cards().first(), inner);

    // A row more in the text: its card and its element's card are the only ones made.
    back([](QString& text) {
        QJsonObject file = QJsonDocument::fromJson(text.toUtf8()).object();
        QJsonArray rows = file.value(QStringLiteral("rows")).toArray();
        rows.append(QJsonObject{{QStringLiteral("elements"),
                                 QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), QStringLiteral("New")}}}}});
        file.insert(QStringLiteral("rows"), rows);
        text = QString::fromUtf8(QJsonDocument(file).toJson());
    });
    ASSERT_EQ(editor.model().draft().rows.size(), 3);
    EXPECT_EQ(editor.cardsMade(), made + 2);
    EXPECT_EQ(editor.rowList()->cards().mid(0, 2), cards);
    EXPECT_EQ(inside<QLineEdit>(editor.rowList()->cards()[2]->elementCards().first(), QStringLiteral("elementField_text"))->text(),
              QStringLiteral("New"));
}

TEST(CustomRowEditorView, KeyClicksKeepTheTypedTextAndTheFocus)
{
    CustomWidgetEditor editor(formWidget(), Theme::windowChrome(true, false), formHost());
    editor.show();
    QApplication::setActiveWindow(&editor);
    settle();
    CustomRowEditor* free = editor.rowList()->cards()[1];
    ASSERT_TRUE(free->nested());
    ASSERT_EQ(free->nested()->cards().size(), 1);
    CustomRowEditor* inner = free->nested()->cards().first();
    EXPECT_EQ(inside<QLabel>(inner, QStringLiteral("rowTitle"))->text(), QStringLiteral("2.1"));
    ASSERT_TRUE(inside(inner, QStringLiteral("rowFreeSpot"))->isVisible());

    auto* x = inside<QLineEdit>(inner, QStringLiteral("rowSpot_X"));
    EXPECT_EQ(x->text(), QStringLiteral("30"));
    typeInto(x, QStringLiteral("12,5"));
    EXPECT_EQ(editor.model().draft().rows[1].rows->at(0).x, 12.5);
    EXPECT_EQ(x->text(), QStringLiteral("12,5"));
    EXPECT_TRUE(x->hasFocus());
    auto* y = inside<QLineEdit>(inner, QStringLiteral("rowSpot_Y"));
    typeInto(y, QStringLiteral("2."));
    EXPECT_EQ(editor.model().draft().rows[1].rows->at(0).y, 2.0);
    EXPECT_EQ(y->text(), QStringLiteral("2.")); // not rewritten while typed
    typeInto(y, QStringLiteral("0x10"));
    EXPECT_FALSE(editor.model().draft().rows[1].rows->at(0).y.has_value());

    // Gradient of the inner text element: "accent," keeps its comma while typed.
    auto* gradient = inside<QLineEdit>(inner->elementCards().first(), QStringLiteral("elementField_colors"));
    typeInto(gradient, QStringLiteral("accent,"));
    EXPECT_EQ(gradient->text(), QStringLiteral("accent,"));
    QTest::keyClicks(gradient, QStringLiteral(" #FF7AB6"));
    EXPECT_EQ(editor.model().draft().rows[1].rows->at(0).elements[0].colors, (QStringList{"accent", "#FF7AB6"}));
    EXPECT_EQ(gradient->text(), QStringLiteral("accent, #FF7AB6"));
    EXPECT_TRUE(gradient->hasFocus());

    // Width through the look section: "1" stores 4 and still reads "1"; "12" stores 12.
    CustomRowEditor* first = editor.rowList()->cards().first();
    QTest::mouseClick(inside(first, QStringLiteral("rowLookHeader")), Qt::LeftButton);
    settle();
    auto* width = inside<QLineEdit>(first, QStringLiteral("lookWidth"));
    ASSERT_TRUE(width->isVisible());
    typeInto(width, QStringLiteral("1"));
    EXPECT_EQ(editor.model().draft().rows[0].width, QStringLiteral("4"));
    EXPECT_EQ(width->text(), QStringLiteral("1"));
    QTest::keyClicks(width, QStringLiteral("2"));
    EXPECT_EQ(editor.model().draft().rows[0].width, QStringLiteral("12"));
    EXPECT_TRUE(width->hasFocus());
    EXPECT_TRUE(first->findChild<QWidget*>(QStringLiteral("rowLookMarker"))->isVisible());
    auto* height = inside<QLineEdit>(first, QStringLiteral("lookHeight"));
    typeInto(height, QStringLiteral("150%"));
    EXPECT_EQ(editor.model().draft().rows[0].height, QStringLiteral("100%"));
    EXPECT_EQ(height->text(), QStringLiteral("150%"));
    // Once editing ends the stored form shows.
    x->setFocus();
    EXPECT_EQ(height->text(), QStringLiteral("100%"));
    EXPECT_EQ(editor.rowList()->cards()[1], free);
}

TEST(CustomRowEditorView, ConditionsRulesActionsAndValues)
{
    test::TextPasteboard board;
    CustomWidgetEditor editor(formWidget(), Theme::windowChrome(true, false), formHost(&board));
    editor.show();
    settle();
    CustomRowEditor* card = editor.rowList()->cards().first();
    CustomElementEditor* value = card->elementCards()[1];

    // Only show when…, then the comparison keeps "than".
    QTest::mouseClick(inside(value, QStringLiteral("conditionAdd")), Qt::LeftButton);
    settle();
    const auto showIf = [&] { return editor.model().draft().rows[0].elements[1].showIf; };
    ASSERT_TRUE(showIf());
    EXPECT_EQ(showIf()->value, QStringLiteral("{weather.rain}"));
    EXPECT_EQ(showIf()->when, CustomCondition::When::notEmpty);
    EXPECT_FALSE(value->findChild<QWidget*>(QStringLiteral("conditionThan")));
    choose(value->findChild<InlineMenu*>(QStringLiteral("conditionMenu")), QStringLiteral("Above"));
    auto* than = inside<QLineEdit>(value, QStringLiteral("conditionThan"));
    typeInto(than, QStringLiteral("50"));
    choose(value->findChild<InlineMenu*>(QStringLiteral("conditionMenu")), QStringLiteral("Is empty"));
    EXPECT_EQ(showIf()->than, QStringLiteral("50"));

    // Colour by value: below 20 "negative"; at most four.
    for (int i = 0; i < 4; ++i) {
        QTest::mouseClick(inside(value, QStringLiteral("ruleAdd")), Qt::LeftButton);
        settle();
    }
    const auto rules = [&] { return editor.model().draft().rows[0].elements[1].rules; };
    ASSERT_TRUE(rules());
    EXPECT_EQ(rules()->size(), 4);
    EXPECT_EQ(rules()->first(), (CustomColorRule{CustomColorRule::When::below, 20, QStringLiteral("negative")}));
    EXPECT_FALSE(value->findChild<QWidget*>(QStringLiteral("ruleAdd")));
    EXPECT_EQ(inside<QLineEdit>(value, QStringLiteral("ruleThreshold_0"))->text(), QStringLiteral("20"));

    // The click action: a kind, a target as typed, the warning that follows it.
    choose(value->findChild<InlineMenu*>(QStringLiteral("actionMenu")), QStringLiteral("Open web page"));
    auto* target = inside<QLineEdit>(value, QStringLiteral("actionTarget"));
    auto* warning = inside<QLabel>(value, QStringLiteral("actionWarning"));
    EXPECT_EQ(warning->text(), QStringLiteral("the click action needs a target."));
    typeInto(target, QStringLiteral("https://example.com"));
    EXPECT_FALSE(warning->parentWidget()->isVisible());
    EXPECT_EQ(editor.model().draft().rows[0].elements[1].action->target, QStringLiteral("https://example.com"));

    // The values card: folded, then the first row of "This computer" copies "{time}".
    auto* toggle = inside<QAbstractButton>(&editor, QStringLiteral("valuesToggle"));
    EXPECT_EQ(toggle->text(), QStringLiteral("Show all values"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QTest::qWait(250); // the fold's motion
    settle();
    EXPECT_EQ(toggle->text(), QStringLiteral("Hide the list"));
    QStringList titles;
    for (QLabel* l : editor.findChildren<QLabel*>(QStringLiteral("valueGroupTitle")))
        titles << l->text();
    EXPECT_EQ(titles, (QStringList{"This computer", "From the app", "Filters"}));
    QList<QAbstractButton*> valueRows = editor.findChildren<QAbstractButton*>(QStringLiteral("valueRow"));
    ASSERT_FALSE(valueRows.isEmpty());
    board.written.clear();
    QTest::mouseClick(valueRows.first(), Qt::LeftButton);
    QTest::mouseClick(valueRows.first(), Qt::LeftButton);
    EXPECT_EQ(board.plain, QStringLiteral("{time}"));
    EXPECT_EQ(board.written, (QStringList{"{time}", "{time}"}));
    QStringList tokens;
    for (QAbstractButton* b : valueRows)
        tokens << b->property("qvToken").toString();
    EXPECT_TRUE(tokens.contains(QStringLiteral("{time:HH:mm}")));
    EXPECT_TRUE(tokens.contains(QStringLiteral("|compact")));
}

TEST(CustomRowEditorView, FormulaBuilderInsertsAndCloses)
{
    CustomWidgetEditor editor(formWidget(), Theme::windowChrome(true, false), formHost());
    editor.show();
    settle();
    CustomElementEditor* text = editor.rowList()->cards().first()->elementCards().first();
    choose(inside<InlineMenu>(text, QStringLiteral("elementValues")), QStringLiteral("Calculate with two values…"));
    ASSERT_TRUE(text->showsFormula());
    auto* insert = inside<QAbstractButton>(text, QStringLiteral("formulaInsert"));
    EXPECT_TRUE(insert->isEnabled());
    EXPECT_TRUE(inside<QLabel>(text, QStringLiteral("formulaMessage"))->text().contains(QStringLiteral("{calc:[cpu] * 2}")));
    typeInto(inside<QLineEdit>(text, QStringLiteral("formulaLeft")), QStringLiteral("nosuchvalue"));
    EXPECT_FALSE(insert->isEnabled());
    typeInto(inside<QLineEdit>(text, QStringLiteral("formulaLeft")), QStringLiteral("cpu"));
    typeInto(inside<QLineEdit>(text, QStringLiteral("formulaRight")), QStringLiteral("2,5"));
    QTest::mouseClick(insert, Qt::LeftButton);
    settle();
    EXPECT_EQ(editor.model().draft().rows[0].elements[0].text, QStringLiteral("CPU {calc:[cpu] * 2.5}"));
    EXPECT_FALSE(text->showsFormula());
    EXPECT_EQ(text->formulaRight, QStringLiteral("2,5")); // kept for the next time
}

TEST(CustomRowEditorView, ElementGalleryAndLargeLists)
{
    test::ReviewPictureDir pictures{"QV_EDITOR_PICTURES"};
    CustomWidgetDefinition d = formWidget();
    QList<CustomElement> all;
    for (const CustomElementType t : CustomElementTypes::allCases())
        all << CustomElementEdits::newElement(t);
    all[0].rules = QList<CustomColorRule>{{CustomColorRule::When::above, 0.125, QStringLiteral("positive")}};
    all[0].action = CustomAction{CustomAction::Kind::open, QStringLiteral("ftp://x")};
    QStringList many;
    for (int i = 0; i < 10000; ++i)
        many << QStringLiteral("{cpu}");
    all[int(CustomElementType::rings)].items = many;
    d.rows = {CustomRow(all)};
    CustomWidgetEditor editor(d, Theme::windowChrome(true, false), formHost());
    editor.show();
    settle();
    const QList<CustomElementEditor*> cards = editor.rowList()->cards().first()->elementCards();
    ASSERT_EQ(cards.size(), 26);
    for (int i = 0; i < cards.size(); ++i) {
        const QImage picture = cards[i]->grab().toImage();
        EXPECT_GT(picture.height(), 20);
        const QString kind = CustomElementTypes::rawValue(all[i].type);
        EXPECT_TRUE(picture.save(pictures.filePath(QStringLiteral("element-%1-%2.png").arg(i, 2, 10, QLatin1Char('0')).arg(kind))));
    }
    // The spacer shows nothing below its header; the threshold reads exactly.
    EXPECT_FALSE(cards[int(CustomElementType::spacer)]->findChild<QWidget*>(QStringLiteral("conditionAdd")));
    EXPECT_EQ(inside<QLineEdit>(cards[0], QStringLiteral("ruleThreshold_0"))->text(), QStringLiteral("0.125"));
    EXPECT_EQ(inside<QLabel>(cards[0], QStringLiteral("actionWarning"))->text(), QStringLiteral("“ftp://x” isn’t a web address."));
    EXPECT_EQ(inside<QLineEdit>(cards[int(CustomElementType::rings)], QStringLiteral("elementField_items"))->text().size(),
              10000 * 7 - 2);
}

} // namespace
} // namespace qv
namespace qv {
namespace {

// A design form of nested, grid and free containers, written for review.
TEST(CustomRowEditorView, DesignFormPicture)
{
    test::ReviewPictureDir pictures{"QV_EDITOR_PICTURES"};
    CustomWidgetDefinition d = formWidget();
    CustomRow grid = CustomRowEdits::starterRow();
    grid.layout = CustomLayoutKind::grid;
    grid.columns = 3;
    grid.rows = QList<CustomRow>{CustomRowEdits::starterRow(), CustomRowEdits::starterRow()};
    CustomRow column;
    column.rows = QList<CustomRow>{grid, CustomRowEdits::starterRow()};
    d.rows.insert(1, column);
    CustomWidgetEditor::Host sample;
    sample.sample = true;
    CustomWidgetEditor editor(d, Theme::windowChrome(true, false), sample);
    editor.model().toggleLookOpen({0});
    editor.model().setCanvasSelection(CustomRowPath{2, 0});
    editor.show();
    settle();
    const QImage picture = editor.grab().toImage();
    EXPECT_TRUE(picture.save(pictures.filePath(QStringLiteral("editor-rows.png"))));
    // Every card has the height it asks for: nothing is squeezed.
    int cards = 0;
    for (QWidget* w : editor.findChildren<QWidget*>())
        if (auto* card = dynamic_cast<CustomElementEditor*>(w); card && card->isVisible()) {
            EXPECT_GE(card->height(), card->sizeHint().height());
            ++cards;
        }
    EXPECT_EQ(cards, 6);
    CustomRowEditor* nested = editor.rowList()->cards()[1];
    EXPECT_EQ(inside<QLabel>(nested->nested()->cards()[0], QStringLiteral("rowTitle"))->text(), QStringLiteral("2.1"));
    EXPECT_TRUE(inside(nested->nested()->cards()[0], QStringLiteral("rowColumns"))->isVisible());
}

} // namespace
} // namespace qv

namespace qv {
namespace {

class PictureChooser : public FileChooser {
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

TEST(CustomRowEditorView, PictureChooserStoresThePlainPath)
{
    CustomWidgetDefinition d = formWidget();
    d.rows = {CustomRow(QList<CustomElement>{CustomElementEdits::newElement(CustomElementType::image)})};
    PictureChooser chooser;
    CustomWidgetEditor::Host host;
    host.chooser = &chooser;
    CustomWidgetEditor editor(d, Theme::windowChrome(true, false), host);
    editor.show();
    settle();
    CustomElementEditor* card = editor.rowList()->cards().first()->elementCards().first();
    QTest::mouseClick(inside(card, QStringLiteral("elementChooseImage")), Qt::LeftButton); // cancelled
    EXPECT_EQ(editor.model().draft().rows[0].elements[0].text, QString(QLatin1String("")));
    ASSERT_EQ(chooser.asked.nameFilters.size(), 1);
    const QString filter = chooser.asked.nameFilters.first();
    for (const char* pattern : {"*.png", "*.jpg", "*.jpeg", "*.gif", "*.tiff", "*.webp"})
        EXPECT_TRUE(filter.contains(QString::fromLatin1(pattern))) << pattern;
    EXPECT_EQ(filter.contains(QStringLiteral("*.heic")),
              QImageReader::supportedImageFormats().contains("heic") || QImageReader::supportedImageFormats().contains("heif"));
    EXPECT_EQ(chooser.asked.acceptLabel, QStringLiteral("Choose"));
    chooser.next = QStringLiteral("/home/u/Pictures/cat 1.png");
    QTest::mouseClick(inside(card, QStringLiteral("elementChooseImage")), Qt::LeftButton);
    EXPECT_EQ(editor.model().draft().rows[0].elements[0].text, QStringLiteral("/home/u/Pictures/cat 1.png"));
    EXPECT_EQ(inside<QLineEdit>(card, QStringLiteral("elementField_text"))->text(), QStringLiteral("/home/u/Pictures/cat 1.png"));
}

TEST(CustomRowEditorView, DeepRowsFromAFileAndOneSize)
{
    // Eight levels, deeper than the editor itself nests: every card is drawn,
    // and below the sixth level only "Elements in a row" acts.
    CustomRow row = CustomRowEdits::starterRow();
    for (int i = 0; i < 7; ++i) {
        CustomRow outer;
        outer.layout = CustomLayoutKind::row;
        outer.rows = QList<CustomRow>{row};
        row = outer;
    }
    CustomWidgetDefinition d = formWidget();
    d.sizes = {WidgetSize::small};
    d.rows = {row};
    CustomWidgetEditor editor(d, Theme::windowChrome(true, false), formHost());
    editor.show();
    settle();
    CustomRowEditor* card = editor.rowList()->cards().first();
    EXPECT_FALSE(inside(card, QStringLiteral("rowSizes"))->isVisible()); // a single size
    QStringList titles;
    while (card->nested() && !card->nested()->cards().isEmpty()) {
        card = card->nested()->cards().first();
        titles << inside<QLabel>(card, QStringLiteral("rowTitle"))->text();
    }
    EXPECT_EQ(titles.last(), QStringLiteral("1.1.1.1.1.1.1.1"));
    CustomRowEditor* sixth = editor.rowList()->cards().first();
    for (int i = 0; i < 5; ++i)
        sixth = sixth->nested()->cards().first();
    ASSERT_EQ(sixth->path().size(), 6);
    const CustomWidgetDefinition before = editor.model().draft();
    choose(inside<InlineMenu>(sixth, QStringLiteral("rowLayout")), QStringLiteral("Grid"));
    EXPECT_EQ(editor.model().draft(), before);
    choose(inside<InlineMenu>(sixth, QStringLiteral("rowLayout")), QStringLiteral("Elements in a row"));
    const CustomRow* folded = CustomRowPaths::row(editor.model().draft().rows, {0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(folded);
    EXPECT_FALSE(folded->rows.has_value());
    EXPECT_EQ(folded->elements.size(), 1);
    // The deleted nested cards went with their rows; the form still answers.
    settle();
    EXPECT_TRUE(sixth->elementCards().size() == 1);
}

} // namespace
} // namespace qv
