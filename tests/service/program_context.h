#pragma once

#include "online/service_access.h"
#include "online/web_synch.h"
#include "support/test_env.h"

#include <memory>

namespace gv::test {

// The program's own way to the service for the online steps: the address is
// the environment's service address (no account in it), and each call carries
// the current pool's PoolAdmin_ID and Password as HTTP Basic.
inline WebSynchContext programContext(TestEnv &e, const QString &loginPage, const QString &version)
{
    const auto session = std::make_shared<ServiceSession>(e.ctx, nullptr);
    return WebSynchContext{e.dm,
                           e.messages,
                           nullptr,
                           [session] { return session->binding(); },
                           loginPage,
                           version,
                           [session](ProgressSink *p) { session->useProgress(p); }};
}

} // namespace gv::test
