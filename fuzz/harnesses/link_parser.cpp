// The link markup of quest text, split into plain runs and links as a text
// pane or a static text block receives them.

#include "gui/lxLinkParser.h"
#include "text/moxTextTarget.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using namespace lumbrix;

class TCountingTarget : public ImoxTextTarget {
public:
    void AddText(const std::string& text) override { total += text.size(); }
    void AddLink(const std::string& text, const std::string& target) override {
        total += text.size() + target.size();
    }
    std::size_t total = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TCountingTarget target;
    const std::string plain = ParseLinks(text, target, [](const std::string& t) {
        return t.empty() || t[0] == '!' ? std::string() : "key:" + t;
    });
    if (plain.size() > text.size())
        __builtin_trap(); // the markup only ever shortens the text
    return 0;
}
