/*
 * Keeps one list of GL functions that is expanded twice: into the pointer members of
 * TmoxGLFunctions, and inside Load into the lookups that fill them. A row added to the list
 * therefore gets both its member and its lookup, and the two cannot drift apart. A table starts
 * with null pointers; Load has to return true before GL is called through the members. Have the
 * context current before loading, since some loaders, such as wglGetProcAddress, work only then.
 * The table holds no GL objects and frees nothing.
 */
#pragma once
// The OpenGL 3.3 core functions the engine calls, looked up at run time
// through the context's loader, so nothing depends on how the system's GL
// library exports them.

#include <GL/glcorearb.h>
#include <string>

namespace lumbrix {

// A row gives the pointer type from glcorearb.h, the member name and the GL name, and X is a macro
// supplied where the list is used. The row for glClear declares a PFNGLCLEARPROC member called
// Clear, and in Load it assigns lookup("glClear"), cast to that type, to the member. The cast
// hides mistakes: a row with the wrong type still compiles, then calls GL with the wrong
// signature. Each row is required, so adding an optional function makes Load fail wherever the
// lookup returns null for it. Each line but the last needs its backslash, or the list ends early.
#define LUMBRIX_GL_FUNCTIONS(X)                                                                    \
    X(PFNGLGETSTRINGPROC, GetString, glGetString)                                                  \
    X(PFNGLGETINTEGERVPROC, GetIntegerv, glGetIntegerv)                                            \
    X(PFNGLGETERRORPROC, GetError, glGetError)                                                     \
    X(PFNGLVIEWPORTPROC, Viewport, glViewport)                                                     \
    X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)                                               \
    X(PFNGLCLEARDEPTHPROC, ClearDepth, glClearDepth)                                               \
    X(PFNGLCLEARPROC, Clear, glClear)                                                              \
    X(PFNGLENABLEPROC, Enable, glEnable)                                                           \
    X(PFNGLDISABLEPROC, Disable, glDisable)                                                        \
    X(PFNGLBLENDFUNCPROC, BlendFunc, glBlendFunc)                                                  \
    X(PFNGLDEPTHMASKPROC, DepthMask, glDepthMask)                                                  \
    X(PFNGLDEPTHFUNCPROC, DepthFunc, glDepthFunc)                                                  \
    X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)                                            \
    X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)                                               \
    X(PFNGLFINISHPROC, Finish, glFinish)                                                           \
    X(PFNGLGENTEXTURESPROC, GenTextures, glGenTextures)                                            \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures, glDeleteTextures)                                   \
    X(PFNGLBINDTEXTUREPROC, BindTexture, glBindTexture)                                            \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)                                      \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D, glTexImage2D)                                               \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri, glTexParameteri)                                      \
    X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap, glGenerateMipmap)                                   \
    X(PFNGLGENSAMPLERSPROC, GenSamplers, glGenSamplers)                                            \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers, glDeleteSamplers)                                   \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri, glSamplerParameteri)                          \
    X(PFNGLBINDSAMPLERPROC, BindSampler, glBindSampler)                                            \
    X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)                                         \
    X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)                                         \
    X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)                                      \
    X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                                            \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)                             \
    X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)                                         \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)                                      \
    X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)                                         \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation, glBindAttribLocation)                       \
    X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                                            \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)                                         \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog)                          \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)                                      \
    X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                                               \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation)                       \
    X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                                                  \
    X(PFNGLUNIFORM1FPROC, Uniform1f, glUniform1f)                                                  \
    X(PFNGLUNIFORM2FPROC, Uniform2f, glUniform2f)                                                  \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv, glUniformMatrix4fv)                             \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays)                                \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays)                       \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray)                                \
    X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                                               \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)                                      \
    X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                                               \
    X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                                               \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData, glBufferSubData)                                      \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer)                    \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray)        \
    X(PFNGLDRAWARRAYSPROC, DrawArrays, glDrawArrays)                                               \
    X(PFNGLDRAWELEMENTSPROC, DrawElements, glDrawElements)                                         \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, glGenFramebuffers)                                \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, glDeleteFramebuffers)                       \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, glBindFramebuffer)                                \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D, glFramebufferTexture2D)                 \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus, glCheckFramebufferStatus)           \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers, glGenRenderbuffers)                             \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers, glDeleteRenderbuffers)                    \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer, glBindRenderbuffer)                             \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage, glRenderbufferStorage)                    \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer, glFramebufferRenderbuffer)

// Copying the struct copies only the pointers. On Windows, pointers from wglGetProcAddress depend
// on the context, so a table filled for one context should be loaded again for a context with
// another pixel format or driver. The lookup must also find the oldest functions, such as glClear
// and glGetString: wglGetProcAddress returns null for those of GL 1.1, so a loader built on it has
// to fall back to the exports of opengl32.dll, or Load stops at the first row.
struct TmoxGLFunctions {
// The GL name is not used here, only the type and the member name. Two rows with the same member
// name would be a redeclaration and fail to compile. The null start also lets a member that was
// never loaded be told from a loaded one.
#define LUMBRIX_GL_MEMBER(type, member, name) type member = nullptr;
    // Members are declared in list order and Load walks the same order. If a lookup finds neither
    // glClear nor glDrawArrays, the name reported is glClear, as its row comes first.
    LUMBRIX_GL_FUNCTIONS(LUMBRIX_GL_MEMBER)
#undef LUMBRIX_GL_MEMBER

    // Fills the table through `lookup`; false with the name of the first
    // function that is missing.
    bool Load(void* (*lookup)(const char*), std::string& missing);
};

} // namespace lumbrix
