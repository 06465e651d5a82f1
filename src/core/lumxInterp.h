#pragma once
// Runs quest statements against a context until an operator needs the
// player or the host. The host stores the player's answer in the context
// and calls Execute again; the interpreter applies the answer according to
// the run state and goes on line by line.

#include "core/lumxCompiledExpr.h"
#include "core/lumxContext.h"
#include "core/lumxDialect.h"
#include "core/lumxLexer.h"
#include "core/lumxOperators.h"
#include "core/lumxStamp.h"
#include "core/lumxValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lumbrix {

struct TlumxTarget;

// Told what a run reaches, for tools that measure how much of a quest was
// played: each logical line read, and each choice button a BTN statement
// adds (not the entries of a menu being built).
class ILUMXRunObserver {
public:
    virtual ~ILUMXRunObserver() = default;
    // `line_index`: the first code line of the logical line.
    virtual void LineRead(int line_index) = 0;
    // `line_index`: the first code line of the BTN statement's logical line.
    virtual void ButtonAdded(const std::string& key, int line_index) = 0;
};

class TLUMXInterpreter {
public:
    TLUMXInterpreter() = default;
    virtual ~TLUMXInterpreter() = default;

    TLUMXInterpreter(const TLUMXInterpreter&) = delete;
    TLUMXInterpreter& operator=(const TLUMXInterpreter&) = delete;

    // Receives every quest run-time error with the current frame's Line (the
    // line after the failing statement); the run then goes on. May be empty.
    std::function<void(const std::string& message, int line_index)> OnError;

    // Applies the answer stored in the context, then runs until the state
    // leaves rsRunning. A "b:" answer whose action is missing or cannot be
    // performed returns at once and leaves the context as it was. Errors
    // that are not quest errors (ELUMXRunTimeError) leave Execute.
    void Execute(TLUMXContext& context);

    // Runs the location behind `key` in menu mode on a fresh call stack: its
    // BTN statements fill MenuButtons and MenuActions. The call stack, state,
    // operator arguments and answer are restored afterwards, whatever
    // happens.
    void BuildMenu(TLUMXContext& context, const std::string& key, bool keep_menu_actions);

    // At most this many statements in one Execute or BuildMenu (0: no
    // limit); one more throws ELUMXStatementLimit.
    void SetStatementLimit(std::uint64_t limit_per_execute) { limit_ = limit_per_execute; }
    std::uint64_t StatementLimit() const { return limit_; }
    // Statements executed since construction, conditions included.
    std::uint64_t StatementsExecuted() const { return executed_; }

    // Not owned; none by default.
    void SetRunObserver(ILUMXRunObserver* observer) { observer_ = observer; }

    // The context of the Execute or BuildMenu under way; null outside them.
    TLUMXContext* Context() const { return context_; }

    // Empty, or a letter ("A" to "Z", "a" to "z", "_", cp1251 letters)
    // followed by letters, digits and spaces.
    static bool IsValidVariableName(std::string_view name);
    // A name an assignment takes: a valid variable name, which may also hold
    // "-" after its first character.
    static bool IsAssignableName(std::string_view name);

    // A statement's keyword, as written, and its argument: the text splits
    // at its first space, or just before a "+" or "-" that ends the first
    // word. Without a space the whole text is the keyword.
    struct TStatementParts {
        std::string_view Keyword;
        std::string_view Argument;
    };
    static TStatementParts SplitKeyword(std::string_view text);
    // True for the keywords of the core's own operators, in upper case.
    static bool IsCoreOperator(std::string_view keyword);
    // The statements every dialect accepts without error: "varkill" without
    // "=", "inv_visible" and "html" followed by true or false, and lines of
    // "<html>" and "</html>" tags. `keyword` is upper case, `text` the whole
    // statement.
    static bool IsDialectStatement(const std::string& keyword, std::string_view argument,
                                   std::string_view text);

protected:
    // Operators of a derived interpreter: `keyword` is upper case, the
    // argument as written after it. True when the keyword was handled;
    // otherwise the statement is an assignment.
    virtual bool ExecExtOperator(const std::string& keyword, const std::string& argument);
    // False for a keyword that ExecExtOperator never handles, whatever the
    // argument and the context: a statement with such a keyword is taken as
    // an assignment from then on without asking ExecExtOperator again. True
    // by default, for an interpreter that cannot tell.
    virtual bool IsExtendedKeyword(const std::string& keyword) const;

    // Helpers for operators, valid during Execute.
    TLUMXContext& Ctx() const { return *context_; }
    // "#...$" substitutions of the text.
    std::string Substitute(std::string_view text);
    // Parses and evaluates one expression with a fresh evaluator.
    TLUMXValue Evaluate(std::string_view expression);
    // A piece of an argument list: not evaluated when empty; a failing
    // evaluation yields the empty value instead of an error.
    TLUMXValue EvaluatePiece(const std::string& piece);
    // Raises "Оператор нельзя использовать при построении меню!" while a menu
    // is built.
    void CheckNotBuildingMenu() const;

private:
    class TRunScope;

