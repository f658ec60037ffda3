/*
 * Builds the clipboard's settings panel: an intro, a box with two privacy rows, and a line with
 * the number of remembered texts beside a button that forgets them. The constructor lays
 * everything out once, and only the count and the button's enabled state change later. Both follow
 * the shared history, whose change signal runs the same refresh that fills them at the start.
 */
#include "widgets/clipboard/ClipboardSettingsView.h"

#include "services/clipboard/ClipboardHistory.h"
#include "settings/Localization.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/OptionStack.h"
#include "ui/kit/SymbolMark.h"
#include "ui/kit/UIStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace qv {

namespace {

// The privacy box: a recessed plate behind its rows.
class PrivacyBox : public QWidget {
public:
    // The fill is worked out from the theme here and kept, so a box goes on painting the colours
    // it was made with.
    PrivacyBox(const Theme& chrome, QWidget* parent)
        : QWidget(parent)
        , m_fill(UI::color(chrome.textPrimary, 0.05))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }

private:
    QColor m_fill;
};

// The symbol sits at the top of the row and the text takes the remaining width, so a hint that
// wraps to several lines keeps its symbol beside the first one.
QWidget* privacyRow(const QString& symbol, const QString& text, const Theme& chrome, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    layout->addWidget(new SymbolMark(symbol, UI::color(chrome.accent), QSize(14, 14), 9.5, row), 0, Qt::AlignTop);
    layout->addWidget(optionHint(text, chrome, row), 1);
    return row;
}

} // namespace

ClipboardSettingsView::ClipboardSettingsView(const WidgetInstanceBinding& instance, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
{
    // The service is a callable that may be unset. The history then stays null, and the panel
    // still works: it reads as empty and its button is disabled.
    if (instance.services.clipboard)
        m_history = instance.services.clipboard();
    auto* stack = new OptionStack(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(optionHint(L(QStringLiteral("clipboard.intro"),
                                  QStringLiteral("Shows the last %d things you copied. Click one to put it back on the clipboard."),
                                  ClipboardHistory::maxEntries),
                                chrome, this));

    auto* box = new PrivacyBox(chrome, this);
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(10, 10, 10, 10);
    rows->setSpacing(5);
    rows->addWidget(privacyRow(QStringLiteral("lock.fill"),
                               L(QStringLiteral("clipboard.privacy.memory"),
                                 QStringLiteral("Kept in memory only, never written to disk, and gone when you quit the app.")),
                               chrome, box));
    rows->addWidget(privacyRow(QStringLiteral("eye.slash.fill"),
                               L(QStringLiteral("clipboard.privacy.secrets"),
                                 QStringLiteral("Anything your password manager marks as confidential is skipped and never appears here.")),
                               chrome, box));
    stack->addWidget(box);

    auto* status = new QWidget(this);
    auto* line = new QHBoxLayout(status);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    m_count = UI::label(QString(), UI::font(11, QFont::DemiBold), UI::color(chrome.textPrimary), status);
    m_count->setObjectName(QStringLiteral("count"));
    line->addWidget(m_count);
    line->addStretch(1);
    m_clear = new KitButton(L(QStringLiteral("clipboard.clear"), QStringLiteral("Clear history")),
                            AccentButtonStyle{AccentButtonStyle::Kind::glass}, chrome, status);
    m_clear->setObjectName(QStringLiteral("clear"));
    // The history is checked at click time because the guarded pointer turns null if the object is
    // destroyed while the panel is open. The label and button are not touched here; they change
    // when entriesChanged runs refresh().
    connect(m_clear, &QPushButton::clicked, this, [this] {
        // Forgets the texts; the clipboard's count stays, so what is on it now is not listed again.
        if (m_history)
            m_history->setEntries({});
    });
    line->addWidget(m_clear);
    stack->addWidget(status);

    if (m_history)
        connect(m_history, &ClipboardHistory::entriesChanged, this, &ClipboardSettingsView::refresh);
    // The count label was created without text, so this first call fills it. It must come after
    // both the label and the button exist, since refresh() uses them unchecked.
    refresh();
}

// No history counts as zero entries. With 3 entries the label gives the number 3 and the button is
// enabled; with none it says the history is empty and the button is disabled.
void ClipboardSettingsView::refresh()
{
    const qsizetype n = m_history ? m_history->entries().size() : 0;
    m_count->setText(n > 0 ? L(QStringLiteral("clipboard.remembered"), QStringLiteral("%d remembered"), n)
                           : L(QStringLiteral("clipboard.historyEmpty"), QStringLiteral("History is empty")));
    m_clear->setEnabled(n > 0);
}

} // namespace qv
