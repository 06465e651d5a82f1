/*
 * Loads libspeechd at run time, binds the functions it needs into a table of pointers and wraps
 * one connection as a speech device. The table is built on the first request and shared by every
 * device opened later. A failed load is kept as well, so later requests report the same error
 * without a new attempt. Each device owns its connection and closes it when destroyed.
 */
#include "engine/speech/moxSpeechDispatcher.h"

#include "engine/platform/moxSharedLibrary.h"

#include <cstdlib>

namespace lumbrix {
namespace {

// The few declarations of libspeechd's header the player needs; the
// library's interface has kept them since its version 0.8.
struct SPDConnection;
enum SPDConnectionMode : int { SPD_MODE_SINGLE = 0 };
enum SPDPriority : int { SPD_TEXT = 3 };

// Symbols are looked up by name alone, so nothing checks these signatures against the library;
// they have to match its C declarations exactly.
struct TApi {
    SPDConnection* (*Open2)(const char* client, const char* connection, const char* user,
                            SPDConnectionMode mode, void* address, int autospawn,
                            char** error) = nullptr;
    void (*Close)(SPDConnection* connection) = nullptr;
    int (*Say)(SPDConnection* connection, SPDPriority priority, const char* text) = nullptr;
    int (*Cancel)(SPDConnection* connection) = nullptr;
    int (*SetLanguage)(SPDConnection* connection, const char* language) = nullptr;
    int (*SetRate)(SPDConnection* connection, int rate) = nullptr;
    int (*SetVolume)(SPDConnection* connection, int volume) = nullptr;
};

struct TLoaded {
    // Kept beside the pointers because they lead into the library's code and would dangle if it
    // were unloaded.
    std::unique_ptr<TmoxSharedLibrary> Library;
    TApi Api;
    bool Complete = false;
};

TLoaded Load() {
    TLoaded loaded;
    loaded.Library = std::make_unique<TmoxSharedLibrary>(
        std::initializer_list<const char*>{"libspeechd.so.2", "libspeechd.so"});
    TmoxSharedLibrary& lib = *loaded.Library;
    TApi& api = loaded.Api;
    // The chain stops at the first name that does not bind, so Complete means that the whole table
    // can be called.
    loaded.Complete = lib.Bind(api.Open2, "spd_open2") && lib.Bind(api.Close, "spd_close") &&
                      lib.Bind(api.Say, "spd_say") && lib.Bind(api.Cancel, "spd_cancel") &&
                      lib.Bind(api.SetLanguage, "spd_set_language") &&
                      lib.Bind(api.SetRate, "spd_set_voice_rate") &&
                      lib.Bind(api.SetVolume, "spd_set_volume");
    return loaded;
}

const TApi* SpeechApi(std::string* error) {
    // Kept for the rest of the run, as a connection may close while the
    // program exits.
    static const TLoaded* const loaded = std::make_unique<TLoaded>(Load()).release();
    if (loaded->Complete)
        return &loaded->Api;
    if (error)
        *error = "speech-dispatcher's library cannot be loaded: " + loaded->Library->Error();
    return nullptr;
}

class TSpeechDispatcher : public ImoxSpeech {
public:
    TSpeechDispatcher(const TApi& api, SPDConnection* connection)
        : api_(api), connection_(connection) {}
    ~TSpeechDispatcher() override { api_.Close(connection_); }
    TSpeechDispatcher(const TSpeechDispatcher&) = delete;
    TSpeechDispatcher& operator=(const TSpeechDispatcher&) = delete;

    // The text is passed as a C string, so an utterance with a zero byte inside is spoken only up
    // to it.
    void Say(const std::string& utf8) override { api_.Say(connection_, SPD_TEXT, utf8.c_str()); }
    void Stop() override { api_.Cancel(connection_); }
    void SetVoice(const TmoxVoice& voice) override {
        api_.SetLanguage(connection_, voice.Language.c_str());
        // Rate and volume go through unscaled, as TmoxVoice uses the same -100 to 100 range as the
        // service.
        api_.SetRate(connection_, voice.Rate);
        api_.SetVolume(connection_, voice.Volume);
    }

private:
    const TApi& api_;
    SPDConnection* connection_;
};

} // namespace

std::unique_ptr<ImoxSpeech> OpenSpeechDispatcher(std::string* error) {
    const TApi* api = SpeechApi(error);
    if (!api)
        return nullptr;
    // Stays null when the library gives no message. std::free accepts null, so both paths below
    // release it without a check.
    char* reason = nullptr;
    SPDConnection* connection =
        api->Open2("lumbrix", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &reason);
    if (!connection) {
        if (error)
            *error = std::string("speech-dispatcher cannot be reached") +
                     (reason ? std::string(": ") + reason : std::string());
        // The library hands the message over to be freed by its caller.
        std::free(reason);
        return nullptr;
    }
    std::free(reason);
    return std::make_unique<TSpeechDispatcher>(*api, connection);
}

} // namespace lumbrix
