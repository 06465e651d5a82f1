// The player's state in saved games: decorators of every kind, the pane's
// text and the menu alignments come back exactly, and a damaged player block
// is refused with the game in play left as it was.

#include "core/lumxFiler.h"
#include "game/lxButtonDecorators.h"
#include "game/lxClickArea.h"
#include "game/lxSpriteDecorators.h"
#include "game/lxTextDecorator.h"
#include "lxPlayerFixture.h"

#include <gmock/gmock.h>
#include <sstream>

using namespace lumbrix;
using namespace lumbrix::testing;

namespace {

// The tests play a quest, save it, load the bytes back and compare dumps of the whole state. Equal
// dumps mean that nothing the context writes was lost or changed, and after a refused load they
// show that the game in play was not touched.
class PlayerSaves : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // Done before a quest is loaded, so text is measured with fixed metrics and not with the
        // machine's fonts.
        UseFixedFont();
        WritePng("pic.png", 32, 16);
        // An image button made from this picture is expected to be 10 wide, a quarter of 40.
        WritePng("states.png", 40, 10);
        // Four frames of 16 x 16 side by side, as the quest's animation asks for.
        WritePng("strip.png", 64, 16);
        WriteFile("anim.gif", test::MakeGif(4, 4,
                                            {test::Fill(0, 0, 4, 4, test::kRed),
                                             test::Fill(0, 0, 4, 4, test::kBlue),
                                             test::Fill(0, 0, 4, 4, test::kGreen)}));
    }

    // Values are set away from the defaults on purpose: a field that was never saved would come
    // back right if it still held its default. A new decorator kind or property needs a line here
    // to be covered by the round trip.
    static constexpr const char* kQuest =
        ":start\n"
        "pln Привет, [[мир|start]]!\n"
        "image pic.png, 1, 1\n"
        "decoradd rect(1, 2, 3) rect 10, 20, 0x80FF00FF\n"
        "decoradd img(4, 5, -6) image \"pic.png\", 2, 2, 20, 10\n"
        "decoradd anim(7, 8) animation \"strip.png\", 0, 0, 16, 16, 4\n"
        "decoradd gif(9, 10, 2) gif \"anim.gif\"\n"
        "decoradd area(11, 12, -1) clickarea 30, 40, \"start(1, 2)\"\n"
        "decor_rect_hotx = 3 & decor_rect_hoty = -2 & decor_rect_flipx = 1\n"
        "decor_img_flipy = 1 & decor_img_hide = 1 & decor_img_scale = 1.5\n"
        "decormov img 100, 50, 2000\ndecorcol rect 0xFF00FF00, 2000\n"
        "decorrot img 90, 2000\ndecorscl rect 2, 2000\n"
        "decor_anim_rotspeed = 30 & decor_anim_anitype = 2 & decor_anim_anispeed = -120\n"
        "decor_gif_anispeed = 250\n"
        "decor_area_enabled = 0 & decor_area_menualign = \"BR\"\n"
        "decoradd txt(13, 14, -2) text \"Hi [[there|start(3)]]\", 0x80FFFFFF\n"
        "decor_txt_width = 50 & decor_txt_align = 3 & decor_txt_enabled = 0\n"
        "decor_txt_menualign = \"RB\"\n"
        "decorcol txt 0xFFFFFFFF, 0xFF00, 0xFF, 2000\n"
        "decoradd note(0, 0) text \"plain\", \"nofont\"\n"
        "decoradd ib(15, 16, 1) imgbutton \"states.png\", \"start(4)\"\n"
        "decoradd tb(17, 18, -3) textbutton \"fancy\", \"Go\", \"start(5)\"\n"
        "decor_ib_enabled = 0 & decor_tb_menualign = \"LC\"\n"
        "bmenualign = \"RC\" & lmenualign = \"TC\"\n"
        "fp_filename = \"notes\"\n"
        "btn start, Again\n"
        "end\n";

    // The whole state the context writes.
    static std::string Dump(TlxContext& context) {
        // Written without the header that SaveToStream puts in front, so two dumps compare the
        // state alone.
        std::ostringstream out;
        TLUMXFiler filer(out);
        context.SaveToFiler(filer);
        return out.str();
    }
    std::string Save() {
        std::ostringstream out;
        context_->SaveToStream(out, "", "caption");
        return out.str();
    }
    // Where the player's own data starts in a save.
    std::size_t PlayerBlockStart() {
        // Finds the offset by writing the same header and base part and counting the bytes. Only
        // lengths matter, which is why a zero does for the number. Call it while context_ is still
        // the one that was saved, because the size of the base part follows that context's state.
        std::ostringstream out;
        TLUMXFiler filer(out);
        filer.WriteString("LUMXSF");
        // Must be as long as the caption used in Save, or the offset shifts.
        filer.WriteString("caption");
        filer.WriteDouble(0);
        filer.WriteBytes(code_->Digest().data(), code_->Digest().size());
        filer.WriteString("");
        // The qualified name calls the base class version, which stops before the player's own
        // data.
        context_->TLUMXContext::SaveToFiler(filer);
        return out.str().size();
    }
    void LoadInto(const std::string& bytes) {
        // Loads into whichever context stands now; a test that wants a fresh one calls Load first.
        std::istringstream in(bytes);
        context_->LoadFromStream(in, false);
    }

    // Runs the quest, lets its decorators move a little and gives them a
    // script.
    void Play() {
        Load(kQuest);
        interpreter_.Execute(*context_);
        // A failed statement could leave a decorator out, and the round trip would then pass while
        // checking less.
        ASSERT_THAT(errors_, ::testing::ElementsAre());
        // Covers a plain parameter, a random one between -5 and 5, and a step with NoWait set, so
        // each of these forms goes through the save.
        TlxDSScript script(2);
        script[0].Kind = 0;
        script[0].Params = {{TlxDSParameter::Simple, 5, 0, 0}, {TlxDSParameter::Random, 0, -5, 5}};
        script[1].Kind = 6;
        script[1].NoWait = true;
        context_->FindDecorator("gif")->SetScript(script);
        // Together 0.75 s, less than the 2000 ms of the quest's glides and blends, so they are
        // saved midway.
        context_->Decorators().UpdateAll(0.3f);
        context_->Decorators().UpdateAll(0.45f);
    }
};

