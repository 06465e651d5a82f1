#include "app/lxMain.h"

#include "app/lxCheck.h"

#include <cstdio>
#include <iostream>
#include <string_view>

namespace lumbrix {

int RunPlayer(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--check")
        return RunCheck(argv[2], std::cout, std::cerr);
    std::fputs("usage: lumbrix --check QUEST\n", stderr);
    return 1;
}

} // namespace lumbrix
