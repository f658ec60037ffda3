/*
 * Checks scrolling lists, shape figures and the grow-with-room wrapper, from pure arithmetic up to
 * tiles driven by synthetic mouse and wheel events. The ListTile fixture seeds a JSON answer into
 * a runtime without a server, opens a live tile over it and reads back the text the tile has
 * drawn. Its tests share one definition, which must be set before an answer is seeded or the tile
 * opened, since both steps look up the sources there. Shapes are judged by the pixels they leave
 * on a black ground, the remaining geometry by numbers worked out beforehand.
 */
#include "CustomViewFixture.h"

#include "custom/document/CustomHostAccess.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/stores/CustomStores.h"
#include "custom/view/CustomElementView.h"
#include "custom/view/CustomLists.h"
#include "custom/view/CustomShapes.h"
#include "custom/values/CustomJSON.h"
#include "kit/Layout.h"
#include "model/WidgetAction.h"
#include "parts/ScrollStepReceiver.h"
#include "platform/DesktopNotifier.h"
#include "services/custom/CustomVariables.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QWheelEvent>

#include <cmath>

using namespace qv;
using namespace qv::customview;

namespace {

// Ten entries, four at once: the window, the steps and the thumb.
TEST(CustomListWindow, StepsStopAtEitherEndAndTheThumbFollows)
{
    // Four of ten entries show, so the thumb is 0.4 of the 60 high box: 24, above the minimum of
    // 8.
    const QSizeF box(120, 60);
    const double thumb = std::max(60 * 0.4, 8.0);
    EXPECT_FALSE(CustomLists::thumbRect(box, CustomLists::window(10, 4, 0))) << "never scrolled: no thumb";
    EXPECT_FALSE(CustomLists::thumbRect(box, CustomLists::window(3, 4, 2))) << "everything shows: no thumb";
    // The largest offset is 10 - 4 = 6. The thumb has 60 - 24 = 36 points to travel, 6 for each
    // entry: offset 3 puts it at 18, and offset 6 makes it touch the bottom.
    for (qsizetype offset = 1; offset <= 6; ++offset) {
        const auto t = CustomLists::thumbRect(box, CustomLists::window(10, 4, offset));
        ASSERT_TRUE(t) << offset;
        EXPECT_DOUBLE_EQ(t->x(), 118);
        EXPECT_DOUBLE_EQ(t->width(), 2);
        EXPECT_DOUBLE_EQ(t->height(), thumb);
        EXPECT_DOUBLE_EQ(t->y(), (60 - thumb) * double(offset) / 6) << offset;
    }
    // The proportional height here would be 10 × 4 / 100000 = 0.0004, far too thin to see.
    EXPECT_DOUBLE_EQ(CustomLists::thumbRect(QSizeF(10, 10), CustomLists::window(100000, 4, 5))->height(), 8) << "never thinner than 8";

    struct Case {
        qsizetype scrolled;
        int steps;
        qsizetype next;
    };
    // The stored offset is brought into range before the steps are added. From -3 one step leads
    // to 1, because -3 first becomes 0; adding first would give -2 and end at 0. An offset of 40
    // falls to 6 even without a step.
    for (const Case& k : {Case{0, 1, 1}, Case{0, -1, 0}, Case{5, 3, 6}, Case{6, 1, 6}, Case{2, -10, 0}, Case{40, 0, 6}, Case{-3, 1, 1}})
        EXPECT_EQ(CustomLists::stepped(CustomLists::window(10, 4, k.scrolled), k.steps), k.next) << k.scrolled << " by " << k.steps;
    EXPECT_EQ(CustomLists::window(3, 4, 6).offset, 0) << "a list that shrank while scrolled shows its top";
}

TEST(CustomListText, SizesAndShrinking)
{
    // The title size goes from 20 to 15 in the small widget.
    CustomElement title(CustomElementType::list);
    title.style = CustomTextStyle::title;
    EXPECT_DOUBLE_EQ(CustomLists::fontSize(title, WidgetSize::large, 1), 20);
    EXPECT_DOUBLE_EQ(CustomLists::fontSize(title, WidgetSize::small, 1), 15);
    title.scale = 2; // the element's scale does not enter
    EXPECT_DOUBLE_EQ(CustomLists::fontSize(title, WidgetSize::small, 1), 15);
    const CustomElement plain(CustomElementType::list);
    EXPECT_DOUBLE_EQ(CustomLists::fontSize(plain, WidgetSize::large, 1), 11) << "caption's 10.5, rounded half away";
    // The last argument shrinks the text, but the size stops at 6.5 however small the factor.
    EXPECT_DOUBLE_EQ(CustomLists::fontSize(plain, WidgetSize::small, 0.1), 6.5);

    const QStringList lines{QStringLiteral("short"), QStringLiteral("A rather longer line of the list")};
    // The longest line decides the scale for the whole list, so the rooms below are expressed as
    // shares of its measured width. That keeps the expectations independent of the installed font.
    const double widest = kit::textAdvance(kit::resolveFont(kit::Font::system(12, kit::Weight::Medium)), lines[1], false);
    ASSERT_GT(widest, 50);
    // Half the room would ask for a scale of 0.5, but shrinking stops at 0.75. Text is never
    // enlarged either: double the room gives 1, and so do no room at all and no lines.
    EXPECT_DOUBLE_EQ(CustomLists::lineScale(lines, 12, kit::Weight::Medium, widest / 2), 0.75);
    EXPECT_NEAR(CustomLists::lineScale(lines, 12, kit::Weight::Regular, widest * 0.9), 0.9, 1e-9) << "regular measures as medium";
    EXPECT_DOUBLE_EQ(CustomLists::lineScale(lines, 12, kit::Weight::Medium, 0), 1);
    EXPECT_DOUBLE_EQ(CustomLists::lineScale(lines, 12, kit::Weight::Medium, widest * 2), 1);
    EXPECT_DOUBLE_EQ(CustomLists::lineScale({}, 12, kit::Weight::Medium, 10), 1);
}

// CustomStores takes a notifier; this one drops what it is given, so the tests put nothing on the
// desktop.
struct ListNoNotices : platform::DesktopNotifier {
    void post(const QString&, const QString&) override {}
};

// Builds an answer whose items count from 1 to n, for example {"title":"Entry 2","n":2}. The field
// n is a JSON number, which lets a sort place 10 above 9. For n = 0 the array is empty but the
// document stays valid.
QByteArray entries(int n)
{
    QByteArray out = R"({"items":[)";
    for (int i = 1; i <= n; ++i)
        out += QByteArray(i > 1 ? "," : "") + R"({"title":"Entry )" + QByteArray::number(i) + R"(","n":)" + QByteArray::number(i) + "}";
    return out + "]}";
}

// The first element is a list of four lines whose action stores the n of the line clicked under
// "pick". The second is a table of three rows; its last column asks for a key the entries do not
// have, so that cell stays empty. Data comes from answer(), not from the URL.
const char* const listWidget = R"({"schema": 6, "id": "EEEEEEEE-0000-0000-0000-000000000001", "name": "Lists", "sizes": ["large"],
  "source": {"url": "http://127.0.0.1:9/list"},
  "rows": [{"elements": [{"type": "list", "path": "items", "text": "{item:title}", "limit": 4,
                          "action": {"type": "set", "target": "pick={item:n}"}}]},
           {"elements": [{"type": "list", "path": "items", "limit": 3, "columns": ["{item:title}", "{item:n}", "{item:none}"]}]}]})";

