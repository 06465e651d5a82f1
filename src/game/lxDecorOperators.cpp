/*
 * Runs the quest statements that create, change and delete decorators. Creation parses a name, a
 * position in parentheses and a type, then passes the evaluated parameters to the player's
 * context. The operators that change decorators share one path: ReadTargets turns the leading name
 * or mask into a list, ReadParams evaluates the remaining text once, and the values are applied to
 * the targets in turn. Deletion reads a comma-separated list of names and masks instead. Bad input
 * ends in an ELUMXRunTimeError thrown by the helpers at the top.
 */
#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxLexer.h"
#include "core/lumxNumberFormat.h"
#include "core/lumxTargets.h"
#include "game/lxContext.h"
#include "game/lxDecorNames.h"
#include "game/lxInterp.h"
#include "game/lxQuestValues.h"
#include "game/lxTextDecorator.h"

#include <optional>

namespace lumbrix {

using namespace cp1251_literals;

namespace {

// The helpers built on this do not return either, so code after a check may rely on it, for
// instance by using a pointer just tested for null.
[[noreturn]] void Fail(std::string_view message) {
    throw ELUMXRunTimeError(std::string(message));
}

[[noreturn]] void BadStatement() {
    Fail("Ошибка в операторе"_cp);
}

[[noreturn]] void TooFew() {
    Fail("Слишком мало параметров"_cp);
}

[[noreturn]] void TooMany() {
    Fail("Слишком много параметров"_cp);
}

[[noreturn]] void WrongKind() {
    Fail("Неверный тип декоратора"_cp);
}

[[noreturn]] void NotDefined(const std::string& name) {
    Fail(std::string("Декоратор "_cp) + name + std::string(" не определен"_cp));
}

// Both bounds are inclusive: with 2 and 3, one parameter is too few and four are too many.
void CheckCount(const TlxDecorParams& params, int least, int most) {
    if (params.Count < least)
        TooFew();
    if (params.Count > most)
        TooMany();
}

float ReadFloat(const TLUMXValue& value) {
    return static_cast<float>(ReadQuestNumber(value));
}

// Milliseconds as seconds.
float Seconds(const TLUMXValue& value) {
    // 1500 becomes 1.5, the unit in which the decorators' timed changes are given.
    return ReadFloat(value) / 1000;
}

// DECORADD and ReadParams share these settings, so the head of a statement and its parameters are
// split into tokens by the same rules.
TlumxLexer ParamLexer() {
    TlumxLexer lexer;
    lexer.SpacedNames = false;
    lexer.QuotedStrings = true;
    return lexer;
}

// Lexer positions count from 1 and string offsets from 0, so position 1 is offset 0.
std::size_t Offset(int position) {
    return static_cast<std::size_t>(position - 1);
}

} // namespace

// --- Parameters and names --------------------------------------------------------

TlxDecorParams TlxInterpreter::ReadParams(std::string_view text) {
    // The lexer just finds the commas, and the text between them goes to Evaluate. For "10,20" the
    // comma is at position 3, so the first piece is offsets 0 to 2 and the next starts at 3. Empty
    // text still gives one piece, so Count is at least 1 on return.
    TlxDecorParams params;
    TlumxLexer lexer = ParamLexer();
    lexer.SetText(text);
    std::size_t start = 0;
    for (;;) {
        const TlumxTokenType type = lexer.TokenType();
        if (type == tkComma || type == tkEnd) {
            // Checked before storing, so the array takes exactly kMax values and one more raises
            // an error.
            if (params.Count == TlxDecorParams::kMax)
                TooMany();
            // With nothing between two commas `end` equals `start`, and an empty view is
            // evaluated. The test also keeps the unsigned subtraction from wrapping.
            const std::size_t end = Offset(lexer.TokenStart());
            const std::string_view piece =
                end > start ? std::string_view(lexer.Text()).substr(start, end - start)
                            : std::string_view();
            params.Values[static_cast<std::size_t>(params.Count++)] = Evaluate(piece);
            if (type == tkEnd)
                break;
            // Skips the comma itself, so the next piece begins right after it.
            start = Offset(lexer.TokenEnd());
        }
        lexer.Next();
    }
    return params;
}

std::vector<TlxBaseDecorator*> TlxInterpreter::ReadTargets(std::string_view argument,
                                                           std::string_view& rest) {
    // The result is never empty: a mask without a match is an error, just like an unknown name.
    // The pointers belong to the player's list and are good as long as those decorators stay in
    // it.
    const std::string_view run = ReadDecorNameRun(argument, rest);
    if (run.empty())
        Fail("Ошибка в имени декоратора"_cp);
    // Mask matching is case-sensitive, so it depends on names being stored in lower case, as
    // DECORADD passes them.
    const std::string name = cp1251::Lower(run);
    TlxDecoratorList& list = Player().Decorators();
    std::vector<TlxBaseDecorator*> targets;
    if (IsDecorMask(name)) {
        for (int i = 0; i < list.Count(); ++i)
            if (MatchesDecorMask(name, list.Name(i)))
                targets.push_back(&list.Decorator(i));
    } else if (TlxBaseDecorator* decorator = list.Find(name)) {
        targets.push_back(decorator);
    }
    if (targets.empty())
        NotDefined(name);
    return targets;
}

// --- DECORADD ------------------------------------------------------------------------

void TlxInterpreter::OpDecorAdd(std::string_view argument) {
    // The form is name(x, y) TYPE parameters, with an optional z after y. For "box(10, 20) RECT
    // 100, 50" the position is 10, 20 with z 0, and the two parameters are 100 and 50.
    TlxContext& c = Player();
    TlumxLexer lexer = ParamLexer();
    lexer.SetText(argument);
    // Token positions refer to the lexer's own text, so pieces are cut from that and not from
    // `argument`.
    const std::string& text = lexer.Text();
    if (lexer.TokenType() != tkName)
        BadStatement();
    const std::string name = cp1251::Lower(lexer.TokenText());
    lexer.Next();
    if (lexer.TokenType() != tkOpen)
        BadStatement();

    std::vector<float> position;
    std::size_t start = Offset(lexer.TokenEnd());
    // Depth counts open parentheses, so that those inside an expression do not end the position.
    // In "((1+2)*3, 5)" the inner pair goes to depth 2 and back, the comma at depth 1 yields 9,
    // and the last parenthesis yields 5.
    int depth = 1;
    while (depth > 0) {
        lexer.Next();
        const TlumxTokenType type = lexer.TokenType();
        // Without this, a missing closing parenthesis would keep the loop running at the end of
        // the text.
        if (type == tkEnd)
            BadStatement();
        if (type == tkOpen) {
            ++depth;
        } else if ((type == tkComma && depth == 1) || (type == tkClose && depth == 1)) {
            const std::size_t end = Offset(lexer.TokenStart());
            position.push_back(static_cast<float>(
                Evaluate(std::string_view(text).substr(start, end - start)).AsNumber()));
            // The next coordinate starts after the comma. After the closing parenthesis the value
            // is no longer used.
            start = Offset(lexer.TokenEnd());
            if (type == tkClose)
                depth = 0;
        } else if (type == tkClose) {
            --depth;
        }
    }
    if (position.size() < 2 || position.size() > 3)
        BadStatement();
    const float x = position[0], y = position[1];
    const float z = position.size() == 3 ? position[2] : 0;

    lexer.Next();
    if (lexer.TokenType() != tkName)
        BadStatement();
    // Upper case here lets quests write the type in any case.
    const std::string type = cp1251::Upper(lexer.TokenText());
    const TlxDecorParams p = ReadParams(std::string_view(text).substr(Offset(lexer.TokenEnd())));
    // Sets a lower limit alone. For types with a fixed list, surplus parameters are evaluated by
    // ReadParams and then ignored.
    const auto at_least = [&p](int n) {
        if (p.Count < n)
            TooFew();
    };
    const auto integer = [&p](int i) { return ReadRounded(p.Values[static_cast<std::size_t>(i)]); };
    const auto text_of = [&p](int i) -> const std::string& {
        return p.Values[static_cast<std::size_t>(i)].AsText();
    };

    if (type == "TEXT") {
        at_least(1);
        // After the text, numbers and strings may be mixed. Numbers fill the text, link and
        // highlight colours in that order, and a string is the font. So 255, a font name, 128 sets
        // the first two colours and leaves the highlight to the style. A fourth number or a second
        // string is an error.
        std::vector<TmoxColor> colors;
        std::optional<std::string> font;
        for (int i = 1; i < p.Count; ++i) {
            const TLUMXValue& value = p.Values[static_cast<std::size_t>(i)];
            if (value.IsNumber()) {
                if (colors.size() == 3)
                    BadStatement();
                colors.push_back(ReadColor(value));
            } else {
                if (font)
                    BadStatement();
                font = value.AsText();
            }
        }
        // Each colour left out falls back to the player's style on its own. A font that is missing
        // or empty becomes "_sysfont".
        const TlxTextStyle& style = c.Style();
        c.AddTextDecorator(name, x, y, z, text_of(0),
                           font && !font->empty() ? *font : std::string("_sysfont"),
                           colors.size() > 0 ? colors[0] : style.Color,
                           colors.size() > 1 ? colors[1] : style.LinkColor,
                           colors.size() > 2 ? colors[2] : style.LinkHighlightColor);
    } else if (type == "RECT") {
        at_least(2);
        c.AddRectDecorator(name, x, y, z, integer(0), integer(1),
                           p.Count > 2 ? ReadColor(p.Values[2]) : c.Style().Color);
    } else if (type == "IMAGE") {
        // The four numbers after the image are optional one by one, and those left out are 0.
        at_least(1);
        c.AddImageDecorator(name, x, y, z, text_of(0), p.Count > 1 ? integer(1) : 0,
                            p.Count > 2 ? integer(2) : 0, p.Count > 3 ? integer(3) : 0,
                            p.Count > 4 ? integer(4) : 0);
    } else if (type == "ANIMATION") {
        at_least(6);
        c.AddAnimationDecorator(name, x, y, z, text_of(0), integer(1), integer(2), integer(3),
                                integer(4), integer(5));
    } else if (type == "GIF") {
        at_least(1);
        c.AddGIFDecorator(name, x, y, z, text_of(0));
    } else if (type == "CLICKAREA") {
        at_least(3);
        c.AddClickArea(name, x, y, z, integer(0), integer(1), text_of(2));
    } else if (type == "IMGBUTTON") {
        // Two forms exist: two texts, where the four numbers become 0, or all six parameters.
        // Three to five count as too few, because the second text is then looked for in sixth
        // place.
        at_least(2);
        if (p.Count == 2)
            c.AddImageButton(name, x, y, z, text_of(0), 0, 0, 0, 0, text_of(1));
        else if (p.Count < 6)
            TooFew();
        else
            c.AddImageButton(name, x, y, z, text_of(0), integer(1), integer(2), integer(3),
                             integer(4), text_of(5));
    } else if (type == "TEXTBUTTON") {
        // With two parameters the optional first text is passed as empty and both given ones move
        // one place on. With three they are taken in order.
        at_least(2);
        if (p.Count == 2)
            c.AddTextButton(name, x, y, z, std::string(), text_of(0), text_of(1));
        else
            c.AddTextButton(name, x, y, z, text_of(0), text_of(1), text_of(2));
    } else {
        BadStatement();
    }
}

// --- The name-or-mask operators ----------------------------------------------------

void TlxInterpreter::OpDecorMov(std::string_view argument) {
    // Takes x, y and an optional time in milliseconds. A time of zero or below moves the decorator
    // at once, the same as no time.
    std::string_view rest;
    const auto targets = ReadTargets(argument, rest);
    const TlxDecorParams p = ReadParams(rest);
    for (TlxBaseDecorator* decorator : targets) {
        // The count is the same for all targets, so a wrong one throws at the first, before
        // anything has moved.
        CheckCount(p, 2, 3);
        const float x = ReadFloat(p.Values[0]);
        const float y = ReadFloat(p.Values[1]);
        const float time = p.Count > 2 ? Seconds(p.Values[2]) : 0;
        if (time > 0) {
            decorator->MoveTo(time, x, y);
        } else {
            decorator->SetXNow(x);
            decorator->SetYNow(y);
        }
    }
}

// The number of parameters decides their meaning. One or two are a colour and an optional time,
// for any coloured decorator; three or four are text, link and highlight colours and an optional
// time, for texts alone.
void TlxInterpreter::OpDecorCol(std::string_view argument) {
    std::string_view rest;
    const auto targets = ReadTargets(argument, rest);
    const TlxDecorParams p = ReadParams(rest);
    for (TlxBaseDecorator* decorator : targets) {
        auto* colored = dynamic_cast<TlxColoredDecorator*>(decorator);
        // A mask may match kinds without a colour. The error comes when such a target is reached,
        // so those before it in the list have already changed.
        if (!colored)
            WrongKind();
        auto* text = dynamic_cast<TlxTextDecorator*>(decorator);
        // The limit depends on the target: three parameters suit a text but are too many for
        // another coloured decorator.
        CheckCount(p, 1, text ? 4 : 2);
        const TmoxColor color = ReadColor(p.Values[0]);
        // Also taken for texts: a second parameter is a time and not a link colour.
        if (p.Count <= 2) {
            const float time = p.Count == 2 ? Seconds(p.Values[1]) : 0;
            if (time > 0)
                colored->BlendColor(color, time);
            else
                colored->SetColorNow(color);
            continue;
        }
        // A text with its link colours.
        const TmoxColor link = ReadColor(p.Values[1]);
        const TmoxColor highlight = ReadColor(p.Values[2]);
        const float time = p.Count == 4 ? Seconds(p.Values[3]) : 0;
        if (time > 0) {
            // All three colours get the same time, so they finish together.
            text->BlendColor(color, time);
            text->BlendLinkColors(link, highlight, time);
        } else {
            text->SetColorNow(color);
            text->SetLinkColorNow(link);
            text->SetLinkHighlightColorNow(highlight);
        }
    }
}

// The angle is relative, with or without a time: 30 on a decorator at 45 sets 75.
void TlxInterpreter::OpDecorRot(std::string_view argument) {
    std::string_view rest;
    const auto targets = ReadTargets(argument, rest);
    const TlxDecorParams p = ReadParams(rest);
    for (TlxBaseDecorator* decorator : targets) {
        auto* graphic = dynamic_cast<TlxGraphicDecorator*>(decorator);
        if (!graphic)
            WrongKind();
        CheckCount(p, 1, 2);
        const float angle = ReadFloat(p.Values[0]);
        const float time = p.Count > 1 ? Seconds(p.Values[1]) : 0;
        if (time > 0)
            graphic->TurnBy(angle, time);
        else
            graphic->SetAngleNow(graphic->Angle() + angle);
    }
}

// Unlike the turn, the scale is the value to reach and not a change to the present one.
void TlxInterpreter::OpDecorScl(std::string_view argument) {
    std::string_view rest;
    const auto targets = ReadTargets(argument, rest);
    const TlxDecorParams p = ReadParams(rest);
    for (TlxBaseDecorator* decorator : targets) {
        auto* graphic = dynamic_cast<TlxGraphicDecorator*>(decorator);
        if (!graphic)
            WrongKind();
        CheckCount(p, 1, 2);
        const float scale = ReadFloat(p.Values[0]);
        const float time = p.Count > 1 ? Seconds(p.Values[1]) : 0;
        if (time > 0)
            graphic->ScaleTo(scale, time);
        else
            graphic->SetScaleNow(scale);
    }
}

void TlxInterpreter::OpDecorScr(std::string_view argument) {
    std::string_view rest;
    const auto targets = ReadTargets(argument, rest);
    const TlxDecorParams p = ReadParams(rest);
    for (TlxBaseDecorator* decorator : targets) {
        // The text is compiled again for each target, so no two share a command list. Text without
        // tokens compiles to no script, and that is what SetScript then receives.
        CheckCount(p, 1, 1);
        // Each decorator runs a list of its own.
        decorator->SetScript(CompileScript(ReadText(p.Values[0])));
    }
}

void TlxInterpreter::OpDecorDel(std::string_view argument) {
    // An empty argument deletes everything. Otherwise the entries are carried out as they are
    // read, so an error in a later one leaves the earlier ones deleted.
    TlxDecoratorList& list = Player().Decorators();
    std::string_view rest = TrimBlanks(argument);
    if (rest.empty()) {
        list.Clear();
        return;
    }
    for (;;) {
        // `rest` can be both input and output because the function takes its text by value.
        const std::string_view run = ReadDecorNameRun(rest, rest);
        if (run.empty())
            Fail("Ошибка в имени декоратора"_cp);
        const std::string name = cp1251::Lower(run);
        if (IsDecorMask(name)) {
            // Runs from the end, so a deletion does not disturb the indices still to be visited. A
            // mask without a match is accepted here, whereas a plain name must exist.
            for (int i = list.Count() - 1; i >= 0; --i)
                if (MatchesDecorMask(name, list.Name(i)))
                    list.Delete(i);
        } else {
            const int index = list.IndexOf(name);
            // The message shows the name as the quest wrote it, not in lower case.
            if (index < 0)
                NotDefined(std::string(run));
            list.Delete(index);
        }
        rest = TrimLeftBlanks(rest);
        if (rest.empty())
            return;
        if (rest.front() != ',')
            BadStatement();
        // After a comma another name is required: "a," deletes `a` and then fails on the empty
        // name.
        rest.remove_prefix(1);
    }
}

} // namespace lumbrix
