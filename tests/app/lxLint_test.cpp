// The quest linter: its findings on small quests of our own, its report
// format and exit status, and a run over the shared quests.

#include "app/lint/lxLint.h"
#include "programRun.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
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
    Outcome LintText(const std::string& text) {
        Write("q.qst", text);
        return LintFile("q.qst");
    }

    Outcome LintFile(const std::string& name) {
        std::ostringstream out, err;
        Outcome o;
        o.status = RunLint(root_ / name, out, err);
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
                               "if ключ and count_start > 1 and rnd6 > rnd then gametitle = \"x\"\n"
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
                  "Итого: ошибок 3, предупреждений 2, подсказок 0\n");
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
    EXPECT_EQ(good.out, "Итого: ошибок 0, предупреждений 0, подсказок 0\n");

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

// Every quest file of the shared collection is linted to its summary line,
// each finding in the report's form; the program neither crashes nor hangs
// (the test's time limit would tell).
TEST_F(Lint, RunsOverEveryRealQuest) {
    const fs::path quests = fs::path(LUMBRIX_SHARED_DIR) / "quests";
    if (!fs::is_directory(quests))
        GTEST_SKIP() << "no quests in " << quests;
    const std::regex finding("[^\n]+:[0-9]+: (error|warning|hint): [^\n]+");
    const std::regex summary("Итого: ошибок [0-9]+, предупреждений [0-9]+, подсказок [0-9]+");
    int linted = 0;
    for (const auto& entry : fs::recursive_directory_iterator(quests)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".qst" && ext != ".qs1" && ext != ".qs2"))
            continue;
        std::ostringstream out, err;
        const int status = RunLint(entry.path(), out, err);
        EXPECT_TRUE(status == 0 || status == 1) << entry.path() << "\n" << err.str();
        std::istringstream lines(out.str());
        std::string line, last;
        while (std::getline(lines, line)) {
            if (!last.empty()) {
                EXPECT_TRUE(std::regex_match(last, finding)) << last;
            }
            last = line;
        }
        EXPECT_TRUE(std::regex_match(last, summary)) << entry.path() << ": " << last;
        ++linted;
    }
    EXPECT_GT(linted, 0);
}

} // namespace
