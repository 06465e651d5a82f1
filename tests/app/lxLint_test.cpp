// The quest linter: its findings on small quests of our own, its report
// format and exit status, and a run over the shared quests.

#include "app/lint/lxLint.h"
#include "app/lint/lxLintLanguage.h"
#include "base/cp1251.h"
#include "game/lxInterp.h"
#include "game/lxQuestHost.h"
#include "programRun.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

using namespace lumbrix;
namespace fs = std::filesystem;

namespace {

using Outcome = test::TProgramOutcome;

class Lint : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = test::PerTestPath("lint");
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // Quest files are written in UTF-8, which the reader takes as well.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root_ / name, std::ios::binary) << text;
    }

    // Lints q.qst holding `text`.
    Outcome LintText(const std::string& text, std::optional<TLUMXDialect> dialect = std::nullopt) {
        Write("q.qst", text);
        return LintFile("q.qst", dialect);
    }

    Outcome LintFile(const std::string& name, std::optional<TLUMXDialect> dialect = std::nullopt) {
        std::ostringstream out, err;
        Outcome o;
        o.status = RunLint(root_ / name, out, err, dialect);
        o.out = out.str();
        o.err = err.str();
        return o;
    }

    // The finding lines without the folder and without the summary.
    std::vector<std::string> Findings(const Outcome& o) const {
        std::vector<std::string> lines;
        std::istringstream in(o.out);
        const std::string folder = root_.string() + "/";
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with(folder))
                lines.push_back(line.substr(folder.size()));
        }
        return lines;
    }

    fs::path root_;
};

// Each quest holds one mistake (or a form that is right although it looks
// odd); the expected findings are all it gets. Hints about variables are
// avoided by reading what is written.
TEST_F(Lint, FindsEachMistakeOfAStatementOrTarget) {
    const struct {
        const char* quest;
        std::vector<std::string> findings;
    } cases[] = {
        {":start\ngoto нет\n", {"q.qst:2: error: Переход на несуществующую метку «нет»"}},
        {":start\nbtn нет, Туда\nend\n",
         {"q.qst:2: error: Кнопка ведёт на несуществующую метку «нет»"}},
        {":start\npln Идти [[на север|север]] или [[юг]]\nend\n:юг\nend\n",
         {"q.qst:2: error: Ссылка ведёт на несуществующую метку «север»"}},
        {":start\nproc _sin(1)\nproc _scopy(1)\nend\n",
         {"q.qst:3: error: Переход на несуществующую метку «_scopy»"}},
        {":start\nproc _color(1, 2, 3)\nproc _color(1)\nend\n",
         {"q.qst:3: error: Переход на несуществующую метку «_color»"}},
        {":start\ngoto дом, Домой\n:дом\nend\n",
         {"q.qst:2: error: Ошибка в описании целевой локации «дом, Домой»"}},
        {":start\nbtn дом(1, (2, 3))\n:дом\nend\n",
         {"q.qst:2: error: Ошибка в описании целевой локации «дом(1, (2, 3))»"}},
        {":start\ngoto 1 дом(5)\n:1 дом\nend\n",
         {"q.qst:2: error: Локация с именем «1 дом» не может быть использована для передачи "
          "параметров"}},
        {":start\nbtn дом(2 +), Домой\nend\n:дом\npln #дом_1$\nend\n",
         {"q.qst:2: error: Ошибка в выражении: ожидается константа или переменная — «2 +»"}},
        {":start\nif \"Букварь\" and then pln x\nend\n",
         {"q.qst:2: error: Ошибка в выражении: ожидается константа или переменная — "
          "«\"Букварь\" and»"}},
        {":start\nx = (1 + 2\npln #x$\nend\n",
         {"q.qst:2: error: Ошибка в выражении: незакрытая скобка — «(1 + 2»"}},
        {":start\nВы стоите у двери.\nend\n",
         {"q.qst:2: error: Неизвестный оператор: «Вы стоите у двери.»"}},
        {":start\npln Рок & ролл\nend\n", {"q.qst:2: error: Неизвестный оператор: «ролл»"}},
        {":start\npln У вас #деньги монет\nend\n",
         {"q.qst:2: error: Подстановка не закрыта — «pln У вас #деньги монет»"}},
        {":start\nif x = 1 pln да\nend\n", {"q.qst:2: error: IF без THEN"}},
        {":start\n1x = 5\nend\n", {"q.qst:2: error: Недопустимое имя переменной: «1x»"}},
        {":start\ninput\nend\n", {"q.qst:2: error: Не указана переменная для INPUT"}},
        {":start\ninv +\nend\n", {"q.qst:2: error: Не указан предмет для INV"}},
        {":start\ninv+\nend\n", {"q.qst:2: error: Неизвестный оператор: «inv+»"}},
        {":start\ninstr x\nend\n", {"q.qst:2: error: Неизвестный оператор: «instr x»"}},
        // A target built by substitution is listed, not judged.
        {":start\nкуда = \"дом\"\ngoto #%куда$\n:дом\nend\n",
         {"q.qst:3: hint: Цель не проверена: она строится подстановкой «#%куда$»"}},
        // Right as written: spaced names, "_" continuations, nested
        // substitutions, a keyword built by substitution, the player's
        // operators, built-in procedures and an "=" brought by a substitution.
        {":start\nстарый ключ = 1\nif старый ключ then pln #старый ключ$\n"
         "pln один\n_ и два #%\"а\"$\nн = 2 & x#н$ = 1 & pln #x#н$$\n"
         "#%\"p\"$ hello\ndecormov pic 10, 20\nproc _sqrt(4)\nend\n",
         {}},
    };
    for (const auto& c : cases) {
        const Outcome o = LintText(c.quest);
        EXPECT_EQ(Findings(o), c.findings) << c.quest << "\n" << o.out;
        const bool errors = std::any_of(c.findings.begin(), c.findings.end(), [](const auto& f) {
            return f.find(": error: ") != std::string::npos;
        });
        EXPECT_EQ(o.status, errors ? 1 : 0) << c.quest;
    }
}

