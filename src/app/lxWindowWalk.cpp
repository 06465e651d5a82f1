/*
 * Drives the real window with a seeded random player. The script driver asks Next for one command
 * at a time; Next first empties the queue, then, once Still agrees, lets Actions list what the
 * screen offers, draws one and queues its clicks or keys. The walker sets stopped_ when it ends
 * the run itself: the step count is reached, nothing can be done, or the screen stays unsettled
 * too long. RunWindowWalk connects walker and driver before it starts the application, and prints
 * the summary after it stops.
 */
#include "app/lxWindowWalk.h"

#include "app/lxMainScene.h"
#include "app/lxSaveLoadScene.h"
#include "app/lxScratchFolder.h"
#include "app/lxScriptDriver.h"
#include "app/lxScriptPlatform.h"
#include "app/lxTextFrontEnd.h"
#include "app/lxWindowRun.h"
#include "base/cp1251.h"
#include "engine/moxCore.h"
#include "engine/moxPlatform.h"
#include "engine/scenes/moxApplication.h"
#include "game/lxContext.h"
#include "game/lxTargetProcessor.h"
#include "gui/lxTextPane.h"
#include "gui/moxCustomButton.h"
#include "gui/moxGUI.h"
#include "gui/moxMenu.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <ostream>

namespace lumbrix {

namespace {

// What the walker types at an INPUT, and the keys it presses at an ANYKEY.
const std::vector<std::string> kWords = {"да", "нет", "42", "Вася", "north", ""};
const std::vector<std::string> kKeys = {"Return", "Space", "Escape", "A", "1", "Down"};

// Steps of 20 ms a walk waits for a still screen before it gives up.
constexpr int kMostUnsettled = 1000;
// One step in this many saves the game or opens the Load screen.
constexpr int kSlotOdds = 12;

// The middle of the rectangle, rounded down to whole pixels: 10 to 21 gives 15.
std::string ClickAt(const TmoxRect& rect) {
    const int x = static_cast<int>(std::floor((rect.X1 + rect.X2) / 2));
    const int y = static_cast<int>(std::floor((rect.Y1 + rect.Y2) / 2));
    return "click " + std::to_string(x) + " " + std::to_string(y);
}

TmoxRect ControlRect(const TmoxControl& control) {
    return InitRect(control.X(), control.Y(), control.X() + control.Width(),
                    control.Y() + control.Height());
}

// The deepest open menu of the chain that starts at `menu`.
TmoxMenu* DeepestMenu(TmoxMenu* menu) {
    // A submenu that exists but is hidden ends the search. A null `menu` comes back as null.
    while (menu && menu->SubMenu() && menu->SubMenu()->Visible())
        menu = menu->SubMenu();
    return menu;
}

} // namespace

TlxWindowWalker::TlxWindowWalker(TmoxApplication& application, std::uint64_t steps,
                                 std::uint32_t seed, std::ostream& out)
    : application_(application), steps_(steps), out_(out), random_(seed) {}

TlxScriptCommand TlxWindowWalker::Command(const std::string& line) {
    TlxScript script = ParseScript(line);
    return script.Commands.empty() ? TlxScriptCommand{} : script.Commands.front();
}

int TlxWindowWalker::Below(int n) {
    // Both bounds count, so 12 gives 0 to 11, and `n` must be at least 1. The same seed repeats
    // the same draws with the same standard library.
    return std::uniform_int_distribution<int>(0, n - 1)(random_);
}

TlxMainScene* TlxWindowWalker::Scene() const {
    return dynamic_cast<TlxMainScene*>(application_.FindScene("main"));
}

void TlxWindowWalker::Queue(const TAction& action) {
    out_ << kFrontEndMark << "> " << action.Shown << "\n";
    for (const std::string& line : action.Commands)
        queued_.push_back(Command(line));
    // The screen answers in the frames after.
    queued_.push_back(Command("wait 20"));
}

bool TlxWindowWalker::Still(TlxMainScene& scene) const {
    if (application_.CurrentScene() != &scene || !scene.Host() || !scene.Pane())
        return false;
    const TlxWaitKind kind = scene.Host()->Wait().Kind;
    // The save/load screen opens in the frame after the quest asks for it.
    if ((kind == TlxWaitKind::SaveSlot || kind == TlxWaitKind::LoadSlot) && !scene.Child())
        return false;
    // A screen open on top counts as still even while the text behind it scrolls.
    return scene.Child() || scene.Pane()->State() != psScrolling;
}

bool TlxWindowWalker::Next(TlxScriptCommand& command) {
    // One step can take several commands, so the rest of it goes out before the screen is looked
    // at again.
    if (!queued_.empty()) {
        command = std::move(queued_.front());
        queued_.pop_front();
        return true;
    }
    // The count is copied whenever this point finds a host, so Result can give it after the run
    // without the scene.
    TlxMainScene* scene = Scene();
    if (scene && scene->Host())
        quest_errors_ = scene->Host()->QuestErrorCount();
    // Tested only with the queue empty, so the last step still gets its commands and its closing
    // wait.
    if (done_ >= steps_) {
        stopped_ = true;
        return false;
    }
    if (!scene || !Still(*scene)) {
        // Only waits in a row count: 1000 of them, 20 seconds, are allowed and the next try gives
        // up.
        if (++unsettled_ > kMostUnsettled) {
            stuck_ = stopped_ = true;
            return false;
        }
        command = Command("wait 20");
        return true;
    }
    unsettled_ = 0;
    std::vector<TAction> actions = Actions(*scene);
    if (actions.empty()) {
        stuck_ = stopped_ = true;
        return false;
    }
    ++done_;
    Queue(actions[static_cast<std::size_t>(Below(static_cast<int>(actions.size())))]);
    // Queue adds a wait even to a step without commands, so there is an element to take here.
    command = std::move(queued_.front());
    queued_.pop_front();
    return true;
}

std::vector<TlxWindowWalker::TAction> TlxWindowWalker::Actions(TlxMainScene& scene) {
    std::vector<TAction> actions;
    if (scene.Child()) {
        AddChildActions(scene, actions);
        return actions;
    }
    TlxTextPane& pane = *scene.Pane();
    // While the pane is paused, the only action is to go on, whatever the quest itself waits for.
    if (pane.State() == psPaused)
        return {{"дальше", {"key Space"}}};
    TlxQuestHost& host = *scene.Host();
    const TlxWait wait = host.Wait();
    const TmoxRect pane_rect = ControlRect(pane);
    switch (wait.Kind) {
    case TlxWaitKind::Input: {
        const std::string& word =
            kWords[static_cast<std::size_t>(Below(static_cast<int>(kWords.size())))];
        TAction action{"ввод «" + word + "»", {}};
        if (!word.empty())
            action.Commands.push_back("type " + word);
        action.Commands.push_back("key Return");
        return {action};
    }
    case TlxWaitKind::AnyKey:
        for (const std::string& key : kKeys)
            actions.push_back({"клавиша " + key, {"key " + key}});
        actions.push_back({"щелчок", {ClickAt(pane_rect)}});
        // With a time limit, letting it run out is an action too: 500 ms gives a wait of 550, just
        // past the limit.
        if (wait.TimeMs > 0)
            actions.push_back({"ожидание", {"wait " + std::to_string(wait.TimeMs + 50)}});
        return actions;
    case TlxWaitKind::Choice:
    case TlxWaitKind::Pause:
        break;
    // Other kinds of wait offer nothing, and Next takes the empty list for a dead end.
    default:
        return actions;
    }

    if (dynamic_cast<TmoxMenu*>(scene.GUI()->TopmostVisible())) {
        AddMenuActions(scene, actions);
        return actions;
    }
    const auto& choices = host.Choices();
    // Buttons are numbered from 1, the list from 0. Phantom choices and those without a button
    // rectangle are left out, but the others keep their numbers.
    for (int n = 1; n <= static_cast<int>(choices.size()); ++n)
        if (!choices[static_cast<std::size_t>(n - 1)].Phantom())
            if (const auto rect = scene.ChoiceButtonRect(n))
                actions.push_back({"кнопка " + std::to_string(n), {ClickAt(*rect)}});
    // Links shown and working.
    pane.Root().ForEachLeaf(0, [&](TmoxCustomSlice& slice) {
        if (slice.SliceType() != kSliceLink)
            return;
        const auto& link = static_cast<const TmoxLinkSlice&>(slice);
        if (!link.Enabled || !link.Active || link.Target.empty() || !pane.IsSliceVisible(slice))
            return;
        // From the text's coordinates to the window's: a link at 500 in a pane at 40, scrolled by
        // 300, has its top at 240.
        const float left = slice.AbsoluteLeft() + pane.X();
        const float top = slice.AbsoluteTop() + pane.Y() - pane.ScrollY();
        actions.push_back(
            {"ссылка «" + cp1251::ToUtf8(link.Text) + "»",
             {ClickAt(InitRect(left, top, left + slice.Width(), top + slice.Height()))}});
    });
    if (TlxContext* context = scene.PlayerContext()) {
        TlxDecoratorList& list = context->Decorators();
        const TlxBaseDecorator* cursor = context->CursorDecorator();
        for (int i = list.Count() - 1; i >= 0; --i) {
            TlxBaseDecorator& decorator = list.Decorator(i);
            IlxActionSource* source = decorator.GetActionSource();
            auto* holder = dynamic_cast<IlxTargetHolder*>(&decorator);
            // A decorator is offered only if it is visible and not dead, has an active and enabled
            // action source, and holds a target with a non-empty action key. The cursor's own
            // decorator is passed over.
            if (&decorator == cursor || !decorator.Visible() || decorator.Dead() || !source ||
                !source->IsActive() || !source->IsEnabled() || !holder ||
                holder->GetTargetProcessor().ActionKey().empty())
                continue;
            const TmoxRect rect =
                InitRect(decorator.X(), decorator.Y(), decorator.X() + decorator.Width(),
                         decorator.Y() + decorator.Height());
            actions.push_back({"декоратор " + cp1251::ToUtf8(list.Name(i)), {ClickAt(rect)}});
        }
    }
    if (host.InventoryEnabled()) {
        if (TmoxBitButton* button = scene.InventoryButton())
            actions.push_back({"инвентарь", {ClickAt(ControlRect(*button))}});
        else
            actions.push_back({"инвентарь", {"key I"}});
    }
    if (wait.Kind == TlxWaitKind::Pause)
        actions.push_back({"пауза", {"wait " + std::to_string(wait.TimeMs + 50)}});

    // Between the reader's choices: a save, or the Load screen.
    if (!actions.empty() && Below(kSlotOdds) == 0) {
        if (Below(2) == 0) {
            const int slot = 1 + Below(7);
            // Done at once through the host, not by clicks, so the action has no commands and
            // Queue adds only its wait.
            host.SaveGame(slot);
            return {{"сохранение в слот " + std::to_string(slot), {}}};
        }
        // Only asks for the screen; the slot is left to a later step, through AddChildActions.
        scene.OpenLoad();
        return {{"загрузка", {}}};
    }
    return actions;
}

void TlxWindowWalker::AddMenuActions(TlxMainScene& scene, std::vector<TAction>& actions) const {
    auto* top = dynamic_cast<TmoxMenu*>(scene.GUI()->TopmostVisible());
    // The system menu is the reader's, not the walk's: it holds Exit.
    if (top == scene.SystemMenu()) {
        actions.push_back({"Escape", {"key Escape"}});
        return;
    }
    TmoxMenu* menu = DeepestMenu(top);
    if (!menu)
        return;
    // Each entry where the pointer finds it.
    const float x = menu->X() + menu->Width() / 2;
    int last = -1;
    // Goes down the middle of the menu a pixel at a time and adds an entry when the item number
    // changes; negative numbers are passed over. An entry 20 high from y 100 is clicked at 109,
    // and one cut off by the menu's end at the middle of what is left.
    for (float y = menu->Y(); y < menu->Y() + menu->Height(); y += 1) {
        const int item = menu->ItemAt(x, y);
        if (item < 0 || item == last)
            continue;
        last = item;
        const float bottom = std::min(y + menu->ItemHeight(), menu->Y() + menu->Height());
        actions.push_back(
            {"меню: пункт " + std::to_string(item + 1), {ClickAt(InitRect(x, y, x, bottom - 1))}});
    }
    actions.push_back({"Escape", {"key Escape"}});
}

void TlxWindowWalker::AddChildActions(TlxMainScene& scene, std::vector<TAction>& actions) const {
    TlxSaveLoadScene* slots = scene.SaveLoadScene();
    // On a screen other than the slots, or before the slots have a GUI, there are no buttons to
    // list, so Escape is the one action.
    if (!slots || scene.Child() != slots || !slots->GUI()) {
        actions.push_back({"Escape", {"key Escape"}});
        return;
    }
    for (TmoxControl* control : slots->GUI()->DrawOrder()) {
        auto* button = dynamic_cast<TmoxCustomButton*>(control);
        if (button && button->Visible() && button->Enabled())
            actions.push_back({"экран слотов: кнопка", {ClickAt(ControlRect(*button))}});
    }
    actions.push_back({"Escape", {"key Escape"}});
}

TlxWalkResult TlxWindowWalker::Result() const {
    TlxWalkResult result;
    result.Steps = done_;
    result.QuestErrors = quest_errors_;
    result.Stuck = stuck_;
    // The window closes by itself only when the quest ends.
    result.QuestEnded = !stopped_;
    return result;
}

int RunWindowWalk(const TlxWindowArgs& args, std::uint64_t steps, TlxStartOptions options,
                  std::ostream& errors) {
    TlxWindowEnv env;
    env.ShowMessage = [](const std::string&, const std::string&) {};
    const TlxQuestToPlay found = FindQuestToPlay(args, env, errors);
    if (!found.Quest)
        return found.Status;
    // Declared before the application and so destroyed after it: the folder object is there for as
    // long as the application may save.
    const TlxScratchFolder saves("walk");
    TlxScriptDriver driver({}, "walk", errors);
    auto platform = std::make_unique<TlxScriptPlatform>(CreateSdlPlatform(), driver);
    ImoxClock& clock = platform->Clock();
    options.ForceWindowed = true;
    options.SaveFolder = saves.Path();
    const std::uint32_t seed = options.Seed.value_or(1);
    TlxApplication application(*found.Quest, args.Debug, args.Log, std::move(platform), options);
    TlxWindowWalker walker(application, steps, seed, std::cout);
    driver.Attach(application, clock);
    driver.SetCommandSource([&walker](TlxScriptCommand& command) { return walker.Next(command); });
    application.Run();
    if (application.StartFailed())
        return kExitStartFailed;
    if (!application.EngineStarted()) {
        errors << "lumbrix: the window could not be opened\n";
        return kExitStartFailed;
    }
    std::cout << kFrontEndMark << TlxWalk::Summary(walker.Result()) << "\n";
    return driver.Failed() ? kExitNoQuestOrScript : 0;
}

} // namespace lumbrix
