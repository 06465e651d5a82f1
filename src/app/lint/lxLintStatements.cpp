/*
 * Walks the quest's logical lines, splits each into a chain of statements and checks these one by
 * one, going into both branches of a condition. Every check works against the region set in the
 * shared scope, so jumps, writes and items found on the way are credited to the location being
 * walked. Targets of jumps, buttons and links go to the targets checker, which calls back into
 * this class when a button or link holds code. Such code takes the same path as a line of the
 * quest.
 */
#include "app/lint/lxLintStatements.h"

#include "app/lint/lxLintText.h"
#include "core/lumxErrors.h"
#include "core/lumxInterp.h"
#include "core/lumxLogicalLine.h"
#include "core/lumxOperators.h"
#include "core/lumxSplitter.h"
#include "core/lumxTargets.h"

#include <algorithm>

namespace lumbrix {

namespace {

// A value written out whole: one string or number, nothing substituted.
bool IsLiteral(std::string_view value) {
    // A "#" is refused before the lexer runs, since a string token holding a substitution would
    // otherwise pass for a literal.
    if (value.find('#') != std::string_view::npos)
        return false;
    TlumxLexer lexer;
    lexer.SetText(value);
    if (lexer.TokenType() != tkString && lexer.TokenType() != tkNumber)
        return false;
    // A second token means an expression: "5" is a literal, "5+1" is not.
    lexer.Next();
    return lexer.TokenType() == tkEnd;
}

} // namespace

// The callback keeps `this`, so the object has to stay where it was built. The targets checker is
// handed expressions_, which is declared before it and therefore already constructed.
TlxLintStatements::TlxLintStatements(TlxLintScope& scope)
    : scope_(scope), expressions_(scope),
      targets_(scope, expressions_,
               [this](std::string_view code, int line) { CheckCode(code, line); }) {}

// Works in two passes. All regions are made before the first check because scope_.Region points
// into the vector, and growing it during the walk would invalidate that pointer. Expects
// label_lines_ to be empty, so it is called once per object.
void TlxLintStatements::Run() {
    const TLUMXCode& code = scope_.Code;
    std::vector<TlxLintRegion>& regions = scope_.Facts.Regions;
    regions.assign(1, TlxLintRegion{});
    for (int i = 0; i < code.LineCount(); ++i) {
        if (TrimLeftBlanks(code.Line(i)).starts_with(':')) {
            label_lines_.push_back(i);
            regions.emplace_back().LabelLine = i;
        }
    }

    std::int32_t next = 0;
    std::string text;
    for (int first; (first = ReadLogicalLine(code, next, text)) >= 0;) {
        const auto after = std::upper_bound(label_lines_.begin(), label_lines_.end(), first);
        TlxLintRegion& region = regions[static_cast<std::size_t>(after - label_lines_.begin())];
        scope_.Region = &region;
        std::unique_ptr<TLUMXOperator> chain;
        try {
            chain = SplitStatements(text, split_lexer_, code.Dialect());
        } catch (const ELUMXRunTimeError& e) {
            // A line that cannot be split shows no statement that stops the run, so the location
            // is taken to go on into the next one. Later lines may still change that.
            scope_.Report.Error(first, Utf8(e.what()));
            region.FallsThrough = true;
            continue;
        }
        CheckChain(chain.get(), first);
        // Only the last line of a location decides whether the run goes on
        // into the next one.
        region.FallsThrough = !ChainStops(chain.get());
    }
    scope_.Region = nullptr;
}

// The region is left as it is, so a goto inside a button's code counts as leading out of the
// location that shows the button. The splitting lexer can be shared with Run because a line is
// split completely before its statements are checked. The message quotes the code, which is only a
// part of its line.
void TlxLintStatements::CheckCode(std::string_view code, int line) {
    std::unique_ptr<TLUMXOperator> chain;
    try {
        chain = SplitStatements(code, split_lexer_, scope_.Code.Dialect());
    } catch (const ELUMXRunTimeError& e) {
        scope_.Report.Error(line, Utf8(e.what()) + " — " + Quoted(TrimBlanks(code)));
        return;
    }
    CheckChain(chain.get(), line);
}

void TlxLintStatements::CheckChain(const TLUMXOperator* op, int line) {
    for (; op; op = op->Next.get()) {
        if (op->Kind() != okCondition) {
            CheckStatement(TrimLeftBlanks(op->Text), line);
            continue;
        }
        const auto& condition = static_cast<const TLUMXCondition&>(*op);
        // The condition is read as an expression only when its substitutions pass, which spares a
        // second report on the same text.
        if (expressions_.CheckSubstitutions(condition.Text, line))
            expressions_.CheckExpression(condition.Text, line);
        CheckChain(condition.ThenChain.get(), line);
        CheckChain(condition.ElseChain.get(), line);
    }
}

// Tells whether the run surely ends or jumps away within the chain; an empty chain does not stop.
// The answer is settled at the first condition, and that one stops only if it has an else and both
// branches stop: "if a then goto x else end" does, "if a then goto x" does not.
bool TlxLintStatements::ChainStops(const TLUMXOperator* op) {
    for (; op; op = op->Next.get()) {
        if (op->Kind() == okCondition) {
            const auto& condition = static_cast<const TLUMXCondition&>(*op);
            return condition.ElseChain && ChainStops(condition.ThenChain.get()) &&
                   ChainStops(condition.ElseChain.get());
        }
        const std::string keyword =
            cp1251::Upper(TLUMXInterpreter::SplitKeyword(TrimLeftBlanks(op->Text)).Keyword);
        if (keyword == "END" || keyword == "GOTO" || keyword == "QUIT")
            return true;
    }
    return false;
}

void TlxLintStatements::CheckStatement(std::string_view text, int line) {
    // A statement whose substitutions are faulty is not looked at further, so nothing it would
    // write or lead to reaches the facts.
    if (text.empty() || !expressions_.CheckSubstitutions(text, line))
        return;
    const auto [keyword_text, argument] = TLUMXInterpreter::SplitKeyword(text);
    if (keyword_text.find('#') != std::string_view::npos) {
        // The keyword is made when the quest runs: with an "=" the statement
        // is taken for an assignment to a name made the same way.
        if (text.find('=') != std::string_view::npos)
            CheckAssignment(text, line);
        return;
    }
    const std::string keyword = cp1251::Upper(keyword_text);
    // This also holds for a quit inside a button's or link's code, which is checked under the same
    // region.
    if (keyword == "QUIT" && scope_.Region)
        scope_.Region->Quits = true;
    // The order decides what a keyword means: core operators come first, then the dialect's
    // statements, then the other operators of the language. What is left is taken for an
    // assignment, and CheckAssignment reports it as an unknown operator if it has no "=".
    if (TLUMXInterpreter::IsCoreOperator(keyword)) {
        CheckCoreOperator(keyword, argument, text, line);
    } else if (TLUMXInterpreter::IsDialectStatement(keyword, argument, text)) {
        // Nothing in it to check.
    } else if (scope_.Language.IsOperator(keyword)) {
        expressions_.NoteLooseWords(argument, line);
    } else {
        CheckAssignment(text, line);
    }
}

// Text of the print operators is searched for links only. A core operator that has no branch here
// passes without a check.
void TlxLintStatements::CheckCoreOperator(const std::string& keyword, std::string_view argument,
                                          std::string_view text, int line) {
    if (keyword == "P" || keyword == "PRINT" || keyword == "PLN" || keyword == "PRINTLN") {
        targets_.CheckLinks(argument, line);
    } else if (keyword == "BTN") {
        targets_.CheckButton(argument, line);
    } else if (keyword == "GOTO") {
        targets_.Check(argument, TlxLintTargetUse::Goto, line);
    } else if (keyword == "PROC") {
        targets_.Check(argument, TlxLintTargetUse::Proc, line);
    } else if (keyword == "INV") {
        CheckInventory(argument, line);
    } else if (keyword == "INPUT") {
        // The value comes from the player, so the write counts as computed.
        const std::string_view name = TrimBlanks(argument);
        if (name.empty())
            scope_.Report.Error(line, "Не указана переменная для INPUT");
        else
            NoteWrite(name, line, false, true);
    } else if (keyword == "INSTR") {
        const std::size_t eq = argument.find('=');
        if (eq == std::string_view::npos)
            scope_.Report.Error(line, "Неизвестный оператор: " + Quoted(text));
        else {
            NoteWrite(TrimBlanks(argument.substr(0, eq)), line);
            expressions_.NoteReference(TrimBlanks(argument.substr(eq + 1)));
        }
    } else if (keyword == "PAUSE" || keyword == "TOKENS") {
        expressions_.CheckExpression(argument, line);
    } else if (keyword == "ANYKEY") {
        // Reading pieces[0] relies on SplitArgList giving at least one piece, even for an empty
        // argument. The variable may be left out, in which case only the time is checked.
        const std::vector<std::string> pieces = SplitArgList(argument);
        if (!pieces[0].empty())
            NoteWrite(pieces[0], line, false, true);
        // The interpreter takes a time it cannot read as no time.
        if (pieces.size() >= 2)
            expressions_.CheckExpression(pieces[1], line, true);
    } else if (keyword == "SAVE") {
        const std::vector<std::string> pieces = SplitArgList(argument);
        for (std::size_t i = 0; i < pieces.size() && i < 3; ++i) {
            // A first piece that names a label is where the saved game goes on.
            if (const int label = scope_.Code.LabelIndex(pieces[i]); i == 0 && label >= 0)
                scope_.Region->Targets.push_back(label);
            else
                expressions_.CheckExpression(pieces[i], line, true);
        }
    }
}

// The first "=" divides name from value, so any later one belongs to the value.
void TlxLintStatements::CheckAssignment(std::string_view text, int line) {
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
        // A substitution may yet bring the "=".
        if (text.find('#') == std::string_view::npos)
            scope_.Report.Error(line, "Неизвестный оператор: " + Quoted(text));
        return;
    }
    const std::string_view name = TrimBlanks(text.substr(0, eq));
    // Scripts of a browser player do not run: the assignment does nothing,
    // though the script's author meant the names it holds to be read.
    if (scope_.Code.Dialect().SilentJavascript() && cp1251::EqualNoCase(name, "javascript")) {
        expressions_.NoteLooseReads(text.substr(eq + 1), line);
        return;
    }
    const std::string_view value = TrimBlanks(text.substr(eq + 1));
    NoteWrite(name, line, true, !IsLiteral(value));
    expressions_.CheckExpression(value, line);
}

