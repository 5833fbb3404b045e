#include "reports/report_pages.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <cmath>
#include <memory>
#include <vector>

namespace gv {

namespace {

// The font engine sets a font at a whole number of pixels: on the point device
// (and on a printer, whose painter is scaled to points) a whole number of
// points. Text is therefore measured and drawn twenty times larger, on a
// painter scaled down as much, so that a 6.5 point label is set at 6.5 points
// and a label made smaller to fit prints as narrow as it was measured.
constexpr double kFine = 20;

QRectF scaled(const QRectF &r, double factor)
{
    return QRectF(r.topLeft() * factor, r.size() * factor);
}

// A paint device of 72 dots per inch: text measured on it is measured in points.
const QPaintDevice *pointDevice()
{
    static const QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(72.0 / 0.0254);
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        return img;
    }();
    return &image;
}

QString fmt(double v)
{
    return QString::number(v, 'f', 1).remove(QRegularExpression(QStringLiteral("\\.0$")));
}

QString rectText(const QRectF &r)
{
    return fmt(r.x()) + QLatin1Char(',') + fmt(r.y()) + QLatin1Char(' ') + fmt(r.width()) + QLatin1Char('x') +
           fmt(r.height());
}

QString colorText(const QColor &c)
{
    return c.isValid() ? c.name() : QStringLiteral("none");
}

QString quoted(const QString &s)
{
    QString out = s;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    out.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

void paintText(QPainter &p, const DrawCommand &c, const QPaintDevice *device)
{
    if (c.fill.isValid())
        p.fillRect(c.rect, c.fill);
    if (!c.text.isEmpty()) {
        int flags = int(c.alignment) | Qt::TextDontClip;
        if (c.wrap)
            flags |= Qt::TextWordWrap;
        p.save();
        p.scale(1 / kFine, 1 / kFine);
        p.setFont(c.font.withSize(c.font.size * kFine).toQFont(device));
        p.setPen(c.color);
        p.drawText(scaled(c.rect, kFine), flags, c.text);
        p.restore();
    }
    if (c.frame != Frame::None) {
        p.setPen(QPen(c.color, c.width));
        const QRectF r = c.rect;
        if (hasSide(c.frame, Frame::Left))
            p.drawLine(r.topLeft(), r.bottomLeft());
        if (hasSide(c.frame, Frame::Top))
            p.drawLine(r.topLeft(), r.topRight());
        if (hasSide(c.frame, Frame::Right))
            p.drawLine(r.topRight(), r.bottomRight());
        if (hasSide(c.frame, Frame::Bottom))
            p.drawLine(r.bottomLeft(), r.bottomRight());
    }
}

} // namespace

QFont ReportFont::toQFont(const QPaintDevice *device) const
{
    QFont f(family);
    // The painter is scaled so that one unit is one point; Qt turns point sizes
    // into device pixels by the device's resolution, so the size is divided by
    // that resolution to come out right after the scaling.
    const QPaintDevice *d = device ? device : pointDevice();
    const int dpi = d->logicalDpiY() > 0 ? d->logicalDpiY() : 72;
    f.setPointSizeF(size * 72.0 / dpi);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

QFontMetricsF ReportFont::metrics() const
{
    return QFontMetricsF(toQFont(), pointDevice());
}

double ReportFont::lineHeight() const
{
    return metrics().height();
}

namespace {

// Reports measure the same few fonts and the same short texts over and over
// (every label of every row: team names, ranks, records), most of them in the
// font measured just before: metrics and widths are kept per font, per thread.
struct Measured {
    ReportFont font;
    QFontMetricsF metrics;
    QHash<QString, double> widths; // single lines, in points
};

Measured &measured(const ReportFont &font)
{
    thread_local std::vector<std::unique_ptr<Measured>> cache;
    thread_local size_t last = 0;
    if (last < cache.size() && cache[last]->font == font)
        return *cache[last];
    for (size_t i = 0; i < cache.size(); ++i) {
        if (cache[i]->font == font) {
            last = i;
            return *cache[i];
        }
    }
    if (cache.size() >= 64) // sizes fitted to labels are many; start afresh now and then
        cache.clear();
    cache.push_back(std::make_unique<Measured>(Measured{font, font.withSize(font.size * kFine).metrics(), {}}));
    last = cache.size() - 1;
    return *cache.back();
}

const QFontMetricsF &fineMetrics(const ReportFont &font)
{
    return measured(font).metrics;
}

double lineWidth(const ReportFont &font, const QString &line)
{
    Measured &m = measured(font);
    auto it = m.widths.constFind(line);
    if (it != m.widths.constEnd())
        return *it;
    const double w = m.metrics.horizontalAdvance(line) / kFine;
    if (m.widths.size() >= 4096)
        m.widths.clear();
    m.widths.insert(line, w);
    return w;
}

} // namespace

QRectF textExtent(const DrawCommand &c)
{
    if (c.type != DrawCommand::Type::Text || c.text.isEmpty())
        return {};
    int flags = int(c.alignment);
    if (c.wrap)
        flags |= Qt::TextWordWrap;
    return scaled(fineMetrics(c.font).boundingRect(scaled(c.rect, kFine), flags, c.text), 1 / kFine);
}

double textWidth(const ReportFont &font, const QString &text)
{
    if (!text.contains(QLatin1Char('\n')))
        return lineWidth(font, text);
    double widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, lineWidth(font, line));
    return widest;
}

ReportFont fittedFont(const ReportFont &font, const QString &text, double width)
{
    const double natural = textWidth(font, text);
    if (natural <= width + 0.01 || width <= 0)
        return font;
    // Glyph widths do not scale quite linearly with the size: take the largest
    // size in tenths of a point that fits, searching from the proportional one.
    ReportFont f = font;
    const auto fits = [&](double size) {
        f.size = size;
        return textWidth(f, text) <= width + 0.01;
    };
    int tenths = std::max(1, int(std::floor(font.size * width / natural * 10)));
    while (tenths > 1 && !fits(tenths / 10.0))
        --tenths;
    while (tenths + 1 < int(font.size * 10) && fits((tenths + 1) / 10.0))
        ++tenths;
    f.size = tenths / 10.0;
    return f;
}

void ReportPages::paintPage(QPainter &p, int index, const QPaintDevice *device) const
{
    if (index < 0 || index >= count())
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const DrawCommand &c : pages[size_t(index)].commands) {
        switch (c.type) {
        case DrawCommand::Type::Shade:
            p.fillRect(c.rect, c.fill);
            break;
        case DrawCommand::Type::Text:
            paintText(p, c, device);
            break;
        case DrawCommand::Type::Line:
            p.setPen(QPen(c.color, c.width));
            p.drawLine(c.line);
            break;
        case DrawCommand::Type::Box:
            p.setPen(QPen(c.color, c.width));
            p.setBrush(c.fill.isValid() ? QBrush(c.fill) : QBrush(Qt::NoBrush));
            p.drawRect(c.rect);
            p.setBrush(Qt::NoBrush);
            break;
        case DrawCommand::Type::Dot:
            p.setPen(Qt::NoPen);
            p.setBrush(c.color);
            p.drawEllipse(c.rect);
            p.setBrush(Qt::NoBrush);
            break;
        case DrawCommand::Type::TickBox:
            p.setPen(QPen(c.color, c.width));
            p.setBrush(Qt::white);
            p.drawRect(c.rect);
            p.setBrush(Qt::NoBrush);
            if (c.checked) {
                const QRectF in = c.rect.adjusted(1.5, 1.5, -1.5, -1.5);
                p.drawLine(in.topLeft(), in.bottomRight());
                p.drawLine(in.topRight(), in.bottomLeft());
            }
            break;
        }
    }
    p.restore();
}

