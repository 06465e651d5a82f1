#pragma once
// The quest core's filer: the typed filer plus quest values.

#include "base/filer.h"
#include "core/lumxValue.h"

namespace lumbrix {

// A quest value: tag 1 and a string, or tag 2 and a double (empty reads
// back as 0). Reading another tag leaves `value` unchanged.
void ReadValue(TmoxFiler& filer, TLUMXValue& value);
void WriteValue(TmoxFiler& filer, const TLUMXValue& value);

// The filer the quest core creates; it adds nothing to the typed filer.
class TLUMXFiler : public TmoxFiler {
public:
    using TmoxFiler::TmoxFiler;
};

} // namespace lumbrix
