/*
 * Feeds text, links and pictures to a text source and checks the paragraphs and chunks they
 * become, then checks that the same structure survives the binary saved form. Most tests flatten
 * the source into strings and compare them with the expected ones, so a failure shows the whole
 * structure at once. The saving tests extend the basic fixture with a font pool and named
 * pictures, because a saved block holds only font specs and picture names, which loading has to
 * turn back into objects. Expected and damaged blocks are put together byte by byte with small
 * helpers, independently of the writer being tested.
 */
#include "base/cp1251_literal.h"
#include "base/filer.h"
#include "text/moxTextSource.h"
#include "textFakes.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace lumbrix;
using namespace lumbrix::cp1251_literals;
using namespace lumbrix::texttest;
using namespace std::string_literals;

namespace {

// Paragraphs as "<align><o|c>:<chunk>/<chunk>..."; a chunk as "s:text",
// "l:text>target" (with "!" when it no longer works) or "p:name".
std::vector<std::string> Dump(TmoxTextSource& source) {
    // The leading digit is the numeric alignment, so a closed centred paragraph starts with "2c:"
    // and an open left one with "0o:". Fonts and colours are left out, so tests that care about
    // them must look at the chunks themselves.
    std::vector<std::string> paras;
    for (int p = 0; p < source.ParagraphCount(); ++p) {
        TmoxTextPara& para = source.Paragraph(p);
        std::string text = std::to_string(para.Align) + (para.Closed() ? "c:" : "o:");
        for (int c = 0; c < para.ChunkCount(); ++c) {
            if (c > 0)
                text += '/';
            const TmoxCustomTextChunk& chunk = para.Chunk(c);
            // The chunk type decides which static_cast is valid, so each cast has to stay behind
            // its own check.
            if (chunk.ChunkType() == kChunkString)
                text += "s:" + static_cast<const TmoxStringChunk&>(chunk).Text;
            else if (chunk.ChunkType() == kChunkLink) {
                const auto& link = static_cast<const TmoxLinkChunk&>(chunk);
                text += "l:" + link.Text + ">" + link.Target + (link.Enabled ? "" : "!");
            } else if (chunk.ChunkType() == kChunkPicture)
                text += "p:" + static_cast<const TmoxPictureChunk&>(chunk).Picture->GetName();
        }
        paras.push_back(text);
    }
    return paras;
}

class TextSource : public ::testing::Test {
protected:
    // Cases fill this by position, so the field order matters: a case that changes only the
    // alignment still has to spell out font and colour.
    struct Op {
        char kind; // 't' text, 'l' link, 'p' picture
        std::string text;
        int font = 0; // 0 or 1
        TmoxColor color = 0xFF000000;
        TmoxAlign align = kAlignLeft;
    };

    // Every link gets the target "T", which is why the expected strings contain ">T". An unknown
    // kind does nothing.
    void Apply(const Op& op) {
        switch (op.kind) {
        case 't':
            source_.AddText(op.text, fonts_[op.font], op.color, op.align);
            break;
        case 'l':
            source_.AddLink(op.text, "T", fonts_[op.font], op.color, 0xFF0000FF, 0xFF00FFFF,
                            op.align);
            break;
        case 'p':
            // Font and colour mean nothing for a picture, so cases put zeros there just to reach
            // the alignment.
            source_.AddPicture(std::make_shared<TFakePicture>(op.text, 10, 10), op.align);
            break;
        }
    }

