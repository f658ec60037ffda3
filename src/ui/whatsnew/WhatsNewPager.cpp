/*
 * Holds the window's pages and turns button presses into page moves or a close. The page index
 * stays -1 until place() or a first move fixes it, and readers use the clamped initial page until
 * then. Texts and actions come from the fixed page or the highlight slide, whichever the current
 * page holds. Dismissals end in close(), which runs its hooks once.
 */
#include "WhatsNewPager.h"

#include "WhatsNew.h"
#include "settings/Localization.h"

#include <algorithm>

namespace qv {

QList<UpdatePreviewSlide> WhatsNewPager::pageList(bool sawPrevious)
{
    QList<UpdatePreviewSlide> list = UpdatePreviewSlides::current();
    if (!sawPrevious)
        list << UpdatePreviewSlides::previous();
    return list;
}

int WhatsNewPager::clampPage(qint64 page, int count)
{
    if (count <= 0)
        return 0;
    // With five pages, 7 becomes 4 and -3 becomes 0.
    return int(std::clamp<qint64>(page, 0, count - 1));
}

namespace {
QList<WhatsNewPage> pagesOf(const QList<UpdatePreviewSlide>& slides)
{
    QList<WhatsNewPage> pages;
    for (UpdatePreviewSlide s : slides)
        pages << WhatsNewPage(s);
    return pages;
}
} // namespace

WhatsNewPager::WhatsNewPager(QList<UpdatePreviewSlide> slides, qint64 initialPage, bool previewsUpdate, Hooks hooks)
    : WhatsNewPager(pagesOf(slides), initialPage, previewsUpdate, std::move(hooks))
{
}

WhatsNewPager::WhatsNewPager(QList<WhatsNewPage> pages, qint64 initialPage, bool previewsUpdate, Hooks hooks)
    : m_pages(std::move(pages))
    , m_initial(initialPage)
    , m_previews(previewsUpdate)
    , m_hooks(std::move(hooks))
{
    // An empty list falls back to this release's highlights, since page() reads index 0 even when
    // the count is 0.
    if (m_pages.isEmpty())
        m_pages = pagesOf(UpdatePreviewSlides::current());
}

int WhatsNewPager::currentPage() const { return m_page >= 0 ? m_page : clampPage(m_initial, count()); }

void WhatsNewPager::place()
{
    if (m_page < 0)
        m_page = clampPage(m_initial, count());
}

WhatsNewPage WhatsNewPager::page() const { return m_pages.at(clampPage(currentPage(), count())); }

bool WhatsNewPager::go(int delta)
{
    place();
    // Widened before adding, so a large delta cannot overflow int. On the last of five pages, 4 +
    // 1 clamps back to 4 and the result is false.
    const int next = clampPage(qint64(m_page) + delta, count());
    if (next == m_page)
        return false;
    m_page = next;
    return true;
}

bool WhatsNewPager::goToDot(int dot)
{
    const int here = currentPage();
    if (dot == here || dot < 0 || dot >= count())
        return false;
    // The signed distance is both the direction and the delta: from page 3 to dot 0 it is -3.
    m_direction = dot - here;
    return go(m_direction);
}

void WhatsNewPager::back()
{
    m_direction = -1;
    go(-1);
}

void WhatsNewPager::primary()
{
    if (isLast()) {
        close();
        return;
    }
    m_direction = 1;
    go(1);
}

QString WhatsNewPager::primaryTitle() const
{
    return isLast() ? L(QStringLiteral("whatsnew.done"), QStringLiteral("Done"))
                    : L(QStringLiteral("common.continue"), QStringLiteral("Continue"));
}

bool WhatsNewPager::isPreviousPage() const
{
    const WhatsNewPage p = page();
    // A page without a fixed part is taken to hold a slide, which is dereferenced unchecked here
    // and in the text getters.
    if (const auto fixed = p.fixed())
        return WhatsNewFixedPages::isPrevious(*fixed);
    return UpdatePreviewSlides::previous().contains(*p.slide());
}

QString WhatsNewPager::badge() const
{
    // The preview label wins over both a fixed page's own badge and the release badge.
    if (m_previews)
        return L(QStringLiteral("updatepreview.title"), QStringLiteral("Update Preview"));
    if (const auto fixed = page().fixed())
        return WhatsNewFixedPages::text(*fixed).badge;
    return L(QStringLiteral("whatsnew.badge"), QStringLiteral("New in %@"),
             isPreviousPage() ? WhatsNewState::previousVersion : WhatsNewState::currentVersion);
}

QString WhatsNewPager::title() const
{
    const WhatsNewPage p = page();
    return p.fixed() ? WhatsNewFixedPages::text(*p.fixed()).title : UpdatePreviewSlides::title(*p.slide());
}

QString WhatsNewPager::body() const
{
    const WhatsNewPage p = page();
    return p.fixed() ? WhatsNewFixedPages::text(*p.fixed()).body : UpdatePreviewSlides::detail(*p.slide());
}

HighlightAction WhatsNewPager::pageAction() const
{
    const WhatsNewPage p = page();
    if (const auto fixed = p.fixed()) {
        const FixedPageText text = WhatsNewFixedPages::text(*fixed);
        return {text.button.value_or(QString()), text.destination};
    }
    return UpdatePreviewSlides::action(*p.slide());
}

bool WhatsNewPager::opensPartnerPage() const
{
    const WhatsNewPage p = page();
    if (!p.fixed())
        return false;
    const FixedPageText text = WhatsNewFixedPages::text(*p.fixed());
    // A button text without a destination marks the partner page; runHighlight() relies on this to
    // leave the window open.
    return text.button && !text.destination;
}

bool WhatsNewPager::close()
{
    if (m_closed)
        return false;
    // Set before the hooks run, so a hook that calls close() again gets false instead of running
    // them twice.
    m_closed = true;
    if (m_hooks.markClosed)
        m_hooks.markClosed();
    if (m_hooks.onClose)
        m_hooks.onClose();
    return true;
}

void WhatsNewPager::runHighlight()
{
    if (m_closed)
        return;
    // The partner page's button: its address only, nothing closed or stored.
    if (opensPartnerPage()) {
        if (m_hooks.openURL)
            m_hooks.openURL(WhatsNewFixedPages::partnerURL());
        return;
    }
    // Copied out before close() runs the host's hooks; opening comes last, so the window is
    // dismissed first.
    const HighlightAction action = pageAction();
    if (!close())
        return;
    // A destination without an onOpen hook opens nothing; it does not fall through to the
    // shortcuts.
    if (action.destination) {
        if (m_hooks.onOpen)
            m_hooks.onOpen(*action.destination);
    } else if (m_hooks.openShortcuts) {
        m_hooks.openShortcuts();
    }
}

} // namespace qv
