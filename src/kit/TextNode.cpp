#include "kit/Nodes.h"

#include "kit/IsolatedText.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <climits>
#include <memory>
#include <utility>
#include <cmath>

namespace qv::kit {

namespace {

constexpr qreal kEps = 1e-6;

struct Span {
    int start, len;
};

struct Wrapped {
    int count = 0;
    qreal maxWidth = 0; // points at scale 1
    bool broke = false; // a word had to be split
};

// Breaks `text` into lines no wider than `limit` (points at scale 1): at newlines,
// then (when wrapping) between words, splitting only words wider than a line.
// Stops once more than `stopAfter` lines are found.
Wrapped wrapText(const QString& text, const ResolvedFont& rf, bool mono, qreal limit, bool wrapping, int stopAfter,
                 std::vector<Span>* out)
{
    Wrapped r;
    auto adv = [&](int s, int e) { return viewAdvance(rf, QStringView(text).mid(s, e - s), mono); };
    auto pushLine = [&](int s, int e) {
        r.maxWidth = std::max(r.maxWidth, adv(s, e));
        ++r.count;
        if (out)
            out->push_back({s, e - s});
        return r.count > stopAfter;
    };
    const int n = int(text.size());
    int ps = 0;
    while (ps <= n) {
        int pe = int(text.indexOf(QLatin1Char('\n'), ps));
        if (pe < 0)
            pe = n;
        if (!wrapping || adv(ps, pe) <= limit + kEps) {
            if (pushLine(ps, pe))
                return r;
        } else {
            int ls = -1, le = -1;
            int i = ps;
            while (i < pe) {
                while (i < pe && text.at(i) == QLatin1Char(' '))
                    ++i;
                if (i >= pe)
                    break;
                const int ws = i;
                while (i < pe && text.at(i) != QLatin1Char(' '))
                    ++i;
                const int we = i;
                if (ls >= 0 && adv(ls, we) <= limit + kEps) {
                    le = we;
                    continue;
                }
                if (ls >= 0) {
                    if (pushLine(ls, le))
                        return r;
                    ls = -1;
                }
                if (adv(ws, we) <= limit + kEps) {
                    ls = ws;
                    le = we;
                    continue;
                }
                // A word wider than the line: split it between characters.
                r.broke = true;
                int s = ws;
                while (s < we) {
                    // Longest piece that fits (at least one character): gallop, then halve,
                    // so no step measures much more than a line.
                    int lo = s + 1, hi = we;
                    for (int step = 1; lo + step <= we; step *= 2) {
                        if (adv(s, lo + step) > limit + kEps) {
                            hi = lo + step - 1;
                            break;
                        }
                        lo += step;
                    }
                    while (lo < hi) {
                        const int mid = (lo + hi + 1) / 2;
                        if (adv(s, mid) <= limit + kEps)
                            lo = mid;
                        else
                            hi = mid - 1;
                    }
                    const int e = lo;
                    if (e == we) {
                        ls = s;
                        le = we;
                        break;
                    }
                    if (pushLine(s, e))
                        return r;
                    s = e;
                }
            }
            if (ls >= 0) {
                if (pushLine(ls, le))
                    return r;
            } else if (r.count == 0 || ps == pe) {
                if (pushLine(ps, ps))
                    return r;
            }
        }
        ps = pe + 1;
    }
    return r;
}

// An isolated text cut into lines, or cut short with an ellipsis, would leave
// a line without its isolate's start or end and so with the direction of
// whatever stands beside it: each line is isolated again, in the direction
// the whole text takes.
void keepIsolated(const QString& text, TextLines& out)
{
    const bool rightToLeft = isolatedRunsRightToLeft(text);
    for (QString& line : out.lines)
        line = isolatedPart(line, rightToLeft);
}

struct TextFit {
    qreal scale = 1;
    int lines = 0;
    qreal width = 0;
    qreal height = 0;
    qreal first = 0, last = 0;
    // Sized by the unwrapped lines' count and widest line alone (or by no
    // room at all): another text with those measures the same here.
    bool byNatural = false;
};

// Finds the largest scale (down to the minimum factor) at which the text fits
// the proposal; past that, the text keeps the minimum scale and is cut with an ellipsis.
// The unwrapped lines of `text` in `env`'s font, kept in `memo` while text and font stay.
const TextNode::Natural& naturalOf(const QString& text, const Env& env, const ResolvedFont& rf, bool mono,
                                   TextNode::Natural& memo)
{
    if (memo.count >= 0 && memo.text.constData() == text.constData() && memo.text.size() == text.size() &&
        memo.font == env.font)
        return memo;
    thread_local std::vector<Span> spans;
    spans.clear();
    const Wrapped w = wrapText(text, rf, mono, kInfinity, false, INT_MAX, &spans);
    memo.text = text;
    memo.font = env.font;
    memo.count = w.count;
    memo.maxWidth = w.maxWidth;
    memo.lineHeight = rf.ascent + rf.descent;
    memo.gap = rf.leading;
    memo.ascent = rf.ascent;
    memo.ellipsis = rf.ellipsis * rf.scale;
    memo.lines.clear();
    for (const Span& sp : spans)
        memo.lines.emplace_back(sp.start, sp.len);
    return memo;
}

TextFit fitText(const QString& text, const Env& env, qreal propW, qreal propH, TextLines* out, TextNode::Natural& memo)
{
    TextFit fit;
    const ResolvedFont rf = resolveFont(env.font);
    if (!rf.valid || text.isEmpty())
        return fit;
    const bool mono = env.font.isMonospacedDigit();
    const int limit = env.lineLimit > 0 ? env.lineLimit : INT_MAX;
    const bool wrapping = limit > 1;
    const qreal lineH = rf.ascent + rf.descent;
    const qreal gap = rf.leading;
    const qreal W = propW < 0 ? kInfinity : propW;
    const qreal H = propH < 0 ? kInfinity : propH;
    const qreal minS = env.minimumScaleFactor;
    auto blockH = [&](int n, qreal s) { return (n * lineH + std::max(0, n - 1) * gap) * s; };
    auto fits = [&](qreal s) {
        const Wrapped r = wrapText(text, rf, mono, W / s, wrapping, limit, nullptr);
        return !r.broke && r.count <= limit && r.maxWidth * s <= W + kEps && blockH(r.count, s) <= H + kEps;
    };

    const qreal ellipsis = rf.ellipsis * rf.scale;
    const TextNode::Natural& natural = naturalOf(text, env, rf, mono, memo);
    // One line as wide as the proposal or narrower keeps its whole line at
    // whatever scale the height leaves it.
    fit.byNatural = natural.count == 1 && natural.maxWidth <= W + kEps;
    qreal s = 1;
    bool ok = natural.count <= limit && natural.maxWidth <= W + kEps && blockH(natural.count, 1) <= H + kEps;
    if (!ok && W / minS + kEps < ellipsis) {
        // No room for even an ellipsis at the smallest scale.
        s = minS;
    } else if (!ok) {
        ok = fits(1);
    }
    if (!ok && minS < 1 && W / minS + kEps >= ellipsis) {
        // The unwrapped text gives the exact scale when it is what fits.
        qreal exact = natural.maxWidth > 0 ? W / natural.maxWidth : 1;
        exact = std::min({exact, 1.0, H / blockH(natural.count, 1)});
        if (fits(minS)) {
            qreal lo = minS, hi = 1;
            if (wrapping) {
                for (int i = 0; i < 14; ++i) {
                    const qreal mid = (lo + hi) / 2;
                    (fits(mid) ? lo : hi) = mid;
                }
            }
            s = lo;
            if (exact > s && exact <= 1 && fits(exact))
                s = exact;
            ok = true;
        } else {
            s = minS;
        }
    }

    // Kept between calls: a stack measures its texts several times a layout.
    thread_local std::vector<Span> spans;
    spans.clear();
    fit.scale = s;
    const qreal lim = W / s;
    auto addLine = [&](const QString& line) {
        const qreal w = textAdvance(rf, line, mono);
        fit.width = std::max(fit.width, w * s);
        if (out) {
            out->lines.push_back(line);
            out->widths.push_back(w * s);
        }
        ++fit.lines;
    };

    const bool naturalFits = ok && s == 1 && natural.count <= limit && natural.maxWidth <= W + kEps &&
                             blockH(natural.count, 1) <= H + kEps;
    if (naturalFits) {
        // Every line fits whole, so wrapping at the proposal gives the unwrapped lines.
        fit.width = natural.maxWidth;
        fit.lines = natural.count;
        fit.byNatural = true;
        if (out) {
            for (const auto& [start, len] : natural.lines) {
                out->lines.push_back(text.mid(start, len));
                out->widths.push_back(textAdvance(rf, out->lines.back(), mono));
            }
        }
    } else if (ok) {
        wrapText(text, rf, mono, lim, wrapping, INT_MAX, &spans);
        for (const Span& sp : spans)
            addLine(text.mid(sp.start, sp.len));
    } else {
        int maxLines = limit;
        if (std::isfinite(H))
            maxLines = std::min(maxLines, std::max(1, int(std::floor((H / s + gap) / (lineH + gap) + kEps))));
        if (lim + kEps < ellipsis) {
            // No room for even an ellipsis: the text takes its line but draws nothing.
            fit.lines = 0;
            fit.height = blockH(1, s);
            fit.first = fit.last = rf.ascent * s;
            fit.byNatural = true;
            if (out)
                out->scale = s;
            return fit;
        }
        const Wrapped r = wrapText(text, rf, mono, lim, maxLines > 1, maxLines, &spans);
        const int kept = std::min(r.count, maxLines);
        const qreal limPx = lim / rf.scale;
        const Qt::TextElideMode mode = env.truncation == Truncation::Middle ? Qt::ElideMiddle
                                       : env.truncation == Truncation::Head ? Qt::ElideLeft
                                                                            : Qt::ElideRight;
        for (int i = 0; i < kept; ++i) {
            const Span& sp = spans[size_t(i)];
            const bool lastKept = i == kept - 1;
            if (lastKept && r.count > maxLines) {
                // One line's worth is all the ellipsis can keep of the rest.
                QString rest = text.mid(sp.start, TextNode::maxLineChars);
                rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
                // Cut elsewhere than at its end, the rest keeps its end (a file's extension).
                addLine(mode == Qt::ElideRight || kept > 1
                            ? rf.metrics->elidedText(rest.trimmed() + QChar(0x2026), Qt::ElideRight, limPx)
                            : rf.metrics->elidedText(rest.trimmed(), mode, limPx));
            } else {
                const QString line = text.mid(sp.start, sp.len);
                addLine(textAdvance(rf, line, mono) > lim + kEps ? rf.metrics->elidedText(line, mode, limPx) : line);
            }
        }
    }
    fit.height = blockH(fit.lines, s);
    fit.first = rf.ascent * s;
    fit.last = (std::max(0, fit.lines - 1) * (lineH + gap) + rf.ascent) * s;
    if (out) {
        out->scale = s;
        if (isIsolated(text))
            keepIsolated(text, *out);
    }
    return fit;
}

// Where to cut `line` at most `at` code units in: before a surrogate pair's
// second half or a mark, so that no character loses its parts.
qsizetype cutPoint(QStringView line, qsizetype at)
{
    while (at > 0 && (line[at].isLowSurrogate() || line[at].isMark()))
        --at;
    return at;
}

} // namespace

QString TextNode::bounded(QString text)
{
    const qsizetype n = text.size();
    if (n <= maxLineChars)
        return text;
    if (n <= maxChars) {
        bool fits = true;
        for (qsizetype start = 0; start < n && fits;) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), start);
            if (end < 0)
                end = n;
            fits = end - start <= maxLineChars;
            start = end + 1;
        }
        if (fits)
            return text;
    }
    const QChar ellipsis(0x2026);
    const QStringView all(text);
    QString out;
    out.reserve(std::min(n, maxChars));
    for (qsizetype start = 0; start <= n && out.size() < maxChars;) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = n;
        const QStringView line = all.mid(start, end - start);
        if (line.size() > maxLineChars) {
            out += line.left(cutPoint(line, maxLineChars - 1));
            out += ellipsis;
        } else {
            out += line;
        }
        if (end < n)
            out += QLatin1Char('\n');
        start = end + 1;
    }
    if (out.size() > maxChars) {
        out.truncate(cutPoint(out, maxChars - 1));
        out += ellipsis;
    }
    return out;
}

