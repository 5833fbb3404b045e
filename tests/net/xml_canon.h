#pragma once

#include <QByteArray>
#include <QString>

namespace gv::test {

// A namespace-resolved outline of an XML document for element-by-element
// comparison, independent of the prefixes chosen: one line per element,
// indented by depth, "{namespace}name" followed by its attributes sorted as
// "{namespace}name=value" (xsi:type and soapenc:arrayType values resolved to
// "{namespace}local"), then "= text" when the element holds text.
// Namespace declarations are left out. Returns "error: ..." for bad XML.
QString xmlOutline(const QByteArray &xml);

} // namespace gv::test
