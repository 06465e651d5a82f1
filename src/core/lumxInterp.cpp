/*
 * Runs quest code one statement at a time against a context. Execute binds the context and lets
 * Resume apply the answer to what the quest waited for; RunLoop then alternates between
 * ReadNextLine, which gives the frame the statement chain of its next logical line, and
 * ExecuteCurrent, which runs one link of it. The run ends when the state leaves rsRunning. Split
 * lines, decoded statements and parsed expressions are kept between runs and tied to a code stamp
 * or a dialect, so that a change of either makes them afresh.
 */
#include "core/lumxInterp.h"

#include "base/cp1251.h"
#include "base/cp1251_literal.h"
#include "core/lumxDialect.h"
#include "core/lumxErrors.h"
#include "core/lumxExpr.h"
#include "core/lumxLogicalLine.h"
#include "core/lumxNumberFormat.h"
#include "core/lumxSplitter.h"
#include "core/lumxSubstitution.h"
#include "core/lumxTargets.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

namespace lumbrix {
namespace {

using namespace cp1251_literals;

// RunStatement switches on these values. Spellings live in kOperators, where P and PRINT share one
// value; None has no keyword there.
enum class TOp {
    None,
    Print,
    PrintLn,
    Btn,
    Goto,
    Proc,
    End,
    Inv,
    InvKill,
    PerKill,
    Input,
    Instr,
    Pause,
    AnyKey,
    Save,
    Load,
    ForgetProcs,
    Cls,
    ClsT,
    ClsB,
    Tokens,
    Music,
    Play,
    Quit,
};

struct TOpEntry {
    std::string_view Keyword;
    TOp Op;
    // RunStatement checks this before the operator does anything, so a refused one leaves the
    // context as it was.
    bool RefusedInMenu;
};

// Keywords stand in upper case because FindOperator compares exactly and DecodeStatement raises
// the keyword's case first. The array size must equal the number of rows: spare rows would have an
// empty keyword and match an empty one.
constexpr std::array<TOpEntry, 25> kOperators{{
    {"P", TOp::Print, true},          {"PRINT", TOp::Print, true},
    {"PLN", TOp::PrintLn, true},      {"PRINTLN", TOp::PrintLn, true},
    {"BTN", TOp::Btn, false},         {"GOTO", TOp::Goto, false},
    {"PROC", TOp::Proc, false},       {"END", TOp::End, false},
    {"INV", TOp::Inv, true},          {"INVKILL", TOp::InvKill, true},
    {"PERKILL", TOp::PerKill, false}, {"INPUT", TOp::Input, true},
    {"INSTR", TOp::Instr, false},     {"PAUSE", TOp::Pause, true},
    {"ANYKEY", TOp::AnyKey, true},    {"SAVE", TOp::Save, true},
    {"LOAD", TOp::Load, false},       {"FORGET_PROCS", TOp::ForgetProcs, false},
    {"CLS", TOp::Cls, true},          {"CLST", TOp::ClsT, true},
    {"CLSB", TOp::ClsB, true},        {"TOKENS", TOp::Tokens, false},
    {"MUSIC", TOp::Music, true},      {"PLAY", TOp::Play, true},
    {"QUIT", TOp::Quit, true},
}};

const TOpEntry* FindOperator(std::string_view keyword) {
    // The longest keyword, FORGET_PROCS, has 12 characters. A longer one added to the table needs
    // a higher limit here, or it is never found.
    if (keyword.size() > 12)
        return nullptr;
    for (const auto& entry : kOperators)
        if (entry.Keyword == keyword)
            return &entry;
    return nullptr;
}

// At this size Evaluate empties the whole store instead of choosing entries to drop.
constexpr std::size_t kMaxCachedExpressions = 4096;

// Empty text does not count as digits, so OpMusic and OpPlay add no extension to an empty name.
bool AllDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

[[noreturn]] void Fail(std::string_view message) {
    throw ELUMXRunTimeError(std::string(message));
}

[[noreturn]] void BadTarget() {
    Fail("Ошибка в описании целевой локации"_cp);
}

[[noreturn]] void BadParameters() {
    Fail("Ошибка в параметрах"_cp);
}

[[noreturn]] void UnknownOperator(std::string_view text) {
    throw ELUMXExpressionError(std::string("Неизвестный оператор: "_cp) + "\"" + std::string(text) +
                               "\"");
}

void CheckVariableName(std::string_view name) {
    if (!IsValidVariableName(name))
        Fail(std::string("Недопустимое имя переменной: "_cp) + "\"" + std::string(name) + "\"");
}

// Assignments also take names with "-" after their first character, as
// other players' quests write the names of the flags that hide inventory
// actions ("hide_use_Item_on-off"); no such statement could mean anything
// else here. The variable is read back by name only.
void CheckAssignedName(std::string_view name) {
    if (!TLUMXInterpreter::IsAssignableName(name))
        CheckVariableName(name);
}

std::string NumberText(double x) {
    // The first call only measures: 1000 prints as "1000.00", 7 characters. The second is given
    // one more for the closing zero, which lands on the string's own terminator.
    const int n = std::snprintf(nullptr, 0, "%.2f", x);
    std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.2f", x);
    return text;
}

// A slot number as the host reads it: integers without a fraction.
std::string SlotText(const TLUMXValue& value) {
    if (!value.IsNumber())
        return {};
    // Whole numbers print without a fraction, so 3.0 gives "3". The range test keeps the cast to
    // long long defined, and values outside it or with a fraction go through the pattern.
    const double x = value.AsNumber();
    if (x == std::nearbyint(x) && x > -1e15 && x < 1e15)
        return std::to_string(static_cast<long long>(x));
    return FormatFloatPattern(x, "0.###############");
}

} // namespace

// A statement's text taken apart once: which operator it is, its keyword and
// argument, and for an assignment the variable and the parsed expression. A
// condition keeps only its parsed expression. Text that has "#...$"
// substitutions is taken apart afresh at every run, since each run may give
// another text.
struct TLUMXPreparedOp {
    // The dialect the decoding was made in.
    TLUMXDialect Dialect;
    // The text has substitutions: an operator's decoding stops here, and each
    // run decodes the substituted text into a statement of its own.
    bool Substitutes = false;

    std::string Text; // without leading blanks
    // Points into the static kOperators table; null for assignments, extension statements and
    // unknown text.
    const TOpEntry* Entry = nullptr;
    std::string Keyword; // upper case
    std::string Argument;
    // The keyword is one of the statements every dialect accepts.
    bool MaybeDialectStatement = false;

