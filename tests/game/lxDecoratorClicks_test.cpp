// Clicks on decorators reach the quest as the main scene sends them: the
// scene installs the context's action callback, which hands the action key
// to the quest host like a choice button or a link would be. Clicks go by
// pointer position to the nearest decorator that is shown, active and
// enabled.

#include "game/lxContext.h"
#include "lxHostTestFixture.h"
#include "lxPlayerFixture.h"

#include <gmock/gmock.h>

using namespace lumbrix;
using namespace lumbrix::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class DecoratorClicks : public HostFixture {
protected:
    TlxHostSetup SceneSetup() {
        TlxHostSetup setup;
        setup.Stage.Window = &window_;
        return setup;
    }
    void SetUp() override {
        HostFixture::SetUp();
        host_.SetListener(nullptr);
        scene_host_ = std::make_unique<TlxQuestHost>(SceneSetup());
        scene_host_->SetListener(&recorder_);
    }
    void TearDown() override {
        scene_host_.reset();
        HostFixture::TearDown();
    }
    // Starts the quest and installs the callback as the main scene does.
    void Play(const std::string& source) {
        Write("quest.qst", source);
        scene_host_->Start(folder_ / "quest.qst");
        Install();
    }
    void Install() {
        auto* player = dynamic_cast<TlxContext*>(scene_host_->Context());
        ASSERT_NE(player, nullptr);
        player->OnAction = [this](const std::string& key, const TmoxRect& rect,
                                  std::uint8_t align) {
            rects_.push_back(rect);
            aligns_.push_back(align);
            scene_host_->ChooseDecoratorAction(key);
        };
    }
    // A left press at the point, routed over the GUI (which takes nothing
    // here) and under it; true when a decorator took it.
    bool Click(float x, float y) {
        window_.mouse_x = x;
        window_.mouse_y = y;
        auto& player = dynamic_cast<TlxContext&>(*scene_host_->Context());
        TmoxInputEvent event;
        event.Type = etButtonDown;
        event.Key = 1;
        player.Decorators().OfferEventOverGUI(event, player.CursorDecorator());
        if (!event.IsEmpty())
            player.Decorators().OfferEventUnderGUI(event, player.CursorDecorator());
        return event.IsEmpty();
    }

    FakeWindow window_;
    std::unique_ptr<TlxQuestHost> scene_host_;
    std::vector<TmoxRect> rects_;
    std::vector<std::uint8_t> aligns_;
};

TEST_F(DecoratorClicks, TheNearestActiveEnabledAreaSendsItsActionToTheQuest) {
    Play(":start\n"
         "decoradd back(0, 0, 3) clickarea 100, 100, \"go(1)\"\n"
         "decoradd front(10, 10, -2) clickarea 50, 50, \"go(2)\"\n"
         "decoradd off(20, 20, -3) clickarea 20, 20, \"go(3)\"\n"
         "decoradd gone(30, 30, -4) clickarea 10, 10, \"go(4)\"\n"
         "decor_off_enabled = 0\n"
         "decorscr gone \"del\"\n"
         "decor_front_menualign = \"RB\"\n"
         "pln Ready.\n"
         "end\n"
         ":go\npln Went #go_1$.\nbtn start, Back\nend\n");
    // The disabled area and the one its script removed are no choices.
    std::vector<std::string> names;
    for (const TlxChoice& choice : scene_host_->DecoratorChoices())
        names.push_back(cp1251::ToUtf8(choice.Caption));
    EXPECT_THAT(names, ElementsAre("front", "back"));

    // Over all four: the disabled one lets the click through to the front
    // area; the removed one is as if it were not there.
    EXPECT_TRUE(Click(32, 32));
    EXPECT_THAT(recorder_.screen, HasSubstr("Went 2."));
    ASSERT_EQ(rects_.size(), 1u);
    EXPECT_EQ(rects_[0].X1, 10);
    EXPECT_EQ(rects_[0].Y2, 60);
    EXPECT_EQ(aligns_[0], 4);
    // No echo, as for every decorator.
    EXPECT_TRUE(recorder_.echoes.empty());

    // The quest went on: back to the start, where the area behind the pane
    // takes what the front one does not cover.
    ASSERT_TRUE(scene_host_->ChooseButton(1));
    Install();
    EXPECT_TRUE(Click(80, 80));
    EXPECT_THAT(recorder_.screen, HasSubstr("Went 1."));
    EXPECT_FALSE(Click(120, 120));
}

TEST_F(DecoratorClicks, MenuTargetsOpenTheirMenuAndWaitsForKeysStopClicks) {
    Play(":start\n"
         "decoradd area(0, 0, -1) clickarea 40, 40, \"%menu\"\n"
         "decoradd ask(0, 50, -1) clickarea 40, 40, \"ask\"\n"
         "end\n"
         ":menu\nbtn !look, Look\nend\n"
         ":look\npln Looked.\nend\n"
         ":ask\nanykey k\npln Key #k$.\nend\n");
    EXPECT_TRUE(Click(5, 5));
    ASSERT_TRUE(scene_host_->ActionMenuOpen());
    EXPECT_THAT(Captions(scene_host_->ActionMenu()), ElementsAre("Look"));
    ASSERT_TRUE(scene_host_->ChooseMenuEntry({0}));
    EXPECT_THAT(recorder_.screen, HasSubstr("Looked."));

    // While the quest waits for a key, the areas take no clicks; after the
    // key they do again.
    EXPECT_TRUE(Click(5, 55));
    ASSERT_EQ(scene_host_->Wait().Kind, TlxWaitKind::AnyKey);
    EXPECT_FALSE(Click(5, 5));
    EXPECT_FALSE(scene_host_->ActionMenuOpen());
    ASSERT_TRUE(scene_host_->PressKey('z', false));
    EXPECT_THAT(recorder_.screen, HasSubstr("Key 122."));
    EXPECT_TRUE(Click(5, 5));
    EXPECT_TRUE(scene_host_->ActionMenuOpen());
}

} // namespace
