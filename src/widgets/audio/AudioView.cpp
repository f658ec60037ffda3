/*
 * Draws the sound output tile in four arrangements and turns clicks and slider moves into changes
 * of device, volume and mute. relayout() is the centre: it copies the current state into an
 * AudioLayout, lays out the view for the size, then puts the slider and the click areas over the
 * frames found by part id. State comes from the picture seeds, from the m_example members in demo
 * mode or from the audio store. Demo actions change those members and call relayout() themselves;
 * live actions go to the store, whose changes come back through follow().
 */
#include "widgets/audio/AudioView.h"

#include "kit/AnimatedValue.h"
#include "kit/Font.h"
#include "kit/IsolatedText.h"
#include "kit/Symbol3D.h"
#include "kit/View.h"
#include "parts/LevelSlider.h"
#include "parts/PlateMaterial.h"
#include "parts/RingGauge.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "widgets/audio/AudioOptions.h"
#include "widgets/audio/AudioWidget.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"

#include <QPainter>
#include <QSet>
#include <algorithm>

namespace qv {

using namespace kit;

namespace {

// These ids tie the drawing to the controls: the layout marks parts with them, and relayout() and
// placeControls() look the frames up again. An id without a frame yields an empty rectangle, so
// its control covers nothing.
const QString kSwitch = QStringLiteral("switch");
const QString kMute = QStringLiteral("mute");
const QString kSlider = QStringLiteral("slider");
// The prefixes keep an output and an input apart even if both devices carry the same uid.
const QString kOut = QStringLiteral("out-");
const QString kIn = QStringLiteral("in-");

QString noOutputText() { return L(QStringLiteral("audio.noOutput"), QStringLiteral("No sound output")); }

View plate(const InsettableShape& shape, const QColor& fill)
{
    return Canvas([shape, fill](QPainter& p, const QRectF& r) {
        if (r.isEmpty())
            return;
        p.save();
        // PlateMaterial is given a size but no position, so the painter's origin moves to the
        // corner of the rectangle first. The save and restore around it keep that shift from
        // reaching later drawing.
        p.translate(r.topLeft());
        PlateMaterial{shape, QBrush(fill), true, 2, 1, p.device()->devicePixelRatioF(), true}.paint(p, r.size());
        p.restore();
    });
}

// The values one layout pass works from, filled in by relayout() so that the drawing code asks
// neither the store nor the seeds. The two motion pointers refer to a member of the view and are
// not owned here.
struct AudioLayout {
    WidgetSize size = WidgetSize::large;
    Theme theme;
    bool keepPicked = false;
    QList<AudioDevice> outputs;
    QList<AudioDevice> inputs;
    std::optional<AudioDevice> current;
    std::optional<QString> outputUID;
    std::optional<QString> inputUID;
    std::optional<double> volume;
    bool muted = false;
    bool canCycle = false;
    // Null outside an interaction demo, which makes row() draw a plain plate behind the selected
    // row alone.
    bool canMute = false;
    // While an interaction demo plays: the selection's plate fades between rows.
    kit::Motion* motion = nullptr;
    kit::Motion* ringMotion = nullptr; // the small tile's ring glides wherever changes may move

    QColor accent() const { return theme.accent.toQColor(); }
    QColor ink() const { return theme.labelInk(theme.accent, keepPicked).toQColor(); }
    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QString currentSymbol() const { return current ? current->symbol() : QStringLiteral("speaker.slash.fill"); }
    QString currentName() const { return current ? current->name : noOutputText(); }

    View heading(const QString& title, const QString& symbol, bool input) const
    {
        return HStack({Symbol3D(symbol, 10).foreground(ink()),
                       Text(title).font(Font::system(11, Weight::Bold)).foreground(primary()).lineLimit(1), Spacer(0)})
            .spacing(6)
            .id(input ? QStringLiteral("heading.in") : QStringLiteral("heading.out"));
    }