Measured TextNode::measureImpl(const Proposal& p, const Env& env) const
{
    // A stack asks each text at no width, at any width and at its share:
    // mostly the text then keeps its unwrapped lines or has no room at all,
    // which its kept lines answer as fitText would.
    const Natural& n = m_natural;
    if (n.count >= 0 && n.text.constData() == text.constData() && n.text.size() == text.size() && n.font == env.font) {
        const int limit = env.lineLimit > 0 ? env.lineLimit : INT_MAX;
        const qreal W = p.w < 0 ? kInfinity : p.w;
        const qreal H = p.h < 0 ? kInfinity : p.h;
        const qreal minS = env.minimumScaleFactor;
        const auto blockH = [&](int lines, qreal s) { return (lines * n.lineHeight + std::max(0, lines - 1) * n.gap) * s; };
        Measured m;
        if (n.count <= limit && n.maxWidth <= W + kEps && blockH(n.count, 1) <= H + kEps) {
            m.size = QSizeF(n.maxWidth, blockH(n.count, 1));
            m.first = n.ascent;
            m.last = std::max(0, n.count - 1) * (n.lineHeight + n.gap) + n.ascent;
            return m;
        }
        if (W / minS + kEps < n.ellipsis) {
            m.size = QSizeF(0, blockH(1, minS));
            m.first = m.last = n.ascent * minS;
            return m;
        }
    }
    const TextFit f = fitText(text, env, p.w, p.h, nullptr, m_natural);
    m_byNatural = m_byNatural && f.byNatural;
    Measured m;
    m.size = QSizeF(f.width, f.height);
    m.first = f.first;
    m.last = f.last;
    return m;
}

