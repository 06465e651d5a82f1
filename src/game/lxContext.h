#pragma once
// The quest state of the player: the core context, plus the system
// variables that style and place the text, the buttons and the menus, play
// music and voices and name the output file; the decorators and their
// decor_<name>_<property> variables; the factories that make decorators; a
// plain-text log of what was printed; and the sink through which printed
// text and links reach the text pane.

#include "core/lumxContext.h"
#include "engine/fonts/moxFontPool.h"
#include "engine/moxTypes.h"
#include "game/lxDecoratorList.h"
#include "game/lxHostTypes.h"
#include "game/lxMarkup.h"
#include "game/lxResources.h"
#include "game/lxStage.h"
#include "text/moxTextTarget.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumbrix {

class IlxPane;
class IlxSoundDevice;
class IlxWindow;

// A decor_<name>_<property> variable split into its parts.
struct TlxDecorVariable {
    std::string_view Decorator;
    std::string_view Property;
};

class TlxContext : public TLUMXContext, public ImoxTextTarget {
public:
    // What a clickable decorator asks for: the action key, the clicked
    // rectangle and where a menu of the action opens.
    using TActionCallback =
        std::function<void(const std::string& key, const TmoxRect& rect, std::uint8_t menu_align)>;

    // `stage` must give a pane, a sound device, a window and resources, all
    // outliving the context. `quest_folder` is cp1251 with a trailing
    // separator.
    TlxContext(const TLUMXCode& code, std::string quest_folder, std::string default_title,
               const TlxStage& stage);
    ~TlxContext() override;

    // --- The output sink ----------------------------------------------------

    void AddText(const std::string& text) override;
    void AddLink(const std::string& text, const std::string& target) override;

    // --- The core's extension points -------------------------------------------

    bool ExecuteAction(TLUMXActionPtr action) override;
    // After the core's state: the decorators, the pane's text, the two menu
    // alignments, and blocks with the music, the voice and the looped
    // sounds, and the spacing of text decorators. Nothing of them changes
    // unless all of them read; a save without the blocks leaves the sound as
    // it is and gives text decorators the pane's spacing.
    void LoadFromFiler(TmoxFiler& filer) override;
    void SaveToFiler(TmoxFiler& filer) override;
    std::optional<TLUMXValue> GetSystemVariable(std::string_view name) override;
    void InitSystemVariables() override;
    bool IsSystemVariable(std::string_view name) override;
    TLUMXActionPtr FindAction(std::string_view key) override;
    void VariableChanged(std::string_view name, const TLUMXValue& value) override;
    bool WatchesVariable(std::string_view name) override;
    bool SetSystemVariable(std::string_view name, const TLUMXValue& value) override;
    void ClearButtons() override;
    void ClearText() override;
    void PlayMusic(const std::string& file, int fade_ms) override;
    void StopMusic(int fade_ms) override;
    void OutText(const std::string& text) override;
    void Reset() override;
    void SetMarkupEnabled(bool enabled) override { markup_enabled_ = enabled; }
    void PlaySound(const std::string& file, int volume, bool loop) override;
    void StopSound(const std::string& file) override;
    bool CallSystemProc(std::string_view name, const std::vector<TLUMXValue>& params) override;

    // --- Decorators ----------------------------------------------------------

    TlxDecoratorList& Decorators() { return decorators_; }
    TlxBaseDecorator* FindDecorator(std::string_view name) const { return decorators_.Find(name); }
    // The decorator named by "mousecursor", drawn at the pointer instead of
    // the system cursor.
    TlxBaseDecorator* CursorDecorator();
    // The name must begin with "decor_" (any case); the rest is split at its
    // last "_" into a decorator name and a property, neither empty.
    static std::optional<TlxDecorVariable> SplitDecorVariable(std::string_view name);
    // A variable whose writes the player acts on (textcolor, menu_bgcolor...).
    static bool HandlesVariable(std::string_view name) { return HandledVariable(name).has_value(); }
    void SetActionSourcesActive(bool active);

    // The factories: each registers its decorator under the name, replacing
    // one of that name. Files that are missing or are no pictures raise
    // ELUMXRunTimeError.
    void AddRectDecorator(const std::string& name, float x, float y, float z, int width, int height,
                          TmoxColor color);
    void AddImageDecorator(const std::string& name, float x, float y, float z,
                           const std::string& file, int tx, int ty, int width, int height);
    // Nothing is made when the frame width or height is not above 0.
    void AddAnimationDecorator(const std::string& name, float x, float y, float z,
                               const std::string& file, int tx, int ty, int frame_width,
                               int frame_height, int frame_count);
    void AddGIFDecorator(const std::string& name, float x, float y, float z,
                         const std::string& file);
    void AddClickArea(const std::string& name, float x, float y, float z, int width, int height,
                      const std::string& target);
    // Tabs of the text become four spaces; an empty font name is "_sysfont".
    // The text takes the pane's line and paragraph spacing.
    void AddTextDecorator(const std::string& name, float x, float y, float z,
                          const std::string& text, const std::string& font, TmoxColor color,
                          TmoxColor link_color, TmoxColor link_highlight_color);
    // A width of 0 gives each of the four looks a quarter of the texture's
    // width and its whole height.
    void AddImageButton(const std::string& name, float x, float y, float z, const std::string& file,
                        int tx, int ty, int width, int height, const std::string& target);
    // The look is the skin's of the style, else the default one; without
    // either ELUMXRunTimeError is raised.
    void AddTextButton(const std::string& name, float x, float y, float z, const std::string& style,
                       const std::string& caption, const std::string& target);
    // The look of text buttons of that style: the skin's, else the default
    // one; none when there is neither.
    ImoxFramedButtonViewRef ButtonView(std::string_view style) const;
    const ImoxFramedButtonViewRef& DefaultButtonView() const { return default_button_view_; }

