/*
 * Fills the table by expanding the header's function list into one lookup per row.
 */
#include "engine/platform/moxGLFunctions.h"

namespace lumbrix {

bool TmoxGLFunctions::Load(void* (*lookup)(const char*), std::string& missing) {
#define LUMBRIX_GL_LOAD(type, member, name)                                                        \
    member = reinterpret_cast<type>(lookup(#name));                                                \
    if (!member) {                                                                                 \
        missing = #name;                                                                           \
        return false;                                                                              \
    }
    // A failure leaves earlier members set and later ones as they were, so use the table only
    // after true. On success `missing` is not written.
    LUMBRIX_GL_FUNCTIONS(LUMBRIX_GL_LOAD)
#undef LUMBRIX_GL_LOAD
    return true;
}

} // namespace lumbrix