    // The selection is marked differently by size: in the two-column tile the checkmark takes the
    // place of the device icon, which leaves the narrow row more width for the name; elsewhere the
    // icon stays and a checkmark follows the name.
    View row(const AudioDevice& d, bool selected, bool input) const
    {
        const bool tall = size == WidgetSize::wideTall;
        View icon = selected && tall ? Symbol(QStringLiteral("checkmark.circle.fill")).font(Font::system(11, Weight::Semibold)).foreground(ink())
                                     : Symbol3D(d.symbol(), 11).foreground(selected ? ink() : secondary());
        Views parts{icon.frame({.width = 14.0}),
                    Text(kit::isolatedName(d.name))
                        .font(Font::system(11, selected ? Weight::Semibold : Weight::Medium))
                        .foreground(selected ? primary() : secondary())
                        .lineLimit(1)
                        .truncationMode(Truncation::Middle)
                        .minimumScaleFactor(0.85)
                        .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})};
        if (selected && !tall)
            parts.push_back(Symbol(QStringLiteral("checkmark")).font(Font::system(9, Weight::Bold)).foreground(ink()));
        // The two-column tile has the height for roomier rows; they leave no empty half under them.
        View face = HStack(parts).spacing(4).padding(Edge::Horizontal, 5).frame({.maxWidth = kInfinity, .minHeight = tall ? 29.0 : 23.0});
        // Must be built the same way as in placeControls(), which finds the row's frame by this
        // id.
        const QString id = (input ? kIn : kOut) + d.uid;
        // In a demo the selection moves with a 0.2 s ease-out: every row holds a plate that fades in or out.
        if (motion)
            face = face.background(Faded(motion, QStringLiteral("selected.") + id, selected ? 1 : 0, ValueMotion::ease(0.2, QEasingCurve::OutCubic),
                                         plate(InsettableShape::rounded(7), TileTheme::withOpacity(accent(), 0.14))));
        else if (selected)
            face = face.background(plate(InsettableShape::rounded(7), TileTheme::withOpacity(accent(), 0.14)));
        return face.id(id);
    }

    // The mute symbol stays visible but dimmed when muting is not possible, and placeControls()
    // then gives it no click area.
    View volumeBar() const
    {
        const AudioWidget::MuteLook look = AudioWidget::muteLook(muted, volume);
        Views parts{Symbol3D(look.symbol, 11)
                        .foreground(look.secondary ? secondary() : ink())
                        .frame(22, 22)
                        .opacity(canMute ? 1 : 0.45)
                        .id(kMute)};
        // An empty volume means the output has no level to set, which differs from a level of 0.
        // With 0 the slider is shown; without a value a notice takes its place and no slider frame
        // exists.
        if (volume) {
            // The slider is a control of its own, placed over this frame.
            parts.push_back(Spacer(0).frame({.height = LevelSlider::controlHeight, .maxWidth = kInfinity}).id(kSlider));
            // While muted the text shows the percentage for 0, not the stored level. The fixed
            // width of 28 keeps the slider from changing length as the number gains or loses
            // digits.
            parts.push_back(Text(AudioWidget::percent(muted ? 0.0 : *volume))
                                .font(Font::system(9, Weight::Bold).monospacedDigit())
                                .foreground(secondary())
                                .lineLimit(1)
                                .multilineTextAlignment(TextAlign::Trailing)
                                .frame({.width = 28.0, .alignment = Alignment::Trailing})
                                .id(QStringLiteral("percent")));
        } else {
            parts.push_back(Text(L(QStringLiteral("audio.noVolume"), QStringLiteral("This output has no volume control")))
                                .font(Font::system(9))
                                .foreground(secondary())
                                .lineLimit(1)
                                .id(QStringLiteral("noVolume")));
            parts.push_back(Spacer(0));
        }
        return HStack(parts).spacing(8).id(QStringLiteral("volumeBar"));
    }

