// Clicks by pointer position over decorators stacked over and under the
// text pane, routed as the main scene routes them: the decorators in front
// of the GUI (nearest first), the GUI, then those behind it. The topmost one
// that is shown, active and enabled takes the click.

#include "game/lxButtonDecorators.h"
#include "game/lxEngineDevices.h"
#include "game/lxTextDecorator.h"
#include "lxPlayerFixture.h"

#include <gmock/gmock.h>

using namespace lumbrix;
using namespace lumbrix::testing;
using ::testing::ElementsAre;

namespace {

class DecoratorInput : public guitest::GuiInput {
protected:
    void SetUp() override {
        GuiInput::SetUp();
        folder_ = test::PerTestPath("input");
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        resources_.SetFolder(folder_);
        stage_.Pane = &pane_;
        stage_.Sound = &sound_;
        stage_.Window = &window_;
        stage_.Resources = &resources_;
        stage_.TextFont = std::make_shared<guitest::TFixedFont>();
        stage_.DefaultButtonView =
            std::make_shared<TmoxFramedButtonView>(nullptr, 0, 0, 44, 44, 20, 4, stage_.TextFont);
        interpreter_.OnError = [](const std::string& message, int) {
            ADD_FAILURE() << cp1251::ToUtf8(message);
        };
        // The text pane: a control of the GUI.
        auto pane = std::make_unique<guitest::TBoxButton>(0, 0, 200, 150);
        pane->OnClick = [this](TmoxCustomButton&) { clicks_.emplace_back("pane"); };
        pane->SetCanFocus(false);
        pane_control_ = pane.get();
        gui_->AddControl(std::move(pane));
    }
    void TearDown() override {
        context_.reset();
        std::filesystem::remove_all(folder_);
        GuiInput::TearDown();
    }

    void Play(const std::string& source) {
        code_ = std::make_unique<TLUMXCode>();
        const std::string text = cp1251::FromUtf8(source);
        code_->Load("quest.qst", [&text](const std::string&) { return text; });
        context_ = std::make_unique<TlxContext>(*code_, "", "quest.qst", stage_);
        interpreter_.Execute(*context_);
        // Each action key stands for the name of what sends it.
        context_->OnAction = [this](const std::string& key, const TmoxRect&, std::uint8_t) {
            clicks_.push_back(names_.contains(key) ? names_[key] : "?");
        };
        TlxDecoratorList& list = context_->Decorators();
        for (int i = 0; i < list.Count(); ++i) {
            TlxBaseDecorator& decorator = list.Decorator(i);
            if (auto* holder = dynamic_cast<IlxTargetHolder*>(&decorator))
                names_[holder->GetTargetProcessor().ActionKey()] = list.Name(i);
            if (auto* words = dynamic_cast<TlxTextDecorator*>(&decorator))
                names_[words->Links().at(0).Key] = list.Name(i);
        }
    }

    // What the main scene does with an event.
    struct TRouter {
        DecoratorInput& test;
        void ProcessEvent(TmoxInputEvent& event) {
            TlxDecoratorList& list = test.context_->Decorators();
            TlxBaseDecorator* cursor = test.context_->CursorDecorator();
            list.OfferEventOverGUI(event, cursor);
            if (!event.IsEmpty())
                test.gui_->ProcessEvent(event);
            if (!event.IsEmpty())
                list.OfferEventUnderGUI(event, cursor);
        }
    };
    void Route(const TmoxRawEvent& raw) {
        TRouter router{*this};
        Feed(raw, router);
    }
    // A left click at the point: what it reached, or "none".
    std::string ClickAt(int x, int y) {
        clicks_.clear();
        Route(fake::Mouse(TmoxRawEventKind::MouseMove, x, y));
        Route(Button(TmoxRawEventKind::ButtonDown, mbLeft));
        Route(Button(TmoxRawEventKind::ButtonUp, mbLeft));
        EXPECT_LE(clicks_.size(), 1u);
        return clicks_.empty() ? "none" : clicks_.front();
    }
    void Set(const char* name, double value) { context_->SetVariable(name, TLUMXValue(value)); }

