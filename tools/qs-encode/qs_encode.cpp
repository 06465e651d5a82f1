// qs-encode: protects a quest source as a ".qs1" or ".qs2" file.
//
//   qs-encode [--qs1|--qs2] [--key FILE] INPUT.qst OUTPUT
//
// Without --qs1 or --qs2 the form follows OUTPUT's extension (".qs2" when it
// is neither). The text is taken as it is (cp1251 or UTF-8; the player accepts
// both). ".qs2" uses the key file beside the program unless --key names one.

#include "base/cp1251.h"
#include "core/lumxErrors.h"
#include "core/lumxFormats.h"
#include "core/lumxQs2Key.h"
#include "engine/moxPlatform.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::fputs("usage: qs-encode [--qs1|--qs2] [--key FILE] INPUT.qst OUTPUT\n", stderr);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    using lumbrix::TLUMXQuestFormat;
    std::optional<TLUMXQuestFormat> format;
    std::optional<std::string> key_file;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--qs1")
            format = TLUMXQuestFormat::Qs1;
        else if (arg == "--qs2")
            format = TLUMXQuestFormat::Qs2;
        else if (arg == "--key" && i + 1 < argc)
            key_file = argv[++i];
        else if (arg.starts_with("-"))
            return Usage();
        else
            files.push_back(arg);
    }
    if (files.size() != 2)
        return Usage();
    if (!format) {
        format = lumbrix::QuestFormatOf(files[1]);
        if (*format == TLUMXQuestFormat::Plain)
            format = TLUMXQuestFormat::Qs2;
    }

    try {
        std::ifstream in(files[0], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "qs-encode: cannot read %s\n", files[0].c_str());
            return 1;
        }
        std::string bytes = lumbrix::DecodePlain(in);
        if (*format == TLUMXQuestFormat::Qs1) {
            lumbrix::MapQs1(bytes);
        } else {
            const auto key = key_file
                                 ? lumbrix::LoadQs2KeyFile(*key_file)
                                 : lumbrix::LoadDefaultQs2Key(lumbrix::ProgramPath().parent_path());
            bytes = lumbrix::EncodeQs2(bytes, key);
        }
        std::ofstream out(files[1], std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "qs-encode: cannot write %s\n", files[1].c_str());
            return 1;
        }
    } catch (const lumbrix::ELUMXLoadError& e) {
        std::fprintf(stderr, "qs-encode: %s\n", lumbrix::cp1251::ToUtf8(e.what()).c_str());
        return 1;
    }
    return 0;
}