    // Two fonts with the same spec: only the same object extends a run.
    ImoxFontRef fonts_[2] = {std::make_shared<TFakeFont>(), std::make_shared<TFakeFont>()};
    TmoxTextSource source_;
};

// A CR LF pair closes the paragraph, but the next one appears only when more content arrives:
// "\r\n" gives one closed paragraph holding an empty chunk, not two paragraphs. A change of
// alignment starts a new paragraph without closing the old one, and going back to the first
// alignment starts a third.
TEST_F(TextSource, AppendsIntoParagraphsByCrLfAndAlignment) {
    struct Case {
        const char* name;
        std::vector<Op> ops;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"pairs close paragraphs", {{'t', "one\r\ntwo"}}, {"0c:s:one", "0o:s:two"}},
        {"a pair alone", {{'t', "\r\n"}}, {"0c:s:"}},
        {"two pairs", {{'t', "\r\n\r\n"}}, {"0c:s:", "0c:s:"}},
        {"lone CR and LF are text", {{'t', "a\rb\nc\n\r"}}, {"0o:s:a\rb\nc\n\r"}},
        {"empty text adds nothing", {{'t', ""}}, {}},
        {"same font and colour extend the run",
         {{'t', "a"}, {'t', "b\r\nc"}},
         {"0c:s:ab", "0o:s:c"}},
        {"another colour", {{'t', "a"}, {'t', "b", 0, 0xFFFF0000}}, {"0o:s:a/s:b"}},
        {"another font object", {{'t', "a"}, {'t', "b", 1}}, {"0o:s:a/s:b"}},
        {"another alignment leaves the open paragraph",
         {{'t', "a"}, {'t', "b", 0, 0xFF000000, kAlignRight}, {'t', "c"}},
         {"0o:s:a", "1o:s:b", "0o:s:c"}},
        {"links are never merged", {{'l', "a"}, {'l', "b"}, {'t', "c"}}, {"0o:l:a>T/l:b>T/s:c"}},
        {"a wrapped link", {{'t', "go "}, {'l', "x\r\ny"}}, {"0c:s:go /l:x>T", "0o:l:y>T"}},
        {"pictures join an open paragraph of their alignment",
         {{'t', "a"}, {'p', "pic"}, {'p', "pic2", 0, 0, kAlignCenter}},
         {"0o:s:a/p:pic", "2o:p:pic2"}},
        {"a picture after a closed paragraph",
         {{'t', "a\r\n"}, {'p', "pic"}, {'t', "b"}},
         {"0c:s:a", "0o:p:pic/s:b"}},
    };
    for (const Case& c : cases) {
        // All cases share one source, so without this each would also see the paragraphs of those
        // before it.
        source_.Clear();
        for (const Op& op : c.ops)
            Apply(op);
        EXPECT_EQ(Dump(source_), c.expected) << c.name;
    }
}

TEST_F(TextSource, NullPictureAndClosedParagraphsAddNothing) {
    // A null picture must not even open an empty paragraph.
    source_.AddPicture(nullptr, kAlignLeft);
    EXPECT_EQ(source_.ParagraphCount(), 0);

    source_.AddText("a\r\n", fonts_[0], 0, kAlignLeft);
    TmoxTextPara& closed = source_.Paragraph(0);
    try {
        // Caught by hand rather than with EXPECT_THROW because the message is checked too.
        closed.AddChunk(std::make_unique<TmoxStringChunk>(fonts_[0], 0, "b"));
        FAIL() << "a closed paragraph took a chunk";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), std::string("Параграф уже закрыт!"_cp));
    }
    // The refused chunk must leave no trace: only "a" remains.
    EXPECT_EQ(closed.ChunkCount(), 1);
}

TEST_F(TextSource, DisablesLinksFromAParagraphOn) {
    // Each link ends in CR LF and so fills a paragraph of its own, which makes paragraph numbers
    // and link numbers agree.
    for (int i = 0; i < 3; ++i)
        source_.AddLink("go\r\n", "T", fonts_[0], 0, 0, 0, kAlignLeft);
    source_.DisableLinksFrom(1);
    EXPECT_EQ(Dump(source_), (std::vector<std::string>{"0c:l:go>T", "0c:l:go>T!", "0c:l:go>T!"}));
    source_.DisableLinksFrom(3); // past the end
    // A negative index works from the first paragraph on, so link 0, spared by the call with 1,
    // goes off here.
    source_.DisableLinksFrom(-1);
    EXPECT_EQ(Dump(source_), (std::vector<std::string>{"0c:l:go>T!", "0c:l:go>T!", "0c:l:go>T!"}));
}

// Saving and loading.

class TextSourceFiler : public TextSource {
protected:
    TextSourceFiler() {
        // The key and the picture's own name must match: saving writes the name, and loading looks
        // it up here.
        pictures_.pictures["room.png:0:0:30:20:255"] =
            std::make_shared<TFakePicture>("room.png:0:0:30:20:255", 30, 20);
        // A second spec, so that loading can tell the fonts apart.
        std::static_pointer_cast<TFakeFont>(fonts_[1])->SetSpec("other");
        // The pool hands back the very objects in fonts_, so a test can compare font pointers
        // after loading.
        pool_ = FakePool(system_font_, {{"fake", fonts_[0]}, {"other", fonts_[1]}});
    }

