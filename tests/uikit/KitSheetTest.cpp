// The kit contact sheet: every control in its states, light and dark, at
// scale 2, for a reviewer (README "Review pictures").
#include "ui/kit/AITag.h"
#include "ui/kit/GlassSlider.h"
#include "ui/kit/InlineMenu.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/LiveAnimationCard.h"
#include "ui/kit/PaneFrame.h"
#include "ui/kit/PaneTabBar.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsDisclosure.h"
#include "ui/kit/SettingsSlider.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/kit/UIStyle.h"

#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace qv;

namespace {

// The order is that of the names cell() prints under each picture, which it looks up by the enum's
// number.
enum class Look { normal, hover, pressed, disabled };

// Lays pictures of widgets out in captioned rows on one page.
class Sheet {
public:
    // The page is 1000 by 2600 in the coordinates used for drawing and twice that in pixels.
    // Anything drawn below 2600 is lost, and finished() uses the same limit, so a taller page
    // needs both changed.
    explicit Sheet(const Theme& chrome)
        : m_chrome(chrome)
        , m_image(1000 * 2, 2600 * 2, QImage::Format_RGB32)
    {
        // Set before any painter opens on the image, so that positions and fonts are given in page
        // units and come out at double size.
        m_image.setDevicePixelRatio(2);
        m_image.fill(UI::color(chrome.surface));
    }

    // Moves down 36 in all but leaves the place in the row and the row's height alone. After any
    // cells, newRow() has to come first, or the text lands on top of them.
    void caption(const QString& text)
    {
        QPainter p(&m_image);
        p.setFont(UI::Text::section());
        p.setPen(UI::color(m_chrome.textPrimary));
        m_y += 10;
        p.drawText(QRectF(16, m_y, 960, 20), Qt::AlignLeft | Qt::AlignVCenter, text);
        m_y += 26;
    }

