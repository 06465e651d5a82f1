#pragma once
// A quest context that prints nowhere, and a code store loaded from a text,
// for the core's benchmarks.

#include "core/lumxCode.h"
#include "core/lumxContext.h"

#include <string>

namespace lumbrix::bench {

class BenchContext : public TLUMXContext {
public:
    using TLUMXContext::TLUMXContext;
    void OutText(const std::string&) override {}
};

inline void LoadSource(TLUMXCode& code, const std::string& source) {
    code.Load("main.qst", [&](const std::string&) { return source; });
}

} // namespace lumbrix::bench
