#pragma once

#include "data/feedback.h"

namespace gv {

// The busy cursor for the life of the object.
class BusyCursor : public BusyToken {
public:
    BusyCursor();
    ~BusyCursor() override;
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace gv