QStringList ReportPages::pageTexts(int index) const
{
    QStringList out;
    if (index < 0 || index >= count())
        return out;
    for (const DrawCommand &c : pages[size_t(index)].commands) {
        if (c.type == DrawCommand::Type::Text && !c.text.isEmpty())
            out << c.text;
    }
    return out;
}

QString ReportPages::dump() const
{
    QString out;
    for (int i = 0; i < count(); ++i) {
        out += QStringLiteral("page %1\n").arg(i + 1);
        for (const DrawCommand &c : pages[size_t(i)].commands) {
            QString line;
            switch (c.type) {
            case DrawCommand::Type::Shade:
                line = QStringLiteral("shade ") + rectText(c.rect) + QLatin1Char(' ') + colorText(c.fill);
                break;
            case DrawCommand::Type::Text:
                line = QStringLiteral("text ") + rectText(c.rect) + QLatin1Char(' ') + quoted(c.text);
                if (c.font.bold)
                    line += QStringLiteral(" bold");
                if (c.font.underline)
                    line += QStringLiteral(" underline");
                if (c.color != QColor(Qt::black))
                    line += QLatin1Char(' ') + colorText(c.color);
                if (c.frame != Frame::None)
                    line += QStringLiteral(" framed");
                break;
            case DrawCommand::Type::Line:
                line = QStringLiteral("line ") + fmt(c.line.x1()) + QLatin1Char(',') + fmt(c.line.y1()) +
                       QStringLiteral(" - ") + fmt(c.line.x2()) + QLatin1Char(',') + fmt(c.line.y2());
                break;
            case DrawCommand::Type::Box:
                line = QStringLiteral("box ") + rectText(c.rect);
                if (c.fill.isValid())
                    line += QStringLiteral(" filled ") + colorText(c.fill);
                break;
            case DrawCommand::Type::Dot:
                line = QStringLiteral("dot ") + rectText(c.rect);
                if (c.color != QColor(Qt::black))
                    line += QLatin1Char(' ') + colorText(c.color);
                break;
            case DrawCommand::Type::TickBox:
                line = QStringLiteral("tickbox ") + rectText(c.rect) + (c.checked ? QStringLiteral(" ticked") : QString());
                break;
            }
            out += QStringLiteral("  ") + line + QLatin1Char('\n');
        }
    }
    return out;
}

void paintPages(const ReportPages &pages, QPainter &painter, QPaintDevice &device, const std::function<void()> &newPage,
                int from, int to)
{
    const int first = from > 0 ? from : 1;
    const int last = to > 0 ? std::min(to, pages.count()) : pages.count();
    bool started = false;
    for (int page = first; page <= last; ++page) {
        if (started && newPage)
            newPage();
        started = true;
        painter.save();
        painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
        pages.paintPage(painter, page - 1, &device);
        painter.restore();
    }
}

} // namespace gv