// A statement split over lines is reported at its first line, and a block
// comment in its middle does not move that.
TEST_F(Lint, ReportsAContinuedStatementAtItsFirstLine) {
    const Outcome o = LintText(":start\npln раз\n\n_ и два /* с\nкомментарием */ & три\nend\n");
    EXPECT_EQ(Findings(o), std::vector<std::string>{"q.qst:2: error: Неизвестный оператор: «три»"});
}

// Locations are reached from the start, by targets written out, by falling
// through from the location above, from "use_", "inv_" and "common" labels,
// by targets built by substitution that may name them, and by strings that
// name them; a location reached only from an unreachable one is unreachable
// too.
TEST_F(Lint, FindsLocationsNoPathReaches) {
    const Outcome o = LintText(":start\n"
                               "btn a, A\n"
                               "btn %меню, Меню\n"
                               "n = 1 & goto room#n$\n"
                               ":a\n"
                               "pln a\n"
                               ":b\n"
                               "if n then end else goto a\n"
                               ":c\n"
                               "goto d\n"
                               ":d\n"
                               "end\n"
                               ":меню\n"
                               "btn e, E\n"
                               "end\n"
                               ":e\n"
                               "цель = \"f\"\n"
                               "goto #%цель$\n"
                               ":f\n"
                               "end\n"
                               ":room1\n"
                               "end\n"
                               ":use_ключ\n"
                               "inv+ ключ\n"
                               "end\n"
                               ":common\n"
                               "end\n"
                               ":inv_осмотр\n"
                               "end\n"
                               ":a\n"
                               "end\n");
    EXPECT_EQ(Findings(o),
              (std::vector<std::string>{
                  "q.qst:4: hint: Цель не проверена: она строится подстановкой «room#n$»",
                  "q.qst:9: warning: Локация «c» недостижима: к ней не ведут ни переходы, ни "
                  "кнопки, ни ссылки",
                  "q.qst:11: warning: Локация «d» недостижима: к ней не ведут ни переходы, ни "
                  "кнопки, ни ссылки",
                  "q.qst:18: hint: Цель не проверена: она строится подстановкой «#%цель$»",
                  "q.qst:30: warning: Метка «a» уже есть (q.qst строка 5): переходы ведут "
                  "туда, а не сюда",
              }))
        << o.out;
    EXPECT_EQ(o.status, 0);
}

