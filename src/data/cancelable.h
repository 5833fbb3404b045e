#pragma once

namespace gv {

// A progress window under which a call to the pool service waits: it offers
// Cancel and, while it does, the rest of the program takes no input.
class Cancelable {
public:
    virtual ~Cancelable() = default;
    virtual void setCancelable(bool cancelable) = 0;
    // Whether Cancel was pressed since the window offered it.
    virtual bool cancelRequested() const = 0;
};

} // namespace gv
