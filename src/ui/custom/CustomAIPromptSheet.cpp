/*
 * Builds the sheet's widgets once and from then on writes the model's state into them. Clicks,
 * Return and typing call methods of the model; the model emits changed, and sync() reads the whole
 * state back to set texts, visibility and enabled state. Chrome colours take a second path:
 * labels, chips and panels register followers of their own, while the sheet keeps a copy of the
 * chrome for painting and for the status line. The constructor has to create the widgets before
 * its closing sync(), which uses most of them without a null check.
 */
#include "CustomAIPromptSheet.h"

#include "CustomAIWishParts.h"
#include "settings/Localization.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/UIStyle.h"
#include "ui/kit/SymbolMark.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace qv {

using namespace CustomAIWishParts;

namespace {

QColor sheetViolet() { return QColor::fromRgbF(0.55f, 0.40f, 0.98f); }
QColor sheetWarning() { return QColor::fromRgbF(0.95f, 0.55f, 0.25f); }

// Makes a label in a fixed colour. Warnings use this overload directly, so a change of the chrome
// leaves their orange alone.
QLabel* sheetLabel(const QString& text, qreal points, QFont::Weight weight, const QColor& color, bool wrap, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    // Some of these labels show messages that arrive at run time. Plain text keeps a "<" in them
    // literal, where Qt's automatic detection could take it for markup.
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    l->setFont(wishFont(points, weight));
    // The colour lives in the palette's WindowText role. sync() changes that same role on the
    // status label, so the two must stay in step.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

// The same in a colour of the chrome, kept when the chrome changes.
QLabel* sheetLabel(const QString& text, qreal points, QFont::Weight weight, const UI::Ink& ink, bool wrap, QWidget* parent)
{
    QLabel* l = sheetLabel(text, points, weight, ink.color(), wrap, parent);
    // The label starts in the present ink; this registration is for later changes of the chrome.
    UI::followInk(l, ink, [l](const QColor& color) { UI::setLabelColor(l, color); });
    return l;
}

// A chip whose label (and fill) are colours of the chrome, kept when it changes.
void chipWithChrome(WishChip* chip, const UI::Ink& ink, std::optional<UI::Ink> fill = std::nullopt)
{
    // The lambda owns its copies of ink and fill and is mutable, because each change moves their
    // stored chrome forward and the next change starts from there.
    UI::followChrome(chip, [chip, ink = ink, fill = std::move(fill)](const UI::ChromeChangeEvent& change) mutable {
        ink.chrome = change.follow(ink.chrome);
        // Starting from the chip's present look keeps its font, padding and symbol; ink is
        // replaced, and fill just when one was passed.
        WishChip::Look look = chip->look();
        look.ink = ink.color();
        if (fill) {
            fill->chrome = change.follow(fill->chrome);
            look.fill = fill->color();
        }
        chip->setLook(look);
    });
}

// A rounded panel with a fill and an inner outline.
class SheetPanel : public QWidget {
public:
    SheetPanel(QColor fill, QColor border, qreal radius, QWidget* parent)
        : QWidget(parent)
        , m_fill(std::move(fill))
        , m_border(std::move(border))
        , m_radius(radius)
    {
    }

    // Fill and outline from the chrome's primary text at two opacities, kept when the chrome changes.
    SheetPanel(const Theme& chrome, qreal fill, qreal border, qreal radius, QWidget* parent)
        : SheetPanel(UI::color(chrome.textPrimary, fill), UI::color(chrome.textPrimary, border), radius, parent)
    {
        // The delegated constructor has set both colours for the present chrome. Following the
        // fields keeps the two opacities while the text colour beneath them changes.
        UI::followField(this, m_fill, &Theme::textPrimary, fill);
        UI::followField(this, m_border, &Theme::textPrimary, border);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        p.fillPath(path, m_fill);
        QPainterPath inner;
        // A pen 1 wide covers half a unit on both sides of its path. The inset of 0.5 therefore
        // keeps the outline inside the widget, and the radius shrinks by the same half to stay
        // concentric: 12 outside gives 11.5 here.
        inner.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius - 0.5, m_radius - 0.5);
        p.strokePath(inner, QPen(m_border, 1));
    }

private:
    QColor m_fill;
    QColor m_border;
    qreal m_radius;
};

} // namespace