// The first location counts as reached even when code before it ends the
// run, and a location whose last line ends the run does not fall into the
// next one, while a condition with a way on does.
TEST_F(Lint, FallsThroughOnlyWhereTheRunGoesOn) {
    const Outcome o =
        LintText("end\n:first\nif n = 1 then goto first\n:second\nend\n:third\nend\n");
    EXPECT_EQ(Findings(o), (std::vector<std::string>{
                               "q.qst:3: hint: Переменная «n» читается, но нигде не получает "
                               "значения",
                               "q.qst:6: warning: Локация «third» недостижима: к ней не ведут ни "
                               "переходы, ни кнопки, ни ссылки",
                           }));
}

TEST_F(Lint, HintsAtVariablesOnlyReadOrOnlyWritten) {
    const Outcome o = LintText(":start\n"
                               "записано = 1\n"
                               "pln #прочитано$ #%дом_1$ #%дом_2$\n"
                               "if ключ and count_дом > 1 and rnd6 > rnd then gametitle = \"x\"\n"
                               "inv+ ключ\n"
                               "input ответ\n"
                               "btn дом(1), Домой\n"
                               "p #%имя#i$$ #i$\n"
                               "имя1 = 2\n"
                               "decormov стол 1, 2\n"
                               "стол = 5\n"
                               "if пещера then end\n"
                               "end\n"
                               ":дом\n"
                               "end\n"
                               ":пещера\n"
                               "end\n");
    EXPECT_EQ(Findings(o),
              (std::vector<std::string>{
                  "q.qst:2: hint: Переменная «записано» получает значение, но нигде не читается",
                  "q.qst:3: hint: Переменная «дом_2» читается, но нигде не получает значения",
                  "q.qst:3: hint: Переменная «прочитано» читается, но нигде не получает значения",
                  "q.qst:6: hint: Переменная «ответ» получает значение, но нигде не читается",
                  "q.qst:8: hint: Переменная «i» читается, но нигде не получает значения",
                  "q.qst:12: hint: Переменная «пещера» читается, но нигде не получает значения "
                  "(посещения локации считает «count_пещера»)",
                  "q.qst:16: warning: Локация «пещера» недостижима: к ней не ведут ни переходы, "
                  "ни кнопки, ни ссылки",
              }))
        << o.out;
}

TEST_F(Lint, WarnsAtUseLabelsForItemsNeverAdded) {
    const Outcome o = LintText(":start\n"
                               "inv+ ключ\n"
                               "inv 2, лампа\n"
                               "inv_фонарь = 1\n"
                               "inv -меч\n"
                               "n = 1 & inv+ свиток#n$\n"
                               "goto use_тайник\n"
                               ":use_ключ\nend\n"
                               ":use_лампа_Зажечь\nend\n"
                               ":use_фонарь\nend\n"
                               ":use_свиток1_Читать\nend\n"
                               ":use_inv\nend\n"
                               ":use_inv_Осмотреться\nend\n"
                               ":use_тайник\nend\n"
                               ":use_меч\nend\n"
                               ":use_ключи\nend\n");
    EXPECT_EQ(Findings(o),
              (std::vector<std::string>{
                  "q.qst:22: warning: Предмет для метки «use_меч» квест нигде не кладёт в "
                  "инвентарь",
                  "q.qst:24: warning: Предмет для метки «use_ключи» квест нигде не кладёт в "
                  "инвентарь",
              }))
        << o.out;
}