    // --- The player's own operations ----------------------------------------------

    // Every link printed so far becomes plain text.
    void DisableOldLinks();
    // A picture of the text: the file's region from (a, b), c wide and d
    // high, with the alpha of the text colour.
    void AddInlinePicture(const std::string& file, int a, int b, int c, int d);
    void PlayVoice(const std::string& file);
    void StopVoice();
    void FadeMusicVolume(int volume, int fade_ms);

    // --- What plays -----------------------------------------------------------------

    struct TMusic {
        std::string File; // empty when none plays
        bool Loop = false;
    };
    struct TLoopedSound {
        std::string File;
        int Volume = 255;
    };
    // The music the quest started last and has not stopped.
    const TMusic& Music() const { return music_; }
    // Looped sounds playing, by their lower-case names.
    const std::map<std::string, TLoopedSound>& LoopedSounds() const { return looped_sounds_; }
    // Plays what is given and stops what else plays: music of the same name
    // plays on, and so do looped sounds of the same names.
    void RestoreSound(const TMusic& music, const std::string& voice,
                      const std::vector<TLoopedSound>& loops);

    // --- State the scene and the interpreter read ----------------------------------

    const TlxTextStyle& Style() const { return style_; }
    TmoxColor EchoColor() const { return echo_color_; }
    std::uint8_t ButtonMenuAlign() const { return button_menu_align_; }
    std::uint8_t LinkMenuAlign() const { return link_menu_align_; }
    const TmoxMenuStyle& MenuStyle() const { return menu_style_; }
    const ImoxFontRef& MenuFont() const { return menu_font_; }
    // The plain text printed since the last action or clearing.
    const std::string& TextLog() const { return text_log_; }
    const std::string& VoiceFile() const { return voice_file_; }
    // The file FPRINT appends to (cp1251), empty when none.
    const std::string& OutputFile() const { return output_file_; }
    const std::string& QuestFolder() const { return quest_folder_; }
    IlxPane& Pane() const { return pane_; }
    IlxResources& Resources() const { return resources_; }
    IlxWindow& Window() const { return window_; }
    ImoxFontProvider& Fonts() { return *fonts_; }
    ImoxPictureProvider& Pictures() { return pictures_; }

    // Set by the scene; clickable decorators call it.
    TActionCallback OnAction;

private:
    bool MarkupActive() const;
    TlxTextStyle Styled(const TlxMarkupStyle& markup) const;

    enum class TVar : std::uint8_t;

    // The variable whose writes have an effect that a name stands for.
    static std::optional<TVar> HandledVariable(std::string_view name);
    void ApplyVariable(TVar var, const TLUMXValue& value);
    void ApplyOutputFile(const TLUMXValue& value);
    std::optional<TLUMXValue> ReadDecorVariable(std::string_view name);
    bool WriteDecorVariable(std::string_view name, const TLUMXValue& value);

    IlxPane& pane_;
    IlxSoundDevice& sound_;
    IlxWindow& window_;
    IlxResources& resources_;
    TlxResourcePictures pictures_;
    std::shared_ptr<TlxFontPool> fonts_;
    std::string quest_folder_;
    std::string default_title_;

    std::uint8_t button_menu_align_ = 6;
    TlxDecoratorList decorators_;
    float pane_left_;
    float pane_top_;
    float pane_width_;
    float pane_height_;
    std::uint8_t pane_button_align_;
    std::uint8_t pane_button_text_align_;
    ImoxFramedButtonViewRef default_button_view_;
    TlxButtonViewLookup button_views_;
    TmoxMenuStyle default_menu_style_;
    TmoxColor echo_color_ = 0xFF505050;
    TlxTextStyle style_;
    std::string output_file_;
    std::uint8_t link_menu_align_ = 9;
    std::string text_log_;
    std::string voice_file_;
    TMusic music_;
    std::map<std::string, TLoopedSound> looped_sounds_;
    TmoxMenuStyle menu_style_;
    ImoxFontRef menu_font_;
    // HTML markup is read in dialects that have it, unless "html false".
    TlxMarkupReader markup_;
    bool markup_enabled_ = true;
    // While a saved game's variables are written back, a value that a
    // handler cannot read (a text in textalign, say) stays stored.
    bool restoring_ = false;
};

} // namespace lumbrix
