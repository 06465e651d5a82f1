/*
 * Plays a quest by itself with random answers and counts the steps and quest errors. Run starts
 * the host and repeats Step, which looks at the current wait and answers it through the host,
 * until the quest ends, no move is left, the step count is used up or the statement limit stops
 * it. Each answer is also written through the view, in a form close to what a player would type.
 * The random picks come from one generator seeded from the options, so adding or reordering draws
 * changes the rest of a walk for a given seed.
 */
#include "app/lxWalk.h"

#include "base/cp1251.h"
#include "core/lumxErrors.h"
#include "core/lumxInterp.h"

#include <string>
#include <variant>
#include <vector>

namespace lumbrix {
namespace {

// What a player types at an INPUT: short words and numbers.
const std::vector<std::string> kWords = {"да", "нет", "yes", "no",  "1",    "2",     "3",
                                         "10", "0",   "42",  "abc", "Вася", "север", ""};

// Keys at an ANYKEY: characters, Enter, Escape, and the mouse buttons as
// -1 to -3.
const std::vector<int> kKeys = {'1', '2', '3', 'a', 'y', 'n', ' ', 13, 27, -1, -2, -3};

// Indexes count from 0 and the text from 1, so {0, 2} gives " 1 3". The leading space lets the
// result follow the command word directly.
std::string PathText(const TlxMenuPath& path) {
    std::string text;
    for (int index : path)
        text += " " + std::to_string(index + 1);
    return text;
}

// Every leaf of a menu that can be chosen, by its path.
void CollectLeaves(const TlxMenu& menu, TlxMenuPath& prefix, std::vector<TlxMenuPath>& out) {
    for (int i = 0; i < static_cast<int>(menu.size()); ++i) {
        const TlxMenuEntry& entry = menu[static_cast<std::size_t>(i)];
        // The prefix is shared by the whole recursion: it is pushed before going down and popped
        // after, so it is unchanged on return. A leaf followed by a submenu of two gives {0}, {1,
        // 0} and {1, 1}.
        prefix.push_back(i);
        if (entry.IsSubmenu())
            CollectLeaves(entry.Items, prefix, out);
        else if (entry.Enabled)
            out.push_back(prefix);
        prefix.pop_back();
    }
}

} // namespace

TlxWalk::TlxWalk(TlxQuestHost& host, TlxTextView& view, const TlxWalkOptions& options)
    : host_(host), view_(view), options_(options), random_(options.Seed) {}

// Gives 0 to n - 1, both included, so n must be at least 1.
int TlxWalk::Below(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(random_);
}

// The list must not be empty. The result refers into it, so the list has to outlive the use.
template <typename T> const T& TlxWalk::Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
}

std::string TlxWalk::Summary(const TlxWalkResult& result) {
    return "Прогулка: шагов " + std::to_string(result.Steps) + ", ошибок квеста " +
           std::to_string(result.QuestErrors) + ", квест завершён: " +
           (result.QuestEnded ? "да"
            : result.Stuck    ? "да, дальше хода нет"
                              : "нет");
}

TlxWalkResult TlxWalk::Run(const std::filesystem::path& quest) {
    TlxWalkResult result;
    // Seed and limit are set before Start, so that they already hold when the quest begins.
    host_.SetSeed(options_.Seed);
    host_.SetStatementLimit(options_.StatementLimit);
    try {
        host_.Start(quest);
        // Taking the flag also clears it, so a wait is shown once and not again after a step that
        // set no new one.
        if (view_.TakeWaitChanged())
            view_.ShowWait();
        while (result.Steps < options_.Steps) {
            const TlxWaitKind kind = host_.Wait().Kind;
            if (kind == TlxWaitKind::Quit || kind == TlxWaitKind::None)
                break;
            // Called with the number of the coming step, counted from 1, before anything is
            // answered.
            if (options_.BeforeStep)
                options_.BeforeStep(result.Steps + 1);
            // A failed step is not counted, and neither is one cut short by the statement limit,
            // as the exception skips the increment.
            if (!Step()) {
                result.Stuck = true;
                break;
            }
            ++result.Steps;
            if (view_.TakeWaitChanged())
                view_.ShowWait();
        }
    } catch (const ELUMXStatementLimit&) {
        result.StatementLimit = true;
        view_.Say("Прогулка прервана: квест выполнил больше " +
                  std::to_string(options_.StatementLimit) + " операторов без остановки.");
    }
    // Read after the catch, so that a walk stopped by the limit still reports its errors and its
    // summary.
    result.QuestEnded = host_.Wait().Kind == TlxWaitKind::Quit;
    result.QuestErrors = host_.QuestErrorCount();
    view_.Say(Summary(result));
    return result;
}

