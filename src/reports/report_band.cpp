/*
 * Builds the contents of one report band. Each add method creates an item that the band owns in
 * m_items, fills in its fields and returns a reference, so the caller can go on setting it up with
 * the chainable setters. Items keep the order in which they were added, and the layout emits them
 * in that order. Lookups search that list by name. item and text throw std::logic_error when no
 * item has the name or when it has the wrong kind. Child bands are owned in m_children and are
 * created with BandKind::Child.
 */
#include "reports/report_band.h"

#include <stdexcept>

namespace gv {

ReportBand::ReportBand(BandKind kind, const QString &name, double h)
    : height(h)
    , m_kind(kind)
    , m_name(name)
{
}

ReportBand::~ReportBand() = default;

// The reference is taken before the unique_ptr is moved into the vector, because `item` is null
// after the move. The reference stays valid when the vector reallocates, since the object itself
// lives on the heap.
template<class T> T &ReportBand::add(std::unique_ptr<T> item)
{
    T &ref = *item;
    m_items.push_back(std::move(item));
    return ref;
}

ReportText &ReportBand::addText(const QString &name, const QRectF &rect, const QString &text, const ReportFont &font,
                                Qt::Alignment alignment)
{
    auto t = std::make_unique<ReportText>(name);
    t->rect = rect;
    t->text = text;
    t->font = font;
    t->alignment = alignment;
    return add(std::move(t));
}

ReportText &ReportBand::addText(const QString &name, const QPointF &pos, const QString &text, const ReportFont &font)
{
    // A zero-sized rectangle: the layout runs a width of 0 to the band's right edge and turns a
    // height of 0 into one line of the font.
    return addText(name, QRectF(pos, QSizeF(0, 0)), text, font);
}

ReportText &ReportBand::addPageNumber(const QRectF &rect, const ReportFont &font, Qt::Alignment alignment)
{
    ReportText &t = addText(QStringLiteral("PageNumber"), rect, QStringLiteral("Page: "), font, alignment);
    // "Page: " stays in `text` as the prefix, and the layout appends the page number each time it
    // emits the band.
    t.system = SystemText::PageNumber;
    return t;
}

ReportText &ReportBand::addPrintedAt(const QRectF &rect, const ReportFont &font, Qt::Alignment alignment)
{
    ReportText &t = addText(QStringLiteral("PrintedAt"), rect, QStringLiteral("Printed at "), font, alignment);
    t.system = SystemText::PrintedAt;
    return t;
}

ReportLine &ReportBand::addLine(const QPointF &from, const QPointF &to, double width, const QString &name)
{
    auto l = std::make_unique<ReportLine>(name);
    l->line = QLineF(from, to);
    l->width = width;
    return add(std::move(l));
}

ReportBox &ReportBand::addBox(const QRectF &rect, double width, const QString &name)
{
    auto b = std::make_unique<ReportBox>(name);
    b->rect = rect;
    b->width = width;
    return add(std::move(b));
}

ReportDot &ReportBand::addDot(const QPointF &centre, double diameter, const QString &name)
{
    auto d = std::make_unique<ReportDot>(name);
    // The circle is stored as its bounding square. For example, centre (10, 20) and diameter 6
    // give the rectangle (7, 17, 6, 6).
    d->rect = QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
    return add(std::move(d));
}

ReportTickBox &ReportBand::addTickBox(const QRectF &rect, const QString &name)
{
    auto t = std::make_unique<ReportTickBox>(name);
    t->rect = rect;
    return add(std::move(t));
}

ReportBand &ReportBand::addChild(const QString &name, double h)
{
    // Children print in the order they were added. The returned reference stays valid as more
    // children are added, because each child is heap-owned.
    m_children.push_back(std::make_unique<ReportBand>(BandKind::Child, name, h));
    return *m_children.back();
}

ReportItem *ReportBand::findItem(const QString &name)
{
    for (auto &i : m_items) {
        // The first match wins, so a later item with a duplicate name cannot be reached by name.
        if (i->name() == name)
            return i.get();
    }
    return nullptr;
}

ReportItem &ReportBand::item(const QString &name)
{
    ReportItem *i = findItem(name);
    if (!i)
        throw std::logic_error("report band " + m_name.toStdString() + " has no item " + name.toStdString());
    return *i;
}

ReportText &ReportBand::text(const QString &name)
{
    ReportItem &i = item(name);
    // The kind is checked before the static_cast, so the cast only happens on a real ReportText.
    if (i.kind() != ReportItem::Kind::Text)
        throw std::logic_error("report item " + name.toStdString() + " is not a label");
    return static_cast<ReportText &>(i);
}

void ReportBand::setTextColor(const QColor &color)
{
    for (auto &i : m_items) {
        // Only labels take the colour; lines, boxes, dots, tick boxes and the items of child bands
        // keep theirs.
        if (i->kind() == ReportItem::Kind::Text)
            i->color = color;
    }
}

} // namespace gv
