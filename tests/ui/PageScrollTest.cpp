/*
 * Opens pages of the settings window at two sizes, scrolls each to its end and checks that the
 * lowest part can be seen there. mainScroll picks the page's scroll area, lastControl the lowest
 * part of its content, and endShown tests that part against its ancestors up to the viewport. They
 * read the geometry as laid out, so the window must be shown and its events processed first.
 */
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "LiveWindowStores.h"
#include "support/TestEnv.h"
#include "time/TickCoordinator.h"
#include "ui/design/SettingsPages.h"
#include "ui/whatsnew/WhatsNew.h"
#include "ui/window/ConfigWindowRoot.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using Kind = ConfigSection::Kind;

// The focus policy catches custom widgets that can be reached with the Tab key but derive from
// none of these classes.
bool isControl(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w)
        || qobject_cast<const QLineEdit*>(w) || (w->focusPolicy() & Qt::TabFocus);
}

// The pane's own scroll area: the largest one shown.
QScrollArea* mainScroll(QWidget* pane)
{
    // Lists or text areas nested in the page scroll too, but cover less. Stays null when no scroll
    // area is visible.
    QScrollArea* best = nullptr;
    for (QScrollArea* s : pane->findChildren<QScrollArea*>())
        if (s->isVisible() && (!best || s->width() * s->height() > best->width() * best->height()))
            best = s;
    return best;
}

// Hidden children do not count, so a card whose parts are all hidden is a leaf as well.
bool isLeaf(const QWidget* w)
{
    for (const QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            return false;
    return true;
}

// What lies lowest on the page: a control, a text, a card without parts.
QWidget* lastControl(QWidget* content)
{
    QWidget* last = nullptr;
    int bottom = -1;
    for (QWidget* w : content->findChildren<QWidget*>()) {
        if (!w->isVisible() || !(isControl(w) || isLeaf(w)) || w->width() <= 0 || w->height() <= 0)
            continue;
        // Measured in the content's coordinates, so parts at different depths can be compared.
        const int b = w->mapTo(content, QPoint(0, w->height())).y();
        // On a tie the later widget wins, so a child that ends level with its parent replaces it.
        if (b >= bottom) {
            bottom = b;
            last = w;
        }
    }
    return last;
}

// Its bottom edge lies inside each ancestor up to `top`: nothing clips the
// end of it (a part taller than the view shows at least its end).
bool endShown(const QWidget* w, const QWidget* top)
{
    for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
        const QRect r(w->mapTo(a, QPoint(0, 0)), w->size());
        // One pixel high, at the last row of the part. A part 900 high at y -200 in a view 700
        // high has its last row at 699 and passes, though its top is cut off. The row's full width
        // has to fit as well.
        const QRect bottomRow(r.left(), r.bottom(), r.width(), 1);
        if (!a->rect().contains(bottomRow))
            return false;
        // Tested after the containment check, so `top` itself must show the row too.
        if (a == top)
            return true;
    }
    // `top` is no ancestor of the widget, so nothing was proved.
    return false;
}

std::string describe(const QWidget* w)
{
    QString text = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        text += QLatin1String(" \"") + b->text() + QLatin1Char('"');
    return text.toStdString();
}

} // namespace

// Every page of the window, scrolled to its end, shows its last part,
// in a small window and at the window's first size.
TEST(PageScroll, EveryPageReachesItsLastControl)
{
    struct Case {
        ConfigSection section;
        const char* page; // of Settings & Design, else empty
    };
    // An empty page leaves the stored page preference alone.
    const Case cases[] = {
        {ConfigSection::of(Kind::general), "look"},     {ConfigSection::of(Kind::general), "desktop"},
        {ConfigSection::of(Kind::general), "layouts"},  {ConfigSection::of(Kind::general), "app"},
        {ConfigSection::of(Kind::general), "more"},     {ConfigSection::of(Kind::updates), ""},
        {ConfigSection::of(Kind::about), ""},           {ConfigSection::of(Kind::stacks), ""},
        {ConfigSection::of(Kind::lockScreen), ""},      {ConfigSection::widget(QStringLiteral("clock")), ""},
        {ConfigSection::widget(QStringLiteral("weather")), ""},
    };
    const test::ReviewPictureDir pictures("QV_SCROLL_PICTURES");
    for (const QSize size : {QSize(900, 700), QSize(1340, 940)}) {
        for (const Case& c : cases) {
            // New stores for each case, declared before the window so that they are destroyed
            // after it. Their destructor also puts the page preference back.
            test::LiveWindowStores f;
            f.settings.setHasSeenGuide(true); // no guide over the window
            // Stored before the window is built, so that it opens on this page.
            if (*c.page)
                Preferences::standard().setValue(SettingsPages::pageKey, QString::fromLatin1(c.page));
            const std::string name = c.section.title().toStdString() + " " + c.page + " at " + std::to_string(size.width())
                + "x" + std::to_string(size.height());
            ConfigWindowRoot root({}, c.section);
            root.setAttribute(Qt::WA_DontShowOnScreen);
            root.resize(size);
            root.show();
            // Laying out can post further events, so one pass may not settle the page.
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            QScrollArea* scroll = mainScroll(root.pane());
            ASSERT_TRUE(scroll) << name << ": the page does not scroll";
            QWidget* content = scroll->widget();
            ASSERT_TRUE(content) << name;
            // The content's height may still change while it scrolls, which moves the maximum; a
            // single jump could stop short of the real end.
            for (int i = 0; i < 3; ++i) {
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                QApplication::processEvents();
            }
            QWidget* last = lastControl(content);
            ASSERT_TRUE(last) << name << ": no control";
            EXPECT_TRUE(endShown(last, scroll->viewport()))
                << name << ": " << describe(last) << " at " << last->mapTo(scroll->viewport(), QPoint(0, 0)).y() << "+"
                << last->height() << " in a viewport " << scroll->viewport()->height() << " high";
            // The width alone tells the two sizes apart in the file name. A failed EXPECT above
            // still leaves a picture to look at.
            root.grab().save(pictures.filePath(QStringLiteral("%1-%2-%3.png")
                                                   .arg(c.section.title().remove(QLatin1Char(' ')), QString::fromLatin1(c.page))
                                                   .arg(size.width())));
            root.hide();
        }
    }
}
