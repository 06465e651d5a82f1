/*
 * Builds the quest's main screen from the skin, creates the quest host and joins the two. Load
 * makes the screen first, because the host is given the pane, the fonts and the menu style, and
 * then loads the quest and resumes or starts it. Menu items and decorator actions mostly put their
 * work off through Defer, so that it does not run inside the event that asked for it. Unload keeps
 * the reader's place and takes things down with the host ahead of what it points to. Render draws
 * the layers from the background up, and the queries at the end tell what the pane shows.
 */
#include "app/lxMainScene.h"

#include "app/lxConfirmScene.h"
#include "app/lxInspector.h"
#include "app/lxKeySheetScene.h"
#include "app/lxSaveLoadScene.h"
#include "app/lxSettingsScene.h"
#include "app/lxWindowPane.h"
#include "base/cp1251.h"
#include "base/dataFolder.h"
#include "core/lumxSaveFile.h"
#include "engine/moxCore.h"
#include "engine/render/moxSprites.h"
#include "engine/scenes/moxApplication.h"
#include "game/lxContext.h"
#include "game/lxQuestManifest.h"
#include "game/lxResources.h"
#include "gui/lxTextPane.h"
#include "gui/moxGUI.h"
#include "gui/moxMenu.h"

#include <utility>

namespace lumbrix {
namespace {

std::unique_ptr<TmoxSprite> DecorationSprite(const TlxSkinDecoration& decoration) {
    const TlxSkinSprite& piece = decoration.Sprite;
    auto sprite = std::make_unique<TmoxSprite>(
        piece.Texture, static_cast<float>(piece.TexX), static_cast<float>(piece.TexY),
        static_cast<float>(piece.Width), static_cast<float>(piece.Height));
    sprite->SetFlipX(decoration.FlipX);
    sprite->SetFlipY(decoration.FlipY);
    return sprite;
}

// The anchor of a button's menu: beside the button's edge nearest the
// screen's side, opening away from the screen's nearer top or bottom.
TlxSkinMenuPlace PlaceByButton(const TmoxBitButton& button, float width, float height) {
    // In a window of 800 by 600 a button of 40 by 20 at (10, 10) has its centre at (30, 20), left
    // and upper, so the menu's top left corner goes to (10, 32). At (750, 570) the centre is (770,
    // 580), and the menu's bottom right corner goes to (790, 568). A centre exactly in the middle
    // counts as right and lower.
    const float centre_x = button.X() + button.Width() / 2;
    const float centre_y = button.Y() + button.Height() / 2;
    const bool left = centre_x < width / 2;
    const bool upper = centre_y < height / 2;
    TlxSkinMenuPlace place;
    place.X = left ? button.X() : button.X() + button.Width();
    if (upper) {
        place.Y = button.Y() + button.Height() + 2;
        place.Datum = left ? maTL : maTR;
    } else {
        place.Y = button.Y() - 2;
        place.Datum = left ? maBL : maBR;
    }
    return place;
}

} // namespace

TlxMainScene::TlxMainScene(TmoxApplication& application, const TlxSkin& skin,
                           TlxDefaultLook& defaults, TlxQuestLaunch launch)
    : TlxScene(application, skin, defaults), launch_(std::move(launch)) {
    SetSpeechOutput({});
}

TlxMainScene::~TlxMainScene() {
    // The host's context refers to the pane and the devices.
    if (host_)
        host_->SetListener(nullptr);
    // Destroyed here in the body, while the scene's members still exist, and not at whatever point
    // the order of the members would give it.
    host_.reset();
}

std::filesystem::path TlxMainScene::QuestPath() const {
    // The launch data keeps the path in cp1251, while the file system is given UTF-8.
    return std::filesystem::path(cp1251::PathToUtf8(launch_.QuestFile));
}

TlxContext* TlxMainScene::PlayerContext() const {
    // Null when there is no host, no context yet or a context of another type, so callers have to
    // test the result.
    return host_ ? dynamic_cast<TlxContext*>(host_->Context()) : nullptr;
}

// --- Building the screen ---------------------------------------------------------

void TlxMainScene::Load() {
    // A quest that names no language is taken to be in Russian.
    voice_language_ = QuestLanguage(QuestPath()).value_or("ru");
    // The screen has to come before the host, since CreateHost reads window_pane_ and look_.
    BuildScreen();
    CreateHost();
    save_load_ = std::make_unique<TlxSaveLoadScene>(Application(), Skin(), Defaults());
    settings_scene_ = std::make_unique<TlxSettingsScene>(Application(), Skin(), Defaults());
    key_sheet_ = std::make_unique<TlxKeySheetScene>(Application(), Skin(), Defaults());
    confirm_ = std::make_unique<TlxConfirmScene>(Application(), Skin(), Defaults());
    if (launch_.Log)
        StartLog(false);
    Guarded([this] {
        host_->LoadQuest(QuestPath());
        // Whether undo is allowed is known only once the quest is loaded, so the menu that
        // BuildScreen made without it is filled again.
        InstallSystemMenu(host_->UndoEnabled());
        // The kept place is tried only when a fresh start was not asked for; if nothing is
        // resumed, the quest runs from its beginning.
        if (launch_.Fresh || !host_->ResumeFromContinue())
            host_->RunQuest();
    });
    WatchQuestFiles();
    RunPending();
}

void TlxMainScene::BuildScreen() {
    skin_look_ = ReadMainLook(Skin(), Defaults());
    look_ = skin_look_;
    // The engine's real screen size is used when there is an engine, otherwise the size the skin
    // was drawn for.
    const auto width = static_cast<float>(gCore ? gCore->ScreenWidth() : Skin().ScreenWidth());
    const auto height = static_cast<float>(gCore ? gCore->ScreenHeight() : Skin().ScreenHeight());

    gui_ = std::make_unique<TmoxGUI>();
    gui_->SetFocusToFront(false);
    auto pane = std::make_unique<TlxTextPane>(look_.ButtonView, look_.PaneLeft, look_.PaneTop,
                                              look_.PaneWidth, look_.PaneHeight);
    pane->SetButtonAlign(look_.ButtonAlign);
    pane->SetButtonTextAlign(look_.ButtonTextAlign);
    // The GUI takes over the control, and pane_ is only a pointer to it; the menus and buttons are
    // held in the same way. They are valid as long as gui_ is.
    pane_ = gui_->AddControl(std::move(pane));
    window_pane_ = std::make_unique<TlxWindowPane>(*pane_, look_.TextFont);

    auto make_menu = [this] {
        auto menu = std::make_unique<TmoxMenu>(look_.MenuFont);
        menu->SetStyle(look_.MenuStyle);
        return gui_->AddControl(std::move(menu));
    };
    system_menu_ = make_menu();
    inventory_menu_ = make_menu();
    action_menu_ = make_menu();
    InstallSystemMenu(false);

    const pugi::xml_node menus = Skin().Root().child("main").child("menus");
    // The menus' places are settled in three steps, each overriding the one before: 5 pixels from
    // the top corners, then beside the skin's button if there is one, then the place the look
    // itself gives.
    system_place_ = {5, 5, maTL};
    inventory_place_ = {width - 5, 5, maTR};
    if (auto button = CreateSkinButton(menus, "sysbutton")) {
        // Clicking the button must not draw the focus away from the pane, which gets it below.
        button->SetCanFocus(false);
        button->OnClick = [this](TmoxCustomButton&) { OpenSystemMenu(); };
        system_button_ = gui_->AddControl(std::move(button));
        system_place_ = PlaceByButton(*system_button_, width, height);
    }
    if (auto button = CreateSkinButton(menus, "invbutton")) {
        button->SetCanFocus(false);
        button->SetEnabled(false);
        button->OnClick = [this](TmoxCustomButton&) { OpenInventoryMenu(); };
        inventory_button_ = gui_->AddControl(std::move(button));
        inventory_place_ = PlaceByButton(*inventory_button_, width, height);
    }
    // The menus open over the buttons.
    for (TmoxControl* button :
         {static_cast<TmoxControl*>(system_button_), static_cast<TmoxControl*>(inventory_button_)})
        if (button)
            gui_->SendToBack(button);
    if (look_.SystemMenu)
        system_place_ = *look_.SystemMenu;
    if (look_.InventoryMenu)
        inventory_place_ = *look_.InventoryMenu;
    system_enabled_ = true;
    gui_->SetFocus(pane_);

    indicator_.SetIcons(look_.TimerIcon, look_.AnyKeyIcon, look_.ScrollIcon);
    // One sprite for each entry of look_.Decorations and in the same order, because Render takes a
    // sprite's position from the entry with the same index.
    decorations_.clear();
    for (const TlxSkinDecoration& decoration : look_.Decorations)
        decorations_.push_back(DecorationSprite(decoration));
    InstallPaneEvents();
    ApplySettings(std::nullopt);
}

void TlxMainScene::InstallSystemMenu(bool undo) {
    // Refilling replaces the items, so the mute mark and the log caption are read from the old
    // ones first and put back afterwards. On the first call there are no items yet, which gives
    // sound on and the caption for starting a log.
    const bool muted = items_.Mute && items_.Mute->CheckState();
    const std::string log_caption = items_.Log ? items_.Log->Caption() : StartLogCaption();
    items_ = FillSystemMenu(*system_menu_->Root(), launch_.Debug, undo);
    // Reload and Undo may be null, the other items are there in every fill. Handlers that use
    // Defer act after the menu has finished with the click; only Mute and Exit act at once.
    if (items_.Reload)
        items_.Reload->OnClick = [this](TmoxMenuItem&) { Defer([this] { Reload(); }); };
    if (items_.Undo)
        items_.Undo->OnClick = [this](TmoxMenuItem&) { Defer([this] { Undo(); }); };
    items_.Restart->OnClick = [this](TmoxMenuItem&) { Defer([this] { AskRestart(); }); };
    items_.Load->OnClick = [this](TmoxMenuItem&) { Defer([this] { OpenLoad(); }); };
    items_.Settings->OnClick = [this](TmoxMenuItem&) { Defer([this] { OpenSettings(); }); };
    items_.Log->OnClick = [this](TmoxMenuItem&) { Defer([this] { ToggleLog(); }); };
    items_.Log->SetCaption(log_caption);
    items_.Mute->OnClick = [this](TmoxMenuItem&) { ToggleMute(); };
    items_.Mute->SetCheckState(muted);
    items_.Exit->OnClick = [this](TmoxMenuItem&) { Application().Terminate(); };
    // Comes last, because the captions and the number of items decide the menu's size.
    system_menu_->UpdateSize();
}

void TlxMainScene::CreateHost() {
    TlxHostSetup setup;
    // The stage gets bare pointers to things the scene owns, so the pane, the sound, the window
    // and the resources have to outlive the host.
    setup.Stage.Pane = window_pane_.get();
    setup.Stage.Sound = &sound_;
    setup.Stage.Window = &window_;
    resources_ = std::make_unique<TlxEngineResources>();
    setup.Stage.Resources = resources_.get();
    setup.Stage.TextFont = look_.TextFont;
    setup.Stage.MenuFont = look_.MenuFont;
    setup.Stage.MenuStyle = look_.MenuStyle;
    const TlxSkin& skin = Skin();
    setup.Stage.ButtonViews = [&skin](std::string_view style) { return skin.GetButtonView(style); };
    setup.Stage.DefaultButtonView = look_.ButtonView;
    setup.MakeContext = [this](const TlxContextArgs& args) {
        std::unique_ptr<TLUMXContext> context = MakePlayerContext(args);
        // The hook is set on each context made here, so a new game's decorators work like the
        // first one's. A context of another type is passed on without it.
        if (auto* player = dynamic_cast<TlxContext*>(context.get())) {
            player->OnAction = [this](const std::string& key, const TmoxRect& rect,
                                      std::uint8_t datum) {
                // The decorator is still handling the event: the quest runs after.
                Defer([this, key, rect, datum] {
                    // The place is stored before the host acts, so whatever the action leads to
                    // finds this decorator's rectangle and not the previous one's. The captures
                    // are copies, since the arguments are references that may be gone by the time
                    // this runs.
                    action_rect_ = rect;
                    action_datum_ = datum;
                    host_->ChooseDecoratorAction(key);
                });
            };
        }
        // A new game: what the old one showed goes.
        if (gCore)
            gCore->ClearTextureCache();
        // FillSystemMenu leaves Restart and Load disabled; making a game's context is what turns
        // them on.
        if (items_.Restart)
            items_.Restart->SetEnabled(true);
        if (items_.Load)
            items_.Load->SetEnabled(true);
        return context;
    };
    host_ = std::make_unique<TlxQuestHost>(std::move(setup));
    host_->SetListener(this);
    host_->SetDebugMode(launch_.Debug);
    host_->SetStatementLimit(statement_limit_);
    host_->SetSeed(seed_);
    host_->SetAnswerObserver(answer_observer_);
    // A save folder set on the scene wins over the store in the user's data folder.
    if (!save_folder_.empty())
        host_->SetSaveFolder(save_folder_);
    else
        host_->UseSaveStore(UserDataFolder());
    if (launch_.Packed) {
        host_->SetQuestCarrier(launch_.Carrier);
        if (gCore)
            host_->SetQuestPacks(&gCore->Resources());
    }
    // The engine is looked up again for each line, so a line that comes when there is none is
    // dropped.
    host_->SetLogSink([](const std::string& line) {
        if (gCore)
            gCore->LogString(line);
    });
}

// Takes down what Load built. The order matters: the place is kept while the host and the pane are
// whole, then the host goes, and after it the objects it was given pointers to.
void TlxMainScene::Unload() {
    inspector_.reset();
    narrator_.Stop();
    spoken_root_ = spoken_menu_ = nullptr;
    // The open child may be one of the scenes reset below, so it is closed while it still exists.
    if (Child())
        CloseChild();
    // Deferred calls use the scene and its host, so those still waiting are dropped before either
    // is taken apart.
    pending_.clear();
    // The next session goes on from here, scrolled as it is now.
    if (host_) {
        host_->KeepScroll();
        KeepContinue(true);
    }
    // Writes out the place just kept before the teardown goes on.
    continue_writer_.Flush();
    // From here on the host must not report to a scene that is being dismantled.
    if (host_)
        host_->SetListener(nullptr);
    // The pointer is withdrawn before the cursor it refers to is destroyed.
    SetCursor(nullptr);
    cursor_.reset();
    // The host goes before resources_, window_pane_ and gui_, which its stage points to.
    host_.reset();
    resources_.reset();
    save_load_.reset();
    settings_scene_.reset();
    key_sheet_.reset();
    focused_decorator_.clear();
    confirm_.reset();
    notices_.Clear();
    // The window pane refers to the text pane inside gui_, so it has to go first.
    window_pane_.reset();
    gui_.reset();
    // These pointed to controls that went with gui_. Clearing them lets PaneLines and
    // ChoiceButtonRect see that there is no screen.
    pane_ = nullptr;
    system_menu_ = inventory_menu_ = action_menu_ = nullptr;
    system_button_ = inventory_button_ = nullptr;
    items_ = {};
    decorations_.clear();
    indicator_.SetIcons({}, {}, {});
    log_.Stop();
    timer_running_ = false;
    if (gCore) {
        // The mouse's look belongs to the engine and not to this scene, so it is put back for
        // whatever is shown next.
        gCore->SetHideMouse(false);
        gCore->SetCursorShape(TmoxCursorShape::Arrow);
    }
}

// --- Drawing -----------------------------------------------------------------------

void TlxMainScene::Render() {
    if (!gCore || !gui_)
        return;
    gCore->Clear(look_.BgColor);
    for (std::size_t i = 0; i < decorations_.size(); ++i)
        decorations_[i]->Render(look_.Decorations[i].X, look_.Decorations[i].Y);
    TlxContext* context = PlayerContext();
    TlxBaseDecorator* cursor = context ? context->CursorDecorator() : nullptr;
    // A reader's theme lays its ground over the skin's pictures, under the
    // quest's own.
    if (look_.PaneColor)
        gCore->FillRect(InitRect(pane_->X(), pane_->Y(), pane_->X() + pane_->Width(),
                                 pane_->Y() + pane_->Height()),
                        *look_.PaneColor);
    if (context)
        context->Decorators().DrawUnderGUI(cursor);
    // The GUI lies between two passes of the quest's decorators, and both passes are told which
    // decorator is the cursor, since that one is drawn on its own further down.
    gui_->Render();
    indicator_.Render(pane_->X() + pane_->Width(), pane_->Y() + pane_->Height());
    if (context)
        context->Decorators().DrawOverGUI(cursor);
    RenderDecoratorFocus();
    // The open menu stays above the quest's front decorators.
    if (TmoxControl* top = gui_->TopmostVisible(); top && dynamic_cast<TmoxMenu*>(top))
        top->Render();
    // A save's picture shows the quest, not the player's own things.
    if (drawing_picture_)
        return;
    notices_.Render(look_.MenuFont, static_cast<float>(gCore->ScreenWidth()));
    // The quest's cursor is drawn over the notices, but not while a child scene is open above this
    // one.
    if (cursor && !Child())
        cursor->DrawIfVisible();
    if (inspector_)
        inspector_->Render();
}

// --- Queries -----------------------------------------------------------------------

std::vector<std::string> TlxMainScene::PaneLines() const {
    std::vector<std::string> lines;
    if (!pane_)
        return lines;
    // Serves only to see whether the next run has the same parent; it is not read through. Runs
    // "Go " and "north" under one parent and "Exit" under another give two lines, "Go north" and
    // "Exit".
    const TmoxUnionSlice* line = nullptr;
    // Paragraphs hold lines, lines hold runs: runs under one parent are a line.
    const_cast<TlxTextPane*>(pane_)->Root().ForEachLeaf(0, [&](TmoxCustomSlice& slice) {
        if (slice.SliceType() != kSliceText && slice.SliceType() != kSliceLink &&
            slice.SliceType() != kSlicePicture)
            return;
        // The test for an empty list is needed for a first run without a parent: its null equals
        // the starting value of `line`, and there would be no string to add to.
        if (slice.Parent() != line || lines.empty()) {
            line = slice.Parent();
            lines.emplace_back();
        }
        // A picture opens a line but adds no text, so a line with only a picture comes out as an
        // empty string. The other two kinds let through above are read as text slices.
        if (slice.SliceType() != kSlicePicture)
            lines.back() += static_cast<const TmoxTextSlice&>(slice).Text;
    });
    return lines;
}

std::optional<TmoxRect> TlxMainScene::ChoiceButtonRect(int number) const {
    if (!pane_ || !pane_->Visible())
        return std::nullopt;
    // A number without a button and a button that is not visible in the pane both give no
    // rectangle, so what is returned is a place on the screen that shows the button.
    const TlxButtonSlice* button = pane_->Button(number);
    if (!button || !pane_->IsSliceVisible(*button))
        return std::nullopt;
    return pane_->ButtonRect(number);
}

} // namespace lumbrix