bool TlxWalk::Step() {
    // A copy, since the answers below let the host move on to another wait.
    const TlxWait wait = host_.Wait();
    switch (wait.Kind) {
    case TlxWaitKind::Choice:
    case TlxWaitKind::Pause:
        // A pause is answered like a choice, because buttons and links may be used while it runs;
        // StepChoice adds the end of the pause as one more action. An open action menu goes first
        // in both cases.
        return host_.ActionMenuOpen() ? StepMenu() : StepChoice();
    case TlxWaitKind::Input: {
        const std::string& word = Pick(kWords);
        view_.Say("> " + word);
        // The words are UTF-8 in this source, while the host takes cp1251.
        host_.SubmitInput(cp1251::FromUtf8(word));
        return true;
    }
    case TlxWaitKind::AnyKey: {
        const int key = Pick(kKeys);
        // Only a wait with a time limit can run out, and then in one case of four; otherwise the
        // key picked above is used.
        if (wait.TimeMs > 0 && Below(4) == 0) {
            view_.Say("> (время вышло)");
            host_.TimerElapsed();
        } else if (key < 0) {
            view_.Say("> (кнопка мыши " + std::to_string(-key) + ")");
            // Buttons are listed as -1 to -3 and passed on as 0 to 2.
            host_.PressMouseButton(-key - 1);
        } else {
            view_.Say("> (клавиша " + std::to_string(key) + ")");
            host_.PressKey(key, false);
        }
        return true;
    }
    case TlxWaitKind::SaveSlot: {
        // One time in eight the dialog is cancelled with -1; otherwise a slot from 1 to 7 is
        // taken.
        const int slot = Below(8) == 0 ? -1 : 1 + Below(7);
        view_.Say("> " + (slot < 0 ? std::string("(отмена)") : std::to_string(slot)));
        host_.ChooseSlot(slot);
        return true;
    }
    case TlxWaitKind::LoadSlot: {
        // Cancelling is always on the list, so Pick has something to choose even when no slot is
        // filled.
        std::vector<int> slots{-1};
        const std::vector<TlxSlotInfo> infos = host_.Slots();
        for (std::size_t i = 0; i < infos.size(); ++i)
            if (infos[i].Exists)
                slots.push_back(static_cast<int>(i));
        const int slot = Pick(slots);
        view_.Say("> " + (slot < 0 ? std::string("(отмена)") : std::to_string(slot)));
        host_.ChooseSlot(slot);
        return true;
    }
    case TlxWaitKind::None:
    case TlxWaitKind::Quit:
        return false;
    }
    return false;
}

// Gathers every possible move into one list and picks evenly among them: two buttons and three
// links give each a chance of one in five. Returns false when there is no move at all, which Run
// reports as stuck.
bool TlxWalk::StepChoice() {
    struct Button {
        int Number;
    };
    struct Link {
        int Number;
    };
    struct Inventory {
        TlxMenuPath Path;
    };
    struct Decorator {
        int Number;
    };
    struct Timer {};
    using Action = std::variant<Button, Link, Inventory, Decorator, Timer>;

    std::vector<Action> actions;
    const auto& choices = host_.Choices();
    // Phantom choices are skipped but keep their place in the numbering: if the second of three is
    // a phantom, the buttons are 1 and 3.
    for (std::size_t i = 0; i < choices.size(); ++i)
        if (!choices[i].Phantom())
            actions.push_back(Button{static_cast<int>(i) + 1});
    const auto& links = view_.Links();
    for (std::size_t i = 0; i < links.size(); ++i)
        if (!links[i].Key.empty())
            actions.push_back(Link{static_cast<int>(i) + 1});
    if (host_.InventoryEnabled()) {
        std::vector<TlxMenuPath> leaves;
        TlxMenuPath prefix;
        CollectLeaves(host_.InventoryMenu(), prefix, leaves);
        for (auto& leaf : leaves)
            actions.push_back(Inventory{std::move(leaf)});
    }
    const std::vector<TlxChoice> decorators = host_.DecoratorChoices();
    for (std::size_t i = 0; i < decorators.size(); ++i)
        actions.push_back(Decorator{static_cast<int>(i) + 1});
    if (host_.Wait().Kind == TlxWaitKind::Pause)
        actions.push_back(Timer{});
    if (actions.empty())
        return false;

    const Action action = Pick(actions);
    if (const auto* button = std::get_if<Button>(&action)) {
        view_.Say("> " + std::to_string(button->Number));
        // The callback runs before the button is pressed, while the choice list still belongs to
        // this wait.
        if (options_.OnButton)
            options_.OnButton(choices[static_cast<std::size_t>(button->Number - 1)].Key);
        host_.ChooseButton(button->Number);
    } else if (const auto* link = std::get_if<Link>(&action)) {
        view_.Say("> l " + std::to_string(link->Number));
        // Copied, because the view owns the list and may change it while the quest handles the
        // link.
        const TlxTextView::TLink chosen = links[static_cast<std::size_t>(link->Number - 1)];
        host_.ChooseLink(chosen.Key, chosen.Text);
    } else if (const auto* decorator = std::get_if<Decorator>(&action)) {
        view_.Say("> d " + std::to_string(decorator->Number));
        host_.ChooseDecoratorAction(
            decorators[static_cast<std::size_t>(decorator->Number - 1)].Key);
    } else if (const auto* entry = std::get_if<Inventory>(&action)) {
        view_.Say("> i" + PathText(entry->Path));
        host_.ChooseInventoryEntry(entry->Path);
    } else {
        view_.Say("> (пауза прошла)");
        host_.TimerElapsed();
    }
    return true;
}

bool TlxWalk::StepMenu() {
    std::vector<TlxMenuPath> leaves;
    TlxMenuPath prefix;
    CollectLeaves(host_.ActionMenu(), prefix, leaves);
    // Closing the menu is one choice among its entries.
    const int pick = Below(static_cast<int>(leaves.size()) + 1);
    if (pick == static_cast<int>(leaves.size())) {
        view_.Say("> (меню закрыто)");
        host_.CloseActionMenu();
        return true;
    }
    const TlxMenuPath path = leaves[static_cast<std::size_t>(pick)];
    view_.Say("> меню" + PathText(path));
    host_.ChooseMenuEntry(path);
    return true;
}

} // namespace lumbrix
