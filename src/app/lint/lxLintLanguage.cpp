#include "app/lint/lxLintLanguage.h"

#include "base/cp1251.h"
#include "core/lumxEvalNodes.h"
#include "core/lumxSystemProcs.h"

#include <algorithm>
#include <exception>

namespace lumbrix {

bool TlxLintLanguage::IsOperator(std::string_view keyword) const {
    return std::find(Operators.begin(), Operators.end(), keyword) != Operators.end();
}

bool TlxLintLanguage::IsSystemVariable(std::string_view name) const {
    return std::any_of(
        SystemVariables.begin(), SystemVariables.end(), [name](const std::string& pattern) {
            return pattern.find('*') == std::string::npos ? cp1251::EqualNoCase(name, pattern)
                                                          : WildcardMatch(name, pattern);
        });
}

bool TlxLintLanguage::IsProcedure(std::string_view name, std::size_t params) const {
    for (const TlxLintProcedure& procedure : Procedures)
        if (params >= procedure.MinParams && cp1251::EqualNoCase(name, procedure.Name))
            return true;
    // The core decides by the name and the number of parameters; the values
    // only need to read as numbers.
    try {
        return CallBuiltinProc(name, std::vector<TLUMXValue>(params, TLUMXValue(1))).has_value();
    } catch (const std::exception&) {
        return true;
    }
}

const TlxLintLanguage& PlayerLintLanguage() {
    static const TlxLintLanguage language = [] {
        TlxLintLanguage l;
        l.Operators = {"IMAGE",    "DECORADD", "DECORMOV",  "DECORCOL", "DECORROT", "DECORSCL",
                       "DECORSCR", "DECORDEL", "FADEMUSIC", "VOICE",    "CLSL",     "NEWFILE",
                       "FPRINT",   "FP",       "FPRINTLN",  "FPLN"};
        l.SystemVariables = {
            // The core's: set at start, read by the interpreter or the
            // context, or written by the system.
            "fp_prec", "tokens_delim", "pi", "inventory_enabled", "time", "current_loc",
            "previous_loc", "common", "hide_phantoms", "dosurq_count", "tokens_num", "token*",
            "_result", "save_success", "music", "inv_*", "count_*",
            // The player's context: text, buttons, menus, sound, output file.
            "gametitle", "Style_dos_textcolor", "linkcolor", "linkhcolor", "echocolor", "textalign",
            "music_looped", "textfont", "music_volume", "textpane_left", "textpane_top",
            "textpane_width", "textpane_height", "paraspacing", "linespacing", "btnalign",
            "btntxtalign", "voice_volume", "numbuttons", "hide_local_echo", "menu_textfont",
            "menu_bgcolor", "menu_bordercolor", "menu_textcolor", "menu_hindent", "menu_vindent",
            "menu_selectioncolor", "menu_seltextcolor", "menu_disabledcolor", "fp_filename",
            "textcolor", "fullscreen", "mouse_x", "mouse_y", "bmenualign", "lmenualign",
            "mousecursor", "decor_*", "idisp_*",
            // The main scene: echoes, indicators, the inventory menu, keys.
            "last_btn_caption", "is_syskey", "hide_btn_echo", "hide_link_echo", "hide_inv_echo",
            "hide_save_echo", "hide_pause_indicator", "hide_anykey_indicator",
            "hide_more_indicator", "use_*_hide"};
        l.Procedures = {{"_color", 3}};
        return l;
    }();
    return language;
}

} // namespace lumbrix