TEST_F(PlayerSaves, EveryKindComesBackExactly) {
    Play();
    const std::string before = Dump(*context_);
    const std::string saved = Save();
    // The pane outlives the contexts, so the test compares the growth of the counter, not its
    // value.
    const int restores = pane_.restores;

    // Into a fresh context of the same quest.
    Load(kQuest);
    // The quest has been loaded but not run, so the decorators found below can only come from the
    // save.
    LoadInto(saved);
    EXPECT_EQ(Dump(*context_), before);
    EXPECT_EQ(pane_.restores, restores + 1);
    // The quest set "RC", which the context holds as code 5.
    EXPECT_EQ(context_->ButtonMenuAlign(), 5);
    EXPECT_EQ(Var("lmenualign"), "TC");
    // The quest gave only "notes"; the folder and the extension are added to it.
    EXPECT_EQ(context_->OutputFile(), QuestFolder() + "notes.txt");
    ASSERT_EQ(context_->Decorators().Count(), 9);
    auto& img = dynamic_cast<TlxSpriteDecorator&>(*context_->FindDecorator("img"));
    // Hidden and moving are independent: the glide goes on while the picture is not shown.
    EXPECT_FALSE(img.Visible());
    EXPECT_TRUE(img.Moving());
    EXPECT_TRUE(img.FlipY());
    auto& area = dynamic_cast<TlxClickAreaDecorator&>(*context_->FindDecorator("area"));
    EXPECT_EQ(area.GetTargetProcessor().TargetText(), "start(1, 2)");
    EXPECT_FALSE(area.GetTargetProcessor().ActionKey().empty());
    ASSERT_TRUE(context_->FindDecorator("gif")->Script());
    EXPECT_EQ(context_->FindDecorator("gif")->Script()->size(), 2u);

    // Texts read their links again; they wait for the scene to switch
    // them on.
    auto& txt = dynamic_cast<TlxTextDecorator&>(*context_->FindDecorator("txt"));
    ASSERT_EQ(txt.Links().size(), 1u);
    // A link works only if its key leads to an action in the context now in play.
    EXPECT_NE(context_->FindAction(txt.Links()[0].Key), nullptr);
    // Two separate flags: enabled is the quest's own setting, 0 here, while active is switched by
    // the scene. Further down the scene makes the text active although the quest has disabled it.
    EXPECT_FALSE(txt.IsActive());
    EXPECT_FALSE(txt.IsEnabled());
    // Setting a width of 50 in the quest turned the automatic width off, and that has to survive
    // along with the number.
    EXPECT_FALSE(txt.AutoWidth());
    EXPECT_EQ(txt.Width(), 50);
    EXPECT_TRUE(txt.BlendingLinks());
    EXPECT_EQ(dynamic_cast<TlxTextDecorator&>(*context_->FindDecorator("note")).FontName(),
              "nofont");
    auto& ib = dynamic_cast<TlxImageButtonDecorator&>(*context_->FindDecorator("ib"));
    EXPECT_EQ(ib.Width(), 10);
    // The quest's enabled = 0 must reach the button inside the decorator too, not just the
    // decorator's flag.
    EXPECT_EQ(ib.Button().State(), bsDisabled);
    auto& tb = dynamic_cast<TlxTextButtonDecorator&>(*context_->FindDecorator("tb"));
    EXPECT_EQ(tb.StyleName(), "fancy");
    EXPECT_EQ(tb.Caption(), "Go");
    EXPECT_TRUE(tb.IsEnabled());
    EXPECT_EQ(Var("decor_tb_menualign"), "LC");
    EXPECT_FALSE(tb.GetTargetProcessor().ActionKey().empty());
    context_->SetActionSourcesActive(true);
    EXPECT_TRUE(txt.IsActive());

    // A glide and a blend go on from where they stood.
    context_->Decorators().UpdateAll(2);
    // 0.75 s before the save and 2 s after it exceed the 2 s glide, so it rests exactly on its
    // target.
    EXPECT_EQ(img.X(), 100);
    EXPECT_FALSE(img.Moving());
    // The quest gave 0xFF00 without alpha, and the colour was made opaque: 0xFF00FF00.
    EXPECT_EQ(txt.LinkColor(), 0xFF00FF00u);
    EXPECT_EQ(txt.LinkHighlightColor(), 0xFF0000FFu);
}