// The options are moved into the model, so everything below asks the model for embedded() and
// flat() and must not read the options again. The model is a child of the sheet and needs no
// deletion.
CustomAIPromptSheet::CustomAIPromptSheet(CustomAIPromptSheetModel::Options options, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_chrome(chrome)
    , m_model(new CustomAIPromptSheetModel(std::move(options), this))
{
    setObjectName(QStringLiteral("aiPromptSheet"));
    const bool embedded = m_model->embedded();
    const QColor violet = sheetViolet();
    // The status line has no follower of its own, so a new chrome has to pass through sync() to
    // recolour it.
    UI::followChrome(this, m_chrome, [this] { sync(); });
    const UI::Ink primary = UI::ink(chrome, &Theme::textPrimary);
    const UI::Ink secondary = UI::ink(chrome, &Theme::textSecondary);
    // Model and widgets are all children of the sheet, and during its destruction the model can go
    // first. A signal sent by a widget after that finds this pointer null and does nothing.
    QPointer<CustomAIPromptSheetModel> guard(m_model);
    if (!embedded)
        setFixedWidth(560);

    auto* column = new QVBoxLayout(this);
    const int pad = embedded ? 18 : 20;
    column->setContentsMargins(pad, pad, pad, pad);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(SymbolMark::atPoints(QStringLiteral("sparkles"), violet, 18, this));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(sheetLabel(L(QStringLiteral("custom.ai.title"), QStringLiteral("Build a widget with AI")), 17, QFont::Bold,
                                 primary, false, this));
    titles->addWidget(sheetLabel(L(QStringLiteral("custom.ai.sub"), QStringLiteral("Works with ChatGPT, Claude, Gemini or any other assistant.")),
                                 11.5, QFont::Normal, secondary, true, this));
    header->addLayout(titles, 1);
    column->addLayout(header);

    // On the model server: the explanation, or the build panel and the caption.
    m_availability = sheetLabel(QString(), 11.5, QFont::Normal, secondary, true, this);
    m_availability->setObjectName(QStringLiteral("aiAvailability"));
    column->addWidget(m_availability);
    // This panel and the availability label exclude each other: the model has an explanation
    // exactly when it is not ready, and sync() shows the panel exactly when it is.
    m_panel = new SheetPanel(faded(violet, 0.1), faded(violet, 0.3), 12, this);
    m_panel->setObjectName(QStringLiteral("aiBuildPanel"));
    auto* panel = new QVBoxLayout(m_panel);
    panel->setContentsMargins(12, 12, 12, 12);
    panel->setSpacing(9);
    panel->addWidget(sheetLabel(L(QStringLiteral("custom.build.title"), QStringLiteral("Describe your widget and your model server builds it")),
                                12.5, QFont::DemiBold, primary, true, m_panel));
    auto* fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(8);
    m_field = new QLineEdit(m_panel);
    m_field->setObjectName(QStringLiteral("aiWish"));
    // A limit for the field itself; setWish() cuts to the model's own longestWish as well.
    m_field->setMaxLength(2000);
    m_field->setPlaceholderText(L(QStringLiteral("custom.build.placeholder"), QStringLiteral("The time in Tokyo and New York")));
    m_field->setFont(wishFont(12.5, QFont::Normal));
    // textEdited reports typing but not setText(), so the text that sync() writes into the field
    // does not come back as a new wish.
    connect(m_field, &QLineEdit::textEdited, this, [guard](const QString& t) {
        if (guard)
            guard->setWish(t);
    });
    // No check of the wish is needed here: build() returns by itself when the wish is not one to
    // act on or a build is running.
    connect(m_field, &QLineEdit::returnPressed, this, [guard] {
        if (guard)
            guard->build();
    });
    fieldRow->addWidget(m_field, 1);
    WishChip::Look buildLook;
    buildLook.points = 12.5;
    buildLook.weight = QFont::DemiBold;
    buildLook.ink = Qt::white;
    buildLook.fill = violet;
    buildLook.padX = 14;
    buildLook.padY = 7;
    m_build = new WishChip(QString(), buildLook, m_panel);
    m_build->setObjectName(QStringLiteral("aiBuild"));
    // One button starts and stops. The choice is made from the model's state at the moment of the
    // click, the same state from which sync() picks the label.
    connect(m_build, &QAbstractButton::clicked, this, [guard] {
        if (!guard)
            return;
        if (guard->building())
            guard->stop();
        else
            guard->build();
    });
    fieldRow->addWidget(m_build);
    panel->addLayout(fieldRow);
    // Passing the colour, not the ink, selects the overload without a follower. A follower would
    // repaint a warning in the secondary colour at the next change of the chrome.
    m_status = sheetLabel(QString(), 11, QFont::Normal, secondary.color(), true, m_panel); // sync colours it
    m_status->setObjectName(QStringLiteral("aiStatus"));
    panel->addWidget(m_status);
    column->addWidget(m_panel);
    m_orCaption = sheetLabel(L(QStringLiteral("custom.build.or"), QStringLiteral("Or with any assistant")).toUpper(), 11, QFont::Bold,
                             secondary, false, this);
    column->addWidget(m_orCaption);

    // The three steps.
    auto* steps = new QVBoxLayout;
    steps->setSpacing(7);
    // The number is shown to the user and is also the argument of stepText(), so it counts from 1.
    for (int n = 1; n <= 3; ++n) {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        WishChip::Look numberLook;
        numberLook.points = 10.5;
        numberLook.weight = QFont::Bold;
        numberLook.ink = Qt::white;
        numberLook.fill = violet;
        // With no padding the chip's size comes from setFixedSize() alone, an 18 by 18 square
        // around the digit.
        numberLook.padX = 0;
        numberLook.padY = 0;
        auto* number = new WishChip(QString::number(n), numberLook, this);
        number->setFixedSize(18, 18);
        // The chip is a button used as an ornament. Without these two lines it could take the
        // focus and swallow clicks.
        number->setFocusPolicy(Qt::NoFocus);
        number->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(number, 0, Qt::AlignTop);
        line->addWidget(sheetLabel(m_model->stepText(n), 12, QFont::Normal, primary, true, this), 1);
        steps->addLayout(line);
    }
    column->addLayout(steps);

    // The prompt box, 230 high: scrolling, or clipped when flat.
    auto* box = new SheetPanel(chrome, 0.05, 0.08, 10, this);
    box->setObjectName(QStringLiteral("aiPromptBox"));
    box->setFixedHeight(230);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    QFont mono = wishFont(10.5, QFont::Normal);
    mono.setFamily(QStringLiteral("monospace"));
    // The hint lets Qt pick another fixed-width font where no family called "monospace" exists.
    mono.setStyleHint(QFont::Monospace);
    // The prompt is read once here in both branches; sync() shows or hides the box but does not
    // rewrite its text.
    if (m_model->flat()) {
        auto* text = sheetLabel(m_model->promptText(), 10.5, QFont::Normal, UI::ink(chrome, &Theme::textPrimary, 0.85), true, box);
        // Replaces the proportional font that sheetLabel() has just set.
        text->setFont(mono);
        text->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        text->setContentsMargins(11, 11, 11, 11);
        // Ignored in both directions keeps the long prompt's size hint out of the layout. The
        // label gets what the box has to give, and the rest of the text is cut off at the bottom.
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        boxLayout->addWidget(text);
    } else {
        auto* text = new QPlainTextEdit(box);
        text->setReadOnly(true);
        text->setPlainText(m_model->promptText());
        text->setFont(mono);
        text->setFrameShape(QFrame::NoFrame);
        // The style sheet is made by a function of the theme, so it can be written again for
        // another chrome. HexArgb puts the opacity into the colour text; the plain form has no
        // alpha and would drop the 0.85.
        UI::styleWithChrome(text, chrome, [](const Theme& c) {
            return QStringLiteral("QPlainTextEdit { background: transparent; color: %1; padding: 8px; }")
                .arg(faded(c.textPrimary, 0.85).name(QColor::HexArgb));
        });
        boxLayout->addWidget(text);
    }
    m_promptBox = box;
    column->addWidget(box);

    // Sign and text share one parent widget, so a single setVisible() hides both and the layout
    // closes the gap.
    m_problemRow = new QWidget(this);
    auto* problemRow = new QHBoxLayout(m_problemRow);
    problemRow->setContentsMargins(0, 0, 0, 0);
    problemRow->setSpacing(6);
    problemRow->addWidget(SymbolMark::atPoints(QStringLiteral("exclamationmark.triangle.fill"), sheetWarning(), 11.5, m_problemRow), 0,
                          Qt::AlignTop);
    m_problem = sheetLabel(QString(), 11.5, QFont::Medium, sheetWarning(), true, m_problemRow);
    m_problem->setObjectName(QStringLiteral("aiProblem"));
    problemRow->addWidget(m_problem, 1);
    column->addWidget(m_problemRow);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    WishChip::Look copyLook;
    copyLook.points = 12.5;
    copyLook.weight = QFont::DemiBold;
    copyLook.ink = Qt::white;
    copyLook.fill = violet;
    copyLook.padX = 14;
    copyLook.padY = 8;
    // Created without a label; the sync() at the end of the constructor gives it "Copy prompt" or
    // "Copied".
    m_copy = new WishChip(QString(), copyLook, this);
    m_copy->setObjectName(QStringLiteral("aiCopy"));
    connect(m_copy, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->copyPrompt();
    });
    buttons->addWidget(m_copy);
    WishChip::Look pasteLook;
    pasteLook.symbol = QStringLiteral("doc.on.clipboard");
    pasteLook.points = 12.5;
    pasteLook.ink = primary.color();
    // The opacity has to match the 0.07 handed to chipWithChrome() below. This one colours the
    // chip now, the other after a change of the chrome, and a difference would show as a jump.
    pasteLook.fill = faded(chrome.textPrimary, 0.07);
    pasteLook.padX = 12;
    pasteLook.padY = 8;
    m_paste = new WishChip(L(QStringLiteral("custom.ai.paste"), QStringLiteral("Paste answer")), pasteLook, this);
    m_paste->setObjectName(QStringLiteral("aiPaste"));
    chipWithChrome(m_paste, primary, UI::ink(chrome, &Theme::textPrimary, 0.07));
    connect(m_paste, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->pasteAnswer();
    });
    buttons->addWidget(m_paste);
    // Standalone the prompt is permanently visible, so there is no toggle: m_toggle stays null and
    // users of toggleButton() must expect that.
    if (embedded) {
        WishChip::Look toggleLook;
        toggleLook.points = 12;
        toggleLook.ink = secondary.color();
        toggleLook.padX = 8;
        toggleLook.padY = 8;
        m_toggle = new WishChip(QString(), toggleLook, this);
        m_toggle->setObjectName(QStringLiteral("aiTogglePrompt"));
        chipWithChrome(m_toggle, secondary);
        connect(m_toggle, &QAbstractButton::clicked, this, [guard] {
            if (guard)
                guard->togglePrompt();
        });
        buttons->addWidget(m_toggle);
    }
    buttons->addStretch(1);
    // The counterpart of the toggle: m_cancel exists standalone and stays null when embedded,
    // where closing is not the sheet's business.
    if (!embedded) {
        WishChip::Look cancelLook;
        cancelLook.points = 12.5;
        cancelLook.ink = secondary.color();
        cancelLook.padX = 10;
        cancelLook.padY = 8;
        m_cancel = new WishChip(L(QStringLiteral("custom.cancel"), QStringLiteral("Cancel")), cancelLook, this);
        m_cancel->setObjectName(QStringLiteral("aiCancel"));
        chipWithChrome(m_cancel, secondary);
        connect(m_cancel, &QAbstractButton::clicked, this, [guard] {
            if (guard)
                guard->cancel();
        });
        buttons->addWidget(m_cancel);
    }
    column->addLayout(buttons);

    // Connected last, then called once by hand. sync() dereferences the widgets made above, and
    // the model sends no signal for its initial state, so without the call the chips would stay
    // unlabelled.
    connect(m_model, &CustomAIPromptSheetModel::changed, this, &CustomAIPromptSheet::sync);
    sync();
}