void TextNode::place(LayoutData& data, int rec, const Proposal& p, const Measured&, const Env& env) const
{
    TextLines& t = data.newText(rec);
    const Env::MeasureKey key = env.measureKey();
    Placed* kept = m_placed.kept.get();
    // Exactly the same proposal, not within a trace: the lines would differ.
    if (kept && kept->w == p.w && kept->h == p.h && kept->env == key && kept->text == text) {
        t = kept->lines;
        return;
    }
    fitText(text, env, p.w, p.h, &t, m_natural);
    if (!std::exchange(m_placed.once, true))
        return;
    if (!kept)
        kept = (m_placed.kept = std::make_unique<Placed>()).get();
    // Assigned in place, not from a new Placed: the kept lines reuse their storage.
    kept->text = text;
    kept->env = key;
    kept->w = p.w;
    kept->h = p.h;
    kept->lines = t;
}

void TextNode::replace(TextLines& t, const Proposal& p, const Env& env) const
{
    t.lines.clear();
    t.widths.clear();
    t.scale = 1;
    fitText(text, env, p.w, p.h, &t, m_natural);
}

void TextNode::paint(PaintCtx& ctx, int rec, const Env& env) const
{
    const Record& r = ctx.data.recs[size_t(rec)];
    if (r.extra < 0 || r.size.isEmpty())
        return;
    const TextLines& t = ctx.data.texts[size_t(r.extra)];
    if (t.lines.empty())
        return;
    const ResolvedFont rf = resolveFont(env.font);
    if (!rf.valid)
        return;
    const qreal k = rf.scale * t.scale; // points per font pixel
    QPainter& p = ctx.painter;
    // Most texts draw at their font's own pixel size: the painter's transform
    // is then left as it is rather than changed and put back.
    const bool scaled = k != 1;
    QTransform old;
    if (scaled) {
        old = p.worldTransform();
        p.scale(k, k);
    }
    p.setFont(*rf.font);
    const QRectF bounds(0, 0, r.size.width() / k, r.size.height() / k);
    if (env.foreground.kind() == Fill::Kind::Color)
        setPainterPen(p, env.foreground.color());
    else
        p.setPen(QPen(env.foregroundBrush(p, bounds), 0));
    const qreal step = rf.ascentPx + rf.descentPx + std::max(0.0, rf.leadingPx);
    const bool perDigit = env.font.isMonospacedDigit() && !rf.digitsUniform;
    for (size_t i = 0; i < t.lines.size(); ++i) {
        const qreal w = t.widths[i] / k;
        qreal x = 0;
        if (env.textAlign == TextAlign::Center)
            x = (bounds.width() - w) / 2;
        else if (env.textAlign == TextAlign::Trailing)
            x = bounds.width() - w;
        const qreal y = rf.ascentPx + step * qreal(i);
        if (!perDigit) {
            drawTextLine(p, rf, t.lines[i], QPointF(x, y));
            continue;
        }
        // Digits of unequal width each get the widest digit's cell.
        for (QChar ch : t.lines[i]) {
            const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
            const qreal a = digit ? rf.digits[ch.unicode() - '0'] : rf.metrics->horizontalAdvance(ch);
            const qreal cell = digit ? rf.maxDigit : a;
            p.drawText(QPointF(x + (cell - a) / 2, y), QString(ch));
            x += cell;
        }
    }
    if (scaled)
        p.setWorldTransform(old);
}

bool TextNode::measuresAlikeWith(const QString& next, const Env& env) const
{
    if (!m_byNatural || !askedOnlyIn(env.measureKey()) || text.isEmpty() || next.isEmpty())
        return false;
    const ResolvedFont rf = resolveFont(env.font);
    if (!rf.valid)
        return false;
    // Its unwrapped lines are kept from its measures in this styling.
    const Natural& was = m_natural;
    if (was.count < 0 || was.text.constData() != text.constData() || was.text.size() != text.size() || !(was.font == env.font))
        return false;
    const Wrapped now = wrapText(next, rf, env.font.isMonospacedDigit(), kInfinity, false, INT_MAX, nullptr);
    return now.count == was.count && now.maxWidth == was.maxWidth;
}

} // namespace qv::kit