    // False when a "b:" or "i:" answer is refused.
    bool Resume();
    bool PerformAnswerAction(const TLUMXActionPtr& action);
    void RunLoop();
    void ReadNextLine(TLUMXExecutionPoint& frame);
    void ExecuteCurrent(TLUMXExecutionPoint& frame);
    void ExecuteStatement(TLUMXExecutionPoint& frame, TLUMXOperator& op);
    // The decoding of the operator's text in the current dialect, made once
    // and kept on the operator.
    TLUMXPreparedOp& Prepared(const TLUMXOperator& op);
    void RunStatement(TLUMXExecutionPoint& frame, TLUMXOperator& op, TLUMXPreparedOp& statement);
    void Assign(TLUMXPreparedOp& statement);
    // The value of a parsed expression; `text` parsed afresh when there is
    // none or it is being evaluated already.
    TLUMXValue EvaluateCompiled(TlumxCompiledExpr* compiled, std::string_view text);
    // EvaluateCompiled(...).AsNumber().
    double EvaluateCompiledNumber(TlumxCompiledExpr* compiled, std::string_view text);
    // Executes a statement of IsDialectStatement; false for anything else.
    bool ExecDialectStatement(const std::string& keyword, std::string_view argument,
                              const std::string& text);
    // A dialect's button whose target is code; false for an ordinary button.
    bool AddCodeButton(std::string_view arg);
    // The label written exactly as the target ("name()"), in dialects that
    // have such labels; -1 otherwise.
    int ParenthesisedLabel(std::string_view arg);
    // Forgets split lines and parsed expressions of another dialect.
    void SyncDialect(const TLUMXDialect& dialect);
    void ReportError(const std::string& message);

    void OpBtn(std::string_view arg);
    // Tells the observer of the button just added.
    void NoteButton();
    // GOTO and PROC keep their parsed target and its label on the statement.
    void OpGoto(TLUMXPreparedOp& statement);
    void OpProc(TLUMXPreparedOp& statement);
    const TlumxTarget& StatementTarget(TLUMXPreparedOp& statement);
    int StatementLabel(TLUMXPreparedOp& statement, const std::string& name);
    void OpEnd(TLUMXExecutionPoint& frame, TLUMXOperator& op);
    void OpInv(std::string_view arg);
    void OpInput(std::string_view arg);
    void OpInstr(std::string_view arg, const std::string& text);
    void OpPause(std::string_view arg);
    void OpAnyKey(std::string_view arg);
    void OpSave(std::string_view arg);
    void OpTokens(std::string_view arg);
    void OpMusic(std::string_view arg);
    void OpPlay(std::string_view arg);
    void OpQuit();

    // Deletes the label's old parameter variables and assigns the new ones.
    void PassParameters(int label_index, std::vector<TLUMXActionParam>& params);
    // The same for the parameters of a GOTO or PROC statement's target.
    void PassTargetParameters(TLUMXPreparedOp& statement, int label, const TlumxTarget& target);

    TLUMXContext* context_ = nullptr;
    // Tells this interpreter from any other in the process.
    std::uint64_t stamp_ = NextUniqueStamp();
    // Read at every jump.
    TLUMXVarRef dosurq_count_{"dosurq_count"};
    int depth_ = 0;
    std::uint64_t limit_ = 0;
    std::uint64_t executed_ = 0;
    std::uint64_t budget_start_ = 0;
    TlumxLexer split_lexer_;
    ILUMXRunObserver* observer_ = nullptr;
    int observed_line_ = -1; // the logical line last read, for the observer

    // Split lines by the line where reading starts (before blank lines,
    // comments and labels): the logical line found there, split, and the
    // line after it. An entry serves only the code it was read from.
    struct TSplitLine {
        std::uint64_t CodeStamp = 0;
        bool Found = false; // false: no statement up to the end of the code
        int FirstLine = -1; // where the logical line starts
        int NextLine = -1;
        std::shared_ptr<TLUMXOperator> Chain;
        std::string Error; // a line that cannot be split
    };
    std::vector<TSplitLine> split_lines_;
    std::string line_text_;
    TLUMXDialect cache_dialect_;

    // Parsed expressions by text; none for a text that does not parse.
    struct TTextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };
    std::unordered_map<std::string, std::unique_ptr<TlumxCompiledExpr>, TTextHash, std::equal_to<>>
        expressions_;
    int evaluating_ = 0;
};

} // namespace lumbrix
