/*
 * Lets the user replace the accent or background of the current theme, from a colour dialog or the
 * screen pipette. A pick goes from a well or pipette to OwnColourSaver, which shows the resulting
 * theme at once and selects it in the store later. The store's change signal then leads back to
 * refresh(), which repaints the wells and the outline. During a dialog the row keeps the earlier
 * theme, so that Cancel can restore it.
 */
#include "ui/appearance/OwnColourRow.h"

#include "kit/SymbolLibrary.h"
#include "liquid/WallpaperPalette.h"
#include "look/ThemeStore.h"
#include "settings/Localization.h"
#include "ui/appearance/ScreenPipette.h"
#include "ui/kit/PaneShapes.h"
#include "ui/kit/ChromeFollow.h"
#include "ui/kit/SymbolMark.h"
#include "ui/kit/UIStyle.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

OwnColourSaver::OwnColourSaver(ThemeStore& store, int settle, QObject* parent)
    : QObject(parent)
    , m_store(&store)
{
    // Single shot with a restart on each pick: the interval counts from the last pick, not from
    // the first.
    m_settle.setSingleShot(true);
    m_settle.setInterval(settle);
    connect(&m_settle, &QTimer::timeout, this, &OwnColourSaver::flush);
}

// A pick still waiting for the timer is saved here, not lost with the object. If the store has
// gone first, flush() just drops it.
OwnColourSaver::~OwnColourSaver() { flush(); }

// Builds the theme from two colours: the picked one and the counterpart taken from the current
// theme. Picking red as accent gives accent (1, 0, 0) with the present surface as background. Only
// red, green and blue are carried over, so opacity is dropped.
std::optional<Theme> OwnColourSaver::themeFor(const Theme& current, const QColor& picked, bool isAccent)
{
    if (!picked.isValid())
        return std::nullopt;
    const QColor rgb = picked.toRgb();
    if (!rgb.isValid())
        return std::nullopt;
    const WallpaperPalette::RGB colour{rgb.redF(), rgb.greenF(), rgb.blueF()};
    const WallpaperPalette::RGB accent =
        isAccent ? colour : WallpaperPalette::RGB{current.accent.red, current.accent.green, current.accent.blue};
    const WallpaperPalette::RGB background =
        isAccent ? WallpaperPalette::RGB{current.surface.red, current.surface.green, current.surface.blue} : colour;
    return WallpaperPalette::theme(accent, background);
}

// Starts from the store's current theme, which already shows earlier unsaved picks. An accent and
// then a background picked within one burst therefore both end up in the theme that is saved.
void OwnColourSaver::pick(const QColor& picked, bool isAccent)
{
    if (!m_store)
        return;
    const auto theme = themeFor(m_store->current(), picked, isAccent);
    if (!theme)
        return;
    m_pending = theme;
    m_store->setCurrent(*theme);
    // Starting a running timer restarts it. With 250 ms, picks at 0, 100 and 200 ms lead to one
    // save at about 450 ms.
    m_settle.start();
}

void OwnColourSaver::flush()
{
    // Stopped first, so an early flush is not followed by a timeout for the same pick.
    m_settle.stop();
    if (!m_pending || !m_store) {
        m_pending.reset();
        return;
    }
    // The pending theme is copied out and cleared before select(), so a flush() reached from the
    // store's signals finds nothing left to save.
    const Theme theme = *m_pending;
    m_pending.reset();
    m_store->select(theme);
    ++m_saves;
}

ColourWell::ColourWell(const QString& label, const Theme& chrome, QWidget* parent)
    : QAbstractButton(parent)
    , m_label(label)
    , m_chrome(chrome)
{
    UI::followChrome(this, m_chrome);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(38, 22);
    connect(this, &QAbstractButton::clicked, this, &ColourWell::open);
}

// Sets the swatch without emitting picked(), so the row can follow the store here without starting
// another pick.
void ColourWell::setColour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void ColourWell::open()
{
    // One dialog per well: a further click raises the open one. The pointer clears itself when the
    // closed dialog is deleted, and the next click makes a new one.
    if (m_dialog) {
        m_dialog->raise();
        return;
    }
    // The starting colour is set before any signal is connected, so opening the dialog does not
    // count as a pick.
    auto* dialog = new QColorDialog(m_colour, window());
    dialog->setObjectName(QStringLiteral("ownColourDialog"));
    dialog->setWindowTitle(m_label);
    dialog->setOption(QColorDialog::ShowAlphaChannel, false);
    dialog->setOption(QColorDialog::DontUseNativeDialog, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_dialog = dialog;
    connect(dialog, &QColorDialog::currentColorChanged, this, [this](const QColor& c) {
        if (c.isValid())
            emit picked(c);
    });
    connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor& c) {
        if (c.isValid())
            emit picked(c);
    });
    // Anything but acceptance, including closing the window, is reported as false.
    connect(dialog, &QDialog::finished, this, [this](int result) { emit finished(result == QDialog::Accepted); });
    // open() returns at once; the outcome arrives through the signals connected above.
    dialog->open();
}

void ColourWell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-pixel pen inside the widget: 38 by 22 becomes an outline
    // of 37 by 21. The colour sits 3 further in, at 31 by 15.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(UI::color(m_chrome.separator, 1), 1));
    p.setBrush(UI::color(m_chrome.textSecondary, 0.14));
    p.drawRoundedRect(r, 5, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(m_colour);
    p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 3, 3);
}