// A live tile over an answer: the list and the table show their windows, the
// wheel moves the list one entry a step, and its lines run their action with their own entry.
struct ListTile : ::testing::Test {
    // Declaration order matters: the preferences need the home directory, the stores need the
    // preferences, variables and notifier, and the runtime holds a pointer to the stores. The view
    // comes last, so it is destroyed first, while the runtime and stores it was given still exist.
    test::ScopedDataHome home;
    Preferences prefs{home.path() + QStringLiteral("/defaults.json")};
    CustomVariables variables{prefs};
    ListNoNotices notices;
    CustomStores stores{prefs, variables, notices, home.dataDir()};
    // The options are built by a lambda run on the spot; the stores whose address it takes are
    // declared above and so already constructed.
    CustomWidgetRuntime runtime{[this] {
        CustomWidgetRuntime::Options o;
        o.samplers = false;
        o.stores = &stores;
        return o;
    }()};
    CustomWidgetDefinition d = widget(QString::fromUtf8(listWidget));
    std::unique_ptr<CustomWidgetView> v;

    // Seeds the first source of the current definition, so a test that swaps the definition must
    // do that before calling this. It may be called before or after open(); running the event loop
    // lets an open tile take up the new answer before the test reads its lines.
    void answer(int n)
    {
        runtime.seed(d.allSources().first(), *CustomJSON::fromJSON(entries(n)));
        QCoreApplication::processEvents();
    }
    void open()
    {
        // The user allowed the widget's source on this computer.
        for (const CustomSource& s : d.allSources())
            CustomHostAccess::confirm(d.id, s.url);
        // These two flags and the sources make the tile live. A tile made without them is a still,
        // which offers no scroll or click areas.
        ViewEnvironment env;
        env.isLiveSurface = env.fetchesLiveData = true;
        CustomWidgetView::Sources s;
        s.runtime = &runtime;
        s.stores = &stores;
        v = tile(d, WidgetSize::large, env, s);
    }
    // Returns the drawn titles in drawing order, the list's ahead of the table's, which is why the
    // tests split the result with mid(). Wrapped text is joined into one line, and number cells
    // drop out for lack of the prefix.
    QStringList lines() const
    {
        QStringList out;
        for (const auto& t : texts(*v))
            if (t.lines.join(' ').startsWith(QLatin1String("Entry ")))
                out << t.lines.join(' ');
        return out;
    }
    // Notches of a mouse wheel over a point of the tile, as the desktop panel hands them on.
    bool wheel(QPoint at, int notches)
    {
        // A point with nothing to scroll beneath it returns false, so the callers can assert that
        // the wheel was taken at all.
        ScrollStepReceiver* r = ScrollStepReceiver::at(v.get(), at);
        if (!r)
            return false;
        for (int i = 0; i < std::abs(notches); ++i) {
            // Positive notches move down the list. Qt reports one notch as 120 and a turn towards
            // the user as negative, hence the swapped sign.
            QWheelEvent e(at, v->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            r->handle(e);
        }
        QCoreApplication::processEvents();
        return true;
    }
    // Finds the scroll area of the first element in the first row by the element id that ends its
    // object name. The result is null when that list has nothing to scroll, so callers check it or
    // rely on a long answer.
    QWidget* listArea() const
    {
        for (QWidget* w : v->scrollAreas())
            if (w->objectName().endsWith(d.rows[0].elements[0].id.toString(QUuid::WithoutBraces)))
                return w;
        return nullptr;
    }
};

TEST_F(ListTile, TheWheelMovesTheWindowAndLinesRunTheirOwnEntry)
{
    answer(10);
    open();
    ASSERT_EQ(v->state(), CustomWidgetView::State::rows);
    // List: entries 1…4; table: 1…3 with an empty third cell.
    EXPECT_EQ(lines().mid(0, 4), (QStringList{"Entry 1", "Entry 2", "Entry 3", "Entry 4"}));
    EXPECT_EQ(lines().mid(4), (QStringList{"Entry 1", "Entry 2", "Entry 3"}));
    // The bare "3" can only come from the table's second column, as the list shows titles alone.
    const auto first = text(*v, "Entry 4"), number = text(*v, "3");
    ASSERT_TRUE(first && number);
    EXPECT_GT(number->rect.left(), v->width() / 2) << "the second column lies trailing";
    QWidget* area = listArea();
    ASSERT_TRUE(area);
    EXPECT_EQ(v->scrollAreas().size(), 2) << "the table scrolls too";

    // The offset is kept per element id, so the table below stays at its first entry.
    ASSERT_TRUE(wheel(area->geometry().center(), 1));
    EXPECT_EQ(v->scrolled(d.rows[0].elements[0].id), 1);
    EXPECT_EQ(lines().mid(0, 4), (QStringList{"Entry 2", "Entry 3", "Entry 4", "Entry 5"}));
    EXPECT_EQ(lines().mid(4, 1), QStringList{"Entry 1"}) << "each list scrolls alone";

    // Over a line's button the list scrolls as well; never past the last full page.
    QWidget* line = nullptr;
    // A line's button carries the line's text as its accessible name. With the list one entry
    // down, Entry 3 is the second visible line; the table has no action and adds no buttons.
    for (QWidget* w : v->clickAreas())
        if (w->accessibleName() == QLatin1String("Entry 3"))
            line = w;
    ASSERT_TRUE(line);
    // Twenty notches from offset 1 would reach 21; the window stops at 6, which shows entries 7 to
    // 10.
    ASSERT_TRUE(wheel(line->geometry().center(), 20));
    EXPECT_EQ(lines().mid(0, 4), (QStringList{"Entry 7", "Entry 8", "Entry 9", "Entry 10"}));
    // A step at the end moves nothing and paints nothing.
    const int painted = v->changedUpdates();
    // The update counter was read just before this step, so an equal count afterwards proves that
    // a step which changes nothing causes no repaint.
    ASSERT_TRUE(wheel(area->geometry().center(), 1));
    EXPECT_EQ(v->changedUpdates(), painted);
    // A tick with nothing new paints nothing either.
    v->relayout();
    EXPECT_EQ(v->changedUpdates(), painted);

    // The third visible line acts with its own entry.
    QWidget* third = nullptr;
    // The buttons are looked up again because the list has scrolled since: the third line now
    // stands for entry 9.
    for (QWidget* w : v->clickAreas())
        if (w->accessibleName() == QLatin1String("Entry 9"))
            third = w;
    ASSERT_TRUE(third);
    EXPECT_FALSE(third->toolTip().isEmpty());
    const QPointF at(third->width() / 2.0, third->height() / 2.0);
    // A click is a press followed by a release at the same point. The release names the left
    // button as its cause but lists no button as still held, as Qt does for a real mouse.
    QMouseEvent press(QEvent::MouseButtonPress, at, third->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(third, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, third->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(third, &release);
    // The action's {item:n} is filled from the entry now under the button, 9, not from the line's
    // position, 3.
    EXPECT_EQ(variables.value(QStringLiteral("pick")), QStringLiteral("9"));

    // Back up: at the top the thumb goes; the data shrinking shows the top.
    ASSERT_TRUE(wheel(area->geometry().center(), -2));
    EXPECT_EQ(lines().mid(0, 4), (QStringList{"Entry 5", "Entry 6", "Entry 7", "Entry 8"}));
    // Three entries fit both the list of four lines and the table of three rows. The offset of 4
    // left from scrolling therefore has to fall back to 0, and both scroll areas vanish.
    answer(3);
    EXPECT_EQ(lines(), (QStringList{"Entry 1", "Entry 2", "Entry 3", "Entry 1", "Entry 2", "Entry 3"}));
    EXPECT_TRUE(v->scrollAreas().isEmpty()) << "nothing to scroll";
}

TEST_F(ListTile, PicturesShowTheTopAndEmptyListsADash)
{
    answer(10);
    open();
    // Scrolling the live tile first makes sure that the still built next does not take over its
    // offset.
    ASSERT_TRUE(wheel(listArea()->geometry().center(), 3));
    ASSERT_EQ(lines().first(), QStringLiteral("Entry 4"));
    // A still of the same widget draws its sample values from the top and takes no wheel.
    auto still = tile(d, WidgetSize::large);
    EXPECT_TRUE(still->scrollAreas().isEmpty());
    EXPECT_TRUE(still->clickAreas().isEmpty());

    // The empty answer reaches a list that is scrolled three entries down, so this also covers an
    // offset with no entries behind it.
    answer(0);
    int dashes = 0;
    for (const auto& t : texts(*v))
        dashes += t.lines.join(' ') == QStringLiteral("—");
    EXPECT_EQ(dashes, 2) << "the list and the table";
}

// A list backed by 100,000 entries reads only the shown ones; a trackpad's
// pixel scrolling moves a step every 18 points.
TEST_F(ListTile, AHundredThousandEntriesScrollByTrackpadSteps)
{
    answer(100000);
    open();
    EXPECT_EQ(lines().mid(0, 4), (QStringList{"Entry 1", "Entry 2", "Entry 3", "Entry 4"}));
    const QPoint at = listArea()->geometry().center();
    ScrollStepReceiver* r = ScrollStepReceiver::at(v.get(), at);
    ASSERT_TRUE(r);
    // The remainder has to carry over between events: 10, then 20 makes one step and leaves 2,
    // then 22 makes the second and leaves 4. Taken one by one, the three events would give a
    // single step.
    for (int dy : {-10, -10, -20}) { // 40 points up the pad: two steps, 4 left over
        QWheelEvent e(at, v->mapToGlobal(at), QPoint(0, dy), QPoint(0, dy * 8), Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
        r->handle(e);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(lines().mid(0, 4), (QStringList{"Entry 3", "Entry 4", "Entry 5", "Entry 6"}));
    EXPECT_EQ(v->scrolled(d.rows[0].elements[0].id), 2);
}

// A sorted list is kept between layouts and sorted again when its answer changes.
TEST_F(ListTile, ASortedListFollowsANewAnswer)
{
    // Replaces the fixture's definition before the answer is seeded, since the new one has its own
    // source. Without a text of its own, the list shows the titles.
    d = widget(QStringLiteral(R"({"schema": 6, "id": "EEEEEEEE-0000-0000-0000-000000000005", "name": "S", "sizes": ["large"],
      "source": {"url": "http://127.0.0.1:9/sorted"},
      "rows": [{"elements": [{"type": "list", "path": "items", "sort": "n", "descending": true, "limit": 3}]}]})"));
    answer(10);
    open();
    EXPECT_EQ(lines(), (QStringList{"Entry 10", "Entry 9", "Entry 8"}));
    ASSERT_TRUE(wheel(listArea()->geometry().center(), 1));
    EXPECT_EQ(lines(), (QStringList{"Entry 9", "Entry 8", "Entry 7"}));
    // Sorted downwards the new entries are 5, 4, 3, 2, 1. The offset of 1 is still valid, as the
    // largest is 5 - 3 = 2, so the window begins at entry 4. An order kept from the old answer
    // would show other lines.
    answer(5);
    EXPECT_EQ(lines(), (QStringList{"Entry 4", "Entry 3", "Entry 2"})) << "the new answer, still one entry down";
}

// Any other element with an action is one button of the action kind's title
// on a live tile; a still takes no click.
TEST_F(ListTile, AnElementWithAnActionIsOneButton)
{
    QList<QUrl> opened;
    // Links go into a list instead of starting a browser, and reporting true tells the caller that
    // the launch worked.
    WidgetAction::setLauncherForTesting(WidgetAction::Launcher{[](const QString&, const QStringList&) { return true; },
                                                               [&opened](const QUrl& u) {
                                                                   opened.append(u);
                                                                   return true;
                                                               }});
    // The launcher is global and refers to a local list. The guard is declared after that list and
    // so runs before it is destroyed, also when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { WidgetAction::setLauncherForTesting(std::nullopt); });
    d = widget(QStringLiteral(R"({"schema": 6, "id": "EEEEEEEE-0000-0000-0000-000000000004", "name": "B", "sizes": ["large"], "link": "https://example.org/",
      "rows": [{"elements": [{"type": "shape", "symbol": "star", "text": "Go", "action": {"type": "set", "target": "mood=calm"}},
                             {"type": "text", "text": "mood {var:mood}"}]}]})"));
    open();
    // Just the star counts: the text element has no action, and the tile's own link does not
    // appear as a click area.
    ASSERT_EQ(v->clickAreas().size(), 1);
    QWidget* star = v->clickAreas().first();
    EXPECT_EQ(star->toolTip(), CustomAction::title(CustomAction::Kind::set));
    const QPointF at(star->width() / 2.0, star->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, star->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(star, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, star->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(star, &release);
    // The changed variable reaches the text element by way of the event loop, so the tile must
    // process events before its new text is looked up.
    QCoreApplication::processEvents();
    EXPECT_EQ(variables.value(QStringLiteral("mood")), QStringLiteral("calm"));
    EXPECT_TRUE(text(*v, "mood calm"));
    EXPECT_TRUE(opened.isEmpty()) << "the control's click is no tap on the tile";
    // A tap elsewhere on the tile opens its link.
    const QPointF corner(2, v->height() - 2.0);
    QMouseEvent tilePress(QEvent::MouseButtonPress, corner, v->mapToGlobal(corner), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(v.get(), &tilePress);
    QMouseEvent tileRelease(QEvent::MouseButtonRelease, corner, v->mapToGlobal(corner), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(v.get(), &tileRelease);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/"))});
    EXPECT_TRUE(tile(d, WidgetSize::large)->clickAreas().isEmpty());
}

// Pixels of a colour close to `c` in an image, and their bounds.
QRect inkedBounds(const QImage& img, const QColor& ground)
{
    // Unites the pixels that differ from the ground, whatever their colour. The differences of the
    // three channels are added and must exceed 60, so a faint grey of (20, 20, 20) on black is
    // still left out. With nothing drawn the result is an empty rectangle, which callers check
    // for.
    QRect out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - ground.red()) + std::abs(p.green() - ground.green()) + std::abs(p.blue() - ground.blue()) > 60)
                out |= QRect(x, y, 1, 1);
        }
    return out;
}

TEST(CustomShape, StarAndHexagonCorners)
{
    const QRectF box(0, 0, 100, 80);
    // The radius is half the shorter side, 80 / 2 = 40, around the centre (50, 40). Five tips
    // alternate with five inner corners at 0.45 × 40 = 18, which makes ten points.
    const QList<QPointF> star = CustomShapes::starCorners(box, 5, 0.45);
    ASSERT_EQ(star.size(), 10);
    EXPECT_NEAR(star[0].x(), 50, 1e-9);
    EXPECT_NEAR(star[0].y(), 0, 1e-9) << "a tip straight above the centre";
    for (qsizetype i = 0; i < star.size(); ++i)
        EXPECT_NEAR(std::hypot(star[i].x() - 50, star[i].y() - 40), i % 2 ? 0.45 * 40 : 40, 1e-9) << i;
    EXPECT_GT(star[1].x(), 50) << "clockwise on screen";
    // At 0.866, about the cosine of 30°, inner corners would lie on the straight sides between the
    // tips. Six corners come back, all at the full radius.
    const QList<QPointF> hexagon = CustomShapes::starCorners(box, 6, 0.866);
    ASSERT_EQ(hexagon.size(), 6);
    for (const QPointF& p : hexagon)
        EXPECT_NEAR(std::hypot(p.x() - 50, p.y() - 40), 40, 1e-9);
    EXPECT_NEAR(hexagon[0].y(), 0, 1e-9);
    // Zero tips must give nothing, as there is no angle to divide the circle by.
    EXPECT_TRUE(CustomShapes::starCorners(box, 0, 0.5).isEmpty());
    EXPECT_TRUE(CustomShapes::starPath(box, 0, 0.5).isEmpty());

    using F = CustomShapes::Figure;
    // Names are matched exactly: "Star" with a capital is not "star". Unknown names and the empty
    // one fall back to the circle.
    const QList<std::pair<QString, F>> kinds{{"rect", F::roundedSquare}, {"square", F::roundedSquare}, {"pill", F::capsule},
                                              {"star", F::star},         {"hexagon", F::hexagon},      {"polygon", F::hexagon},
                                              {"ring", F::ring},         {"line", F::line},            {"Star", F::circle},
                                              {"triangle", F::circle},   {"", F::circle}};
    for (const auto& [kind, figure] : kinds)
        EXPECT_EQ(CustomShapes::figureOf(kind), figure) << kind.toStdString();

    const QColor red(Qt::red), blue(Qt::blue);
    // Fewer than two colours still make a gradient: the single or fallback colour fades to 0.75 of
    // its opacity. From two on, the colours spread evenly, so the middle one of three lies at 0.5.
    // The tolerance allows for alpha rounded to 8 bits, 191 / 255 = 0.749.
    const QGradientStops none = CustomShapes::gradientStops({}, blue), one = CustomShapes::gradientStops({red}, blue),
                         three = CustomShapes::gradientStops({red, blue, Qt::green}, blue);
    ASSERT_EQ(none.size(), 2);
    EXPECT_EQ(none[0].second, blue);
    EXPECT_NEAR(none[1].second.alphaF(), 0.75, 0.002);
    EXPECT_EQ(one[0].second, red);
    EXPECT_NEAR(one[1].second.alphaF(), 0.75, 0.002);
    ASSERT_EQ(three.size(), 3);
    EXPECT_DOUBLE_EQ(three[1].first, 0.5);
}

// Shape elements draw their figures: a capsule 1.8 times as wide as high, a
// line a thin band across the row, a ring at 0 only its faint track.
TEST(CustomShape, ElementsDrawTheirFigures)
{
    // The blank text beside the shape leaves no ink, so the bounds found are those of the shape
    // alone.
    const auto drawn = [](const QString& element) {
        const CustomWidgetDefinition d = widget(QStringLiteral(R"({"schema": 6, "id": "EEEEEEEE-0000-0000-0000-000000000002", "name": "S", "sizes": ["large"],
          "rows": [{"elements": [%1, {"type": "text", "text": " "}]}]})").arg(element));
        auto v = tile(d, WidgetSize::large, pictureEnvironment(true));
        return inkedBounds(picture(*v, Qt::black), Qt::black);
    };
    const QRect capsule = drawn(R"({"type": "shape", "symbol": "Capsule", "colors": ["#FF0000"]})");
    ASSERT_FALSE(capsule.isEmpty());
    EXPECT_NEAR(double(capsule.width()) / capsule.height(), 1.8, 0.15);
    const QRect line = drawn(R"({"type": "shape", "symbol": "line", "colors": ["#FF0000", "#00FF00"]})");
    ASSERT_FALSE(line.isEmpty());
    EXPECT_LE(line.height(), 4);
    EXPECT_GT(line.width(), 100);
    const QRect star = drawn(R"({"type": "shape", "symbol": "star", "colors": ["#FFFFFF"]})");
    const QRect circle = drawn(R"({"type": "shape", "colors": ["#FFFFFF"]})");
    // A tip at the top and two lower ones at sin 54° of the radius below the centre.
    EXPECT_NEAR(star.height(), circle.height() * (1 + std::sin(54 * M_PI / 180)) / 2, 3);
    // The side tips lie 18° above the centre, so the star is about 0.951 as wide as the circle
    // and, by the line before, about 0.905 as high. Both figures must share one radius for this to
    // hold; 3 pixels allow for smoothed edges.
    EXPECT_NEAR(star.width(), circle.width() * std::cos(18 * M_PI / 180), 3);
    // A ring at 0 is its track alone, the fill colour at 0.2; at 1 the progress closes it.
    const auto brightest = [](const QString& element) {
        const CustomWidgetDefinition d = widget(QStringLiteral(R"({"schema": 6, "id": "EEEEEEEE-0000-0000-0000-000000000003", "name": "R", "sizes": ["large"],
          "rows": [{"elements": [%1, {"type": "text", "text": " "}]}]})").arg(element));
        auto v = tile(d, WidgetSize::large, pictureEnvironment(true));
        const QImage img = picture(*v, Qt::black);
        // The greatest green value in the picture tells a faint track from a full stroke without
        // knowing where the ring lies.
        int most = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                most = std::max(most, img.pixelColor(x, y).green());
        return most;
    };
    // A track at 0.2 gives about 0.2 × 255 = 51 of green on black, below the limit of 70. Without
    // a text or path the ring is drawn closed in its full colour.
    EXPECT_LT(brightest(R"({"type": "shape", "symbol": "ring", "text": "", "path": "none", "colors": ["#00FF00"]})"), 70);
    EXPECT_GT(brightest(R"({"type": "shape", "symbol": "ring", "colors": ["#00FF00"]})"), 200);
}

// The grow-with-room wrapper: the factor of the tighter axis, within 0.6…2.5.
TEST(CustomGrowing, FactorAndFrame)
{
    struct Case {
        QSizeF offered;
        double factor;
    };
    // The content wants 40 × 40. An offer of 60 × 200 allows 1.5 across and 5 down, so 1.5 wins;
    // 10 × 10 would ask for 0.25 and is held at 0.6, which means the content may then be larger
    // than its room.
    for (const Case& k : {Case{{80, 40}, 1}, Case{{200, 100}, 2.5}, Case{{60, 200}, 1.5}, Case{{10, 10}, 0.6}, Case{{40, 400}, 1}})
        EXPECT_DOUBLE_EQ(CustomElementView::growthFactor(QSizeF(40, 40), k.offered), k.factor) << k.offered.width() << "×" << k.offered.height();

    // Lays the wrapper out in a room of the given size and returns the frame of the content, found
    // by its id. If the content was never laid out, the empty rectangle makes the comparisons
    // fail.
    const auto laid = [](QSizeF room) {
        kit::Layout layout;
        const kit::View v = CustomElementView::growing(QSizeF(40, 40), [](double f) { return kit::Rect().frame(40 * f, 40 * f).id("c"); });
        layout.run(v.frame(room.width(), room.height()), room);
        for (const auto& f : layout.frames())
            if (f.id == QLatin1String("c"))
                return f.rect;
        return QRectF();
    };
    // A room of 300 would allow 7.5 times the size, but the factor stops at 2.5: 40 × 2.5 = 100.
    // The space left over is shared equally, so the content stays centred.
    EXPECT_EQ(laid({300, 300}).size(), QSizeF(100, 100));
    EXPECT_EQ(laid({60, 300}).size(), QSizeF(60, 60));
    EXPECT_EQ(laid({300, 300}).center(), QPointF(150, 150));
}

} // namespace