    std::filesystem::path folder_;
    FakePane pane_;
    FakeSound sound_;
    TlxEngineWindow window_;
    TlxDiskResources resources_;
    TlxStage stage_;
    std::unique_ptr<TLUMXCode> code_;
    std::unique_ptr<TlxContext> context_;
    TlxInterpreter interpreter_;
    guitest::TBoxButton* pane_control_ = nullptr;
    std::map<std::string, std::string> names_;
    std::vector<std::string> clicks_;
};

TEST_F(DecoratorInput, TheTopmostShownActiveEnabledDecoratorTakesTheClick) {
    {
        const auto png = test::MakePng(160, 40, std::vector<std::uint32_t>(160 * 40, 0xFFFF0000));
        std::ofstream(folder_ / "button.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    }
    // Every one of them covers (60, 40); the pane is at the GUI's place.
    Play(":start\n"
         "decoradd txt(50, 35, -3) text \"[[xxxxxxxx|l1]]\"\n"
         "decoradd ib(40, 30, -2) imgbutton \"button.png\", \"l2\"\n"
         "decoradd area(30, 20, -1) clickarea 100, 100, \"l3\"\n"
         "decoradd tb(50, 30, 1) textbutton \"Ok\", \"l4\"\n"
         "decoradd under(0, 0, 2) clickarea 300, 300, \"l5\"\n"
         "end\n:l1\nend\n:l2\nend\n:l3\nend\n:l4\nend\n:l5\nend\n");
    ASSERT_EQ(names_.size(), 5u);

    EXPECT_EQ(ClickAt(60, 40), "txt");
    // Away from the text's link, the button in front of the area takes it.
    EXPECT_EQ(ClickAt(45, 60), "ib");
    // A press on the button and a release away from it is no click.
    Route(fake::Mouse(TmoxRawEventKind::MouseMove, 45, 60));
    Route(Button(TmoxRawEventKind::ButtonDown, mbLeft));
    Route(fake::Mouse(TmoxRawEventKind::MouseMove, 120, 60));
    clicks_.clear();
    Route(Button(TmoxRawEventKind::ButtonUp, mbLeft));
    EXPECT_THAT(clicks_, ElementsAre());

    Set("decor_txt_enabled", 0);
    EXPECT_EQ(ClickAt(60, 40), "ib");
    Set("decor_ib_hide", 1);
    EXPECT_EQ(ClickAt(60, 40), "area");
    Set("decor_area_enabled", 0);
    EXPECT_EQ(ClickAt(60, 40), "pane");
    // Behind the GUI: what the pane does not cover.
    pane_control_->SetVisible(false);
    EXPECT_EQ(ClickAt(60, 40), "tb");
    Set("decor_tb_enabled", 0);
    EXPECT_EQ(ClickAt(60, 40), "under");

    // While the quest waits for a key, no decorator reacts; then again.
    Set("decor_txt_enabled", 1);
    Set("decor_ib_hide", 0);
    context_->SetActionSourcesActive(false);
    EXPECT_EQ(ClickAt(60, 40), "none");
    context_->SetActionSourcesActive(true);
    EXPECT_EQ(ClickAt(60, 40), "txt");
}

TEST_F(DecoratorInput, HoverShowsOnTheTopmostOnly) {
    {
        const auto png = test::MakePng(160, 40, std::vector<std::uint32_t>(160 * 40, 0xFFFF0000));
        std::ofstream(folder_ / "button.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    }
    Play(":start\n"
         "decoradd front(40, 30, -2) imgbutton \"button.png\", \"l1\"\n"
         "decoradd back(60, 30, -1) imgbutton \"button.png\", \"l2\"\n"
         "end\n:l1\nend\n:l2\nend\n");
    const auto& front = dynamic_cast<TlxImageButtonDecorator&>(*context_->FindDecorator("front"));
    const auto& back = dynamic_cast<TlxImageButtonDecorator&>(*context_->FindDecorator("back"));
    Route(fake::Mouse(TmoxRawEventKind::MouseMove, 70, 50));
    EXPECT_EQ(front.Button().State(), bsFocused);
    EXPECT_EQ(back.Button().State(), bsNormal);
    EXPECT_EQ(pane_control_->State(), bsNormal);
    Route(fake::Mouse(TmoxRawEventKind::MouseMove, 90, 50));
    EXPECT_EQ(front.Button().State(), bsNormal);
    EXPECT_EQ(back.Button().State(), bsFocused);
    Route(Button(TmoxRawEventKind::ButtonDown, mbLeft));
    EXPECT_EQ(back.Button().State(), bsPressed);
    // A right click on a button passes through to what lies behind.
    Route(Button(TmoxRawEventKind::ButtonUp, mbLeft));
    clicks_.clear();
    Route(Button(TmoxRawEventKind::ButtonDown, mbRight));
    EXPECT_EQ(last_.Type, etButtonDown);

    // A button moved away from the resting pointer drops its hover at once;
    // one moved under it shows its hover with the move the engine re-posts.
    Set("decor_back_x", 150);
    EXPECT_EQ(back.Button().State(), bsNormal);
    Set("decor_front_x", 80);
    Route(fake::Mouse(TmoxRawEventKind::MouseMove, 90, 50));
    EXPECT_EQ(front.Button().State(), bsFocused);
}

TEST_F(DecoratorInput, AClickThatDeletesWhatWasClickedIsSafe) {
    {
        const auto png = test::MakePng(40, 10, std::vector<std::uint32_t>(400, 0xFFFF0000));
        std::ofstream(folder_ / "button.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    }
    // A picture button, a text's link and a text button; the action deletes
    // every decorator while the click is being handled.
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{5, 25}, std::pair{25, 70}}) {
        Play(":start\ndecoradd b(0, 0, -1) imgbutton \"button.png\", \"next\"\n"
             "decoradd t(0, 20, -1) text \"[[go|next]]\"\n"
             "decoradd c(0, 50, -1) textbutton \"Ok\", \"next\"\nend\n"
             ":next\ndecordel\nend\n");
        context_->OnAction = [this](const std::string& key, const TmoxRect&, std::uint8_t) {
            context_->SetAnswer("b:" + key);
            interpreter_.Execute(*context_);
        };
        ASSERT_EQ(context_->Decorators().Count(), 3);
        Route(fake::Mouse(TmoxRawEventKind::MouseMove, x, y));
        Route(Button(TmoxRawEventKind::ButtonDown, mbLeft));
        Route(Button(TmoxRawEventKind::ButtonUp, mbLeft));
        EXPECT_EQ(context_->Decorators().Count(), 0) << x << ", " << y;
    }
}

} // namespace