    View small() const
    {
        // Muted and "no volume" both draw an empty ring; the caption below tells them apart.
        const double ring = muted || !volume ? 0.0 : RingGauge::fraction(*volume);
        const QColor tint = accent(), track = TileTheme::withOpacity(secondary(), 0.2);
        // The ring sweeps to a new level where changes may move.
        return VStack({ZStack({RingGauge::drawn(ringMotion, QStringLiteral("ring"), ring, 5, tint, track),
                               Symbol3D(currentSymbol(), 15).foreground(primary())})
                           .frame(44, 44)
                           .opacity(canCycle ? 1 : 0.6)
                           .id(kSwitch),
                       Text(currentName())
                           .font(Font::system(9, Weight::Semibold))
                           .foreground(primary())
                           .lineLimit(1)
                           .minimumScaleFactor(0.65)
                           .id(QStringLiteral("name")),
                       Text(muted ? L(QStringLiteral("audio.muted"), QStringLiteral("Muted")) : AudioWidget::percent(volume))
                           .font(Font::system(9, Weight::Bold).monospacedDigit())
                           .foreground(secondary())
                           .lineLimit(1)
                           .id(QStringLiteral("level"))})
            .spacing(3)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View wide() const
    {
        return HStack({ZStack({plate(InsettableShape::circle(), TileTheme::withOpacity(accent(), 0.16)),
                               Symbol3D(currentSymbol(), 18).foreground(ink())})
                           .frame(40, 40)
                           .opacity(canCycle ? 1 : 0.6)
                           .id(kSwitch),
                       VStack({Text(currentName())
                                   .font(Font::system(12, Weight::Bold))
                                   .foreground(primary())
                                   .lineLimit(1)
                                   .id(QStringLiteral("name")),
                               volumeBar()})
                           .alignment(HAlign::Leading)
                           .spacing(4)
                           .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})})
            .spacing(10)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View list() const
    {
        Views stack{heading(L(QStringLiteral("audio.output"), QStringLiteral("Output")), QStringLiteral("speaker.wave.2.fill"), false)};
        if (outputs.isEmpty())
            stack.push_back(Text(noOutputText()).font(Font::system(11)).foreground(secondary()).lineLimit(1).id(QStringLiteral("noOutput")));
        // At most four rows fit, and placeControls() uses the same limit for this size. If the
        // current output is further down the list, no row is marked as selected.
        for (int i = 0; i < std::min<int>(4, int(outputs.size())); ++i)
            stack.push_back(row(outputs[i], outputUID && *outputUID == outputs[i].uid, false));
        stack.push_back(Spacer(2));
        stack.push_back(volumeBar());
        return VStack(stack).alignment(HAlign::Leading).spacing(4).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View column(const QString& title, const QString& symbol, const QList<AudioDevice>& devices, const std::optional<QString>& selected,
                bool input) const
    {
        Views stack{heading(title, symbol, input)};
        // Five rows per column, again matched by the limit in placeControls(). An unset uid
        // selects no row.
        for (int i = 0; i < std::min<int>(5, int(devices.size())); ++i)
            stack.push_back(row(devices[i], selected && *selected == devices[i].uid, input));
        stack.push_back(Spacer(0));
        return VStack(stack).alignment(HAlign::Leading).spacing(5).frame(
            {.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
    }

    View tall() const
    {
        return VStack({HStack({column(L(QStringLiteral("audio.output"), QStringLiteral("Output")), QStringLiteral("speaker.wave.2.fill"),
                                      outputs, outputUID, false),
                               column(L(QStringLiteral("audio.input"), QStringLiteral("Input")), QStringLiteral("mic.fill"), inputs,
                                      inputUID, true)})
                           .alignment(VAlign::Top)
                           .spacing(8),
                       volumeBar()})
            .alignment(HAlign::Leading)
            .spacing(6)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    // The large size takes the default branch, as would a size not named here.
    View body() const
    {
        switch (size) {
        case WidgetSize::small:
            return small();
        case WidgetSize::wide:
            return wide();
        case WidgetSize::wideTall:
            return tall();
        default:
            return list();
        }
    }
};

} // namespace

AudioView::AudioView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // The slider belongs to the tile through its Qt parent. It has to exist before relayout()
    // runs, which uses it without a null check.
    m_slider = new LevelSlider(this);
    m_slider->setLabel(L(QStringLiteral("audio.level"), QStringLiteral("Volume")));
    m_slider->setBarHeight(6);
    m_slider->setOnChange([this](double level) { changeVolume(level); });
    m_slider->hide();
    followEnvironment(m_motion, m_env);
    // A widget under construction is not visible yet, so this call does not start live following;
    // showEvent() calls follow() again for that.
    follow();
    relayout();
}

AudioView::~AudioView() = default;

// A missing store counts as demo mode. The methods below rely on this when they use store()
// without a null check once demo() is false.
bool AudioView::demo() const { return m_env.snapshotMode || m_env.showsDemoContent || !store(); }

QList<AudioDevice> AudioView::outputs() const { return demo() ? AudioWidget::demoOutputs() : store()->outputs(); }

QList<AudioDevice> AudioView::inputs() const { return demo() ? AudioWidget::demoInputs() : store()->inputs(); }

// A non-empty seed wins over both other sources, so a picture can pick the output; next comes the
// sample selection in demo mode, then the system default from the store.
std::optional<QString> AudioView::currentOutputUID() const
{
    if (seedsRead())
        if (const auto seed = AudioOptions::outputSeed().stored(instance()); seed && !seed->isEmpty())
            return seed;
    if (demo())
        return m_exampleOutput;
    return store()->defaultOutputUID();
}

// The uid is looked up among the listed outputs. With no uid, or one that is not in the list, the
// result is empty and the tile reads "No sound output".
std::optional<AudioDevice> AudioView::current() const
{
    const std::optional<QString> uid = currentOutputUID();
    if (!uid)
        return std::nullopt;
    for (const AudioDevice& d : outputs())
        if (d.uid == *uid)
            return d;
    return std::nullopt;
}

std::optional<QString> AudioView::currentInputUID() const
{
    if (demo())
        return m_exampleInput;
    return store()->defaultInputUID();
}

// The seed holds a percentage and the result is a fraction: 35 becomes 0.35.
std::optional<double> AudioView::volume() const
{
    if (seedsRead())
        if (const auto percent = AudioOptions::volumeSeed().wholeNumber(instance()))
            return double(*percent) / 100.0;
    // An interaction demo uses the sample volume even when a store is present, so a film does not
    // depend on the machine's real level.
    if (!demo() && !m_env.interactionDemo) {
        const std::optional<float> v = store()->outputVolume();
        return v ? std::optional<double>(*v) : std::nullopt;
    }
    return m_exampleVolume;
}

bool AudioView::muted() const
{
    // The content of the seed does not matter, just that it is not empty: "0" mutes as well as
    // "1". In an interaction demo an absent seed means unmuted, so neither the sample flag nor the
    // store is asked.
    if (seedsRead()) {
        if (const auto seed = AudioOptions::mutedSeed().stored(instance()); seed && !seed->isEmpty())
            return true;
        if (m_env.interactionDemo)
            return false;
    }
    return demo() ? m_exampleMuted : store()->outputMuted();
}

bool AudioView::canMute() const { return demo() || store()->canMute(); }

// In demo mode no store change will arrive, so the tile lays itself out again here. The live
// branch leaves that to the callback set in follow(), as do the three actions below.
void AudioView::cycle()
{
    if (demo()) {
        m_exampleOutput = AudioWidget::nextOutput(outputs(), m_exampleOutput);
        relayout();
        return;
    }
    store()->cycleOutput();
}

void AudioView::toggleMute()
{
    if (demo()) {
        m_exampleMuted = !m_exampleMuted;
        relayout();
        return;
    }
    // Flips the store's own state rather than muted(), which may report a picture seed instead.
    store()->setMuted(!store()->outputMuted());
}

void AudioView::changeVolume(double level)
{
    if (demo()) {
        m_exampleVolume = level;
        // Raising the level also unmutes the sample. Otherwise relayout() would treat it as still
        // muted and put the slider straight back to 0. A level of 0 leaves the flag alone.
        if (level > 0)
            m_exampleMuted = false;
        relayout();
        return;
    }
    store()->setOutputVolume(float(level));
}

void AudioView::pickRow(const AudioDevice& device, bool input)
{
    if (demo()) {
        (input ? m_exampleInput : m_exampleOutput) = device.uid;
        relayout();
        return;
    }
    // The second argument is the reverse of input: true selects an output device, false an input
    // device.
    store()->select(device, !input);
}

void AudioView::setEnvironment(const ViewEnvironment& environment)
{
    // The new environment has to be stored first, since demo(), the motion setup and the layout
    // all read m_env.
    m_env = environment;
    followEnvironment(m_motion, m_env);
    follow();
    relayout();
}

// Run again whenever the environment or the visibility changes, so the live connection matches
// both. A hidden or demo tile passes false here and does not ask for updates.
void AudioView::follow()
{
    m_live.follow(this, store(), !demo() && isVisible(), [this] {
        if (!demo())
            relayout();
    });
}

void AudioView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    // follow() reads isVisible(), which was still false when the constructor called it.
    follow();
}

void AudioView::hideEvent(QHideEvent* event)
{
    LaidOutTileView::hideEvent(event);
    follow();
}

void AudioView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// The slider is a child widget and not part of the drawn layout, so its value is carried along by
// hand on each animation frame. m_sliderLevel is set during an interaction demo and empty
// otherwise.
void AudioView::motionFrame()
{
    if (m_sliderLevel && m_slider)
        m_slider->setValue(m_sliderLevel->value());
    kit::updatePlaceOfParts(*this, m_motion, m_layout);
}

// Collects the state, lays out, then places the controls, in that order: the slider and the click
// areas take their rectangles from m_layout, so placing them before run() would use the frames of
// the previous pass.
void AudioView::relayout()
{
    AudioLayout l;
    l.size = m_size;
    l.theme = TileTheme::resolve(m_env);
    l.keepPicked = TileTheme::keepsPickedColors(m_env);
    l.outputs = outputs();
    l.inputs = inputs();
    l.outputUID = currentOutputUID();
    l.inputUID = currentInputUID();
    l.current = current();
    l.volume = volume();
    l.muted = muted();
    l.canCycle = canCycle();
    l.canMute = canMute();
    l.motion = m_env.interactionDemo ? &m_motion : nullptr;
    l.ringMotion = &m_motion;
    // The layout runs in the widget's current size, which is why resizeEvent() comes back here.
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    m_layout.run(l.body().padding(2).frame(w, h), size());

    m_slider->setColors(l.accent(), TileTheme::withOpacity(l.secondary(), 0.22));
    // In a demo the slider eases to a new level over 0.3 s; anywhere else it shows it at once.
    const double level = l.muted || !l.volume ? 0.0 : *l.volume;
    if (m_env.interactionDemo)
        m_sliderLevel = kit::AnimatedValue::to(&m_motion, kSlider, level, kit::ValueMotion::ease(0.3, QEasingCurve::OutCubic));
    else
        m_sliderLevel.reset();
    m_slider->setValue(m_sliderLevel ? m_sliderLevel->value() : level);
    // Without a volume the layout has no slider part, and the empty rectangle takes the control
    // off the notice drawn there.
    m_slider->place(l.volume ? m_layout.frame(kSlider).value_or(QRectF()) : QRectF());
    placeControls();
    update();
}

// A disabled button is expressed as an empty rectangle rather than a separate state, so the area
// still exists and keeps its name and action.
void AudioView::placeButton(const QString& id, bool enabled, std::function<void()> action, const QString& name)
{
    DrawnButtonArea* area = m_buttons.area(id, std::move(action));
    area->setAccessibleName(name);
    area->place(enabled ? m_layout.frame(id).value_or(QRectF()) : QRectF());
}

void AudioView::placeControls()
{
    // Collects the ids that are still in use. The switch and mute ids are entered up front because
    // both areas are requested at every size, even when they end up with no rectangle.
    QSet<QString> placed{kSwitch, kMute};
    const std::optional<AudioDevice> now = current();
    // The two list sizes draw no switch symbol, since a click on a row picks the device directly;
    // their switch area is therefore left empty.
    placeButton(kSwitch, canCycle() && m_size != WidgetSize::large && m_size != WidgetSize::wideTall, [this] { cycle(); },
                L(QStringLiteral("controls.nextOutput"), QStringLiteral("Next audio output")));
    if (DrawnButtonArea* sw = m_buttons.value(kSwitch))
        sw->setAccessibleDescription(now ? now->name : noOutputText());
    // The accessible name states what a click will do, so it has to follow the current mute state
    // on every pass.
    placeButton(kMute, canMute(), [this] { toggleMute(); },
                muted() ? L(QStringLiteral("controls.unmute"), QStringLiteral("Unmute")) : L(QStringLiteral("controls.mute"), QStringLiteral("Mute")));
    if (m_size == WidgetSize::large || m_size == WidgetSize::wideTall) {
        const auto rows = [&](const QList<AudioDevice>& devices, bool input, int limit) {
            for (int i = 0; i < std::min<int>(limit, int(devices.size())); ++i) {
                // Copied because the click action runs long after this loop, when the list it came
                // from may be gone.
                const AudioDevice d = devices[i];
                const QString id = (input ? kIn : kOut) + d.uid;
                placeButton(id, true, [this, d, input] { pickRow(d, input); }, d.name);
                placed.insert(id);
            }
        };
        const int limit = m_size == WidgetSize::large ? 4 : 5;
        rows(outputs(), false, limit);
        // Inputs are drawn in the two-column tile alone, so their rows get areas at that size and
        // no other.
        if (m_size == WidgetSize::wideTall)
            rows(inputs(), true, limit);
    }
    // Comes last, when the set is complete; a row id missing from it, such as that of an unplugged
    // device, counts as a leftover.
    m_buttons.dropOthers(placed);
}

} // namespace qv
