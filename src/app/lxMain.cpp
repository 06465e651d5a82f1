#include "app/lxMain.h"

#include "app/lint/lxLint.h"
#include "app/lxCheck.h"
#include "app/lxTextFrontEnd.h"
#include "app/lxWalk.h"
#include "core/cp1251.h"
#include "core/lumxErrors.h"
#include "core/lumxInterp.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace lumbrix {
namespace {

constexpr const char* kUsage = "usage: lumbrix --check QUEST\n"
                               "       lumbrix --text [-d] [--seed N] [--walk STEPS] "
                               "[--limit STATEMENTS] QUEST\n";

template <typename T> std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

struct TTextOptions {
    bool Debug = false;
    std::optional<std::uint32_t> Seed;
    std::optional<std::uint64_t> Walk;
    std::optional<std::uint64_t> Limit;
    std::string Quest;
};

std::optional<TTextOptions> ParseTextOptions(const std::vector<std::string_view>& args) {
    TTextOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args[++i];
        };
        if (arg == "-d" || arg == "-D") {
            options.Debug = true;
        } else if (arg == "--seed") {
            const auto text = value();
            if (!text || !(options.Seed = ParseNumber<std::uint32_t>(*text)))
                return std::nullopt;
        } else if (arg == "--walk") {
            const auto text = value();
            if (!text || !(options.Walk = ParseNumber<std::uint64_t>(*text)))
                return std::nullopt;
        } else if (arg == "--limit") {
            const auto text = value();
            if (!text || !(options.Limit = ParseNumber<std::uint64_t>(*text)))
                return std::nullopt;
        } else if (!arg.empty() && arg.front() == '-') {
            return std::nullopt;
        } else if (options.Quest.empty()) {
            options.Quest = arg;
        } else {
            return std::nullopt;
        }
    }
    if (options.Quest.empty())
        return std::nullopt;
    return options;
}

int RunText(const TTextOptions& options) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(options.Quest, ec)) {
        std::cerr << "Файл не найден: " << options.Quest << "\n";
        return 2;
    }
    TlxQuestHost host;
    host.SetDebugMode(options.Debug);
    TlxTextView view(host, std::cout, std::cerr);
    host.SetListener(&view);
    try {
        if (options.Walk) {
            TlxWalkOptions walk;
            walk.Steps = *options.Walk;
            walk.Seed = options.Seed.value_or(1);
            if (options.Limit)
                walk.StatementLimit = *options.Limit;
            TlxWalk(host, view, walk).Run(options.Quest);
            return 0;
        }
        host.SetSeed(options.Seed);
        host.SetStatementLimit(options.Limit.value_or(0));
        TlxTextFrontEnd front_end(host, view);
        front_end.SetRealTime(::isatty(STDIN_FILENO) != 0);
        try {
            host.Start(options.Quest);
            return front_end.Play(std::cin);
        } catch (const ELUMXStatementLimit&) {
            view.Say("Квест выполнил больше " + std::to_string(*options.Limit) +
                     " операторов без остановки.");
            return 0;
        }
    } catch (const ElxQuestFileError& e) {
        std::cout.flush();
        std::cerr << "Ошибка: " << cp1251::ToUtf8(e.what()) << "\n"
                  << "Файл: " << cp1251::ToUtf8(e.File()) << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "Ошибка плеера: " << cp1251::ToUtf8(e.what()) << "\n";
        return 3;
    }
}

} // namespace

int RunPlayer(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "--check")
        return RunCheck(std::string(args[1]), std::cout, std::cerr);
    if (args.size() == 2 && args[0] == "--lint")
        return RunLint(std::string(args[1]), std::cout, std::cerr);
    if (!args.empty() && args[0] == "--text") {
        args.erase(args.begin());
        if (const auto options = ParseTextOptions(args))
            return RunText(*options);
    }
    std::fputs(kUsage, stderr);
    return 1;
}

} // namespace lumbrix