// Findings are sorted by file and line, whatever order they were found in;
// an include is named under the main file's folder; a missing include is
// reported at the line that names it, as the player plays on without it; the
// summary comes last.
TEST_F(Lint, SortsFindingsByFileAndLineAndSumsThemUp) {
    fs::create_directories(root_ / "части");
    Write("main.qst", ":start\n%include части/Глава.qst\nbtn нет\nend\n:сирота\nend\n");
    Write("части/глава.qst", ":глава\n%include ..\\нет.qst\npln [[x|нигде]]\nend\n");
    const Outcome o = LintFile("main.qst");
    const std::string folder = root_.string() + "/";
    EXPECT_EQ(o.out,
              folder + "main.qst:3: error: Кнопка ведёт на несуществующую метку «нет»\n" + folder +
                  "main.qst:5: warning: Локация «сирота» недостижима: к ней не ведут ни "
                  "переходы, ни кнопки, ни ссылки\n" +
                  folder +
                  "части/Глава.qst:1: warning: Локация «глава» недостижима: к ней не "
                  "ведут ни переходы, ни кнопки, ни ссылки\n" +
                  folder + "части/Глава.qst:2: error: Включаемый файл «нет.qst» не найден\n" +
                  folder +
                  "части/Глава.qst:3: error: Ссылка ведёт на несуществующую метку "
                  "«нигде»\n"
                  "Итого: ошибок 3, предупреждений 2, подсказок 0; диалект lumbrix (нет "
                  "manifest.json)\n");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "");
}

// Through the program: a clean quest exits 0 with the summary alone, one with
// errors 1, and a quest that cannot be loaded 2, with its message on the
// error stream.
TEST_F(Lint, ExitStatusThroughTheProgram) {
    Write("good.qst", ":start\npln Привет\nend\n");
    const Outcome good =
        test::RunProgram("lumbrix", {"--lint", (root_ / "good.qst").string()}, root_);
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(
        good.out,
        "Итого: ошибок 0, предупреждений 0, подсказок 0; диалект lumbrix (нет manifest.json)\n");

    Write("bad.qst", ":start\nгде я\n");
    const Outcome bad =
        test::RunProgram("lumbrix", {"--lint", (root_ / "bad.qst").string()}, root_);
    EXPECT_EQ(bad.status, 1);

    const Outcome missing =
        test::RunProgram("lumbrix", {"--lint", (root_ / "нет.qst").string()}, root_);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "Ошибка: Файл нет.qst не найден\nФайл: нет.qst\n");

    // A file that cannot be decoded stops the load, as it stops the player.
    Write("broken.qs2", "no zero byte here");
    const Outcome broken =
        test::RunProgram("lumbrix", {"--lint", (root_ / "broken.qs2").string()}, root_);
    EXPECT_EQ(broken.status, 2);
    EXPECT_EQ(broken.out, "");
    EXPECT_NE(broken.err.find("broken.qs2"), std::string::npos) << broken.err;
}

// A target that is all substitution leads where the literals written to its
// variable name; when the variable is computed or typed in, or the name is
// made by an expression, it may lead anywhere and no location is judged
// unreachable. A name made by a number substitution holds digits there.
TEST_F(Lint, TargetsOfComputedValuesMayLeadAnywhere) {
    const std::string tail = "goto #%куда$\n:f\nend\n:g\nend\n";
    const std::string unreachable = "q.qst:7: warning: Локация «g»" +
                                    std::string(" недостижима: к ней не ведут ни переходы, ни "
                                                "кнопки, ни ссылки");
    const struct {
        std::string writes;
        bool g_unreachable;
    } cases[] = {
        {"куда = \"f\"\nx = 1\n", true},      {"n = 1\nкуда = \"f\" + n\n", false},
        {"input куда\nx = 1\n", false},       {"n = 1\nкуда#n$ = n + 1\n", false},
        {"n = 1\nк#n$ = n + 1\n", true},      {"с = \"уда\"\nк#%с$ = с + 1\n", false},
        {"n = 1\nдругое#n$ = n + 1\n", true},
    };
    for (const auto& c : cases) {
        const Outcome o = LintText(":start\n" + c.writes + tail);
        const bool found = o.out.find(unreachable) != std::string::npos;
        EXPECT_EQ(found, c.g_unreachable) << c.writes << "\n" << o.out;
    }
}

