/*
 * Lays out the About page as one centred column: header, partner card, credits, cards from a
 * registered maker, and support links. The constructor builds everything once from the model, and
 * the partner and support cards appear only when the model has a website. Each card function
 * returns a widget without a parent, which the layout or card it is added to takes over. Clicks go
 * back through the model's open(), which ignores an absent or invalid address.
 */
#include "ui/about/AboutPane.h"

#include "kit/SymbolLibrary.h"
#include "settings/Localization.h"
#include "ui/kit/PaneFrame.h"
#include "ui/kit/PaneShapes.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"
#include "ui/updates/FaceButton.h"
#include "ui/updates/LogoMark.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// One slot for the whole process. Until a maker is set, the empty function tests false and the
// page has no extra cards.
AboutPane::CardMaker& cardMakerSlot()
{
    static AboutPane::CardMaker maker;
    return maker;
}

} // namespace

// Has to run before a pane is constructed: the maker is called once there, and existing panes do
// not pick up a later one.
void AboutPane::setCardMaker(CardMaker maker) { cardMakerSlot() = std::move(maker); }

AboutPane::AboutPane(bool embedInScroll, Environment environment, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_model(std::move(environment))
    , m_chrome(chrome)
{
    UI::followChrome(this, m_chrome);
    setObjectName(QStringLiteral("aboutPane"));
    // Has no parent yet; it is handed to the PaneScroll at the end of the constructor.
    auto* page = new QWidget;
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(24, 24, 24, 24);
    auto* column = new QWidget(page);
    column->setMaximumWidth(560);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(18);
    stack->addWidget(header());
    if (m_model.showsMakerCards())
        stack->addWidget(partnerCard());
    stack->addWidget(creditsCard());
    if (const CardMaker& maker = cardMakerSlot())
        for (QWidget* card : maker(m_chrome))
            if (card)
                stack->addWidget(card);
    if (m_model.showsMakerCards())
        stack->addWidget(linksCard());
    // Takes up spare height, so the cards stay together at the top of a tall window.
    stack->addStretch(1);
    centre->addStretch(1);
    // The large stretch lets the column take nearly all the width until its maximum of 560, after
    // which the sides share the rest. On a page 808 wide, the margins leave 760: the column gets
    // 560 and each side 100.
    centre->addWidget(column, 100);
    centre->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new PaneScroll(embedInScroll, page, this));
}

QWidget* AboutPane::header()
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("aboutHeader"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(14);
    column->addWidget(new PaneAppIcon(108, 0.18, 14, 6, box), 0, Qt::AlignHCenter);
    // The name is fixed text, while the lines below it go through L() and can be translated.
    QLabel* name = UI::label(QStringLiteral("Quorvane"), UI::roundedFont(21), UI::ink(m_chrome, &Theme::textPrimary), box);
    name->setAlignment(Qt::AlignCenter);
    column->addWidget(name);
    QLabel* versionLine = UI::label(m_model.versionLine(),
                                    UI::font(12), UI::ink(m_chrome, &Theme::textSecondary), box);
    versionLine->setObjectName(QStringLiteral("aboutVersion"));
    versionLine->setAlignment(Qt::AlignCenter);
    column->addWidget(versionLine);
    QLabel* owner = UI::label(L(QStringLiteral("about.owner"), QStringLiteral("Desktop widgets for Linux. Made with care.")),
                              UI::font(11), UI::ink(m_chrome, &Theme::textSecondary), box);
    owner->setAlignment(Qt::AlignCenter);
    column->addWidget(owner);
    return box;
}

