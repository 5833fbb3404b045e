// Feeds arbitrary bytes to the reader of the pool service's answers. Any
// outcome but a result or a ServiceError (a crash, a sanitizer report, another
// exception, a hang) is a finding.
#include "net/service_error.h"
#include "net/soap_answer.h"
#include "net/soap_value.h"

#include <cstddef>
#include <cstdint>

namespace {

void touch(const QVariant &v)
{
    try {
        (void)gv::soapValueText(v);
    } catch (const gv::ServiceError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the operation's kind of result.
    const int kind = data[0] % 4;
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    gv::XmlLimits limits;
    limits.maxBytes = 1 << 20;
    limits.maxElements = 200000;
    try {
        switch (kind) {
        case 0: {
            const gv::QueryBean b = gv::readQueryBeanAnswer(body, QStringLiteral("GetTeams"), limits);
            for (int r = 0; r < b.rowCount(); ++r)
                for (const QVariant &v : b.data.at(r))
                    touch(v);
            break;
        }
        case 1:
            (void)gv::readBooleanAnswer(body, QStringLiteral("GetTeams"), limits);
            break;
        case 2:
            touch(gv::readAnyAnswer(body, QStringLiteral("GetTeams"), limits));
            break;
        default:
            gv::throwIfSoapFault(body, limits);
            break;
        }
    } catch (const gv::ServiceError &) {
    }
    return 0;
}