// Every variable the player sets by itself while a quest runs (its context,
// interpreter and host) is one the linter knows, so it never hints at them.
TEST_F(Lint, KnowsEveryVariableThePlayerSetsByItself) {
    Write("q.qst", ":start\ntokens \"раз два\"\nproc _sin(1)\ninv+ ключ\n"
                   "decoradd лампа, rect, 0, 0, 0, 10, 10, 0\nbtn next, Дальше\nend\n"
                   ":next\nсвоя = 1\nend\n");
    TlxQuestHost host;
    host.Start(root_ / "q.qst");
    ASSERT_TRUE(host.ChooseButton(1));
    TLUMXContext& context = *host.Context();
    const TlxLintLanguage language(context.Code());
    int checked = 0;
    for (const TLUMXVariable* variable : context.Variables().Sorted()) {
        if (variable->Name == cp1251::FromUtf8("своя"))
            continue;
        EXPECT_TRUE(language.IsSystemVariable(variable->Name)) << cp1251::ToUtf8(variable->Name);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// The linter calls a statement wrong exactly when the player, running it,
// reports an error, in every dialect.
TEST_F(Lint, JudgesStatementsAsThePlayerRunsThem) {
    struct TErrors : IlxHostListener {
        int count = 0;
        void HostQuestError(const std::string&, std::uint32_t) override { ++count; }
    };
    const char* statements[] = {
        "varkill",
        "varkill a, b",
        "inv_visible false",
        "inv_visible иногда",
        "html TRUE",
        "<html></html>",
        "Вы стоите у двери.",
        "x = (1 + 2",
        "1x = 5",
        "javascript = \"a\" +",
        "if x = 1 pln да",
        "inv+ ключ & pln #inv_ключ$",
        "clsl & fp_prec = 3",
        "pln \"Стой; кто идёт?\" & x = 1 +",
    };
    for (const char* name : {"lumbrix", "urqw", "dosurq", "ripurq", "akurq"}) {
        const TLUMXDialect dialect = *TLUMXDialect::FromName(name);
        for (const char* statement : statements) {
            const std::string quest = ":start\n" + std::string(statement) + "\nend\n";
            const Outcome o = LintText(quest, dialect);
            TErrors errors;
            TlxQuestHost host;
            host.SetDebugMode(true);
            host.SetDialect(dialect);
            host.SetListener(&errors);
            host.Start(root_ / "q.qst");
            host.SetListener(nullptr);
            EXPECT_EQ(o.status == 1, errors.count > 0) << name << ": " << statement << "\n"
                                                       << o.out;
        }
    }
}

// --- Dialects ----------------------------------------------------------------

const std::string kUnreachable = " недостижима: к ней не ведут ни переходы, ни кнопки, ни ссылки";

// A row of a dialect changes what a finding is: the quest gets `ours` in our
// own language and `theirs` in the dialect. Further files beside q.qst are
// written first.
struct DialectRow {
    const char* row;
    const char* dialect;
    std::vector<std::pair<std::string, std::string>> files;
    std::string quest;
    std::vector<std::string> ours;
    std::vector<std::string> theirs;
};

TEST_F(Lint, FollowsTheRowsOfEachDialect) {
    const DialectRow rows[] = {
        {"every .qst file of the folder is loaded",
         "urqw",
         {{"r.qst", ":b\npln B\nend\n"}},
         ":start\nbtn b, B\nend\n",
         {"q.qst:2: error: Кнопка ведёт на несуществующую метку «b»"},
         {}},
        {"a button carries code",
         "urqw",
         {},
         ":start\nbtn x=1 & goto next, Дальше\nend\n:next\npln #x$\nend\n",
         {"q.qst:2: error: Кнопка ведёт на несуществующую метку «x=1» (код вместо метки в "
          "кнопках и ссылках выполняет только диалект urqw)",
          "q.qst:2: error: Ошибка в описании целевой локации «next, Дальше»",
          "q.qst:5: hint: Переменная «x» читается, но нигде не получает значения"},
         {}},
        {"a button's code is checked as statements",
         "urqw",
         {},
         ":start\nbtn inv+ ключ & goto нет, Взять\nend\n:use_ключ\nend\n",
         {"q.qst:2: error: Кнопка ведёт на несуществующую метку «inv+ ключ»",
          "q.qst:2: error: Ошибка в описании целевой локации «нет, Взять»",
          "q.qst:4: warning: Предмет для метки «use_ключ» квест нигде не кладёт в инвентарь"},
         {"q.qst:2: error: Переход на несуществующую метку «нет»"}},
        {"a link carries code",
         "urqw",
         {},
         ":start\npln [[Взять|inv+ ключ & goto next]]\nend\n:next\nif ключ then pln Есть\nend\n",
         {"q.qst:2: error: Переход на несуществующую метку «next]]»",
          "q.qst:4: warning: Локация «next»" + kUnreachable,
          "q.qst:5: hint: Переменная «ключ» читается, но нигде не получает значения"},
         {}},
        {"a link with two bars offers a menu of actions",
         "urqw",
         {},
         ":start\npln [[Дверь|door_|осмотреть, открыть, сломать]]\nend\n:door_осмотреть\nend\n"
         ":door_открыть\nend\n",
         {"q.qst:2: error: Ссылка ведёт на несуществующую метку «door_|осмотреть» (меню "
          "действий в ссылке с двумя чертами есть только в диалекте urqw)",
          "q.qst:4: warning: Локация «door_осмотреть»" + kUnreachable,
          "q.qst:6: warning: Локация «door_открыть»" + kUnreachable},
         {"q.qst:2: error: Пункт меню ссылки ведёт на несуществующую метку «door_сломать»"}},
        {"\";\" inside double quotes is text",
         "urqw",
         {},
         ":start\npln \"Стой; кто идёт?\" & goto нет\nend\n",
         {},
         {"q.qst:2: error: Переход на несуществующую метку «нет»"}},
        {"assigning javascript does nothing",
         "urqw",
         {},
         ":start\nсчёт = 1\njavascript = \"alert('a;b' + \" + счёт + \")\"\nend\n",
         {"q.qst:3: error: Ошибка в выражении: ожидается константа или переменная — "
          "«\"alert('a»",
          "q.qst:3: hint: Переменная «javascript» получает значение, но нигде не читается",
          "q.qst:2: hint: Переменная «счёт» получает значение, но нигде не читается"},
         {}},
        {"urqw_title is the title of the dialect's own player",
         "urqw",
         {},
         ":start\nurqw_title = \"Дом\"\nend\n",
         {"q.qst:2: hint: Переменная «urqw_title» получает значение, но нигде не читается"},
         {}},
        {"the screen colours of the dialect's own player",
         "akurq",
         {},
         ":start\nStyle_BackColor = 1\nend\n",
         {"q.qst:2: hint: Переменная «Style_BackColor» получает значение, но нигде не читается"},
         {}},
        {"reading javascript gives the script's result in the dialect's own player",
         "urqw",
         {},
         ":start\nx = javascript\npln #x$\nend\n",
         {"q.qst:2: hint: Переменная «javascript» читается, но нигде не получает значения"},
         {}},
        {"GOTO counts a visit",
         "dosurq",
         {},
         ":start\ngoto room\n:room\nif count_room > 1 then pln Снова\nend\n",
         {"q.qst:4: warning: Переменная «count_room» всегда 0: посещения локации «room» "
          "считают только кнопки, ссылки и пункты меню, а они к ней не ведут"},
         {}},
        {"PROC counts no visit",
         "urqw",
         {},
         ":start\nproc room\nend\n:room\npln #count_room$\nend\n",
         {"q.qst:5: warning: Переменная «count_room» всегда 0: посещения локации «room» "
          "считают только кнопки, ссылки и пункты меню, а они к ней не ведут"},
         {"q.qst:5: warning: Переменная «count_room» всегда 0: посещения локации «room» "
          "считают только кнопки, ссылки, пункты меню и GOTO, а они к ней не ведут"}},
        {"a line of underscores separates statements",
         "ripurq",
         {},
         ":start\npln A\nend\n______\n:b\npln B\nend\n",
         {"q.qst:3: error: Неизвестный оператор: «end_____»"},
         {"q.qst:5: warning: Локация «b»" + kUnreachable}},
        {"proc name() goes to the label written name()",
         "ripurq",
         {},
         ":start\nproc rnd()\nend\n:rnd()\npln Скобки\nend\n",
         {"q.qst:2: error: Переход на несуществующую метку «rnd»",
          "q.qst:4: warning: Локация «rnd()»" + kUnreachable},
         {}},
    };
    for (const DialectRow& row : rows) {
        for (const auto& [name, text] : row.files)
            Write(name, text);
        Write("q.qst", row.quest);
        const auto sorted = [](std::vector<std::string> lines) {
            std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
                return std::stoi(a.substr(6)) < std::stoi(b.substr(6));
            });
            return lines;
        };
        const Outcome ours = LintFile("q.qst");
        EXPECT_EQ(Findings(ours), sorted(row.ours)) << row.row << "\n" << ours.out;
        const Outcome theirs = LintFile("q.qst", TLUMXDialect::FromName(row.dialect));
        EXPECT_EQ(Findings(theirs), sorted(row.theirs)) << row.row << "\n" << theirs.out;
        for (const auto& [name, text] : row.files)
            fs::remove(root_ / name);
    }
}