QWidget* AboutPane::partnerCard()
{
    // This card uses its own violet and white instead of the chrome's colours, so its text keeps
    // the same contrast in light and dark themes.
    const QColor violet = QColor::fromRgbF(0.52f, 0.36f, 0.96f);
    const QColor deep = QColor::fromRgbF(0.33f, 0.20f, 0.78f);
    auto* card = new RoundedFill(violet, QColor::fromRgbF(1, 1, 1, 0.22f), 16, nullptr, deep);
    card->setObjectName(QStringLiteral("partnerCard"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    auto* badge = new RoundedFill(QColor::fromRgbF(1, 1, 1, 0.18f), QColor(), 20, card);
    // A 40 square with corners of 20 comes out as a circle, and margins of 10 on each side leave
    // exactly 20 for the symbol.
    badge->setFixedSize(40, 40);
    auto* badgeLayout = new QHBoxLayout(badge);
    badgeLayout->setContentsMargins(10, 10, 10, 10);
    badgeLayout->addWidget(new SymbolMark(QStringLiteral("megaphone.fill"), Qt::white, 20, badge));
    top->addWidget(badge);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    QFont label = UI::font(10.5, QFont::Bold);
    label.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    // Upper case is applied after translation, so translators write the title normally.
    words->addWidget(UI::label(L(QStringLiteral("about.partner.title"), QStringLiteral("Partner programme")).toUpper(), label,
                               QColor::fromRgbF(1, 1, 1, 0.75f), card));
    words->addWidget(UI::label(L(QStringLiteral("whatsnew215.partner.title20"), QStringLiteral("Earn 20 % of every purchase")),
                               UI::roundedFont(19), Qt::white, card, true));
    // The stretch gives the words all the spare width and pushes the pill to the right edge.
    top->addLayout(words, 1);
    // The rate stands in three separate texts, here, in the headline and in the body, so a change
    // has to reach all of them and their translations.
    QLabel* twenty = UI::label(L(QStringLiteral("about.partner.pill"), QStringLiteral("20 %")), UI::roundedFont(17), deep, card);
    twenty->setContentsMargins(12, 5, 12, 5);
    twenty->setStyleSheet(QStringLiteral("QLabel { background: white; border-radius: 14px; }"));
    top->addWidget(twenty);
    column->addLayout(top);
    column->addWidget(UI::label(L(QStringLiteral("about.partner.body"),
                                  QStringLiteral("Like Quorvane? Recommend it with your own link and earn 20 % of every purchase "
                                                 "made through it. Free to join, promo video and pictures included.")),
                                UI::font(12), QColor::fromRgbF(1, 1, 1, 0.88f), card, true));
    auto* face = new RoundedFill(Qt::white, QColor(), 10, card);
    auto* faceRow = new QHBoxLayout(face);
    faceRow->setContentsMargins(14, 10, 14, 10);
    faceRow->setSpacing(8);
    faceRow->addWidget(new SymbolMark(QStringLiteral("link"), deep, 14, face));
    faceRow->addWidget(UI::label(L(QStringLiteral("whatsnew215.partner.getLink"), QStringLiteral("Get my partner link")),
                                 UI::font(13, QFont::DemiBold), deep, face));
    faceRow->addStretch(1);
    faceRow->addWidget(new SymbolMark(QStringLiteral("arrow.up.right"), deep, 12, face));
    // The button wraps the finished face, so symbol, text and arrow act as one click target.
    auto* button = new FaceButton(face, card);
    button->setObjectName(QStringLiteral("partnerLink"));
    // The address is worked out at the moment of the click. With `this` as context, the connection
    // ends with the pane that owns the model.
    connect(button, &QAbstractButton::clicked, this, [this] { m_model.open(m_model.partnerURL()); });
    column->addWidget(button);
    return card;
}

QWidget* AboutPane::creditsCard()
{
    auto* card = new ConfigCard(L(QStringLiteral("about.credits"), QStringLiteral("Data & credits")),
                                QStringLiteral("quote.bubble.fill"), std::nullopt, m_chrome);
    card->setObjectName(QStringLiteral("creditsCard"));
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    for (const Credit& c : credits()) {
        auto* one = new QWidget(list);
        // Every entry carries the same object name, so a lookup for one entry has to search them
        // all and pick by position.
        one->setObjectName(QStringLiteral("credit"));
        auto* lines = new QVBoxLayout(one);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        QFont nameFont = UI::font(12.5, QFont::DemiBold);
        nameFont.setUnderline(true);
        QLabel* name = UI::label(c.name, nameFont, UI::ink(m_chrome, &Theme::accent), one);
        auto* link = new FaceButton(name, one);
        // Qt may read tool tip text as rich text; escaping keeps characters of the address from
        // being taken for markup.
        link->setToolTip(c.url.toString().toHtmlEscaped());
        // The address is copied into the handler, because the list that `c` refers to is gone once
        // the loop ends, long before a click.
        connect(link, &QAbstractButton::clicked, this, [this, u = c.url] { m_model.open(u); });
        // Left alignment keeps the button as wide as the name; without it the clickable area would
        // stretch across the row.
        lines->addWidget(link, 0, Qt::AlignLeft);
        lines->addWidget(UI::label(c.what, UI::font(11), UI::ink(m_chrome, &Theme::textSecondary), one, true));
        column->addWidget(one);
    }
    card->addContent(list);
    return card;
}

// Builds one support link as a button. The faint fill and border are the chrome's own text and
// separator colours at low opacity, so the row suits light and dark themes alike.
QWidget* AboutPane::linkRow(const AboutModel::Link& link)
{
    auto* face = new RoundedFill(UI::color(m_chrome.textPrimary, 0.04), UI::color(m_chrome.separator, 0.25), 9, nullptr);
    auto* row = new QHBoxLayout(face);
    row->setContentsMargins(11, 9, 11, 9);
    row->setSpacing(10);
    row->addWidget(new SymbolMark(link.symbol, UI::color(m_chrome.accent), 16, face));
    // The title takes the spare width, which lines up the arrows at the right edge from row to
    // row.
    row->addWidget(UI::label(link.title, UI::font(12.5, QFont::Medium), UI::ink(m_chrome, &Theme::textPrimary), face), 1);
    row->addWidget(new SymbolMark(QStringLiteral("arrow.up.right"), UI::color(m_chrome.textSecondary, 0.6), 11, face));
    auto* button = new FaceButton(face, nullptr);
    button->setObjectName(link.name);
    // Copies the optional address, as `link` belongs to a temporary list in linksCard(). A row
    // without an address is still shown, but clicking it does nothing.
    connect(button, &QAbstractButton::clicked, this, [this, url = link.url] { m_model.open(url); });
    return button;
}

QWidget* AboutPane::linksCard()
{
    auto* card = new ConfigCard(L(QStringLiteral("about.support"), QStringLiteral("Support & Links")),
                                QStringLiteral("lifepreserver.fill"), std::nullopt, m_chrome);
    card->setObjectName(QStringLiteral("supportCard"));
    // Rows follow the order of the model's list, so adding a link there is enough to show it here.
    for (const AboutModel::Link& link : m_model.links())
        card->addContent(linkRow(link));
    return card;
}

} // namespace qv