    // Draws `w` in a look at the next place of the row, `width` wide when given.
    void cell(QWidget* w, Look look, int width = 0)
    {
        // The sheet takes the widget over and deletes it on return, so callers pass a fresh one
        // from new, without a parent. A widget owned elsewhere goes to picture() instead.
        std::unique_ptr<QWidget> owned(w);
        w->setPalette(UI::palette(m_chrome));
        w->setAttribute(Qt::WA_DontShowOnScreen);
        if (look == Look::disabled)
            w->setEnabled(false);
        // Stands in for a real pointer over the widget. A pressed control gets it too, as a real
        // press happens under the pointer.
        if (look == Look::hover || look == Look::pressed)
            w->setAttribute(Qt::WA_UnderMouse);
        // Only buttons can be held down this way; for a control that is not a QAbstractButton, the
        // pressed picture differs from the hover one in its caption alone.
        if (look == Look::pressed)
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                b->setDown(true);
        // The style and font must be settled and the layout run before the size is asked for,
        // since the widget is never shown and nothing else does it in time.
        w->ensurePolished();
        if (w->layout())
            w->layout()->activate();
        QSize size = w->sizeHint();
        // A given width also decides the height where the widget wraps its content; otherwise the
        // hinted height stands.
        if (width > 0)
            size = QSize(width, w->hasHeightForWidth() ? w->heightForWidth(width) : size.height());
        // The layout runs again after this, so that the children take their places in the final
        // size rather than the hinted one.
        w->resize(size);
        if (w->layout())
            w->layout()->activate();
        // 984 leaves a margin of 16 on the right, like the one on the left. Four sliders 200 wide
        // start at 16, 240, 464 and 688 and end at 888, so they share a row; a fifth would start
        // at 912, end at 1112 and wrap.
        if (m_x + size.width() > 984)
            newRow();
        QPainter p(&m_image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        // Only the widget and its children are drawn, without a window background, so the page's
        // surface shows through wherever the control is transparent.
        w->render(&p, QPoint(m_x, m_y), QRegion(), QWidget::DrawChildren);
        p.setFont(UI::font(10));
        p.setPen(UI::color(m_chrome.textSecondary));
        static const char* names[] = {"normal", "hover", "pressed", "disabled"};
        p.drawText(QPointF(m_x, m_y + size.height() + 12), QString::fromLatin1(names[int(look)]));
        m_x += size.width() + 24;
        // The caption's baseline is 12 under the widget; 18 leaves 6 below it before the next row.
        m_rowHeight = std::max(m_rowHeight, size.height() + 18);
    }

    // A picture drawn elsewhere (an open popup).
    void picture(QWidget* w)
    {
        // Unlike cell(), this neither resizes nor deletes the widget and never wraps, so it must
        // already have its final size and fit in the rest of the row.
        w->setPalette(UI::palette(m_chrome));
        QPainter p(&m_image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        w->render(&p, QPoint(m_x, m_y), QRegion(), QWidget::DrawChildren);
        m_x += w->width() + 24;
        m_rowHeight = std::max(m_rowHeight, w->height() + 18);
    }

    void newRow()
    {
        // On an empty row this adds nothing, so a second call in a row does no harm.
        m_y += m_rowHeight;
        m_x = 16;
        m_rowHeight = 0;
    }

    QImage finished()
    {
        // Closes the last row first, as m_y does not include its height until then. The cut is
        // given in pixels, hence the doubling.
        newRow();
        return m_image.copy(0, 0, m_image.width(), int(std::min<qreal>(m_y + 16, 2600) * 2));
    }

private:
    Theme m_chrome;
    QImage m_image;
    int m_x = 16;
    int m_y = 0;
    int m_rowHeight = 0;
};

const Look kLooks[] = {Look::normal, Look::hover, Look::pressed, Look::disabled};

QImage drawSheet(const Theme& chrome, AppSettings& settings)
{
    Sheet sheet(chrome);
    // Bindings write through to these variables. They are static and shared by the light and the
    // dark sheet, which show the same values because nothing here clicks or drags a control.
    static bool on = true, off = false;
    static QString choice = QStringLiteral("day");
    static double fraction = 0.37, scale = 1.7;
    const QStringList spans = {QStringLiteral("day"), QStringLiteral("week"), QStringLiteral("month")};
    auto title = [](const QString& v) { return v.left(1).toUpper() + v.mid(1); };

    sheet.caption(QStringLiteral("Switches, on and off"));
    for (Look l : kLooks)
        sheet.cell(new SettingsToggle(Binding<bool>::over(on), "on", std::nullopt, chrome), l);
    for (Look l : kLooks)
        sheet.cell(new SettingsToggle(Binding<bool>::over(off), "off", std::nullopt, chrome), l);
    sheet.newRow();
    sheet.caption(QStringLiteral("Segmented: regular, compact, prominent"));
    for (Look l : kLooks)
        sheet.cell(new SegmentedSelector(spans, title, Binding<QString>::over(choice), chrome), l);
    sheet.newRow();
    sheet.cell(new SegmentedSelector(spans, title, Binding<QString>::over(choice), chrome, {false, false, true}),
               Look::normal);
    sheet.cell(new SegmentedSelector(spans, title, Binding<QString>::over(choice), chrome, {false, true, false}),
               Look::normal, 360);
    sheet.newRow();
    sheet.caption(QStringLiteral("Settings buttons, plain and prominent"));
    for (bool prominent : {false, true})
        for (Look l : kLooks)
            sheet.cell(new KitButton(prominent ? "Apply" : "Cancel", SettingsButtonStyle{prominent}, chrome), l);
    sheet.newRow();
    sheet.caption(QStringLiteral("Accent buttons, prominent and glass"));
    for (auto kind : {AccentButtonStyle::Kind::prominent, AccentButtonStyle::Kind::glass})
        for (Look l : kLooks)
            sheet.cell(new KitButton("Add to Desktop", AccentButtonStyle{kind}, chrome), l);
    sheet.newRow();
    sheet.caption(QStringLiteral("Sliders: settings slider (37 %), glass slider"));
    for (Look l : kLooks)
        sheet.cell(new SettingsSlider(Binding<double>::over(fraction), SliderModel{0, 1, {}}, chrome), l, 200);
    sheet.newRow();
    for (Look l : kLooks)
        sheet.cell(new GlassSlider(Binding<double>::over(fraction), chrome), l, 200);
    sheet.newRow();
    // The value is rounded before it is printed, so 1.7 reads as 170 %.
    sheet.cell(new SettingsSliderRow("Free scale", "How big it is drawn.", Binding<double>::over(scale),
                                     SliderModel{1, 2.5, 0.05},
                                     [](double v) { return QString::number(qRound(v * 100)) + " %"; }, false, chrome),
               Look::normal, 460);
    sheet.newRow();
    sheet.caption(QStringLiteral("Tab bar: roomy, snug, tight"));
    // The last field covers a tab without a number, with one digit, with two digits and with zero.
    const QList<PaneTabBar::Tab> tabs = {{"look", "Look", "paintpalette", std::nullopt},
                                         {"desktop", "Desktop", "menubar.dock.rectangle", 3},
                                         {"layouts", "Layouts", "rectangle.3.group", std::nullopt},
                                         {"app", "App", "gearshape", 12},
                                         {"more", "More", "ellipsis.circle", 0}};
    for (int width : {640, 520, 380}) {
        auto* bar = new PaneTabBar(tabs, "desktop", {}, chrome);
        // Marks a tab other than the chosen one as entered, so that both looks appear in one bar.
        bar->tabEntered("layouts");
        sheet.cell(bar, Look::normal, width);
        sheet.newRow();
    }
    sheet.caption(QStringLiteral("Inline menu, open; tags"));
    {
        InlineMenu menu({InlineMenuItem{QUuid::createUuid(), "Rename…", QStringLiteral("pencil"), false, {}},
                         InlineMenuItem{QUuid::createUuid(), "Duplicate", QStringLiteral("plus.square.on.square"),
                                        false, {}},
                         InlineMenuItem{QUuid::createUuid(), "No symbol", std::nullopt, false, {}},
                         InlineMenuItem{QUuid::createUuid(), "Delete…", QStringLiteral("trash"), true, {}}},
                        188, new QLabel("Menu"), chrome);
        menu.setAttribute(Qt::WA_DontShowOnScreen);
        // The popup is used only between open() and close(), so the picture has to be taken in
        // between.
        menu.open();
        // Keeps a real pointer that happens to rest there from changing the picture.
        menu.popup()->setAttribute(Qt::WA_UnderMouse, false);
        sheet.picture(menu.popup());
        menu.close();
    }
    for (bool accent : {false, true}) {
        sheet.cell(new AITag(accent), Look::normal);
        sheet.cell(new BetaTag(accent), Look::normal);
    }
    sheet.newRow();
    sheet.caption(QStringLiteral("Live cards: prominent, compact"));
    // Two cards fit one row: 16 + 460 + 24 = 500, and 500 + 420 = 920.
    sheet.cell(new LiveAnimationCard(Binding<bool>::over(on), "The liquid moves with the charge.", true, settings,
                                     chrome),
               Look::normal, 460);
    sheet.cell(new LiveAnimationCard(Binding<bool>::over(off), "The sky moves with the weather.", false, settings,
                                     chrome, new QLabel("Extras")),
               Look::normal, 420);
    sheet.newRow();
    sheet.caption(QStringLiteral("Pane frame, disclosure"));
    sheet.cell(new PaneHeader("Clock", "Desktop Widget", QStringLiteral("NEW"), std::nullopt, chrome), Look::normal,
               300);
    auto* card = new ConfigCard("Options", "gearshape", std::nullopt, chrome);
    // A disclosure starts open when QVX_OPEN_MORE is set, so this picture depends on the
    // environment of the run.
    card->addContent(new SettingsDisclosure("Appearance", QStringLiteral("Theme · Rounded · 100 %"), true,
                                            new QLabel("Hidden"), chrome, false));
    sheet.cell(card, Look::normal, 420);
    return sheet.finished();
}

} // namespace

TEST(KitSheet, EveryControlInLightAndDark)
{
    // Declared first so that it is destroyed last, after the settings and the preferences that use
    // a file inside it.
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("prefs.json")));
    AppSettings settings(prefs, {});
    test::ReviewPictureDir out("QVX_TEST_PICTURES");
    for (bool dark : {false, true}) {
        const QImage sheet = drawSheet(Theme::windowChrome(dark, false), settings);
        ASSERT_FALSE(sheet.isNull());
        // The pictures are not compared with anything: the test fails when one cannot be drawn or
        // saved, and a change in a control's look shows only to someone who opens them.
        EXPECT_TRUE(sheet.save(out.filePath(dark ? "kit-sheet-dark.png" : "kit-sheet-light.png")));
    }
}