CustomAIPromptSheet::~CustomAIPromptSheet() = default;

// Standalone, Escape is used up here. Embedded, it goes to QWidget, which ignores it so that the
// parent gets its turn.
void CustomAIPromptSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && !m_model->embedded()) {
        m_model->cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Standalone the sheet is a plain filled rectangle. Embedded it is a card with rounded corners of
// 16 and a violet outline, inset by half its width like that of SheetPanel.
void CustomAIPromptSheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!m_model->embedded()) {
        p.fillRect(rect(), m_chrome.surface.toQColor());
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 16, 16);
    p.fillPath(path, m_chrome.surfaceElevated.toQColor());
    QPainterPath inner;
    inner.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 15.5, 15.5);
    p.strokePath(inner, QPen(faded(sheetViolet(), 0.35), 1));
}

// Writes the whole state on each call without asking what changed. It runs for every typed
// character, so steps that would disturb the user or repaint for nothing compare first.
void CustomAIPromptSheet::sync()
{
    const CustomAIPromptSheetModel& m = *m_model;
    const std::optional<QString> why = m.availabilityText();
    m_availability->setVisible(why.has_value());
    m_availability->setText(why.value_or(QString()));
    m_panel->setVisible(m.ready());
    m_orCaption->setVisible(m.ready());

    // While the user types, the field and the wish are equal and nothing is written. An
    // unconditional setText() would throw the caret to the end at each key. The difference appears
    // when the wish changes elsewhere, for example when a finished build clears it.
    if (m_field->text() != m.wish())
        m_field->setText(m.wish());
    // Locked during a build, so the field keeps showing the wish that is being built.
    m_field->setEnabled(!m.building());
    if (m.building())
        m_build->setLabel(QStringLiteral("stop.fill"), L(QStringLiteral("custom.build.stop"), QStringLiteral("Stop")));
    else
        m_build->setLabel(QStringLiteral("wand.and.stars"), L(QStringLiteral("custom.build.go"), QStringLiteral("Build")));
    // buildEnabled() is also true during a build; otherwise Stop could not be clicked.
    m_build->setEnabled(m.buildEnabled());
    WishChip::Look look = m_build->look();
    // Dimmed to 0.45 just when idle with nothing to build. A running build keeps the full violet
    // behind Stop.
    const QColor fill = faded(sheetViolet(), (!m.building() && !m.buildEnabled()) ? 0.45 : 1.0);
    // Typing a longer wish usually leaves the fill as it was, and then the look is not set again.
    if (look.fill.color() != fill) {
        look.fill = fill;
        m_build->setLook(look);
    }
    QPalette pal = m_status->palette();
    // Order of rank: progress, then the last build's problem, then the standing note. Text and
    // colour are set together in each branch, so an earlier warning leaves no orange behind.
    if (m.building()) {
        m_status->setText(m.buildingText());
        pal.setColor(QPalette::WindowText, m_chrome.textSecondary.toQColor());
    } else if (m.buildProblem()) {
        m_status->setText(*m.buildProblem());
        pal.setColor(QPalette::WindowText, sheetWarning());
    } else {
        m_status->setText(L(QStringLiteral("custom.build.note"),
                            QStringLiteral("Runs on your model server. It needs no account, and what you type goes only to that server.")));
        pal.setColor(QPalette::WindowText, m_chrome.textSecondary.toQColor());
    }
    m_status->setPalette(pal);

    m_promptBox->setVisible(m.promptVisible());
    m_problemRow->setVisible(m.problem().has_value());
    // The text is emptied too when there is no problem, so problemLabel() does not return an old
    // message while the row is hidden.
    m_problem->setText(m.problem().value_or(QString()));
    // The model sets this flag at the first copy and does not take it back, so the tick stays for
    // the life of the sheet.
    if (m.copied())
        m_copy->setLabel(QStringLiteral("checkmark"), L(QStringLiteral("custom.ai.copied"), QStringLiteral("Copied")));
    else
        m_copy->setLabel(QStringLiteral("doc.on.doc"), L(QStringLiteral("custom.ai.copy"), QStringLiteral("Copy prompt")));
    // Null in the standalone sheet.
    if (m_toggle) {
        if (m.showsPrompt())
            m_toggle->setLabel(QStringLiteral("chevron.up"), L(QStringLiteral("custom.ai.hidePrompt"), QStringLiteral("Hide the prompt")));
        else
            m_toggle->setLabel(QStringLiteral("text.alignleft"), L(QStringLiteral("custom.ai.showPrompt"), QStringLiteral("Show the prompt")));
    }
}

} // namespace qv
