/*
 * Builds a foldable reference list of tokens and filters in which a click passes the row's text to
 * a callback. The open state lives in the model: the toggle only flips it there, and sync() reads
 * it back and brings the label, the symbol and the list in line. A click on the toggle therefore
 * shows once sync() runs again. The list is built on the first open and from then on only hidden
 * or shown, so its rows keep the texts they were built with.
 */
#include "CustomValuesCard.h"

#include "CustomRowEditorParts.h"
#include "CustomWidgetEditorModel.h"
#include "custom/values/CustomFilters.h"
#include "custom/values/CustomTokens.h"
#include "platform/MotionPreference.h"
#include "scene/ReduceMotion.h"
#include "settings/Localization.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace qv {

namespace {

// One row of a group: the token in accent monospace, its description beside it.
class ValueRow : public QAbstractButton {
public:
    ValueRow(const QString& token, const QString& detail, const Theme& chrome, QWidget* parent)
        : QAbstractButton(parent)
        , m_detail(detail)
        , m_chrome(chrome)
    {
        // The token is the button's own text, which paintEvent reads back; the description needs a
        // separate member because a button holds just one text.
        setText(token);
        setCursor(Qt::PointingHandCursor);
        setToolTip(L(QStringLiteral("custom.values.copy"), QStringLiteral("Click to copy")));
        setObjectName(QStringLiteral("valueRow"));
        setProperty("qvToken", token);
    }
    QSize sizeHint() const override
    {
        // The height follows the token font, rounded up with 2 pixels added: a font height of 13.2
        // gives a row of 16.
        const QFontMetricsF fm(editorFont(10.5, QFont::Normal, true));
        return QSize(200, int(std::ceil(fm.height())) + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QFont mono = editorFont(10.5, QFont::Normal, true);
        const QFontMetricsF fm(mono);
        // The token takes its natural width up to 60% of the row, so a long one cannot push the
        // description out. In a 200 pixel row a long token stops at 120 and the description gets
        // the 72 pixels from 128 on; a token of 50 leaves it 142.
        const qreal w = std::min<qreal>(fm.horizontalAdvance(text()), width() * 0.6);
        p.setFont(mono);
        p.setPen(m_chrome.accent.toQColor());
        // The extra pixel keeps a token that just fits from being elided through rounding.
        p.drawText(QRectF(0, 0, w + 1, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(text(), Qt::ElideRight, w + 1));
        const QFont small = editorFont(10);
        p.setFont(small);
        p.setPen(m_chrome.textSecondary.toQColor());
        const QRectF rest(w + 8, 0, width() - w - 8, height());
        p.drawText(rest, Qt::AlignVCenter | Qt::AlignLeft, QFontMetricsF(small).elidedText(m_detail, Qt::ElideRight, rest.width()));
    }

private:
    QString m_detail;
    Theme m_chrome;
};

} // namespace

CustomValuesCard::CustomValuesCard(CustomWidgetEditorModel* model, const Theme& chrome, std::function<void(const QString&)> copy,
                                   QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_chrome(chrome)
    , m_copy(std::move(copy))
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    col->addWidget(editorCaption(
        L(QStringLiteral("custom.values.hint"),
          QStringLiteral("Click a value to copy it, then paste it into any text. Add a filter after a bar to format it: {data:price|currency:EUR}, {item:date|relative}.")),
        10, QFont::Normal, chrome.textSecondary.toQColor(), this, true));
    // The label starts empty because sync(), at the end of the constructor, sets both label and
    // symbol.
    m_toggle = new EditorTextButton(QStringLiteral("chevron.down"), QString(), 11, QFont::DemiBold, chrome.accent.toQColor(), this);
    m_toggle->setObjectName(QStringLiteral("valuesToggle"));
    connect(m_toggle, &QAbstractButton::clicked, this, [this] { m_model->setValuesOpen(!m_model->valuesOpen()); });
    auto* line = new QWidget(this);
    auto* h = new QHBoxLayout(line);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(m_toggle);
    h->addStretch(1);
    col->addWidget(line);
    // Must stay last: it uses m_toggle and the layout, and builds the list at once when the model
    // is already open.
    sync();
}

void CustomValuesCard::buildGroups()
{
    m_groups = new QWidget(this);
    m_groups->setObjectName(QStringLiteral("valueGroups"));
    auto* col = new QVBoxLayout(m_groups);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(3);
    auto group = [this, col](const QString& title, const QList<std::pair<QString, QString>>& rows) {
        auto* heading = editorCaption(title, 10, QFont::Bold, m_chrome.textSecondary.toQColor(), m_groups);
        heading->setObjectName(QStringLiteral("valueGroupTitle"));
        col->addWidget(heading);
        for (const auto& [token, detail] : rows) {
            auto* row = new ValueRow(token, detail, m_chrome, m_groups);
            // The row lists are local to buildGroups() and gone by the time of a click, and a
            // structured binding cannot be captured before C++20, so the handler keeps its own
            // string.
            const QString copied = token;
            connect(row, &QAbstractButton::clicked, this, [this, copied] {
                if (m_copy)
                    m_copy(copied);
            });
            col->addWidget(row);
        }
    };
    QList<std::pair<QString, QString>> system;
    // Braces are added here, so the copied text can be pasted as it is: weather.rain becomes
    // {weather.rain}. Filters get a leading bar instead.
    for (const CustomTokens::Info& i : CustomTokens::systemTokens())
        system << std::make_pair(QLatin1Char('{') + i.token + QLatin1Char('}'), i.detail);
    QList<std::pair<QString, QString>> app;
    for (const CustomTokens::Info& i : CustomTokens::appTokens())
        app << std::make_pair(QLatin1Char('{') + i.token + QLatin1Char('}'), i.detail);
    QList<std::pair<QString, QString>> filters;
    for (const CustomFilters::Info& i : CustomFilters::all())
        filters << std::make_pair(QLatin1Char('|') + i.filter, i.detail);
    group(L(QStringLiteral("custom.values.mac"), QStringLiteral("This computer")), system);
    group(L(QStringLiteral("custom.values.app"), QStringLiteral("From the app")), app);
    group(L(QStringLiteral("custom.values.filters"), QStringLiteral("Filters")), filters);
    // The cast relies on the constructor having installed a QVBoxLayout; the list lands below the
    // toggle line.
    static_cast<QVBoxLayout*>(layout())->addWidget(m_groups);
}

void CustomValuesCard::sync()
{
    const bool open = m_model->valuesOpen();
    m_toggle->setLabel(open ? L(QStringLiteral("custom.values.hide"), QStringLiteral("Hide the list"))
                            : L(QStringLiteral("custom.values.show"), QStringLiteral("Show all values")));
    m_toggle->setSymbol(open ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"));
    if (open && !m_groups)
        buildGroups();
    // A newly built list still counts as hidden, so the first open passes this check. A repeated
    // sync() with an unchanged state stops here and does not restart the motion. isVisibleTo()
    // also answers correctly while the card itself is off screen.
    if (!m_groups || m_groups->isVisibleTo(this) == open)
        return;
    m_groups->setVisible(open);
    // Closing is immediate, and so is opening when either reduced-motion setting is on.
    if (!open || platform::MotionPreference::current().reduceMotion() || ReduceMotion::enabled())
        return;
    // The lists fold out in 0.15 s, easing out.
    auto* motion = new QPropertyAnimation(m_groups, "maximumHeight", m_groups);
    motion->setDuration(150);
    motion->setEasingCurve(QEasingCurve::OutCubic);
    motion->setStartValue(0);
    motion->setEndValue(std::max(1, m_groups->sizeHint().height()));
    // Lifts the height limit after the motion; otherwise the list would stay capped at the height
    // measured when it opened.
    connect(motion, &QPropertyAnimation::finished, m_groups, [groups = m_groups] { groups->setMaximumHeight(QWIDGETSIZE_MAX); });
    motion->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace qv