    // Covers every chunk type, two fonts, and both a closed and an open paragraph. The lone "\r\n"
    // follows a link, so it cannot extend "Hello, " and leaves an empty third chunk.
    void Fill(TmoxTextSource& source) {
        source.AddText("Hello, ", fonts_[0], 0xFF112233, kAlignCenter);
        source.AddLink("door", "KEY", fonts_[1], 0xFF445566, 0xFF0000FF, 0xFF00FFFF, kAlignCenter);
        source.AddText("\r\n", fonts_[0], 0xFF112233, kAlignCenter);
        source.AddPicture(pictures_.GetPicture("room.png:0:0:30:20:255"), kAlignRight);
        // New links start enabled, so switching this one off shows whether the flag is really
        // saved and loaded.
        source.DisableLinksFrom(0);
    }

    std::string Save(const TmoxTextSource& source) {
        std::ostringstream out;
        TmoxFiler filer(out);
        source.SaveToFiler(filer);
        return out.str();
    }

    // Uses whatever pool_ holds at the time, so a test can swap the pool first. Exceptions pass
    // through to the caller.
    void Load(TmoxTextSource& source, const std::string& bytes) {
        std::istringstream in(bytes);
        TmoxFiler filer(in);
        source.LoadFromFiler(filer, *pool_, pictures_);
    }

    ImoxFontRef system_font_ = std::make_shared<TFakeFont>(10, 20, "system");
    std::shared_ptr<TlxFontPool> pool_;
    TFakePictures pictures_;
};

// Low byte first whatever the host: 0xFF112233 becomes 33 22 11 FF. The braces build the string
// from four characters, so zero bytes are kept.
std::string Int(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}
// A length and then the bytes, with no terminator; an empty string is just four zero bytes.
std::string Str(const std::string& s) {
    return Int(static_cast<std::uint32_t>(s.size())) + s;
}

TEST_F(TextSourceFiler, WritesTheSavedLayout) {
    Fill(source_);
    // The highlight colour is stored before the link colour, the reverse of the AddLink arguments.
    // Literals with a zero byte need the s suffix, or they would end at that byte.
    const std::string expected = Int(2) +
                                 // centred, closed, three chunks
                                 "\x02\x01" + Int(3) + "\x01" + Str("fake") + Int(0xFF112233) +
                                 Str("Hello, ") + "\x02" + Str("other") + Int(0xFF445566) +
                                 Str("door") + "\x00"s + Int(0xFF00FFFF) + Int(0xFF0000FF) +
                                 Str("KEY") + "\x01" + Str("fake") + Int(0xFF112233) + Str("") +
                                 // right, open, one picture
                                 "\x01\x00"s + Int(1) + "\x03" + Str("room.png:0:0:30:20:255");
    EXPECT_EQ(Save(source_), expected);
}

TEST_F(TextSourceFiler, LoadsWhatItSaved) {
    Fill(source_);
    TmoxTextSource loaded;
    // Loading must replace this text, not add to it.
    loaded.AddText("old text", fonts_[0], 0, kAlignLeft);
    Load(loaded, Save(source_));
    EXPECT_EQ(Dump(loaded), Dump(source_));
    const auto& link = static_cast<const TmoxLinkChunk&>(loaded.Paragraph(0).Chunk(1));
    EXPECT_EQ(link.Font, fonts_[1]);
    EXPECT_EQ(link.Color, 0xFF445566u);
    EXPECT_EQ(link.LinkColor, 0xFF0000FFu);
    EXPECT_EQ(link.HighlightColor, 0xFF00FFFFu);
    EXPECT_EQ(static_cast<const TmoxPictureChunk&>(loaded.Paragraph(1).Chunk(0)).Picture->Width(),
              30);
    // Saving again also compares what the dump leaves out, such as the fonts and colours of the
    // plain text chunks.
    EXPECT_EQ(Save(loaded), Save(source_));
}

