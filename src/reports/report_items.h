#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QRectF>
#include <QString>

class QPaintDevice;

namespace gv {

// Positions and sizes on a report are in points (1/72 inch), measured from the
// top left corner of the band that holds the item.

// A report font. Reports use the DejaVu families so a page breaks the same way
// on every machine.
struct ReportFont {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    static ReportFont sans(double size = 10) { return {QStringLiteral("DejaVu Sans"), size}; }
    static ReportFont serif(double size = 10) { return {QStringLiteral("DejaVu Serif"), size}; }
    // Fixed pitch, for text laid out in character columns.
    static ReportFont mono(double size = 10) { return {QStringLiteral("DejaVu Sans Mono"), size}; }

    ReportFont withBold(bool on = true) const { ReportFont f = *this; f.bold = on; return f; }
    ReportFont withItalic(bool on = true) const { ReportFont f = *this; f.italic = on; return f; }
    ReportFont withUnderline(bool on = true) const { ReportFont f = *this; f.underline = on; return f; }
    ReportFont withSize(double pt) const { ReportFont f = *this; f.size = pt; return f; }

    // The font to draw with on `device` when the painter is scaled to points
    // (one unit = one point). A null device measures in points.
    QFont toQFont(const QPaintDevice *device = nullptr) const;
    // Metrics in points, for measuring text as it will print.
    QFontMetricsF metrics() const;
    // Height of one line of this font, in points.
    double lineHeight() const;

    bool operator==(const ReportFont &) const = default;
};

// Sides of a text item's frame.
enum class Frame : unsigned { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
constexpr Frame operator|(Frame a, Frame b) { return Frame(unsigned(a) | unsigned(b)); }
constexpr bool hasSide(Frame f, Frame side) { return (unsigned(f) & unsigned(side)) != 0; }

// What the engine fills into a text item when it lays out a page.
enum class SystemText {
    None,
    PageNumber, // prefix + the page's number ("Page: 3")
    PrintedAt   // prefix + the date and time the report was generated ("Printed at 9/8/2024 3:45:12 PM")
};

// One thing drawn on a band.
class ReportItem {
public:
    enum class Kind { Text, Line, Box, Dot, TickBox };

    ReportItem(Kind kind, const QString &name)
        : m_kind(kind)
        , m_name(name)
    {
    }
    virtual ~ReportItem() = default;
    ReportItem(const ReportItem &) = delete;
    ReportItem &operator=(const ReportItem &) = delete;

    Kind kind() const { return m_kind; }
    QString name() const { return m_name; }

    bool visible = true;
    QColor color = Qt::black; // text, line, outline or dot colour

private:
    Kind m_kind;
    QString m_name;
};

// A label. Its rectangle places it on the band: a width of 0 runs it to the
// right edge of the band, a height of 0 makes it one line of its font high.
// Stretching labels wrap at their width and grow (and their band with them)
// to show every line; line breaks in the text always start a new line.
class ReportText : public ReportItem {
public:
    explicit ReportText(const QString &name = QString())
        : ReportItem(Kind::Text, name)
    {
    }

    QRectF rect;
    QString text;
    ReportFont font;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Frame frame = Frame::None;
    double frameWidth = 0.5;
    QColor background; // invalid: transparent
    bool stretch = false;

    // Filled in by the engine; `text` is then the prefix ("Page: ", "Printed at ").
    SystemText system = SystemText::None;

    // Chainable setters for building bands in a few lines.
    ReportText &setText(const QString &t) { text = t; return *this; }
    ReportText &setFont(const ReportFont &f) { font = f; return *this; }
    ReportText &setBold(bool on = true) { font.bold = on; return *this; }
    ReportText &setUnderline(bool on = true) { font.underline = on; return *this; }
    ReportText &setColor(const QColor &c) { color = c; return *this; }
    ReportText &setAlignment(Qt::Alignment a) { alignment = a; return *this; }
    ReportText &setFrame(Frame f, double width = 0.5) { frame = f; frameWidth = width; return *this; }
    ReportText &setBackground(const QColor &c) { background = c; return *this; }
    ReportText &setStretch(bool on = true) { stretch = on; return *this; }
    ReportText &setVisible(bool on) { visible = on; return *this; }
};

// A straight line from `line.p1()` to `line.p2()`.
class ReportLine : public ReportItem {
public:
    explicit ReportLine(const QString &name = QString())
        : ReportItem(Kind::Line, name)
    {
    }
    QLineF line;
    double width = 0.5;
};

// A rectangle outline, optionally filled.
class ReportBox : public ReportItem {
public:
    explicit ReportBox(const QString &name = QString())
        : ReportItem(Kind::Box, name)
    {
    }
    QRectF rect;
    double width = 0.5;
    QColor fill; // invalid: not filled
};

// A filled circle (the mark beside a picked or winning team).
class ReportDot : public ReportItem {
public:
    explicit ReportDot(const QString &name = QString())
        : ReportItem(Kind::Dot, name)
    {
    }
    QRectF rect;
};

// A small square to tick by hand; drawn with a cross when `checked`.
class ReportTickBox : public ReportItem {
public:
    explicit ReportTickBox(const QString &name = QString())
        : ReportItem(Kind::TickBox, name)
    {
    }
    QRectF rect;
    bool checked = false;
};

} // namespace gv