    // An assignment whose name is valid; otherwise Assign fails on Text.
    bool Assigns = false;
    TLUMXVarRef Name;
    // Kept beside Compiled because an expression that is busy or does not parse is evaluated from
    // this text.
    std::string Expression;
    bool NamesJavascript = false;
    bool NamesMusic = false;
    // The parsed condition, or the assigned expression once parsed (at its
    // first evaluation, as a fresh run would parse it); none for a text that
    // does not parse: it is evaluated afresh and fails.
    std::unique_ptr<TlumxCompiledExpr> Compiled;
    // Tells an expression not tried yet from one that failed to parse, since Compiled is null for
    // both.
    bool Parsed = false;

    // GOTO and PROC: the target once parsed, and the label it named and that
    // label's line in the code of LabelStamp (looked up again in other code).
    std::optional<TlumxTarget> Target;
    // Stays -1 for a name without a label, which GOTO refuses and PROC tries as a system
    // procedure.
    int Label = -1;
    int LabelLine = -1;
    std::uint64_t LabelStamp = 0;
    // "<label>_1" of that label, the first parameter a jump there replaces.
    TLUMXVarRef FirstParameter;
    // The label FirstParameter was built for. The -1 matches no real label, so the first jump
    // builds the name.
    int FirstParameterLabel = -1;

