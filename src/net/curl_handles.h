#pragma once

#include <curl/curl.h>

namespace gv {

// Starts the network library, once for the whole process (a second start
// from another thread would race); false when it could not be started.
bool startCurlOnce();

// Owners of the network library's handles, for std::unique_ptr. One deleter a
// kind: an easy and a multi handle may be the same C type.
struct CurlEasyDeleter {
    void operator()(CURL *h) const { curl_easy_cleanup(h); }
};
struct CurlMultiDeleter {
    void operator()(CURLM *h) const { curl_multi_cleanup(h); }
};
struct CurlListDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
struct CurlMimeDeleter {
    void operator()(curl_mime *m) const { curl_mime_free(m); }
};

} // namespace gv