TEST_F(PlayerSaves, TextDecoratorsKeepTheirOwnSpacingAndRemovedOnesStayGone) {
    Load(":start\nlinespacing = 2\nparaspacing = 3\n"
         "decoradd own(0, 0) text \"own\"\ndecor_own_linespacing = 9\ndecor_own_paraspacing = 7\n"
         "decoradd plain(0, 20) text \"plain\"\n"
         "decoradd gone(0, 40) rect 5, 5, 0xFFFFFFFF\ndecor_gone_script = \"del\"\n"
         "btn start, Again\nend\n");
    interpreter_.Execute(*context_);
    // Its script removed "gone" in this very step; the list lets it go at
    // the next update, after the save.
    ASSERT_NE(context_->FindDecorator("gone"), nullptr);
    // A dead decorator can still be found by name at this point, so the save itself has to leave
    // it out.
    ASSERT_TRUE(context_->FindDecorator("gone")->Dead());
    const std::string saved = Save();
    // Changed after the save, so a decorator that took the pane's present spacing instead of its
    // saved one would show 0, not 2.
    Set("linespacing", TLUMXValue(0));
    LoadInto(saved);
    auto* own = dynamic_cast<TlxTextDecorator*>(context_->FindDecorator("own"));
    auto* plain = dynamic_cast<TlxTextDecorator*>(context_->FindDecorator("plain"));
    ASSERT_NE(own, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(own->LineSpacing(), 9);
    EXPECT_EQ(own->ParaSpacing(), 7);
    EXPECT_EQ(plain->LineSpacing(), 2) << "the pane's when it was made";
    EXPECT_EQ(plain->ParaSpacing(), 3);
    // FindDecorator returned this one while it was dead, so null means it was not in the save at
    // all.
    EXPECT_EQ(context_->FindDecorator("gone"), nullptr);
}

TEST_F(PlayerSaves, APictureButtonWhosePictureIsGoneRefusesTheSave) {
    Play();
    // Made only for this button, so that removing it later leaves the pictures of the other
    // decorators in place.
    WritePng("gone.png", 40, 10);
    context_->AddImageButton("gone", 0, 0, 0, "gone.png", 0, 0, 0, 0, "start");
    const std::string saved = Save();
    Load(kQuest);
    // This game never had the extra button, so its state differs from the saved one and a partial
    // load would show.
    interpreter_.Execute(*context_);
    const std::string before = Dump(*context_);
    std::filesystem::remove(folder_ / "gone.png");
    // Set again once the file is gone, so that the load meets the folder as it now is.
    resources_.SetFolder(folder_);
    try {
        LoadInto(saved);
        // Does not end the test, so the comparison of the dumps below still runs.
        ADD_FAILURE() << "loaded";
    } catch (const ELUMXRunTimeError& e) {
        EXPECT_EQ(cp1251::ToUtf8(e.what()),
                  "Ошибка открытия файла gone.png (при загрузке декоратора)");
    }
    EXPECT_EQ(Dump(*context_), before);
}

TEST_F(PlayerSaves, EveryTruncationOfThePlayerBlockIsRefusedWithoutChange) {
    Play();
    const std::string saved = Save();
    // Measured before the Load below replaces the context that was saved.
    const std::size_t start = PlayerBlockStart();
    ASSERT_LT(start, saved.size());

    // The game in play: another state of the same quest.
    Load(kQuest);
    interpreter_.Execute(*context_);
    // The saved game has this decorator at x = 1, so a load that got partway before failing would
    // change the dump.
    Set("decor_rect_x", TLUMXValue(77));
    const std::string before = Dump(*context_);
    // Cut where the named blocks begin, it is a save from before they were
    // kept, and loads; cut anywhere else it is refused.
    const std::size_t blocks = saved.rfind(std::string("\x05\0\0\0sound", 9));
    // The marker is a little-endian length of 5 followed by "sound", nine bytes in all. The count
    // is given explicitly because a C string would end at the first zero byte.
    ASSERT_NE(blocks, std::string::npos);
    // Cuts begin at the player's block, so the header and the base part are whole in each of them
    // and only the reading of this block is tested.
    for (std::size_t cut = start; cut < saved.size(); ++cut) {
        if (cut == blocks)
            continue;
        EXPECT_THROW(LoadInto(saved.substr(0, cut)), ELUMXRunTimeError) << cut;
        // Fatal, unlike the line above: once the state has changed, later cuts would be compared
        // with a spoiled game.
        ASSERT_EQ(Dump(*context_), before) << "changed by a save cut at " << cut;
    }
    // Kept for last because a load that succeeds replaces the game the loop compares with.
    EXPECT_NO_THROW(LoadInto(saved.substr(0, blocks)));
}

TEST_F(PlayerSaves, DamagedPlayerBlocksAreRefused) {
    Play();
    const std::string saved = Save();
    const std::size_t start = PlayerBlockStart();
    Load(kQuest);
    interpreter_.Execute(*context_);
    const std::string before = Dump(*context_);

    // Returns a copy of the save with four bytes overwritten, lowest byte first: 7 becomes 07 00
    // 00 00 and -1 becomes four FF bytes. The save itself stays intact for the next case.
    const auto patched = [&](std::size_t at, std::int32_t value) {
        std::string bytes = saved;
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
        return bytes;
    };
    // The first entry: count, name "rect", then its type code.
    const std::size_t type_at = start + 4 + 4 + 4;
    // The offset skips the count, the length of the name and its four letters, four bytes each. It
    // holds only while "rect" is the first decorator written.
    for (const std::int32_t type : {0, 1, 7, 8, 9, -1}) {
        EXPECT_THROW(LoadInto(patched(type_at, type)), ELUMXRunTimeError) << type;
        EXPECT_EQ(Dump(*context_), before);
    }
    // A negative count must be refused, not taken for an empty list or a huge one.
    EXPECT_THROW(LoadInto(patched(start, -1)), ELUMXRunTimeError);
    EXPECT_EQ(Dump(*context_), before);
}

TEST(TextRecord, ParagraphsChunksAndLinksComeBack) {
    TlxTextRecord record;
    // The line break closes the first paragraph, and "two " opens the second, which the link then
    // joins.
    record.AddText("one\r\ntwo ", "_sysfont", 0xFFC0C0C0, 0);
    record.AddLink("link", "KEY", "_sysfont", 1, 2, 3, 0);
    record.AddPicture("pic.png:0:0:0:0:255", 2);
    // Affects the links added so far; the one added next stays live, so both states go through the
    // save.
    record.DisableOldLinks();
    record.AddLink("live", "KEY2", "_sysfont", 1, 2, 3, 0);
    std::ostringstream out;
    TLUMXFiler writer(out);
    record.Save(writer);
    std::istringstream in(out.str());
    TLUMXFiler reader(in);
    TlxTextRecord back;
    back.Load(reader);
    EXPECT_TRUE(back == record);
    // A picture of another alignment starts a paragraph, and so does the
    // text after it.
    ASSERT_EQ(back.Paragraphs().size(), 4u);
    // Closed by the line break after "one".
    EXPECT_TRUE(back.Paragraphs()[0].Closed);
    // Chunk 0 is "two " and chunk 1 the link that was switched off.
    EXPECT_FALSE(back.Paragraphs()[1].Chunks[1].Enabled);
    EXPECT_EQ(back.Paragraphs()[2].Chunks[0].Type, TlxTextChunk::Picture);
    EXPECT_TRUE(back.Paragraphs()[3].Chunks[0].Enabled);
}

} // namespace
