/*
 * Maps property names to the getters and setters of decorators, so that quest variables can reach
 * them. Both functions cast the decorator to the known kinds first, then compare the name in a
 * chain in which a branch counts only if its cast succeeded. Whatever passes the whole chain is
 * reported as not handled, by an empty optional or by false. The two chains are separate, and some
 * properties can be read but not written.
 */
#include "game/lxDecorProperties.h"

#include "core/lumxNumberFormat.h"
#include "game/lxButtonDecorators.h"
#include "game/lxQuestValues.h"
#include "game/lxSpriteDecorators.h"
#include "game/lxTargetProcessor.h"
#include "game/lxTextDecorator.h"
#include "gui/moxMenuAnchor.h"

#include <string>

namespace lumbrix {
namespace {

TLUMXValue Number(double value) {
    return TLUMXValue(value);
}

TLUMXValue Flag(bool value) {
    // Quests get flags as the numbers 1 and 0.
    return TLUMXValue(value ? 1 : 0);
}

} // namespace

std::optional<TLUMXValue> ReadDecorProperty(TlxBaseDecorator& decorator,
                                            std::string_view property) {
    // A failed cast gives null, which marks the kind as lacking those properties. Several casts
    // may succeed for one decorator, so the groups below are tested one after another and not as
    // alternatives.
    auto* colored = dynamic_cast<TlxColoredDecorator*>(&decorator);
    auto* graphic = dynamic_cast<TlxGraphicDecorator*>(&decorator);
    auto* sprite = dynamic_cast<TlxBasicSpriteDecorator*>(&decorator);
    auto* animation = dynamic_cast<TlxAnimationDecorator*>(&decorator);
    auto* gif = dynamic_cast<TlxGIFDecorator*>(&decorator);
    auto* text = dynamic_cast<TlxTextDecorator*>(&decorator);
    auto* text_button = dynamic_cast<TlxTextButtonDecorator*>(&decorator);
    // May be null, so its properties are tested last under a check of their own.
    IlxActionSource* source = decorator.GetActionSource();

    if (property == "X")
        return Number(decorator.X());
    if (property == "Y")
        return Number(decorator.Y());
    if (property == "Z")
        return Number(decorator.Z());
    // The kind is part of the condition: for a decorator without a colour the name runs through to
    // the end and is reported as not handled.
    if (property == "COLOR" && colored)
        return ColorValue(colored->Color());
    // The inverse of visibility: a visible decorator reads as 0.
    if (property == "HIDE")
        return Flag(!decorator.Visible());
    if (property == "WIDTH")
        return Number(decorator.Width());
    if (property == "HEIGHT")
        return Number(decorator.Height());
    // The script's source is not given back. The property still counts as handled, with an empty
    // text as its value.
    if (property == "SCRIPT")
        return TLUMXValue(std::string());
    // For a text this is its content, for a text button its caption. Other kinds fall through.
    if (property == "TEXT") {
        if (text)
            return TLUMXValue(text->Text());
        if (text_button)
            return TLUMXValue(text_button->Caption());
    }
    if (text) {
        // Quests count alignments from 1, the enumeration from 0, so value 0 reads as 1.
        if (property == "ALIGN")
            return Number(text->Align() + 1);
        if (property == "LINESPACING")
            return Number(text->LineSpacing());
        if (property == "PARASPACING")
            return Number(text->ParaSpacing());
        if (property == "LINKCOLOR")
            return ColorValue(text->LinkColor());
        if (property == "LINKHCOLOR")
            return ColorValue(text->LinkHighlightColor());
    }
    if (graphic) {
        if (property == "HOTX")
            return Number(graphic->HotX());
        if (property == "HOTY")
            return Number(graphic->HotY());
        if (property == "ANGLE")
            return Number(graphic->Angle());
        if (property == "ROTSPEED")
            return Number(graphic->RotSpeed());
        if (property == "SCALE")
            return Number(graphic->Scale());
    }
    if (sprite) {
        if (property == "FLIPX")
            return Flag(sprite->FlipX());
        if (property == "FLIPY")
            return Flag(sprite->FlipY());
    }
    // Animations and GIFs keep their frame through different methods, so the same property name
    // needs a branch for each.
    if (property == "FRAME") {
        if (animation)
            return Number(animation->CurrentFrame());
        if (gif)
            return Number(gif->GIFFrame());
    }
    if (property == "ANISPEED") {
        if (animation)
            return Number(animation->GetAniSpeed());
        if (gif)
            return Number(gif->GIFSpeed());
    }
    if (property == "ANITYPE" && animation)
        return Number(animation->AniType());
    // The target is reached through an interface and not a decorator class, so any kind that
    // implements it has this property.
    if (property == "TARGET")
        if (auto* holder = dynamic_cast<IlxTargetHolder*>(&decorator))
            return TLUMXValue(holder->GetTargetProcessor().TargetText());
    if (source) {
        if (property == "ENABLED")
            return Flag(source->IsEnabled());
        if (property == "MENUALIGN")
            return TLUMXValue(std::string(MenuAnchorName(source->GetMenuAlign())));
    }
    // Tells the caller that this kind lacks the property, which differs from a property whose
    // value is empty.
    return std::nullopt;
}

bool WriteDecorProperty(TlxBaseDecorator& decorator, std::string_view property,
                        const TLUMXValue& value) {
    // Follows the same pattern as reading: a branch applies the value and returns true, and a name
    // that no branch takes returns false with the decorator unchanged.
    auto* colored = dynamic_cast<TlxColoredDecorator*>(&decorator);
    auto* graphic = dynamic_cast<TlxGraphicDecorator*>(&decorator);
    auto* sprite = dynamic_cast<TlxBasicSpriteDecorator*>(&decorator);
    auto* animation = dynamic_cast<TlxAnimationDecorator*>(&decorator);
    auto* gif = dynamic_cast<TlxGIFDecorator*>(&decorator);
    auto* text = dynamic_cast<TlxTextDecorator*>(&decorator);
    auto* text_button = dynamic_cast<TlxTextButtonDecorator*>(&decorator);
    IlxActionSource* source = decorator.GetActionSource();
    // A lambda, so the value is converted just in the branches that need a number. Converting it
    // up front would make a text value fail for properties such as TEXT or TARGET.
    const auto number = [&value] { return static_cast<float>(ReadQuestNumber(value)); };

    if (property == "X") {
        decorator.SetXNow(static_cast<float>(value.AsNumber()));
        return true;
    }
    if (property == "Y") {
        decorator.SetYNow(static_cast<float>(value.AsNumber()));
        return true;
    }
    if (property == "Z") {
        decorator.SetZ(static_cast<float>(value.AsNumber()));
        return true;
    }
    if (property == "COLOR" && colored) {
        colored->SetColorNow(ReadColorBits(value));
        return true;
    }
    if (property == "HIDE") {
        // 0 shows the decorator and any other number hides it.
        decorator.SetVisible(ReadQuestNumber(value) == 0);
        return true;
    }
    // Can be written for texts alone. Other kinds report a width when read, but a write to them is
    // not handled; HEIGHT has no branch here at all.
    if (property == "WIDTH" && text) {
        text->SetWidthProperty(number());
        return true;
    }
    if (property == "SCRIPT") {
        // Compilation comes before the call, so a script with an error throws and the decorator
        // keeps the one it had. Blank text compiles to none.
        decorator.SetScript(CompileScript(ReadText(value)));
        return true;
    }
    if (property == "TEXT") {
        if (text) {
            text->SetText(value.AsText());
            return true;
        }
        if (text_button) {
            text_button->SetCaption(ReadText(value));
            return true;
        }
    }
    if (text) {
        if (property == "ALIGN") {
            // 1 to 3 become the enumeration's 0 to 2. Other numbers change nothing but still count
            // as handled, so the write does not turn into one to an ordinary variable.
            if (const int align = ReadRounded(value); align >= 1 && align <= 3)
                text->SetAlign(static_cast<TmoxAlign>(align - 1));
            return true;
        }
        if (property == "LINESPACING") {
            text->SetLineSpacing(number());
            return true;
        }
        if (property == "PARASPACING") {
            text->SetParaSpacing(number());
            return true;
        }
        if (property == "LINKCOLOR") {
            text->SetLinkColorNow(ReadColorBits(value));
            return true;
        }
        if (property == "LINKHCOLOR") {
            text->SetLinkHighlightColorNow(ReadColorBits(value));
            return true;
        }
    }
    if (graphic) {
        if (property == "HOTX") {
            // The hot spot is set in whole numbers, so the value is rounded, unlike the angle or
            // scale.
            graphic->SetHotX(ReadRounded(value));
            return true;
        }
        if (property == "HOTY") {
            graphic->SetHotY(ReadRounded(value));
            return true;
        }
        if (property == "ANGLE") {
            graphic->SetAngleNow(number());
            return true;
        }
        if (property == "ROTSPEED") {
            graphic->SetRotSpeed(number());
            return true;
        }
        if (property == "SCALE") {
            graphic->SetScaleNow(number());
            return true;
        }
    }
    if (sprite) {
        if (property == "FLIPX") {
            // Any number but 0 turns the flip on; reading gives back 1.
            sprite->SetFlipX(ReadQuestNumber(value) != 0);
            return true;
        }
        if (property == "FLIPY") {
            sprite->SetFlipY(ReadQuestNumber(value) != 0);
            return true;
        }
    }
    if (property == "FRAME") {
        if (animation) {
            animation->ShowFrame(ReadRounded(value));
            return true;
        }
        if (gif) {
            gif->ShowGIFFrame(ReadRounded(value));
            return true;
        }
    }
    if (property == "ANISPEED") {
        if (animation) {
            // An animation takes the speed with its fraction, while a GIF gets it rounded.
            animation->SetAniSpeed(ReadQuestNumber(value));
            return true;
        }
        if (gif) {
            gif->SetGIFSpeed(ReadRounded(value));
            return true;
        }
    }
    if (property == "ANITYPE" && animation) {
        animation->SetAniType(ReadRounded(value));
        return true;
    }
    if (property == "TARGET")
        if (auto* holder = dynamic_cast<IlxTargetHolder*>(&decorator)) {
            // Takes the target as text, the form in which reading returns it.
            holder->GetTargetProcessor().SetTarget(value.AsText());
            return true;
        }
    if (source) {
        if (property == "ENABLED") {
            source->SetEnabled(ReadQuestNumber(value) != 0);
            return true;
        }
        if (property == "MENUALIGN") {
            // The alignment goes by name in both directions; MenuAnchorName gives the name when
            // the property is read.
            source->SetMenuAlign(MenuAnchorFromName(value.AsText()));
            return true;
        }
    }
    return false;
}

} // namespace lumbrix