    // A keyword that is no operator of the interpreter named here, so that
    // the statement is an assignment without asking again.
    std::uint64_t NotExtendedFor = 0; // the interpreter's stamp
};

namespace {

// Takes apart a statement (or a condition) whose text needs no substitutions.
void DecodeStatement(TLUMXPreparedOp& statement) {
    // The pieces taken below are views into this text; what has to last is copied into the
    // statement's own fields.
    const std::string_view text = statement.Text;
    const auto [keyword_text, argument] = TLUMXInterpreter::SplitKeyword(text);
    statement.Keyword = cp1251::Upper(keyword_text);
    statement.Argument.assign(argument);
    statement.MaybeDialectStatement =
        statement.Keyword == "VARKILL" || statement.Keyword == "INV_VISIBLE" ||
        statement.Keyword == "HTML" || statement.Keyword.starts_with('<');
    // An operator's keyword wins over an assignment: "P = 5" prints "= 5". Without the blank, the
    // keyword of "P=5" is the whole text, which is no operator, and P is assigned.
    statement.Entry = FindOperator(statement.Keyword);
    if (statement.Entry)
        return;
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return;
    const std::string_view name = TrimBlanks(text.substr(0, eq));
    // A refused name is no error yet, because an extension operator may still claim the statement.
    // Assign repeats the check at run time and raises the error there.
    try {
        CheckAssignedName(name);
    } catch (const ELUMXRunTimeError&) {
        return;
    }
    statement.Assigns = true;
    statement.Name = TLUMXVarRef(std::string(name));
    // The split is at the first "=", so "x=a=b" assigns to x the result of comparing a with b.
    statement.Expression.assign(TrimBlanks(text.substr(eq + 1)));
    statement.NamesJavascript = cp1251::EqualNoCase(name, "javascript");
    statement.NamesMusic = cp1251::EqualNoCase(name, "music");
}

} // namespace

// Binds the interpreter to a context for one Execute or BuildMenu; the
// outermost one starts the statement budget.
class TLUMXInterpreter::TRunScope {
public:
    // Scopes nest: BuildMenu opens one and the Execute inside it another. The inner one shares the
    // budget of the outer one, and the caches are only checked against the dialect at depth 0,
    // when no expression of theirs is being evaluated.
    TRunScope(TLUMXInterpreter& owner, TLUMXContext& context)
        : owner_(owner), previous_(owner.context_) {
        owner.context_ = &context;
        if (owner.depth_++ == 0) {
            owner.budget_start_ = owner.executed_;
            owner.SyncDialect(context.Code().Dialect());
        }
    }
    // Runs on errors as well, so a failed run hands the previous context back to the one around
    // it.
    ~TRunScope() {
        owner_.context_ = previous_;
        --owner_.depth_;
    }
    TRunScope(const TRunScope&) = delete;
    TRunScope& operator=(const TRunScope&) = delete;

private:
    TLUMXInterpreter& owner_;
    TLUMXContext* previous_;
};

// --- Public operations -------------------------------------------------------

void TLUMXInterpreter::Execute(TLUMXContext& context) {
    // The scope comes first because Resume and RunLoop reach the context through Ctx().
    TRunScope scope(*this, context);
    // A refused answer returns before Resume clears the answer and the operator arguments, and no
    // statement runs.
    if (!Resume())
        return;
    RunLoop();
}

void TLUMXInterpreter::BuildMenu(TLUMXContext& context, const std::string& key,
                                 bool keep_menu_actions) {
    // Runs the menu's code as though its button had been pressed. In rsWaiting the answer "b:"
    // plus the key makes Resume look the action up by that key, and the statements then run in the
    // ordinary loop.
    TRunScope scope(*this, context);
    // The waiting operator's arguments and the answer belong to the real run.
    const std::array<std::string, 3> op_args{context.OpArg(1), context.OpArg(2), context.OpArg(3)};
    std::string answer = context.Answer();
    context.BeginMenuBuild(keep_menu_actions);
    // Shared by the normal and the failing way out, of which exactly one is taken; the saved
    // answer is moved from, so a second call would not restore it.
    auto restore = [&] {
        context.EndMenuBuild();
        for (int i = 0; i < 3; ++i)
            context.OpArg(i + 1) = op_args[static_cast<std::size_t>(i)];
        context.SetAnswer(std::move(answer));
    };
    try {
        context.SetState(rsWaiting);
        context.SetAnswer("b:" + key);
        Execute(context);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TLUMXInterpreter::SyncDialect(const TLUMXDialect& dialect) {
    // Split lines and parsed expressions depend on the dialect.
    if (dialect == cache_dialect_)
        return;
    // Decoded statements need no clearing here, since Prepared compares the dialect stored in each
    // of them.
    cache_dialect_ = dialect;
    split_lines_.clear();
    expressions_.clear();
}

// Splits at the first blank and drops that blank alone, so "P  hi" keeps one leading blank to
// print. In "INV+ key" the split moves before the sign, giving "INV" and "+ key".
TLUMXInterpreter::TStatementParts TLUMXInterpreter::SplitKeyword(std::string_view text) {
    std::size_t split = text.find(' ');
    if (split == std::string_view::npos)
        return {text, {}};
    // INV written with its sign against the keyword still splits as INV.
    if (split > 0 && (text[split - 1] == '+' || text[split - 1] == '-'))
        --split;
    return {text.substr(0, split), text.substr(split + (text[split] == ' ' ? 1 : 0))};
}

// Expects the keyword in upper case, as the table is compared exactly.
bool TLUMXInterpreter::IsCoreOperator(std::string_view keyword) {
    return FindOperator(keyword) != nullptr;
}

bool TLUMXInterpreter::IsValidVariableName(std::string_view name) {
    return lumbrix::IsValidVariableName(name);
}

// The name is checked with "_" in place of "-", so "a-b" is judged as "a_b". The loop starts at 1,
// which leaves a leading "-" to be judged as it stands.
bool TLUMXInterpreter::IsAssignableName(std::string_view name) {
    std::string plain(name);
    for (std::size_t i = 1; i < plain.size(); ++i)
        if (plain[i] == '-')
            plain[i] = '_';
    return lumbrix::IsValidVariableName(plain);
}

// An override returns true when it has carried the statement out; false lets RunStatement go on to
// treat it as an assignment.
bool TLUMXInterpreter::ExecExtOperator(const std::string& /*keyword*/,
                                       const std::string& /*argument*/) {
    return false;
}

// With true, ExecExtOperator is asked at every run of the statement. An override that returns
// false for a keyword ends that for the decoded statement, so its reply must not change later.
bool TLUMXInterpreter::IsExtendedKeyword(const std::string& /*keyword*/) const {
    return true;
}

// --- Helpers for operators ---------------------------------------------------

std::string TLUMXInterpreter::Substitute(std::string_view text) {
    std::string out;
    // A false result means that out was not made, and the text is passed on as it is.
    if (!SubstituteText(Ctx(), text, out))
        out.assign(text);
    return out;
}

TLUMXValue TLUMXInterpreter::Evaluate(std::string_view expression) {
    TLUMXContext& c = Ctx();
    // The store is keyed by the expression's text, so equal texts from different statements share
    // one entry. An entry may be null, and EvaluateCompiled then parses the text itself.
    auto it = expressions_.find(expression);
    if (it == expressions_.end()) {
        // Texts made by substitutions can be endless; the memory is not. An
        // evaluation under way keeps the store whole.
        if (expressions_.size() >= kMaxCachedExpressions) {
            // Clearing now could destroy an expression that is further up the call stack, so this
            // text is evaluated without being stored.
            if (evaluating_ > 0) {
                TlumxExprEvaluator evaluator(c);
                evaluator.SetExpression(expression);
                return evaluator.Evaluate();
            }
            expressions_.clear();
        }
        it =
            expressions_.emplace(std::string(expression), TlumxCompiledExpr::Compile(c, expression))
                .first;
    }
    return EvaluateCompiled(it->second.get(), expression);
}

namespace {

// Counts an evaluation under way for as long as it lasts.
class TEvaluating {
public:
    explicit TEvaluating(int& count) : count_(count) { ++count_; }
    // Also runs when an evaluation throws. A count left above 0 would keep Evaluate from ever
    // clearing a full store.
    ~TEvaluating() { --count_; }
    TEvaluating(const TEvaluating&) = delete;
    TEvaluating& operator=(const TEvaluating&) = delete;

private:
    int& count_;
};

} // namespace

TLUMXValue TLUMXInterpreter::EvaluateCompiled(TlumxCompiledExpr* compiled,
                                              std::string_view expression) {
    TLUMXContext& c = Ctx();
    // A compiled expression cannot be entered again while it is busy, so a nested use of the same
    // text gets an evaluator of its own. A null one takes that way too, which is where a text that
    // does not parse raises its error.
    if (compiled && !compiled->Busy()) {
        const TEvaluating evaluating(evaluating_);
        return compiled->Evaluate(c);
    }
    TlumxExprEvaluator evaluator(c);
    evaluator.SetExpression(expression);
    return evaluator.Evaluate();
}

// Serves conditions, which need only a number. The fallback passes null on purpose, so that
// EvaluateCompiled goes straight to a fresh evaluator.
double TLUMXInterpreter::EvaluateCompiledNumber(TlumxCompiledExpr* compiled,
                                                std::string_view expression) {
    if (compiled && !compiled->Busy()) {
        const TEvaluating evaluating(evaluating_);
        return compiled->EvaluateNumber(Ctx());
    }
    return EvaluateCompiled(nullptr, expression).AsNumber();
}

void TLUMXInterpreter::CheckNotBuildingMenu() const {
    if (context_ && context_->BuildingMenu())
        Fail("Оператор нельзя использовать при построении меню!"_cp);
}

// Without a handler the message is dropped; the callers go on in either case.
void TLUMXInterpreter::ReportError(const std::string& message) {
    if (OnError)
        OnError(message, Ctx().CurrentPoint().Line);
}

// --- Resuming ----------------------------------------------------------------

bool TLUMXInterpreter::Resume() {
    TLUMXContext& c = Ctx();
    try {
        // This is a reference into the context, so the answer may be cleared only after the switch
        // is done with it.
        const std::string& answer = c.Answer();
        switch (c.State()) {
        case rsWaiting:
        case rsPause:
            // "b:12" looks up the action with key "12". An answer with neither prefix chooses
            // nothing, and the run simply goes on from where it stood.
            if (answer.size() >= 2 && answer[1] == ':' && (answer[0] == 'b' || answer[0] == 'B')) {
                if (!PerformAnswerAction(c.FindAction(std::string_view(answer).substr(2))))
                    return false;
            } else if (answer.size() >= 2 && answer[1] == ':' &&
                       (answer[0] == 'i' || answer[0] == 'I')) {
                // "i:7" stands for a local action on label 7. Text that is no number becomes -1,
                // which PerformAnswerAction refuses.
                const int label = ReadIntDef(std::string_view(answer).substr(2), -1);
                if (!PerformAnswerAction(std::make_shared<TLUMXActionData>(label, akLocal)))
                    return false;
            }
            break;
        case rsInput: {
            const std::string name = c.OpArg(1);
            if (name.empty())
                break;
            const std::optional<double> number = TryParseNumber(answer);
            // A variable that already holds text stays text, so the answer "12" is stored as a
            // string there and as a number otherwise. The answer "abc" is stored as text in a
            // dialect with TextInput and as 0 in one without.
            if (c.GetVariable(name).IsString() || (!number && c.Code().Dialect().TextInput()))
                c.SetVariable(name, TLUMXValue(answer));
            else
                c.SetVariable(name, TLUMXValue(number.value_or(0.0)));
            break;
        }
        case rsAnyKey:
            if (!c.OpArg(1).empty())
                c.SetVariable(c.OpArg(1), TLUMXValue(ReadIntDef(answer, 0)));
            break;
        case rsSave:
            // An empty answer writes no file, and the run goes on after the SAVE.
            if (!answer.empty())
                c.SaveToFile(answer, c.OpArg(1), c.OpArg(2));
            break;
        default:
            break;
        }
    } catch (const ELUMXRunTimeError& e) {
        ReportError(e.what());
    }
    // Reached after a reported error too: the wait is over, and leftovers here would be taken for
    // part of the next one.
    c.ClearOpArgs();
    c.SetAnswer({});
    c.SetState(rsRunning);
    return true;
}

bool TLUMXInterpreter::PerformAnswerAction(const TLUMXActionPtr& action) {
    TLUMXContext& c = Ctx();
    // Code and action lists are performed without a label check or parameters; the other kinds
    // need a label that exists.
    if (action && (action->Kind() == akCode || action->Kind() == akActionList))
        return c.PerformAction(action);
    if (!action || action->LabelIdx() < 0 || action->LabelIdx() >= c.Code().LabelCount())
        return false;
    try {
        // Parameters are set before the jump, so the statements at the label find them.
        PassParameters(action->LabelIdx(), action->Params());
    } catch (const ELUMXRunTimeError& e) {
        // The answer is taken; the run starts where it stands.
        ReportError(e.what());
        return true;
    }
    return c.PerformAction(action);
}

// --- The run -----------------------------------------------------------------

void TLUMXInterpreter::RunLoop() {
    TLUMXContext& c = Ctx();
    while (c.State() == rsRunning) {
        try {
            // The frame is fetched anew each turn, because PROC and END change which one is
            // current.
            TLUMXExecutionPoint& frame = c.CurrentPoint();
            if (!frame.CurrentOp)
                ReadNextLine(frame);
            else
                ExecuteCurrent(frame);
        } catch (const ELUMXRunTimeError& e) {
            ReportError(e.what());
        }
    }
}

// Results are kept by starting line. The entry at index count stands for the end of the code,
// hence one entry more than there are lines; a frame line beyond the end is clamped to it.
void TLUMXInterpreter::ReadNextLine(TLUMXExecutionPoint& frame) {
    const TLUMXCode& code = Ctx().Code();
    const int count = code.LineCount();
    const auto start = static_cast<std::size_t>(std::clamp(frame.Line, 0, count));
    if (start >= split_lines_.size())
        split_lines_.resize(static_cast<std::size_t>(count) + 1);
    TSplitLine& split = split_lines_[start];
    if (split.CodeStamp != code.Stamp()) {
        split = TSplitLine();
        std::string& text = line_text_;
        std::int32_t line = static_cast<std::int32_t>(start);
        split.FirstLine = ReadLogicalLine(code, line, text);
        split.Found = split.FirstLine >= 0;
        split.NextLine = line;
        if (split.Found) {
            // The error is stored instead of thrown, so that a broken line is split once yet
            // reports its error each time the run reaches it.
            try {
                split.Chain = SplitStatements(text, split_lexer_, code.Dialect());
            } catch (const ELUMXRunTimeError& e) {
                split.Error = e.what();
            }
        }
        // Set last: if something else is thrown above, the entry does not pass for finished and is
        // made again.
        split.CodeStamp = code.Stamp();
    }
    // Moving on before the error below is thrown keeps RunLoop from reading the same broken line
    // for ever.
    frame.Line = split.NextLine;
    if (observer_ && split.Found) {
        observed_line_ = split.FirstLine;
        observer_->LineRead(split.FirstLine);
    }
    if (split.Found && split.Error.empty()) {
        frame.SetChain(split.Chain);
        return;
    }
    // The old chain must go in both cases: after the end of the code the run waits, and after an
    // error the next turn has to read a new line.
    frame.ClearChain();
    if (!split.Found) {
        Ctx().SetState(rsWaiting);
        return;
    }
    throw ELUMXRunTimeError(split.Error);
}

void TLUMXInterpreter::ExecuteCurrent(TLUMXExecutionPoint& frame) {
    // A limit of 0 means none. With 100, the hundred-and-first statement since the outermost run
    // began throws; conditions count as statements.
    if (limit_ != 0 && executed_ - budget_start_ >= limit_)
        throw ELUMXStatementLimit(
            std::string("Превышен предел числа операторов за один запуск: "_cp) +
            std::to_string(limit_));
    ++executed_;
    TLUMXOperator& op = *frame.CurrentOp;
    // Advancing first also moves past a statement that fails.
    frame.CurrentOp = op.Next.get();
    if (op.Kind() == okCondition) {
        auto& condition = static_cast<TLUMXCondition&>(op);
        // Evaluating frees no chain: the decoding needs no holding here.
        const TLUMXPreparedOp& prepared = Prepared(op);
        bool holds = false;
        // The text may differ at each run, so its expression goes through the store by text and is
        // not kept on the statement.
        if (prepared.Substitutes) {
            std::string substituted;
            const std::string_view text =
                SubstituteText(Ctx(), condition.Text, substituted) ? substituted : condition.Text;
            holds = Evaluate(text).AsNumber() != 0;
        } else {
            holds = EvaluateCompiledNumber(prepared.Compiled.get(), condition.Text) != 0;
        }
        // The chosen branch replaces the advance made above. Without an ELSE this is null, and
        // RunLoop goes on to the next line.
        frame.CurrentOp = holds ? condition.ThenChain.get() : condition.ElseChain.get();
        return;
    }
    ExecuteStatement(frame, op);
}

// The decoding is kept on the statement itself and made again when the dialect differs. The
// reference lasts only while the statement keeps that decoding.
TLUMXPreparedOp& TLUMXInterpreter::Prepared(const TLUMXOperator& op) {
    const TLUMXDialect& dialect = Ctx().Code().Dialect();
    if (op.Prepared && op.Prepared->Dialect == dialect)
        return *op.Prepared;
    auto prepared = std::make_shared<TLUMXPreparedOp>();
    prepared->Dialect = dialect;
    const std::string_view text =
        op.Kind() == okCondition ? std::string_view(op.Text) : TrimLeftBlanks(op.Text);
    // Any "#" puts the decoding off to run time, whether or not it turns out to start a
    // substitution.
    prepared->Substitutes = text.find('#') != std::string_view::npos;
    if (!prepared->Substitutes) {
        prepared->Text.assign(text);
        if (op.Kind() == okCondition) {
            // A condition is compiled here, just before its first use. An assignment's expression
            // waits for Assign, as other statements that may claim the text come first.
            prepared->Compiled = TlumxCompiledExpr::Compile(Ctx(), text);
            prepared->Parsed = true;
        } else if (!text.empty()) {
            DecodeStatement(*prepared);
        }
    }
    op.Prepared = prepared;
    return *prepared;
}

void TLUMXInterpreter::ExecuteStatement(TLUMXExecutionPoint& frame, TLUMXOperator& op) {
    // The statement may free its own chain (GOTO, END), so hold on to its
    // decoding.
    Prepared(op);
    const std::shared_ptr<TLUMXPreparedOp> prepared(op.Prepared);
    if (!prepared->Substitutes) {
        if (!prepared->Text.empty())
            RunStatement(frame, op, *prepared);
        return;
    }
    // Made afresh at every run; its expression goes through the store.
    TLUMXPreparedOp substituted;
    substituted.Substitutes = true;
    if (!SubstituteText(Ctx(), TrimLeftBlanks(op.Text), substituted.Text))
        substituted.Text.assign(TrimLeftBlanks(op.Text));
    // Substitutions can leave nothing at all, and such a statement does nothing.
    if (substituted.Text.empty())
        return;
    DecodeStatement(substituted);
    RunStatement(frame, op, substituted);
}

void TLUMXInterpreter::RunStatement(TLUMXExecutionPoint& frame, TLUMXOperator& op,
                                    TLUMXPreparedOp& statement) {
    TLUMXContext& c = Ctx();
    const std::string& text = statement.Text;
    const std::string_view argument = statement.Argument;
    const TOpEntry* entry = statement.Entry;
    // Text that is no core operator is offered first to the dialect statements, then to the
    // extension operators, and is an assignment if neither takes it.
    if (!entry) {
        if (statement.MaybeDialectStatement &&
            ExecDialectStatement(statement.Keyword, argument, text))
            return;
        // The stamp names the interpreter that gave the reply, so a decoding used by another one
        // asks again.
        if (statement.NotExtendedFor != stamp_) {
            if (ExecExtOperator(statement.Keyword, statement.Argument))
                return;
            if (!IsExtendedKeyword(statement.Keyword))
                statement.NotExtendedFor = stamp_;
        }
        Assign(statement);
        return;
    }
    if (entry->RefusedInMenu)
        CheckNotBuildingMenu();

    switch (entry->Op) {
    case TOp::Print:
        c.OutText(std::string(argument));
        break;
    case TOp::PrintLn:
        c.OutText(std::string(argument));
        c.OutText("\r\n");
        break;
    case TOp::Btn:
        OpBtn(argument);
        break;
    case TOp::Goto:
        OpGoto(statement);
        break;
    case TOp::Proc:
        OpProc(statement);
        break;
    case TOp::End:
        OpEnd(frame, op);
        break;
    case TOp::Inv:
        OpInv(argument);
        break;
    case TOp::InvKill: {
        const std::string_view item = TrimBlanks(argument);
        // INVKILL without an item empties the whole inventory.
        if (item.empty())
            c.ClearInventory();
        else
            c.RemoveItem(item);
        break;
    }
    case TOp::PerKill:
        c.ClearVariables();
        break;
    case TOp::Input:
        OpInput(argument);
        // Set after the call, so that an INPUT that fails does not become the operator being
        // waited for.
        frame.WaitOp = &op;
        break;
    case TOp::Instr:
        OpInstr(argument, text);
        break;
    case TOp::Pause:
        OpPause(argument);
        frame.WaitOp = &op;
        break;
    case TOp::AnyKey:
        OpAnyKey(argument);
        frame.WaitOp = &op;
        break;
    case TOp::Save:
        OpSave(argument);
        break;
    case TOp::Load:
        // LOAD only changes the state, which ends RunLoop.
        c.SetState(rsLoad);
        break;
    case TOp::ForgetProcs:
        c.ForgetProcs();
        break;
    case TOp::Cls:
        c.ClearText();
        c.ClearButtons();
        break;
    case TOp::ClsT:
        c.ClearText();
        break;
    case TOp::ClsB:
        c.ClearButtons();
        break;
    case TOp::Tokens:
        OpTokens(argument);
        break;
    case TOp::Music:
        OpMusic(argument);
        break;
    case TOp::Play:
        OpPlay(argument);
        break;
    case TOp::Quit:
        OpQuit();
        break;
    case TOp::None:
        break;
    }
}

namespace {

// "true" or "false" in any letter case.
std::optional<bool> TruthWord(std::string_view word) {
    word = TrimBlanks(word);
    if (cp1251::EqualNoCase(word, "true"))
        return true;
    if (cp1251::EqualNoCase(word, "false"))
        return false;
    return std::nullopt;
}

// A statement made only of "<html>" and "</html>" tags.
bool IsHtmlFrame(std::string_view text) {
    // Tags are eaten from the front until nothing is left: "<html> </html>" passes, while
    // "<html>text" stops at "text" and fails.
    for (;;) {
        text = TrimLeftBlanks(text);
        if (text.empty())
            return true;
        if (cp1251::StartsWithNoCase(text, "<html>"))
            text.remove_prefix(6);
        else if (cp1251::StartsWithNoCase(text, "</html>"))
            text.remove_prefix(7);
        else
            return false;
    }
}

} // namespace

bool TLUMXInterpreter::IsDialectStatement(const std::string& keyword, std::string_view argument,
                                          std::string_view text) {
    // An "=" marks an assignment to a variable that happens to have this name, so "VARKILL = 1" is
    // left to Assign. The words below work alike, as "HTML = 1" has no truth word for its
    // argument.
    if (keyword == "VARKILL")
        return argument.find('=') == std::string_view::npos;
    if (keyword == "INV_VISIBLE" || keyword == "HTML")
        return TruthWord(argument).has_value();
    return !keyword.empty() && keyword.front() == '<' && IsHtmlFrame(text);
}

bool TLUMXInterpreter::ExecDialectStatement(const std::string& keyword, std::string_view argument,
                                            const std::string& text) {
    if (!IsDialectStatement(keyword, argument, text))
        return false;
    TLUMXContext& c = Ctx();
    if (keyword == "VARKILL") {
        // Without names VARKILL clears all variables; "VARKILL a, b" deletes just the two.
        if (TrimBlanks(argument).empty()) {
            c.ClearVariables();
            return true;
        }
        for (const std::string& name : SplitAtCommas(argument))
            c.DeleteVariable(name);
        return true;
    }
    // TruthWord can be dereferenced because IsDialectStatement has already found a value for these
    // two keywords. A line of html tags matches neither branch and counts as done without any
    // effect.
    if (keyword == "INV_VISIBLE")
        c.SetVariable("inventory_enabled", TLUMXValue(*TruthWord(argument) ? 1 : 0));
    else if (keyword == "HTML")
        c.SetMarkupEnabled(*TruthWord(argument));
    return true;
}

void TLUMXInterpreter::Assign(TLUMXPreparedOp& statement) {
    if (!statement.Assigns) {
        // No "=", or a name that is refused.
        const std::string& text = statement.Text;
        const std::size_t eq = text.find('=');
        if (eq == std::string::npos)
            UnknownOperator(text);
        // DecodeStatement refused this same name, so the call throws and the code below is reached
        // by valid assignments alone.
        CheckAssignedName(TrimBlanks(std::string_view(text).substr(0, eq)));
    }
    TLUMXContext& c = Ctx();
    // Scripts of a browser player cannot run here; their results stay unset.
    if (statement.NamesJavascript && c.Code().Dialect().SilentJavascript())
        return;
    TLUMXValue value;
    if (statement.Substitutes) {
        value = Evaluate(statement.Expression);
    } else {
        if (!statement.Parsed) {
            // The parse result stays on the statement, also when it is null, so later runs do not
            // compile the text again.
            statement.Compiled = TlumxCompiledExpr::Compile(c, statement.Expression);
            statement.Parsed = true;
        }
        value = EvaluateCompiled(statement.Compiled.get(), statement.Expression);
    }
    c.SetVariable(statement.Name, value);
    // The variable music is stored like any other and then plays its value. A number becomes text
    // first, as OpMusic works on file names.
    if (statement.NamesMusic)
        OpMusic(value.IsString() ? value.AsText() : c.FormatNumber(value.AsNumber()));
}

// --- Targets and parameters --------------------------------------------------

void TLUMXInterpreter::PassParameters(int label_index, std::vector<TLUMXActionParam>& params) {
    TLUMXContext& c = Ctx();
    const std::string& label = c.Code().LabelName(label_index);
    std::string name;
    // The name is built in one shared buffer, so the returned reference holds only until the next
    // call.
    auto param_name = [&](std::size_t n) -> const std::string& {
        name.assign(label);
        name += '_';
        name += std::to_string(n);
        return name;
    };
    // Removes the parameters of an earlier jump up to the first gap, 50 at most, so that a jump
    // with fewer parameters leaves none of the old ones behind that row.
    for (std::size_t n = 1; n <= 50; ++n)
        if (!c.DeleteVariable(param_name(n)))
            break;
    if (params.empty())
        return;
    // The label becomes the front part of variable names, so it must be a valid name itself. Jumps
    // without parameters have returned above and may use other labels.
    if (!IsValidVariableName(label))
        Fail(std::string("Локация с именем "_cp) + "\"" + label + "\"" +
             std::string(" не может быть использована для передачи параметров"_cp));
    // All values are computed before the first is stored, so no parameter sees the new value of
    // another. A value already present is kept.
    for (auto& param : params)
        if (!param.Value)
            param.Value = Evaluate(param.Text);
    for (std::size_t i = 0; i < params.size(); ++i)
        c.SetVariable(param_name(i + 1), *params[i].Value);
}

bool TLUMXInterpreter::AddCodeButton(std::string_view arg) {
    const auto [target_text, caption_text] = SplitButtonCaption(arg);
    TLUMXContext& c = Ctx();
    // A target that parses and names a location is an ordinary button.
    try {
        const TlumxTarget target = ParseTarget(arg);
        if (c.Code().LabelIndex(target.Name) >= 0)
            return false;
    } catch (const ELUMXRunTimeError&) {
    }
    // False sends the caller back to the ordinary button, where a malformed target raises its
    // error.
    TLUMXActionPtr action = CodeTargetAction(target_text, false);
    if (!action)
        return false;
    // A missing or blank caption falls back to the target's own text.
    std::string caption(TrimBlanks(caption_text.value_or(std::string_view())));
    if (caption.empty())
        caption = TrimBlanks(target_text);
    c.AddActionButton(action, std::move(caption));
    NoteButton();
    return true;
}

void TLUMXInterpreter::NoteButton() {
    TLUMXContext& c = Ctx();
    // The observer hears of buttons from real runs only, together with the line that ReadNextLine
    // noted last.
    if (observer_ && !c.BuildingMenu() && !c.Buttons().empty())
        observer_->ButtonAdded(c.Buttons().back().Key, observed_line_);
}

void TLUMXInterpreter::OpBtn(std::string_view arg) {
    if (Ctx().Code().Dialect().CodeTargets() && AddCodeButton(arg))
        return;
    TlumxTarget target = ParseTarget(arg);
    if (target.Name.empty())
        BadTarget();
    std::string caption(TrimBlanks(target.Caption));
    if (caption.empty())
        caption = target.Name;
    const std::size_t before = Ctx().Buttons().size();
    Ctx().AddButton(target.Name, target.Params, target.Kind, std::move(caption));
    // A phantom hidden by hide_phantoms adds nothing.
    if (Ctx().Buttons().size() > before)
        NoteButton();
}

// "room (2)" would otherwise be parsed as the target "room" with the parameter 2. Where the
// dialect allows it, a label with exactly that name wins; -1 sends the caller on to ordinary
// parsing.
int TLUMXInterpreter::ParenthesisedLabel(std::string_view arg) {
    const TLUMXCode& code = Ctx().Code();
    const std::string_view name = TrimBlanks(arg);
    if (!code.Dialect().ParenthesisedLabels() || name.find('(') == std::string_view::npos)
        return -1;
    return code.LabelIndex(name);
}

const TlumxTarget& TLUMXInterpreter::StatementTarget(TLUMXPreparedOp& statement) {
    // If parsing throws, Target stays empty, and the next run parses again and reports the error
    // again.
    if (!statement.Target)
        statement.Target = ParseTarget(statement.Argument);
    return *statement.Target;
}

int TLUMXInterpreter::StatementLabel(TLUMXPreparedOp& statement, const std::string& name) {
    // Labels are unique in any letter case: the one found last time is the
    // one LabelIndex would give while it still has this name.
    const TLUMXCode& code = Ctx().Code();
    // While the code is unchanged the last result stands, including -1 for a missing label.
    if (statement.LabelStamp == code.Stamp())
        return statement.Label;
    if (statement.Label < 0 || statement.Label >= code.LabelCount() ||
        !cp1251::EqualNoCase(code.LabelName(statement.Label), name))
        statement.Label = code.LabelIndex(name);
    statement.LabelLine = statement.Label >= 0 ? code.LabelLine(statement.Label) : -1;
    statement.LabelStamp = code.Stamp();
    return statement.Label;
}

namespace {

// The empty value makes PassParameters evaluate the text, so each jump computes its parameters
// anew. It fills values in, which is why it gets a copy and not the kept target.
std::vector<TLUMXActionParam> CopyParams(const std::vector<std::string>& texts) {
    std::vector<TLUMXActionParam> params;
    params.reserve(texts.size());
    for (const auto& text : texts)
        params.push_back({text, std::nullopt});
    return params;
}

} // namespace

void TLUMXInterpreter::PassTargetParameters(TLUMXPreparedOp& statement, int label,
                                            const TlumxTarget& target) {
    if (target.Params.empty()) {
        // The common jump: no parameters, and none of an earlier jump there
        // to delete.
        if (statement.FirstParameterLabel != label) {
            statement.FirstParameter = TLUMXVarRef(Ctx().Code().LabelName(label) + "_1");
            statement.FirstParameterLabel = label;
        }
        // PassParameters deletes from "_1" up to the first gap, so without "_1" there is nothing
        // for it to do.
        if (!Ctx().HasStoredVariable(statement.FirstParameter))
            return;
    }
    std::vector<TLUMXActionParam> params = CopyParams(target.Params);
    PassParameters(label, params);
}

void TLUMXInterpreter::OpGoto(TLUMXPreparedOp& statement) {
    const std::string_view arg = statement.Argument;
    TLUMXContext& c = Ctx();
    // Settled before the parameters are passed and the jump is made, so neither can change whether
    // this visit counts.
    const bool count_visit =
        c.Code().Dialect().GotoCountsVisit() || c.GetVariable(dosurq_count_).AsNumber() != 0;
    if (const int exact = ParenthesisedLabel(arg); exact >= 0) {
        std::vector<TLUMXActionParam> none;
        PassParameters(exact, none);
        c.GotoLabel(exact);
        if (count_visit)
            c.IncVisitCount(exact);
        return;
    }
    const TlumxTarget& target = StatementTarget(statement);
    // A jump takes neither a caption nor a kind mark; those belong to buttons.
    if (target.HasCaption || target.Kind != akPlain)
        BadTarget();
    const int label = StatementLabel(statement, target.Name);
    if (label < 0)
        Fail(std::string("Переход на несуществующую метку: "_cp) + std::string(arg));
    // The parameters are evaluated while the run still stands at the GOTO; if one fails, no jump
    // happens.
    PassTargetParameters(statement, label, target);
    c.GotoLine(statement.LabelLine);
    if (count_visit)
        c.IncVisitCount(label);
}

void TLUMXInterpreter::OpProc(TLUMXPreparedOp& statement) {
    const std::string_view arg = statement.Argument;
    TLUMXContext& c = Ctx();
    if (const int exact = ParenthesisedLabel(arg); exact >= 0) {
        std::vector<TLUMXActionParam> none;
        PassParameters(exact, none);
        c.CallLabel(exact);
        // Unlike GOTO, a call does not ask the dialect whether visits count; the variable alone
        // decides.
        if (c.GetVariable(dosurq_count_).AsNumber() != 0)
            c.IncVisitCount(exact);
        return;
    }
    const TlumxTarget& target = StatementTarget(statement);
    if (target.HasCaption || target.Kind != akPlain)
        BadTarget();
    const int label = StatementLabel(statement, target.Name);
    if (label >= 0) {
        PassTargetParameters(statement, label, target);
        c.CallLine(statement.LabelLine);
        if (c.GetVariable(dosurq_count_).AsNumber() != 0)
            c.IncVisitCount(label);
        return;
    }
    // A name without a label is tried as a system procedure, which gets its parameters as values
    // and not through variables.
    std::vector<TLUMXValue> values;
    values.reserve(target.Params.size());
    for (const auto& text : target.Params)
        values.push_back(Evaluate(text));
    if (!c.CallSystemProc(target.Name, values))
        Fail(std::string("Переход на несуществующую метку: "_cp) + target.Name);
}

void TLUMXInterpreter::OpEnd(TLUMXExecutionPoint& frame, TLUMXOperator& op) {
    TLUMXContext& c = Ctx();
    // Inside a procedure END returns to the caller. The frame is not touched afterwards, because
    // the return may drop it.
    if (frame.Caller) {
        c.ReturnFromProc();
        return;
    }
    // The wait stays on this END: resuming without a jump stops here again.
    frame.CurrentOp = &op;
    c.SetState(rsWaiting);
}

// --- Other operators ---------------------------------------------------------

void TLUMXInterpreter::OpInv(std::string_view arg) {
    double count = 1;
    std::string_view item;
    const std::size_t comma = arg.find(',');
    // With a comma the count is an expression: "INV 2, key" passes 2 and "INV -3, key" passes -3.
    // Without one, a leading sign picks 1 or -1, so "INV -key" passes -1.
    if (comma != std::string_view::npos) {
        count = Evaluate(arg.substr(0, comma)).AsNumber();
        item = TrimBlanks(arg.substr(comma + 1));
    } else {
        item = TrimBlanks(arg);
        if (!item.empty() && (item.front() == '+' || item.front() == '-')) {
            if (item.front() == '-')
                count = -1;
            item = TrimBlanks(item.substr(1));
        }
    }
    if (item.empty())
        Fail("Не указан предмет для INV"_cp);
    Ctx().ChangeInventory(item, count);
}

void TLUMXInterpreter::OpInput(std::string_view arg) {
    const std::string_view name = TrimBlanks(arg);
    if (name.empty())
        Fail("Не указана переменная для INPUT"_cp);
    CheckVariableName(name);
    TLUMXContext& c = Ctx();
    // Resume reads the name back from here when the answer arrives, so it is checked before it is
    // stored.
    c.OpArg(1) = std::string(name);
    c.SetState(rsInput);
}

void TLUMXInterpreter::OpInstr(std::string_view arg, const std::string& text) {
    const std::size_t eq = arg.find('=');
    if (eq == std::string_view::npos)
        UnknownOperator(text);
    const std::string_view name = TrimBlanks(arg.substr(0, eq));
    CheckVariableName(name);
    // The right side is stored as text and not evaluated: "INSTR s=2+2" gives s the text "2+2".
    Ctx().SetVariable(name, TLUMXValue(std::string(TrimBlanks(arg.substr(eq + 1)))));
}

void TLUMXInterpreter::OpPause(std::string_view arg) {
    std::string_view expression = TrimBlanks(arg);
    // A bare PAUSE acts like "PAUSE 1000" and leaves "1000.00" as its argument.
    if (expression.empty())
        expression = "1000";
    TLUMXContext& c = Ctx();
    c.OpArg(1) = NumberText(ReadNumber(Evaluate(expression)));
    c.SetState(rsPause);
}

TLUMXValue TLUMXInterpreter::EvaluatePiece(const std::string& piece) {
    if (piece.empty())
        return {};
    // An unreadable piece counts as an empty value. OpSave needs this, since it evaluates its
    // pieces before it knows which of them is a label name.
    try {
        return Evaluate(piece);
    } catch (const ELUMXRunTimeError&) {
        return {};
    }
}

void TLUMXInterpreter::OpAnyKey(std::string_view arg) {
    TLUMXContext& c = Ctx();
    const std::vector<std::string> pieces = SplitArgList(arg);
    CheckVariableName(pieces[0]);
    c.OpArg(1) = pieces[0];
    // The optional second piece is rounded and stored as whole-number text, so "ANYKEY k, 500"
    // leaves "500" in the second argument.
    if (pieces.size() >= 2)
        c.OpArg(2) = std::to_string(RoundToInt(ReadNumber(EvaluatePiece(pieces[1]))));
    c.SetState(rsAnyKey);
}

void TLUMXInterpreter::OpSave(std::string_view arg) {
    TLUMXContext& c = Ctx();
    std::string text(TrimBlanks(arg));
    if (text.empty())
        text = "\"" + std::string("Автосохранение"_cp) + "\",0";
    const std::vector<std::string> pieces = SplitArgList(text);
    std::vector<TLUMXValue> values;
    // The values run parallel to the pieces, and pieces after the third are ignored.
    for (std::size_t i = 0; i < pieces.size() && i < 3; ++i)
        values.push_back(EvaluatePiece(pieces[i]));

    std::string location, caption, slot;
    // A cursor over location, caption and slot, each of which may be absent. A piece of another
    // type stays for the next role: "SAVE 3" has neither a label nor text, so 3 becomes the slot.
    std::size_t at = 0;
    if (pieces[0].empty())
        BadParameters();
    bool has_location = false;
    if (c.Code().LabelIndex(pieces[0]) >= 0) {
        location = pieces[0];
        has_location = true;
        ++at;
    }
    if (at < values.size()) {
        if (pieces[at].empty())
            BadParameters();
        if (values[at].IsString()) {
            caption = values[at].AsText();
            ++at;
        } else if (has_location) {
            BadParameters();
        }
    }
    if (at < values.size()) {
        if (pieces[at].empty() || values[at].IsString())
            BadParameters();
        slot = SlotText(values[at]);
    }
    // The arguments are written only after all pieces have been accepted, so a refused SAVE leaves
    // them alone.
    c.OpArg(1) = location;
    c.OpArg(2) = caption;
    c.OpArg(3) = slot;
    c.SetState(rsSave);
}

void TLUMXInterpreter::OpTokens(std::string_view arg) {
    TLUMXContext& c = Ctx();
    const TLUMXValue value = Evaluate(TrimBlanks(arg));
    const std::string& text = value.AsText();
    // Only the count is reset; token variables from an earlier split stay, so tokens_num tells how
    // many are current.
    if (text.empty()) {
        c.SetVariable("tokens_num", TLUMXValue(0));
        return;
    }
    const std::string delimiters = c.GetVariable("tokens_delim").AsText();
    // In this mode every byte is a token, blanks included: "a b" gives three.
    if (cp1251::EqualNoCase(delimiters, "char")) {
        for (std::size_t i = 0; i < text.size(); ++i)
            c.SetVariable("token" + std::to_string(i + 1), TLUMXValue(std::string(1, text[i])));
        c.SetVariable("tokens_num", TLUMXValue(static_cast<double>(text.size())));
        return;
    }
    std::size_t count = 0;
    std::string token;
    // Empty tokens are skipped, so "a,,b" split at "," gives two.
    auto finish = [&] {
        if (token.empty())
            return;
        ++count;
        c.SetVariable("token" + std::to_string(count), TLUMXValue(token));
        token.clear();
    };
    for (char ch : text) {
        if (delimiters.find(ch) == std::string::npos)
            token += ch;
        else
            finish();
    }
    // The last token has no delimiter after it and must be closed here. With no delimiters set,
    // that token is the whole text.
    finish();
    c.SetVariable("tokens_num", TLUMXValue(static_cast<double>(count)));
}

void TLUMXInterpreter::OpMusic(std::string_view arg) {
    const std::vector<std::string> parts = SplitAtCommas(arg);
    if (parts.empty())
        return;
    const int fade = parts.size() >= 2 ? ReadIntDef(parts[1], 0) : 0;
    TLUMXContext& c = Ctx();
    if (cp1251::EqualNoCase(parts[0], "stop") || parts[0] == "0") {
        c.StopMusic(fade);
        return;
    }
    std::string file = parts[0];
    // A bare number names a file: "5" becomes "5.mid". The "0" that stops the music was handled
    // above.
    if (AllDigits(file))
        file += ".mid";
    c.PlayMusic(file, fade);
}

void TLUMXInterpreter::OpPlay(std::string_view arg) {
    const std::vector<std::string> parts = SplitAtCommas(arg);
    if (parts.empty())
        return;
    TLUMXContext& c = Ctx();
    std::string name = parts[0];
    if (cp1251::Lower(name) == "stop") {
        // An empty name stands for a stop that names no particular sound.
        c.StopSound({});
        return;
    }
    bool loop = false, stop = false;
    // The blank belongs to the prefix, so "loopy" remains a file name, while "loop 3" loops
    // "3.wav".
    const std::string prefix = cp1251::Lower(name.substr(0, 5));
    if (prefix == "loop " || prefix == "stop ") {
        loop = prefix == "loop ";
        stop = !loop;
        name = std::string(TrimBlanks(std::string_view(name).substr(5)));
    }
    // Done after the prefix is gone, or "loop 3" would not be seen as digits.
    if (AllDigits(name))
        name += ".wav";
    int volume = parts.size() >= 2 ? ReadIntDef(parts[1], 255) : 255;
    // The volume is held to 0..255: 300 becomes 255 and -5 becomes 0.
    volume = volume < 0 ? 0 : volume > 255 ? 255 : volume;
    if (stop)
        c.StopSound(name);
    else
        c.PlaySound(name, volume, loop);
}

// Clears the procedure frames, buttons, inventory and variables but not the text, then sets the
// state that ends RunLoop.
void TLUMXInterpreter::OpQuit() {
    TLUMXContext& c = Ctx();
    c.ForgetProcs();
    c.ClearButtons();
    c.ClearInventory();
    c.ClearVariables();
    c.SetState(rsQuit);
}

} // namespace lumbrix