OwnColourRow::OwnColourRow(ThemeStore& store, const Theme& chrome, QWidget* parent)
    : QWidget(parent)
    , m_store(&store)
    , m_chrome(chrome)
    , m_saver(store)
{
    UI::followChrome(this, m_chrome);
    setObjectName(QStringLiteral("ownColourRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    auto* icon = new SymbolMark(QStringLiteral("eyedropper.halffull"), UI::color(chrome.accent), 16, this);
    UI::followChrome(icon, [icon](const UI::ChromeChangeEvent& change) { icon->setInk(UI::color(change.to().accent)); });
    row->addWidget(icon);
    auto* text = new QVBoxLayout;
    text->setSpacing(1);
    text->addWidget(UI::label(L(QStringLiteral("appearance.own"), QStringLiteral("Your own colours")),
                              UI::font(12, QFont::DemiBold), UI::ink(chrome, &Theme::textPrimary), this));
    text->addWidget(UI::label(L(QStringLiteral("appearance.own.note"),
                                QStringLiteral("Pick any accent and background, or take one from your screen with the pipette.")),
                              UI::Text::hint(), UI::ink(chrome, &Theme::textSecondary), this, true));
    row->addLayout(text, 1);
    row->addSpacing(8);
    row->addWidget(well(L(QStringLiteral("appearance.own.accent"), QStringLiteral("Accent")), true, m_accent));
    row->addWidget(well(L(QStringLiteral("appearance.own.background"), QStringLiteral("Background")), false, m_background));
    connect(&store, &ThemeStore::currentChanged, this, &OwnColourRow::refresh);
    // Has to come after both well() calls, since refresh() uses m_accent and m_background
    // unchecked.
    refresh();
}

OwnColourRow::~OwnColourRow() = default;

// Builds one captioned column with a well and, where available, a pipette. The new well is handed
// back through `out`, which is the row's own member, while the returned box goes into the layout.
QWidget* OwnColourRow::well(const QString& caption, bool isAccent, ColourWell*& out)
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    out = new ColourWell(caption, m_chrome, box);
    out->setObjectName(isAccent ? QStringLiteral("accentWell") : QStringLiteral("backgroundWell"));
    connect(out, &ColourWell::picked, this, [this, isAccent](const QColor& c) {
        // Only the first pick of a dialog records the theme; later ones would record a theme
        // already changed by the dialog.
        if (m_store && !m_before)
            m_before = m_store->current();
        m_saver.pick(c, isAccent);
    });
    connect(out, &ColourWell::finished, this, [this](bool accepted) {
        // Cancel puts back the theme from before the dialog.
        if (!accepted && m_before && m_store) {
            // Flushing first clears the pending pick and its timer, so nothing can save the
            // cancelled colour after the old theme is back. A dialog cancelled without a pick has
            // no recorded theme and takes the other branch.
            m_saver.flush();
            if (!(m_store->current() == *m_before))
                m_store->select(*m_before);
        } else {
            m_saver.flush();
        }
        // Cleared for both outcomes, so the next dialog records its own starting theme.
        m_before.reset();
    });
    line->addWidget(out);
    if (ScreenPipette::available()) {
        auto* pipette = new QToolButton(box);
        pipette->setObjectName(isAccent ? QStringLiteral("accentPipette") : QStringLiteral("backgroundPipette"));
        pipette->setAutoRaise(true);
        pipette->setFixedSize(24, 22);
        pipette->setCursor(Qt::PointingHandCursor);
        pipette->setToolTip(L(QStringLiteral("appearance.own.pipette"), QStringLiteral("Take a colour from the screen")));
        // Redraws the icon in the given theme's text colour and returns the matching style sheet.
        // HexArgb keeps the 0.14 opacity in the colour's name.
        const auto face = [pipette](const Theme& c) {
            pipette->setIcon(QIcon(symbolPixmap(QStringLiteral("eyedropper"), 14, UI::color(c.textPrimary), pipette->devicePixelRatioF())));
            return QStringLiteral("QToolButton { border: none; border-radius: 6px; background: %1; }")
                .arg(UI::color(c.textSecondary, 0.14).name(QColor::HexArgb));
        };
        UI::styleWithChrome(pipette, m_chrome, face);
        connect(pipette, &QToolButton::clicked, this, [this, isAccent] {
            ScreenPipette::pick(this, [this, isAccent](std::optional<QColor> c) {
                if (!c)
                    return; // cancelled: nothing changes
                m_saver.pick(*c, isAccent);
                // A pipette gives a single colour and no burst, so it is saved without waiting.
                m_saver.flush();
            });
        });
        line->addWidget(pipette);
    }
    column->addLayout(line);
    QLabel* label = UI::label(caption, UI::font(9.5, QFont::DemiBold), UI::ink(m_chrome, &Theme::textSecondary), box);
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    return box;
}

bool OwnColourRow::outlined() const { return m_store && m_store->current().id == QLatin1String("own"); }

void OwnColourRow::refresh()
{
    if (!m_store)
        return;
    const Theme& t = m_store->current();
    m_accent->setColour(t.accent.toQColor());
    QColor surface = t.surface.toQColor();
    // The well shows the surface as a solid colour, whatever opacity the theme gives it.
    surface.setAlphaF(1);
    m_background->setColour(surface);
    // The outline depends on the theme's id, so the row repaints even when both colours stayed the
    // same.
    update();
}

void OwnColourRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset is half the 1.2 pen width, which keeps the outline from being cut off at the
    // widget's edge.
    const QRectF r = QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6);
    p.setPen(outlined() ? QPen(UI::color(m_chrome.accent, 0.7), 1.2) : Qt::NoPen);
    p.setBrush(UI::color(m_chrome.textSecondary, 0.08));
    p.drawRoundedRect(r, 10, 10);
}

} // namespace qv
