#pragma once
// Where the generator delivers finished pages: the screen device keeps
// them, the printer and PDF devices draw each one and let it go.
#include "PageModel.h"

namespace novra::report {

class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void addPage(Page &&page) = 0;
};

} // namespace novra::report
