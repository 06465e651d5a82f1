/*
 * Plays a quest over text streams: what the host reports is written out as it comes, and each
 * input line becomes an answer to whatever the host is waiting for. Play is the loop that lets a
 * timer run out or reads a line, Handle routes the line by the kind of wait, and AfterAnswer then
 * brings the menu state and the printed choices up to date. Quest text is cp1251 inside and UTF-8
 * on the streams. The view remembers whether the output stands at the start of a line, so that its
 * own messages do not cut into quest text.
 */
#include "app/lxTextFrontEnd.h"

#include "base/cp1251.h"
#include "base/numbers.h"
#include "core/lumxContext.h"
#include "text/lxPictures.h"

#include <charconv>
#include <istream>
#include <optional>
#include <ostream>
#include <poll.h>
#include <unistd.h>

namespace lumbrix {
namespace {

// Empty when the text is not a number, which is how the callers tell a number from a command word.
std::optional<int> ParseInt(std::string_view text) {
    return ParseInteger<int>(cp1251::TrimBlanks(text));
}

// Line breaks of quest text (CR LF, and a lone CR or LF) as "\n".
std::string UnixLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR becomes one "\n" and swallows an LF right after it: "a\r\n\rb" turns into "a\n\nb".
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Takes only line breaks off the ends, not blanks, so that HostQuestError can close the text with
// a single break of its own.
std::string TrimLineBreaks(std::string text) {
    while (!text.empty() && (text.front() == '\r' || text.front() == '\n'))
        text.erase(0, 1);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

std::string Utf8(const std::string& cp1251_text) {
    return cp1251::ToUtf8(cp1251_text);
}

// ANSI escape sequences: cyan on, and all attributes off again.
constexpr const char* kOwnColour = "\033[36m";
constexpr const char* kColourEnd = "\033[0m";

// These are only the words of the help. HandleCommand matches the commands by itself, so a new one
// has to be entered in both places.
constexpr TlxTextCommand kCommands[] = {
    {"N", "выбрать кнопку с номером N"},
    {"l N", "перейти по ссылке с номером N"},
    {"d N", "нажать на декоратор с номером N"},
    {"i", "открыть инвентарь"},
    {"save N", "сохранить игру в слот N, от 0 до 7"},
    {"load N", "загрузить игру из слота N"},
    {"undo", "вернуться к прошлому выбору"},
    {"redo", "снова вперёд после undo"},
    {"new", "начать игру заново (так же restart)"},
    {"help", "этот список"},
    {"quit", "выйти"},
};

} // namespace

std::span<const TlxTextCommand> TextCommands() {
    return kCommands;
}

std::string SecondsInWords(int ms) {
    // Adding 50 rounds to the nearest tenth: 1949 ms gives 19 tenths, "1,9 секунды", and 1950 ms
    // gives 20, "2 секунды". A fraction always takes the form "секунды".
    const int tenths = (ms + 50) / 100;
    if (tenths % 10 != 0)
        return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " секунды";
    const int seconds = tenths / 10;
    const int last = seconds % 10;
    // 11 to 14 take the plural whatever their last digit: "11 секунд" and "111 секунд", but "21
    // секунда".
    const bool teens = seconds % 100 >= 11 && seconds % 100 <= 14;
    const char* word = teens || last == 0 || last >= 5 ? " секунд"
                       : last == 1                     ? " секунда"
                                                       : " секунды";
    return std::to_string(seconds) + word;
}

// Makes one key code of a line: 13, the Enter key, when it is empty, otherwise the cp1251 byte of
// its first character. "да" gives 228, the code of "д"; the rest of the line is dropped.
int KeyOfLine(const std::string& utf8_line) {
    if (utf8_line.empty())
        return 13;
    // The first character's bytes: a lead byte and its continuation bytes.
    std::size_t length = 1;
    // Continuation bytes have the form 10xxxxxx; cutting the character before them would leave the
    // conversion half a letter.
    while (length < utf8_line.size() &&
           (static_cast<unsigned char>(utf8_line[length]) & 0xC0) == 0x80)
        ++length;
    const std::string first = cp1251::FromUtf8(std::string_view(utf8_line).substr(0, length));
    // Going through unsigned char keeps the codes of Cyrillic letters, which are above 127, from
    // turning negative.
    return first.empty() ? 13 : static_cast<unsigned char>(first.front());
}

// --- View ------------------------------------------------------------------------

TlxTextView::TlxTextView(TlxQuestHost& host, std::ostream& out, std::ostream& err)
    : host_(host), out_(out), err_(err) {}

void TlxTextView::Write(const std::string& cp1251_text) {
    // Empty text must not get further: back() needs a character, and the state of the line has not
    // changed.
    if (cp1251_text.empty())
        return;
    const std::string text = UnixLines(Utf8(cp1251_text));
    out_ << text;
    at_line_start_ = text.back() == '\n';
    // Notices held back while a line was open come out as soon as the quest ends it.
    if (at_line_start_)
        FlushNotices();
}

// A notice that arrives in the middle of a line waits in notices_; a later Write that ends the
// line, or the next Say, lets it out.
void TlxTextView::Notice(const std::string& utf8) {
    notices_.push_back(utf8);
    if (at_line_start_)
        FlushNotices();
}

// Expects the output to stand at the start of a line and leaves it at the next one, so
// at_line_start_ needs no change. Callers see to the first half, by EndLine or by testing the
// flag.
void TlxTextView::OwnLine(const std::string& utf8) {
    if (plain_) {
        out_ << utf8 << '\n';
        return;
    }
    if (colours_)
        out_ << kOwnColour;
    out_ << kFrontEndMark << utf8;
    if (colours_)
        out_ << kColourEnd;
    out_ << '\n';
}

void TlxTextView::FlushNotices() {
    std::vector<std::string> notices;
    notices.swap(notices_);
    for (const std::string& notice : notices)
        OwnLine(notice);
}

void TlxTextView::EndLine() {
    if (!at_line_start_) {
        out_ << '\n';
        at_line_start_ = true;
    }
}

// The order keeps messages in sequence: close the open line, let out the older notices, then write
// the new line.
void TlxTextView::Say(const std::string& utf8) {
    EndLine();
    FlushNotices();
    OwnLine(utf8);
}

void TlxTextView::HostText(const std::string& text, const TlxTextStyle& /*style*/) {
    Write(text);
}

void TlxTextView::HostLink(const std::string& text, const std::string& key,
                           const TlxTextStyle& /*style*/) {
    // The number shown is the link's place in links_ counted from 1, and "l N" looks it up there.
    // As the second link, "дверь" is printed as "дверь[2]".
    links_.push_back({text, key});
    const std::string number = std::to_string(links_.size());
    // Write expects cp1251, so the Russian word is converted back first; digits and brackets are
    // the same in both encodings.
    Write(text + (plain_ ? cp1251::FromUtf8(" (ссылка ") + number + ")" : "[" + number + "]"));
}

void TlxTextView::HostPicture(const std::string& name, std::uint8_t /*align*/) {
    // A name that cannot be parsed is shown as it stands.
    const auto picture = ParsePictureName(name);
    Say("Картинка: " + Utf8(picture ? picture->File : name));
}

// Numbering starts at 1 again, and "l N" no longer reaches the links printed before.
void TlxTextView::HostClearText() {
    links_.clear();
}

void TlxTextView::HostLinksDisabled() {
    links_.clear();
}

void TlxTextView::HostEcho(const std::string& text, std::uint32_t /*color*/) {
    Write(plain_ ? "\r\n" + EchoWords(text) + "\r\n\r\n" : text);
}

void TlxTextView::HostError(const std::string& text, std::uint32_t /*color*/) {
    Write(text);
}

void TlxTextView::HostQuestError(const std::string& text, std::uint32_t /*color*/) {
    // This goes to the error stream, so the state of the output line is left alone.
    err_ << UnixLines(Utf8(TrimLineBreaks(text))) << '\n';
}

void TlxTextView::HostTitleChanged(const std::string& title) {
    // The first title is the quest file's name unless the quest set one.
    const bool first = !title_seen_;
    title_seen_ = true;
    if (first && title == host_.QuestTitle())
        return;
    Notice("Название: " + Utf8(title));
}

void TlxTextView::HostSound(const TlxSoundRequest& request) {
    if (request.What == TlxSoundRequest::PlayMusic)
        Notice("Музыка: " + Utf8(request.File));
    else if (request.What == TlxSoundRequest::PlaySound)
        Notice("Звук: " + Utf8(request.File));
}

void TlxTextView::HostNotice(const std::string& text) {
    Notice(Utf8(text));
}

// The numbers count from 1, and HandleMenuLine takes 1 off again. A submenu is marked as such even
// when it is not enabled, in step with HandleMenuLine, which opens it without looking at Enabled.
void TlxTextView::ShowMenu(const std::string& utf8_title, const TlxMenu& level) {
    Say(utf8_title);
    for (std::size_t i = 0; i < level.size(); ++i) {
        const TlxMenuEntry& entry = level[i];
        std::string line = std::to_string(i + 1) + ". " + Utf8(entry.Caption);
        if (entry.IsSubmenu())
            line += ", подменю";
        else if (!entry.Enabled)
            line += ", недоступно";
        Say(line);
    }
}

void TlxTextView::ShowHelp() {
    Say("Команды:");
    for (const TlxTextCommand& command : TextCommands())
        Say(std::string(command.Usage) + ": " + command.Help);
    Say("В открытом меню номер выбирает пункт, пустая строка закрывает меню.");
}

void TlxTextView::ShowWait() {
    const TlxWait& wait = host_.Wait();
    switch (wait.Kind) {
    case TlxWaitKind::None:
        break;
    case TlxWaitKind::Choice:
    // A pause lists the same buttons and decorators as a choice, because Handle accepts the same
    // commands during both.
    case TlxWaitKind::Pause: {
        const auto& choices = host_.Choices();
        for (std::size_t i = 0; i < choices.size(); ++i)
            Say(std::to_string(i + 1) + ". " + Utf8(choices[i].DisplayCaption()));
        const auto decorators = host_.DecoratorChoices();
        for (std::size_t i = 0; i < decorators.size(); ++i)
            Say("d" + std::to_string(i + 1) + ". " + Utf8(decorators[i].Caption));
        if (wait.Kind == TlxWaitKind::Pause)
            Say("Пауза: " + SecondsInWords(wait.TimeMs) + ".");
        break;
    }
    case TlxWaitKind::Input:
        Say("Введите текст:");
        break;
    case TlxWaitKind::AnyKey:
        if (wait.TimeMs > 0)
            Say("Нажмите любую клавишу. Время ожидания: " + SecondsInWords(wait.TimeMs) + ".");
        else
            Say("Нажмите любую клавишу:");
        break;
    case TlxWaitKind::SaveSlot:
    case TlxWaitKind::LoadSlot: {
        const bool save = wait.Kind == TlxWaitKind::SaveSlot;
        const auto slots = host_.Slots();
        // Slot 0 is listed for loading only. The list ends at kSlotCount even if the host returns
        // more slots.
        for (std::size_t i = save ? 1 : 0; i < slots.size() && i < TlxSaveStore::kSlotCount; ++i)
            Say(std::to_string(i) + ". " +
                (slots[i].Exists ? Utf8(slots[i].Caption) : std::string("пусто")));
        Say(save ? "Сохранить в слот: номер от 1 до 7, пустая строка отменяет."
                 : "Загрузить слот: номер от 0 до 7, пустая строка отменяет.");
        break;
    }
    case TlxWaitKind::Quit:
        Say("Конец игры.");
        break;
    }
}

// --- Commands ----------------------------------------------------------------------

bool TlxTextFrontEnd::LineArrives(int ms) const {
    // Waits up to `ms` for standard input to become readable. A closed input counts as well, so
    // Play goes on to getline and finds the end there. A timeout gives 0 and a failure -1, and
    // both mean that no line came.
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    return ::poll(&fd, 1, ms) > 0;
}

void TlxTextFrontEnd::KeepContinue() {
    // Called after each answer, but the host is asked to write only when its point serial differs
    // from the last one written.
    if (!keep_continue_ || host_.PointSerial() == written_serial_)
        return;
    written_serial_ = host_.PointSerial();
    host_.WriteContinue();
}

void TlxTextFrontEnd::AfterAnswer() {
    KeepContinue();
    // A menu the host has just opened is shown in place of the wait, hence the early return. The
    // opposite case follows: the host has closed its menu and menu_ still says it is open.
    if (host_.ActionMenuOpen() && menu_ != TMenu::Action) {
        OpenMenu(TMenu::Action);
        return;
    }
    if (!host_.ActionMenuOpen() && menu_ == TMenu::Action)
        menu_ = TMenu::None;
    // A new wait makes the numbers of an open menu stale, so the menu is dropped before the new
    // choices are printed.
    if (view_.TakeWaitChanged()) {
        menu_ = TMenu::None;
        view_.ShowWait();
    }
}

int TlxTextFrontEnd::Play(std::istream& in) {
    KeepContinue();
    if (view_.TakeWaitChanged())
        view_.ShowWait();
    int pauses_in_a_row = 0;
    for (;;) {
        const TlxWait wait = host_.Wait();
        if (wait.Kind == TlxWaitKind::None || wait.Kind == TlxWaitKind::Quit)
            return 0;
        // While a menu is open no timer runs out: the loop goes straight to reading a line.
        if (menu_ == TMenu::None) {
            // Without real time a pause ends at once; a quest that pauses in
            // a loop still gets the next line now and then, so that input
            // (and its end) keeps reaching it.
            bool elapse = false;
            if (wait.Kind == TlxWaitKind::Pause)
                elapse =
                    real_time_ ? !LineArrives(wait.TimeMs) : ++pauses_in_a_row <= kPausesInARow;
            else if (wait.Kind == TlxWaitKind::AnyKey && wait.TimeMs > 0 && real_time_)
                elapse = !LineArrives(wait.TimeMs);
            if (elapse) {
                host_.TimerElapsed();
                AfterAnswer();
                continue;
            }
        }
        // Reached only when a line is about to be read. Without real time, kPausesInARow pauses in
        // a row elapse by themselves, the next one takes a line, and the count starts over.
        pauses_in_a_row = 0;
        std::string line;
        if (!std::getline(in, line))
            return 0;
        // getline cuts at LF only, so a line from a CR LF file still ends in its CR.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A terminal shows what was typed; a transcript shows it here.
        if (!real_time_)
            view_.Say("> " + line);
        if (!Handle(line))
            return 0;
    }
}

// False ends the game. Commands exist only during a choice or a pause: at a text input "quit" is
// submitted as the player's text, and at a key wait it counts as its first letter.
bool TlxTextFrontEnd::Handle(const std::string& line) {
    switch (host_.Wait().Kind) {
    case TlxWaitKind::Input:
        host_.SubmitInput(cp1251::FromUtf8(line));
        break;
    case TlxWaitKind::AnyKey:
        host_.PressKey(KeyOfLine(line), false);
        break;
    case TlxWaitKind::SaveSlot:
    case TlxWaitKind::LoadSlot:
        // An empty line, or one that is no number, goes to the host as -1, which is no slot.
        host_.ChooseSlot(ParseInt(line).value_or(-1));
        break;
    case TlxWaitKind::Choice:
    case TlxWaitKind::Pause:
        // An open menu takes numbers and the empty line. Anything else closes it and is then
        // carried out as a command.
        if (menu_ != TMenu::None && (line.empty() || ParseInt(line))) {
            HandleMenuLine(line);
            break;
        }
        // The host keeps its own state of the action menu and has to be told; that the inventory
        // is open is known only here, in menu_.
        if (menu_ == TMenu::Action)
            host_.CloseActionMenu();
        menu_ = TMenu::None;
        if (!HandleCommand(line))
            return false;
        break;
    case TlxWaitKind::None:
    case TlxWaitKind::Quit:
        return false;
    }
    AfterAnswer();
    return true;
}

bool TlxTextFrontEnd::HandleCommand(const std::string& line) {
    std::string_view command = line;
    while (!command.empty() && command.front() == ' ')
        command.remove_prefix(1);
    while (!command.empty() && command.back() == ' ')
        command.remove_suffix(1);
    // Matches the word, a blank and a number. "l 3" gives 3 for "l", while "load 3" does not match
    // "l", since an "o" follows it. "save x" gives nothing and ends up as an unknown command.
    const auto argument = [command](std::string_view word) -> std::optional<int> {
        if (command.size() <= word.size() || command.substr(0, word.size()) != word ||
            command[word.size()] != ' ')
            return std::nullopt;
        return ParseInt(command.substr(word.size() + 1));
    };

    if (command.empty())
        return true;
    if (const auto number = ParseInt(command)) {
        const auto& choices = host_.Choices();
        if (*number < 1 || *number > static_cast<int>(choices.size())) {
            view_.Say("Нет кнопки " + std::to_string(*number) + ".");
            return true;
        }
        // The key is copied, and asked about, before the choice is made, because making it can
        // replace the list that `choices` refers to.
        const std::string key = choices[static_cast<std::size_t>(*number - 1)].Key;
        if (key.empty()) {
            view_.Say("Эта кнопка никуда не ведёт.");
            return true;
        }
        const bool menu = host_.Context()->IsMenuAction(key);
        host_.ChooseButton(*number);
        // A menu action that leaves no menu open had nothing to offer. One that did open is
        // printed by AfterAnswer.
        if (menu && !host_.ActionMenuOpen())
            view_.Say("Меню пусто.");
        return true;
    }
    if (const auto number = argument("l")) {
        const auto& links = view_.Links();
        if (*number < 1 || *number > static_cast<int>(links.size())) {
            view_.Say("Нет ссылки " + std::to_string(*number) + ".");
        } else {
            // A copy, since following the link can clear the view's list through HostClearText or
            // HostLinksDisabled while the key and text are still in use.
            const TlxTextView::TLink link = links[static_cast<std::size_t>(*number - 1)];
            if (link.Key.empty()) {
                view_.Say("Эта ссылка никуда не ведёт.");
            } else {
                const bool menu = host_.Context()->IsMenuAction(link.Key);
                host_.ChooseLink(link.Key, link.Text);
                if (menu && !host_.ActionMenuOpen())
                    view_.Say("Меню пусто.");
            }
        }
        return true;
    }
    if (const auto number = argument("d")) {
        const auto decorators = host_.DecoratorChoices();
        if (*number < 1 || *number > static_cast<int>(decorators.size())) {
            view_.Say("Нет декоратора " + std::to_string(*number) + ".");
            return true;
        }
        const std::string key = decorators[static_cast<std::size_t>(*number - 1)].Key;
        const bool menu = host_.Context()->IsMenuAction(key);
        host_.ChooseDecoratorAction(key);
        if (menu && !host_.ActionMenuOpen())
            view_.Say("Меню пусто.");
        return true;
    }
    if (command == "i") {
        if (host_.InventoryEnabled())
            OpenMenu(TMenu::Inventory);
        else
            view_.Say("Инвентарь недоступен.");
        return true;
    }
    if (const auto slot = argument("save")) {
        if (*slot < 0 || *slot > 7)
            view_.Say("Слоты: от 0 до 7.");
        else if (host_.SaveGame(*slot))
            view_.Say("Сохранено в слот " + std::to_string(*slot) + ".");
        else
            view_.Say("Не удалось сохранить в слот " + std::to_string(*slot) + ".");
        return true;
    }
    if (const auto slot = argument("load")) {
        if (*slot < 0 || *slot > 7)
            view_.Say("Слоты: от 0 до 7.");
        else if (host_.LoadGame(*slot))
            view_.Say("Загружен слот " + std::to_string(*slot) + ".");
        return true;
    }
    if (command == "restart" || command == "new") {
        host_.Restart();
        return true;
    }
    if (command == "undo" || command == "redo") {
        if (!host_.UndoEnabled())
            view_.Say("Этот квест не даёт возвращаться назад.");
        else if (!(command == "undo" ? host_.Undo() : host_.Redo()))
            view_.Say(command == "undo" ? "Назад некуда." : "Вперёд некуда.");
        return true;
    }
    if (command == "quit")
        return false;
    if (command == "help") {
        view_.ShowHelp();
        return true;
    }
    view_.Say("Нет такой команды. Список команд: help.");
    return true;
}

// Walks from the root of the open menu down menu_path_, one zero-based index a level: {1, 0} leads
// into the first item of the second item's submenu. Null when the path does not fit the menu as it
// is now.
const TlxMenu* TlxTextFrontEnd::OpenLevel() const {
    const TlxMenu* level = menu_ == TMenu::Inventory ? &host_.InventoryMenu() : &host_.ActionMenu();
    for (int index : menu_path_) {
        if (index < 0 || index >= static_cast<int>(level->size()))
            return nullptr;
        level = &(*level)[static_cast<std::size_t>(index)].Items;
    }
    return level;
}

void TlxTextFrontEnd::OpenMenu(TMenu menu) {
    menu_ = menu;
    menu_path_.clear();
    // Discards a pending change of the wait. AfterAnswer would otherwise take it for a new wait,
    // close the menu just opened and print the choices.
    view_.TakeWaitChanged();
    if (menu == TMenu::Action && host_.ActionMenu().empty()) {
        menu_ = TMenu::None;
        return;
    }
    ShowOpenMenu();
}

void TlxTextFrontEnd::ShowOpenMenu() {
    const TlxMenu* level = OpenLevel();
    if (!level)
        return;
    view_.ShowMenu(menu_ == TMenu::Inventory
                       ? "Инвентарь. Номер выбирает пункт, пустая строка закрывает инвентарь."
                       : "Меню. Номер выбирает пункт, пустая строка закрывает меню.",
                   *level);
}

void TlxTextFrontEnd::HandleMenuLine(const std::string& line) {
    const TMenu menu = menu_;
    // An empty line closes the whole menu from any depth, not just one level, and the choices are
    // printed again.
    if (line.empty()) {
        menu_ = TMenu::None;
        if (menu == TMenu::Action)
            host_.CloseActionMenu();
        view_.ShowWait();
        return;
    }
    const TlxMenu* level = OpenLevel();
    // Handle passes on only an empty line or a number, so there is a value here.
    const int number = *ParseInt(line);
    if (!level || number < 1 || number > static_cast<int>(level->size())) {
        view_.Say("Нет пункта " + std::to_string(number) + ".");
        return;
    }
    const TlxMenuEntry& entry = (*level)[static_cast<std::size_t>(number - 1)];
    if (entry.IsSubmenu()) {
        menu_path_.push_back(number - 1);
        ShowOpenMenu();
        return;
    }
    if (!entry.Enabled) {
        view_.Say("Пункт недоступен.");
        return;
    }
    // Paths are zero-based: number 3 in the submenu under number 2 is {1, 2}.
    TlxMenuPath path = menu_path_;
    path.push_back(number - 1);
    // The menu is closed and the old change of wait discarded before the host acts, so whatever
    // the choice brings about counts as new and AfterAnswer shows it.
    menu_ = TMenu::None;
    view_.TakeWaitChanged();
    if (menu == TMenu::Inventory)
        host_.ChooseInventoryEntry(path);
    else
        host_.ChooseMenuEntry(path);
}

} // namespace lumbrix