// Understands a count before a comma and a sign without one: "3,key" and "+key" add, "-1,key" and
// "-key" take away. Only adding forms reach the facts, though the count is checked in either case.
// A count such as "n" is taken as adding, as its sign is not known here.
void TlxLintStatements::CheckInventory(std::string_view argument, int line) {
    bool adds = true;
    std::string_view item;
    if (const std::size_t comma = argument.find(','); comma != std::string_view::npos) {
        const std::string_view count = TrimBlanks(argument.substr(0, comma));
        expressions_.CheckExpression(count, line);
        adds = !count.starts_with('-');
        item = TrimBlanks(argument.substr(comma + 1));
    } else {
        item = TrimBlanks(argument);
        if (!item.empty() && (item.front() == '+' || item.front() == '-')) {
            adds = item.front() == '+';
            item = TrimBlanks(item.substr(1));
        }
    }
    if (item.empty()) {
        scope_.Report.Error(line, "Не указан предмет для INV");
        return;
    }
    if (!adds)
        return;
    if (item.find('#') != std::string_view::npos)
        scope_.Facts.Items.AddPattern(TlxLintExpressions::Pattern(item));
    else
        scope_.Facts.Items.Add(item, line);
}

void TlxLintStatements::NoteWrite(std::string_view name, int line, bool assignment, bool computed) {
    if (name.find('#') != std::string_view::npos) {
        // A name built by substitution cannot be checked for validity, so it is kept as a pattern.
        // A pattern "inv_*" also yields the item pattern "*".
        const std::string pattern = TlxLintExpressions::Pattern(name);
        scope_.Facts.Writes.AddPattern(pattern);
        if (computed)
            scope_.Facts.ComputedWrites.AddPattern(TlxLintExpressions::TypedPattern(name));
        if (cp1251::StartsWithNoCase(pattern, "inv_"))
            scope_.Facts.Items.AddPattern(pattern.substr(4));
        return;
    }
    // A refused name is reported and leaves neither a write nor an item in the facts.
    if (!(assignment ? TLUMXInterpreter::IsAssignableName(name) : IsValidVariableName(name))) {
        scope_.Report.Error(line, "Недопустимое имя переменной: " + Quoted(name));
        return;
    }
    scope_.Facts.Writes.Add(name, line);
    if (computed)
        scope_.Facts.ComputedWrites.Add(name, line);
    // Writing "inv_" and an item's name puts the item in the inventory.
    if (cp1251::StartsWithNoCase(name, "inv_") && name.size() > 4)
        scope_.Facts.Items.Add(name.substr(4), line);
}

} // namespace lumbrix