// What the interpreter accepts in every dialect, the linter accepts in every
// dialect too; what it refuses stays a finding.
TEST_F(Lint, AcceptsTheStatementsOfEveryDialectInEveryMode) {
    const struct {
        std::string quest;
        std::vector<std::string> findings;
    } cases[] = {
        {":start\na = 1 & b = 2\nif a != b then pln не равны\n// комментарий, без точки с запятой\n"
         "varkill\nvarkill a, b\ninv_visible false\nhtml TRUE\n<html>\n</html>\n"
         "кіт = 3 & pln #кіт$\nend\n",
         {}},
        {":start\nvarkill = 2 & html = 3\npln #varkill$ #html$\nend\n", {}},
        {":start\nфлаг-вкл = 1\nend\n",
         {"q.qst:2: hint: Переменная «флаг-вкл» получает значение, но нигде не читается"}},
        {":start\ninv_visible иногда\nend\n",
         {"q.qst:2: error: Неизвестный оператор: «inv_visible иногда»"}},
    };
    for (const auto& c : cases) {
        for (const char* name : {"lumbrix", "urqw", "dosurq", "ripurq", "akurq"}) {
            const Outcome o = LintText(c.quest, TLUMXDialect::FromName(name));
            EXPECT_EQ(Findings(o), c.findings) << name << "\n" << c.quest << "\n" << o.out;
        }
    }
}