TEST_F(TextSourceFiler, RefusesADamagedBlockAndKeepsTheText) {
    Fill(source_);
    const std::string good = Save(source_);
    std::vector<std::pair<std::string, std::string>> damaged;
    // Cuts the block at every length short of the full one, so the data ends inside each field as
    // well as between fields.
    for (std::size_t length = 0; length < good.size(); ++length)
        damaged.emplace_back("cut at " + std::to_string(length), good.substr(0, length));
    damaged.emplace_back("negative paragraph count", Int(0xFFFFFFFF));
    damaged.emplace_back("negative chunk count", Int(1) + "\x00\x00"s + Int(0xFFFFFFFE));
    damaged.emplace_back("alignment 3", Int(1) + "\x03\x00"s + Int(0));
    // Valid types are 1 to 3, so 0 and 4 lie just outside. The rest of the chunk is a well-formed
    // string chunk, leaving the type as the only reason to refuse.
    for (const char type : {'\x00', '\x04', '\xFF'})
        damaged.emplace_back("chunk type " + std::to_string(static_cast<unsigned char>(type)),
                             Int(1) + "\x00\x00"s + Int(1) + type + Str("fake") + Int(0) +
                                 Str("x"));
    // The length promises 0x7FFFFFFF bytes and none follow; this too must end in a stream error,
    // not in a failed allocation.
    damaged.emplace_back("huge string", Int(1) + "\x00\x00"s + Int(1) + "\x01" + Int(0x7FFFFFFF));

    // One target goes through all the damaged blocks, so a load that changed it before failing
    // would show up at once.
    TmoxTextSource kept;
    kept.AddText("kept\r\ntext", fonts_[0], 0, kAlignLeft);
    const auto before = Dump(kept);
    for (const auto& [name, bytes] : damaged) {
        EXPECT_THROW(Load(kept, bytes), EmoxStreamError) << name;
        EXPECT_EQ(Dump(kept), before) << name;
    }
}

TEST_F(TextSourceFiler, FontsAndPicturesThatCannotBeHad) {
    // A spec no font answers to and one whose file is damaged take the pool's
    // fallback font; an unknown picture leaves a gap of its named size.
    pool_ = std::make_shared<TlxFontPool>(
        system_font_, system_font_, [](std::string_view spec, bool) -> ImoxFontRef {
            // The loader can fail in two ways, by throwing or by returning null, and both must
            // lead to the fallback font.
            if (spec == "broken")
                throw EmoxFontError("Reassigning character in TmoxFont.Create");
            return nullptr;
        });
    const std::string bytes = Int(1) + "\x00\x00"s + Int(4) + "\x01" + Str("gone[12]") + Int(1) +
                              Str("a") + "\x01" + Str("broken") + Int(2) + Str("b") + "\x03" +
                              Str("lost.png:0:0:40:25:255") + "\x03" + Str("lost.png:0:0:0:0:255");
    Load(source_, bytes);
    // Stops the test here if the count is wrong, since the lines below index all four chunks.
    ASSERT_EQ(source_.Paragraph(0).ChunkCount(), 4);
    EXPECT_EQ(static_cast<const TmoxStringChunk&>(source_.Paragraph(0).Chunk(0)).Font,
              system_font_);
    EXPECT_EQ(static_cast<const TmoxStringChunk&>(source_.Paragraph(0).Chunk(1)).Font,
              system_font_);
    const auto& gap = *static_cast<const TmoxPictureChunk&>(source_.Paragraph(0).Chunk(2)).Picture;
    EXPECT_EQ(gap.GetName(), "lost.png:0:0:40:25:255");
    EXPECT_EQ(gap.Width(), 40);
    EXPECT_EQ(gap.Height(), 25);
    // Zeros in the name are taken as they are, giving a picture of no size rather than a load
    // error.
    const auto& unsized =
        *static_cast<const TmoxPictureChunk&>(source_.Paragraph(0).Chunk(3)).Picture;
    EXPECT_EQ(unsized.Width(), 0);
    EXPECT_EQ(unsized.Height(), 0);
    // The next save keeps the names.
    EXPECT_NE(Save(source_).find("lost.png:0:0:40:25:255"), std::string::npos);
}

} // namespace
