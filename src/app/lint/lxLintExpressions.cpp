/*
 * Parses the expressions in a quest's texts without evaluating them and turns what they name into
 * facts for the later whole-quest checks. Substitutions are walked from the outside in, and one
 * with no other inside it goes to the expression parser, whose node factories record names instead
 * of looking them up. A separate lexer pass picks out the literals that name labels and adds those
 * labels to the current region. Parse errors arrive as exceptions and are caught here, so callers
 * see a report line or a false result.
 */
#include "app/lint/lxLintExpressions.h"

#include "app/lint/lxLintText.h"
#include "base/cp1251_literal.h"
#include "core/lumxErrors.h"
#include "core/lumxExpr.h"
#include "core/lumxSubstitution.h"
#include "core/lumxTargets.h"

namespace lumbrix {
namespace {

using namespace cp1251_literals;

// Parses without looking anything up: each name becomes a note.
class TNoteTaker : public TlumxExprEvaluator {
public:
    TNoteTaker(TLUMXContext& context, TlxLintNameSet& reads, int line)
        : TlumxExprEvaluator(context), reads_(reads), line_(line) {}

protected:
    // The empty constant lets the parser go on building its tree; the tree is never evaluated, so
    // the value does not matter.
    TlumxEvalNodePtr NameNode(std::string_view name) override {
        if (!IsRandomName(name))
            reads_.Add(name, line_);
        return std::make_shared<TlumxConstEvalNode>(TLUMXValue());
    }
    TlumxEvalNodePtr CountNode(double, std::string_view) override {
        return std::make_shared<TlumxConstEvalNode>(TLUMXValue());
    }

private:
    TlxLintNameSet& reads_;
    int line_;
};

} // namespace

TlxLintExpressions::TlxLintExpressions(TlxLintScope& scope) : scope_(scope), context_(scope.Code) {}

bool TlxLintExpressions::CheckSubstitutions(std::string_view text, int line) {
    try {
        CheckSubstitutionsIn(text, line, 0);
        return true;
    } catch (const ELUMXRunTimeError& e) {
        scope_.Report.Error(line, Utf8(e.what()) + " — " + Quoted(TrimBlanks(text)));
        return false;
    }
}

// The depth starts at 0, so a text at depth kMaxSubstitutionNesting is still checked and the next
// one throws. The throw ends the whole walk: substitutions after the failing one are not looked
// at, while names noted before it stay noted.
void TlxLintExpressions::CheckSubstitutionsIn(std::string_view text, int line, int nesting) {
    if (nesting > kMaxSubstitutionNesting)
        throw ELUMXRunTimeError(std::string("Слишком глубокая вложенность подстановок"_cp));
    std::size_t pos = 0;
    while (const auto span = FindSubstitution(text, pos)) {
        pos = span->End;
        const std::string_view inner = span->Inner;
        if (inner.find('#') != std::string_view::npos) {
            // The expression is made when the quest runs: any name it may
            // come out as counts as read.
            CheckSubstitutionsIn(inner, line, nesting + 1);
            // For "#x#n$$" the inner text is "x#n$": the call above notes n as read, and the
            // pattern "x*" added here covers x1, x2 and so on.
            scope_.Facts.Reads.AddPattern(Pattern(TrimBlanks(inner)));
            continue;
        }
        // "#$" and "#/$" hold no expression, so there is nothing to parse.
        if (span->Form == TlumxSubstitutionForm::Number && (inner.empty() || inner == "/"))
            continue;
        CheckExpression(inner, line);
    }
}

void TlxLintExpressions::CheckExpression(std::string_view text, int line, bool quiet) {
    if (text.find('#') != std::string_view::npos)
        return;
    // Literals are noted before parsing, so a label they name still counts as led to when the
    // expression turns out not to parse.
    NoteReferences(text);
    TNoteTaker parser(context_, scope_.Facts.Reads, line);
    try {
        parser.SetExpression(text);
    } catch (const ELUMXRunTimeError& e) {
        if (!quiet)
            scope_.Report.Error(line, Utf8(e.what()) + " — " + Quoted(TrimBlanks(text)));
    }
}

void TlxLintExpressions::NoteLooseWords(std::string_view text, int line) {
    NoteLooseReads(text, line);
    // The player's clickable decorators lead where their texts say, and
    // count the visit as a button does.
    NoteReferences(text, &scope_.Facts.Choices);
}

// These go to a set apart from Reads because they are guesses: CheckVariables lets them silence
// the hint about a variable that is never read, but never reports one as lacking a value.
void TlxLintExpressions::NoteLooseReads(std::string_view text, int line) {
    TlumxLexer lexer;
    lexer.SpacedNames = false;
    for (lexer.SetText(text); lexer.TokenType() != tkEnd; lexer.Next())
        if (lexer.TokenType() == tkName)
            scope_.Facts.LooseReads.Add(lexer.TokenText(), line);
}

void TlxLintExpressions::NoteReferences(std::string_view text, TlxLintArrivals* arrivals) {
    TlumxLexer lexer;
    // Numbers are tried as well as strings, since a label may be named by digits alone.
    for (lexer.SetText(text); lexer.TokenType() != tkEnd; lexer.Next())
        if (lexer.TokenType() == tkString || lexer.TokenType() == tkNumber)
            NoteReference(lexer.TokenText(), arrivals);
}

void TlxLintExpressions::NoteReference(std::string_view text, TlxLintArrivals* arrivals) {
    if (!scope_.Region)
        return;
    try {
        // Most literals are plain text, so one that does not parse as a target or names no label
        // is passed over without a finding.
        const TlumxTarget target = ParseTarget(text);
        if (const int label = scope_.Code.LabelIndex(target.Name); label >= 0) {
            scope_.Region->Targets.push_back(label);
            if (arrivals)
                arrivals->Labels.push_back(label);
        }
    } catch (const ELUMXRunTimeError&) {
    }
}

namespace {

// Adjacent substitutions share one mark, and "*" wins over "#" because it matches more. Typed,
// "n#a$#b$" gives "n#", while "n#a$#%b$" starts as "n#" and widens to "n*".
std::string MakePattern(std::string_view text, bool typed) {
    std::string pattern;
    std::size_t pos = 0;
    try {
        while (const auto span = FindSubstitution(text, pos)) {
            pattern.append(text.substr(pos, span->Start - pos));
            const char mark = typed && span->Form == TlumxSubstitutionForm::Number ? '#' : '*';
            if (pattern.empty() || (pattern.back() != '*' && pattern.back() != '#'))
                pattern += mark;
            else if (mark == '*')
                pattern.back() = '*';
            pos = span->End;
        }
    } catch (const ELUMXRunTimeError&) {
        // A text whose substitutions cannot be found may come out as anything, so the part built
        // so far is dropped for the widest pattern.
        return "*";
    }
    pattern.append(text.substr(pos));
    return pattern;
}

} // namespace

std::string TlxLintExpressions::Pattern(std::string_view text) {
    return MakePattern(text, false);
}

std::string TlxLintExpressions::TypedPattern(std::string_view text) {
    return MakePattern(text, true);
}

} // namespace lumbrix
