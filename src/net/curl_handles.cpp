/*
 * Runs libcurl's global start once, through a thread-safe static; a failed start is remembered,
 * not retried.
 */
#include "net/curl_handles.h"

namespace gv {

bool startCurlOnce()
{
    static const bool started = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    return started;
}

} // namespace gv
