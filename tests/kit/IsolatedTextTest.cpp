#include "kit/IsolatedText.h"
#include "kit/Kit.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <gtest/gtest.h>

using namespace qv::kit;

namespace {

const QChar kLri(0x2066), kRli(0x2067), kFsi(0x2068), kPdi(0x2069);

QString u(const char16_t* text) { return QString::fromUtf16(text); }

QImage drawn(const QString& text, QSizeF size = QSizeF(220, 24))
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    render(p, Text(text).font(Font::system(13)).foreground(QColor(Qt::black)).lineLimit(1)
                  .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Leading}),
           QRectF(QPointF(), size));
    return image;
}

} // namespace

TEST(IsolatedName, NeutralisesBidiControlsAndIsolatesTheWhole)
{
    struct Case {
        QString in, out;
    };
    const Case cases[] = {
        // An override that would show "photoexe.jpg": dropped, stored order kept.
        {u(u"photo\u202Egpj.exe"), kFsi + u(u"photogpj.exe") + kPdi},
        // Every embedding, override, isolate and mark inside goes.
        {u(u"\u202Aa\u202Bb\u202Cc\u202Dd\u2066e\u2067f\u2068g\u2069h\u200Ei\u200Fj\u061Ck"), kFsi + u(u"abcdefghijk") + kPdi},
        // One line: breaks and other controls are spaces, a run of them one.
        {u(u"two\nlines\t\u2028!"), kFsi + u(u"two lines !") + kPdi},
        {u(u"invoice.pdf                                   .exe"), kFsi + u(u"invoice.pdf .exe") + kPdi},
        // Emoji and right-to-left letters are kept as they are.
        {u(u"\U0001F600 \u05E9\u05DC\u05D5\u05DD.txt"), kFsi + u(u"\U0001F600 \u05E9\u05DC\u05D5\u05DD.txt") + kPdi},
        {QString(), QString()},
        // Nothing left but controls: nothing to draw.
        {u(u"\u202E\u2069"), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isolatedName(c.in), c.out) << c.in.toStdString();

    // A huge name is cut, never between the halves of a pair.
    QString huge(isolatedNameLimit - 1, QLatin1Char('a'));
    huge += u(u"\U0001F600\U0001F600");
    const QString cut = isolatedName(huge);
    EXPECT_LE(cut.size(), isolatedNameLimit + 2);
    EXPECT_EQ(cut.back(), kPdi);
    EXPECT_FALSE(cut.at(cut.size() - 2).isHighSurrogate());
}

TEST(IsolatedName, DirectionComesFromTheFirstStrongLetter)
{
    EXPECT_FALSE(isolatedRunsRightToLeft(isolatedName("123 report.pdf")));
    EXPECT_TRUE(isolatedRunsRightToLeft(isolatedName(u(u"123 \u05E9\u05DC\u05D5\u05DD report.pdf"))));
    EXPECT_TRUE(isolatedRunsRightToLeft(isolatedName(u(u"\u0645\u0644\u0641.txt"))));
    EXPECT_FALSE(isolatedRunsRightToLeft(isolatedName("2026-09")));
    EXPECT_EQ(isolatedPart(u(u"\u2068\u05E9\u05DC"), true), kRli + u(u"\u05E9\u05DC") + kPdi);
    EXPECT_EQ(isolatedPart(u(u"abc\u2026\u2069"), false), kLri + u(u"abc\u2026") + kPdi);
    EXPECT_EQ(isolatedPart(u(u"\u2068\u2069"), false), QString());
}

TEST(IsolatedName, APosingNameDrawsInItsStoredOrder)
{
    // The override drawn as it stands shows other pixels than the stored
    // order; isolated, it draws exactly as the name without the override.
    const QString attack = u(u"photo\u202Egpj.exe");
    const QImage stored = drawn(QStringLiteral("photogpj.exe"));
    EXPECT_NE(drawn(attack), stored);
    EXPECT_EQ(drawn(isolatedName(attack)), drawn(isolatedName(QStringLiteral("photogpj.exe"))));
    EXPECT_EQ(drawn(isolatedName(attack)), stored);
}

TEST(IsolatedName, TheTextNodeKeepsEveryCutLineIsolated)
{
    // A right-to-left name too long for its line, cut with an ellipsis, and
    // wrapped over two lines: each line is isolated in the name's direction.
    QString name;
    for (int i = 0; i < 40; ++i)
        name += u(u"\u05E9\u05DC\u05D5\u05DD ");
    name += QStringLiteral("report.pdf");
    const QString isolated = isolatedName(name);
    for (const int lines : {1, 2}) {
        Layout layout;
        layout.run(Text(isolated).font(Font::system(11)).lineLimit(lines).frame(120, 40).id("t"), QSizeF(120, 40));
        const QStringList shown = layout.textLines("t");
        ASSERT_EQ(shown.size(), lines);
        for (const QString& line : shown) {
            EXPECT_EQ(line.front(), kRli);
            EXPECT_EQ(line.back(), kPdi);
            EXPECT_EQ(line.count(kPdi), 1);
        }
        EXPECT_TRUE(shown.back().contains(QChar(0x2026)));
    }
}

TEST(TextTruncation, AMiddleCutKeepsTheEndAndAHeadCutTheStart)
{
    const QString name = QString(200, QLatin1Char('w')) + QStringLiteral(".exe");
    const struct {
        Truncation mode;
        bool keepsStart, keepsEnd;
    } rows[] = {{Truncation::Tail, true, false}, {Truncation::Middle, true, true}, {Truncation::Head, false, true}};
    for (const auto& row : rows) {
        Layout layout;
        layout.run(Text(name).font(Font::system(11)).lineLimit(1).truncationMode(row.mode).frame(120, 20).id("t"), QSizeF(120, 20));
        const QStringList lines = layout.textLines("t");
        ASSERT_EQ(lines.size(), 1) << int(row.mode);
        EXPECT_TRUE(lines.first().contains(QChar(0x2026))) << int(row.mode);
        EXPECT_EQ(lines.first().startsWith(QLatin1Char('w')), row.keepsStart) << int(row.mode);
        EXPECT_EQ(lines.first().endsWith(QStringLiteral(".exe")), row.keepsEnd) << int(row.mode);
    }
    // Isolated and cut in the middle, the name keeps its extension inside its isolate.
    Layout layout;
    layout.run(Text(isolatedName(name)).font(Font::system(11)).lineLimit(1).truncationMode(Truncation::Middle).frame(120, 20).id("t"),
               QSizeF(120, 20));
    const QString line = layout.textLines("t").value(0);
    EXPECT_TRUE(line.endsWith(QStringLiteral(".exe") + kPdi)) << line.toStdString();
    EXPECT_EQ(line.front(), kLri);
}
