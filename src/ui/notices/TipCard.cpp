/*
 * Lays out the card that invites a tip and opens the tip page in the browser. The page comes from
 * the build's address through SupportLinks, and availability, the button and the note all ask that
 * one source. The card does not check isAvailable() itself, so whoever creates it must.
 */
#include "ui/notices/TipCard.h"

#include "settings/Localization.h"
#include "ui/kit/PaneFrame.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"
#include "ui/notices/NoticeBuild.h"
#include "ui/notices/NoticeButtons.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qv {

namespace SupportLinks {

// Takes the address as an argument, so the https rule can be tried on values other than the
// build's own.
std::optional<QUrl> tipPage(const QString& address) { return NoticeBuild::httpsUrl(address); }

std::optional<QUrl> koFi() { return tipPage(NoticeBuild::tipAddress()); }

} // namespace SupportLinks

// True exactly when koFi() gives a page, so a card shown on this condition has a button that leads
// somewhere.
bool TipCard::isAvailable() { return SupportLinks::koFi().has_value(); }

TipCard::TipCard(const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    // A fixed colour shared by the card and its button, independent of the theme's accent.
    const QColor accent = QColor::fromRgbF(1.0f, 0.37f, 0.36f);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new ConfigCard(L(QStringLiteral("tip.title"), QStringLiteral("Say thanks")),
                                QStringLiteral("cup.and.saucer.fill"), accent, chrome, this);
    outer->addWidget(card);
    auto* content = new QWidget(card);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(UI::label(L(QStringLiteral("tip.body"),
                                  QStringLiteral("Quorvane is made by one person. If it makes your desktop nicer and you "
                                                 "would like to give a little extra, you can leave a tip on Ko-fi. Entirely "
                                                 "optional, and nothing is unlocked by it.")),
                                UI::font(11.5), UI::ink(chrome, &Theme::textSecondary), content, true));
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    auto* button = new NoticeCapsule(L(QStringLiteral("tip.button"), QStringLiteral("Leave a tip on Ko-fi")),
                                     NoticeCapsule::Look::filled, accent, UI::font(12.5, QFont::DemiBold), content);
    // Asks for the page at the click and captures nothing; without a page the click does nothing.
    connect(button, &QAbstractButton::clicked, this, [] {
        if (const auto page = SupportLinks::koFi())
            QDesktopServices::openUrl(*page);
    });
    row->addWidget(button, 0, Qt::AlignVCenter);
    // The fallback only fills the note's %1 when there is no page, so the sentence still reads
    // whole. It is not used as a link.
    const QString host = SupportLinks::koFi() ? SupportLinks::koFi()->host() : QStringLiteral("ko-fi.com");
    // The stretch of 1 gives the note the rest of the row, where it can wrap, while the button
    // keeps its own width.
    row->addWidget(UI::label(L(QStringLiteral("tip.note"), QStringLiteral("Opens %1 in your browser. The app sends nothing."), host),
                             UI::font(10.5), UI::withAlpha(UI::color(chrome.textSecondary), 0.8), content, true),
                   1);
    column->addLayout(row);
    card->addContent(content);
}

} // namespace qv