// The manifest beside the quest decides the dialect, as it does for the
// player; --dialect overrides it; the summary names the dialect and why.
TEST_F(Lint, ReadsTheQuestInTheDialectItsManifestOrTheCommandLineNames) {
    Write("q.qst", ":start\nproc rnd()\nend\n:rnd()\nend\n");
    const std::string quest = (root_ / "q.qst").string();
    const Outcome plain = test::RunProgram("lumbrix", {"--lint", quest}, root_);
    EXPECT_EQ(plain.status, 1);
    EXPECT_TRUE(plain.out.ends_with(
        "Итого: ошибок 1, предупреждений 1, подсказок 0; диалект lumbrix (нет manifest.json)\n"))
        << plain.out;

    Write("manifest.json", R"({"urq_mode": "ripurq", "game_encoding": "CP1251"})");
    const Outcome detected = test::RunProgram("lumbrix", {"--lint", quest}, root_);
    EXPECT_EQ(detected.status, 0);
    EXPECT_EQ(detected.out, "Итого: ошибок 0, предупреждений 0, подсказок 0; диалект ripurq "
                            "(manifest.json: urq_mode \"ripurq\")\n");

    const Outcome forced =
        test::RunProgram("lumbrix", {"--lint", "--dialect", "lumbrix", quest}, root_);
    EXPECT_EQ(forced.status, 1);
    EXPECT_TRUE(forced.out.ends_with("; диалект lumbrix (ключ --dialect)\n")) << forced.out;

    // The manifest's encoding is honoured: cp1251 bytes that happen to read
    // as UTF-8 ("а") are still cp1251 ("Р°").
    Write("q.qst", ":start\ngoto \xD0\xB0\nend\n");
    const Outcome encoded = LintFile("q.qst");
    EXPECT_EQ(Findings(encoded),
              std::vector<std::string>{"q.qst:2: error: Переход на несуществующую метку «Р°»"});
}

