#pragma once

#include <QString>

namespace gv {

struct ProgramVersion {
    int major = 0, minor = 0, release = 0, build = 0;
    bool known = false;
};

// The four-part version this program was built with.
ProgramVersion builtVersion();
// "Version 13.0.0.1234"; "Version 13.0" when the version is unknown.
QString splashVersionText(const ProgramVersion &v);
// "13.0.0.123": the four parts joined by dots, cut to 10 characters; empty when unknown.
QString globalsVersionText(const ProgramVersion &v);

} // namespace gv
