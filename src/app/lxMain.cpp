#include "app/lxMain.h"

#include <cstdio>
#include <string_view>

namespace lumbrix {

int RunPlayer(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::fputs("usage: lumbrix --check QUEST\n", stderr);
    return 1;
}

} // namespace lumbrix