// The player's operators, system variables and procedures are the ones its
// interpreter and context know.
TEST_F(Lint, KnowsThePlayersOwnOperatorsVariablesAndProcedures) {
    std::string quest = ":start\n";
    for (std::string_view keyword : TlxInterpreter::Keywords())
        quest += std::string(keyword) + " x\n";
    quest += "fp_prec = 3\ntextcolor = 0\ndecor_лампа_x = 5\nbmenualign = \"LT\"\n"
             "hide_btn_echo = 1\nmousecursor = \"лампа\"\nproc _color(1, 2, 3)\nend\n";
    const Outcome o = LintText(quest);
    EXPECT_EQ(Findings(o), std::vector<std::string>{}) << o.out;
}

// Findings that only a quest read in the wrong mode would get: each is a
// statement or target that a row of the mode (or of every mode) accepts.
struct ModeMistake {
    const char* dialect; // empty for every mode
    std::regex finding;
};

// The ".qst" files of a folder, as one text, for labels that a folder quest
// finds in its other files.
std::string FolderText(const fs::path& folder) {
    std::string text;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".qst")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        text += "\n" + std::string(std::istreambuf_iterator<char>(in), {});
    }
    return text;
}

// Every quest file of the shared collection is linted, in the mode its
// manifest names, to its summary line, each finding in the report's form; the
// program neither crashes nor hangs (the test's time limit would tell), and
// no finding comes from reading the quest in another mode than its own.
TEST_F(Lint, RunsOverEveryRealQuestInItsOwnMode) {
    const fs::path quests = fs::path(LUMBRIX_SHARED_DIR) / "quests";
    if (!fs::is_directory(quests))
        GTEST_SKIP() << "no quests in " << quests;
    const std::regex finding("[^\n]+:[0-9]+: (error|warning|hint): [^\n]+");
    const std::regex summary("Итого: ошибок [0-9]+, предупреждений [0-9]+, подсказок [0-9]+; "
                             "диалект ([a-z]+) \\(.+\\)");
    const ModeMistake mistakes[] = {
        {"", std::regex("Неизвестный оператор: «(varkill|inv_visible|html|<html|//)",
                        std::regex::icase)},
        {"", std::regex("Недопустимое имя переменной|Подстановка не закрыта")},
        {"ripurq", std::regex("Неизвестный оператор: «(end)?__|несуществующую метку «rnd»")},
        {"urqw", std::regex("несуществующую метку «[^»]*[|&=]")},
    };
    const std::regex missing_label("несуществующую метку «([^»]+)»");
    int linted = 0;
    for (const auto& entry : fs::recursive_directory_iterator(quests)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".qst" && ext != ".qs1" && ext != ".qs2"))
            continue;
        std::ostringstream out, err;
        const int status = RunLint(entry.path(), out, err);
        EXPECT_TRUE(status == 0 || status == 1) << entry.path() << "\n" << err.str();
        std::vector<std::string> lines;
        std::istringstream text(out.str());
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        ASSERT_FALSE(lines.empty()) << entry.path();
        std::smatch mode;
        ASSERT_TRUE(std::regex_match(lines.back(), mode, summary))
            << entry.path() << ": " << lines.back();
        // The match points into the summary line, which is dropped below.
        const std::string dialect = mode[1].str();
        const bool folder_quest = dialect == "urqw";
        const std::string folder_text = folder_quest ? FolderText(entry.path().parent_path()) : "";
        lines.pop_back();
        for (const std::string& line : lines) {
            EXPECT_TRUE(std::regex_match(line, finding)) << line;
            for (const ModeMistake& mistake : mistakes) {
                if (mistake.dialect == std::string_view() || dialect == mistake.dialect) {
                    EXPECT_FALSE(std::regex_search(line, mistake.finding))
                        << dialect << ": " << line;
                }
            }
            // A folder quest finds the labels of every file beside it.
            std::smatch label;
            if (folder_quest && std::regex_search(line, label, missing_label)) {
                EXPECT_EQ(folder_text.find("\n:" + label[1].str() + "\n"), std::string::npos)
                    << line;
            }
        }
        ++linted;
    }
    EXPECT_GT(linted, 0);
}

} // namespace
