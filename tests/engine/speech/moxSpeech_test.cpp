// The speech devices that need no synthesiser: the file a test or another
// program reads, and the names of the devices.

#include "engine/speech/moxSpeech.h"
#include "testSupport.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace lumbrix;

namespace {

TEST(SpeechFile, WritesAnUtteranceALineAndStartsEmpty) {
    test::TempFolder folder("speech_file");
    const std::filesystem::path file = folder / "spoken.txt";
    std::ofstream(file) << "left from before\n";
    std::string error;
    std::unique_ptr<ImoxSpeech> speech = OpenSpeech("file:" + file.string(), &error);
    ASSERT_NE(speech, nullptr) << error;
    speech->Say("Первая строка.");
    // A reader of the file sees each line as soon as it is said.
    EXPECT_EQ(test::ReadFileText(file), "Первая строка.\n");
    speech->Stop();
    speech->SetVoice({"en", 50, -20});
    speech->Say("one\r\ntwo\nthree");
    EXPECT_EQ(test::ReadFileText(file), "Первая строка.\none  two three\n");
}

TEST(SpeechFile, NamesThatGiveNoDeviceSayWhy) {
    test::TempFolder folder("speech_names");
    const struct {
        std::string where;
        std::string error;
    } cases[] = {
        {"file:" + (folder / "no" / "such" / "folder.txt").string(), "cannot be written"},
        {"file:", "unknown speech output 'file:'"},
        {"speaker", "unknown speech output 'speaker'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(OpenSpeech(c.where, &error), nullptr) << c.where;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.where << ": " << error;
    }
}

} // namespace
