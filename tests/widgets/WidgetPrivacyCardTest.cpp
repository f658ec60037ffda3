/*
 * Checks the privacy card from two sides: the texts its rows carry for a widget kind, and the
 * height it takes at a fixed width. Both tests paint the card through rendered(), so painting is
 * exercised along with the values.
 */
#include "kit/SymbolLibrary.h"
#include "look/Theme.h"
#include "support/TestEnv.h"
#include "ui/kit/WidgetPrivacyCard.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace qv;

namespace {

QImage rendered(QWidget& card, int width)
{
    card.resize(width, card.heightForWidth(width) > 0 ? card.heightForWidth(width) : card.sizeHint().height());
    card.adjustSize();
    // adjustSize may pick another width, so the width is set again; the height is then read from
    // sizeHint at that width.
    card.resize(width, card.sizeHint().height());
    QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    card.render(&image);
    return image;
}

} // namespace

TEST(WidgetPrivacyCard, ShowsTheThreeFactsOfAKind)
{
    struct Case { const char* kind; QStringList values; };
    const Case cases[] = {
        {"weather", {"Your location, or the city you choose",
                     "The place's coordinates to Open-Meteo for the forecast. Once you allow the location, your IP "
                     "address to a.example for an approximate place when no exact one comes",
                     "Location, optional: a city works without it"}},
        {"nosuchkind", {"Nothing. It works on this computer without any data.", "Nowhere. Nothing leaves this computer.", "None"}},
    };
    for (const Case& c : cases) {
        // The one host given here has to turn up inside the weather sentence. The unknown kind
        // gets the same hosts and must still say that nothing leaves the computer.
        WidgetPrivacyCard card(c.kind, Theme::appChromeDark(), WidgetPrivacy::Hosts{{"a.example"}, {}, {}, {}, {}});
        QStringList values;
        for (const auto& row : card.rows())
            values << row.value;
        EXPECT_EQ(values, c.values) << c.kind;
        const QImage image = rendered(card, 480);
        EXPECT_FALSE(image.isNull());
    }
    for (const char* symbol : {"eye", "arrow.up.right.circle", "hand.raised"})
        EXPECT_TRUE(SymbolLibrary::instance().contains(symbol)) << symbol;
}

TEST(WidgetPrivacyCard, ALongSentenceWrapsAndTheCardGrows)
{
    WidgetPrivacyCard shortCard("clock", Theme::appChromeDark(), WidgetPrivacy::Hosts{});
    WidgetPrivacyCard longCard("textdiff", Theme::appChromeDark(), {});
    // Both cards get the same width before sizeHint is read, because the wrapped height depends on
    // it; the 10 is just a placeholder height.
    shortCard.resize(480, 10);
    longCard.resize(480, 10);
    const int shortHeight = shortCard.sizeHint().height();
    const int longHeight = longCard.sizeHint().height();
    // The pasted-text sentence needs several lines at this width.
    EXPECT_GT(longHeight, shortHeight + 30);
    const QImage image = rendered(longCard, 480);
    EXPECT_EQ(image.height(), longHeight);
    const test::ReviewPictureDir dir("QVX_TEST_PICTURES");
    image.save(dir.filePath("privacy-card-textdiff.png"));
}
