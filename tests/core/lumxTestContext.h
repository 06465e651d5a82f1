#pragma once
// A quest held in memory and the smallest concrete context over it.

#include "core/lumxCode.h"
#include "core/lumxContext.h"

#include <string>

namespace lumbrix::test {

class TestContext : public TLUMXContext {
public:
    using TLUMXContext::TLUMXContext;
    void OutText(const std::string& text) override { Output += text; }

    std::string Output;
};

// Loads `source` (lines separated by "\n") as the single file "main.qst".
inline TLUMXCode LoadCode(const std::string& source) {
    TLUMXCode code;
    code.Load("main.qst", [&](const std::string&) { return source; });
    return code;
}

} // namespace lumbrix::test
