/*
 * Draws batches of vertices through OpenGL 3.3. Init builds one shader program, one vertex buffer,
 * a fixed index buffer and two samplers and leaves them bound, so later calls change only
 * uniforms, fixed state, the target and the texture. SetTarget comes before drawing, since the
 * framebuffer and surface size it records decide which way up the viewport, the transform, the
 * line shift and the read-back work. Textures and targets refer weakly to the shared function
 * table, which also lets the backend recognise its own objects.
 */
#include "engine/platform/moxGLBackend.h"

#include "engine/platform/moxGLFunctions.h"
#include "engine/platform/moxMipmaps.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumbrix {

// The function table, shared with the textures and targets so that they can
// free their GL objects while the context lives, and only then.
struct TmoxGLShared {
    TmoxGLFunctions gl;
    // The texture bound for drawing, which making another texture binds
    // again afterwards; 0 once that texture is deleted.
    unsigned bound_texture = 0;
};

namespace {

// The two limits belong together: 1000 quads of 4 vertices fill the 4000 places exactly. The
// highest index, 3999, fits the 16-bit indices; past 65536 vertices it no longer would.
constexpr int kMaxVertices = 4000;
constexpr int kMaxQuads = 1000;

// Alpha test: fragments whose alpha would be stored as 0 are discarded.
constexpr float kAlphaRef = 0.5f / 255.0f;

// A colour such as 0xFF102030 lies in little-endian memory as 30 20 10 FF, so the attribute
// arrives with blue first and the bgra swizzle puts red back in front. The shift is multiplied by
// w so that the perspective divide leaves it unchanged.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTexCoord;
uniform mat4 uTransform;
uniform vec2 uShift;
out vec4 vColor;
out vec2 vTexCoord;
void main() {
    gl_Position = uTransform * vec4(aPosition, 1.0);
    gl_Position.xy += uShift * gl_Position.w;
    vColor = aColor.bgra;
    vTexCoord = aTexCoord;
}
)";

// Without a texture the vertex colour is used alone. Adding affects only the colour channels,
// capped at 1, while alpha is still multiplied. A discarded fragment writes no depth either, so
// fully transparent parts of a picture do not hide what is drawn later behind them.
const char* const kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform bool uColorAdd;
uniform float uAlphaRef;
out vec4 fragColor;
void main() {
    vec4 color = vColor;
    if (uTextured) {
        vec4 texel = texture(uTexture, vTexCoord);
        color = uColorAdd ? vec4(min(texel.rgb + vColor.rgb, vec3(1.0)), texel.a * vColor.a)
                          : texel * vColor;
    }
    if (color.a < uAlphaRef) {
        discard;
    }
    fragColor = color;
}
)";

class TmoxGLTexture : public TmoxDeviceTexture {
public:
    TmoxGLTexture(int width, int height, unsigned id, std::weak_ptr<TmoxGLShared> owner)
        : TmoxDeviceTexture(width, height), id_(id), owner_(std::move(owner)) {}
    ~TmoxGLTexture() override {
        if (auto shared = owner_.lock()) {
            const GLuint id = id_;
            shared->gl.DeleteTextures(1, &id);
            // A deleted name may not be bound again.
            if (shared->bound_texture == id_)
                shared->bound_texture = 0;
        }
    }
    unsigned Id() const { return id_; }
    // Once the owning backend is gone the lock gives null, which never equals the table of a live
    // backend.
    bool OwnedBy(const TmoxGLShared* shared) const { return owner_.lock().get() == shared; }

private:
    unsigned id_;
    std::weak_ptr<TmoxGLShared> owner_;
};

// Owns its framebuffer and optional depth buffer but only shares the colour texture, so a quad
// that still holds the texture can outlive the target. The framebuffer is deleted in the
// destructor's body, before the texture reference is dropped.
class TmoxGLTarget : public TmoxRenderTarget {
public:
    TmoxGLTarget(int width, int height, bool depth, std::shared_ptr<TmoxDeviceTexture> texture,
                 unsigned framebuffer, unsigned depth_buffer, std::weak_ptr<TmoxGLShared> owner)
        : TmoxRenderTarget(width, height, depth), texture_(std::move(texture)),
          framebuffer_(framebuffer), depth_buffer_(depth_buffer), owner_(std::move(owner)) {}
    ~TmoxGLTarget() override {
        if (auto shared = owner_.lock()) {
            const GLuint framebuffer = framebuffer_;
            shared->gl.DeleteFramebuffers(1, &framebuffer);
            if (depth_buffer_) {
                const GLuint depth = depth_buffer_;
                shared->gl.DeleteRenderbuffers(1, &depth);
            }
        }
    }
    const std::shared_ptr<TmoxDeviceTexture>& Texture() const override { return texture_; }
    unsigned Framebuffer() const { return framebuffer_; }
    bool OwnedBy(const TmoxGLShared* shared) const { return owner_.lock().get() == shared; }

private:
    std::shared_ptr<TmoxDeviceTexture> texture_;
    unsigned framebuffer_;
    unsigned depth_buffer_;
    std::weak_ptr<TmoxGLShared> owner_;
};

// Returns 0 on failure, with the reason in `error`, and leaves no shader object behind. The log
// buffer starts zeroed and is filled one byte short, so the text is terminated even when it is
// cut.
GLuint CompileShader(const TmoxGLFunctions& gl, GLenum kind, const char* source,
                     std::string& error) {
    const GLuint shader = gl.CreateShader(kind);
    gl.ShaderSource(shader, 1, &source, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        gl.GetShaderInfoLog(shader, sizeof(log) - 1, nullptr, log);
        error = std::string("shader compilation failed: ") + log;
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

std::string GLString(const TmoxGLFunctions& gl, GLenum name) {
    const GLubyte* text = gl.GetString(name);
    // GetString may give null, from which a std::string must not be built.
    return text ? reinterpret_cast<const char*>(text) : "";
}

} // namespace

// The OpenGL context must be current, because Init already issues GL calls. Either failure returns
// null with the reason in `error`; the function table is loaded first since everything else, the
// destructor included, calls through it.
std::unique_ptr<TmoxGLBackend> TmoxGLBackend::Create(void* (*lookup)(const char*),
                                                     TCallbacks callbacks, std::string format_name,
                                                     std::string& error) {
    auto shared = std::make_shared<TmoxGLShared>();
    std::string missing;
    if (!shared->gl.Load(lookup, missing)) {
        error = "OpenGL function not found: " + missing;
        return nullptr;
    }
    auto backend = std::make_unique<TmoxGLBackend>(std::move(shared), std::move(callbacks),
                                                   std::move(format_name));
    if (!backend->Init(error)) {
        return nullptr;
    }
    return backend;
}

TmoxGLBackend::TmoxGLBackend(std::shared_ptr<TmoxGLShared> shared, TCallbacks callbacks,
                             std::string format_name)
    : shared_(std::move(shared)), callbacks_(std::move(callbacks)),
      format_name_(std::move(format_name)) {}

bool TmoxGLBackend::Init(std::string& error) {
    const TmoxGLFunctions& gl = shared_->gl;
    GLint major = 0;
    GLint minor = 0;
    // Contexts older than 3.0 do not know these queries and leave the zeros in place, so they fail
    // the version test as well.
    gl.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl.GetIntegerv(GL_MINOR_VERSION, &minor);
    if (major < 3 || (major == 3 && minor < 3)) {
        error = "OpenGL 3.3 is required, the context gives " + GLString(gl, GL_VERSION);
        return false;
    }
    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size_);

    const GLuint vs = CompileShader(gl, GL_VERTEX_SHADER, kVertexShader, error);
    if (!vs) {
        return false;
    }
    const GLuint fs = CompileShader(gl, GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fs) {
        // Not attached to a program yet, so nothing else would release the vertex shader.
        gl.DeleteShader(vs);
        return false;
    }
    program_ = gl.CreateProgram();
    gl.AttachShader(program_, vs);
    gl.AttachShader(program_, fs);
    gl.LinkProgram(program_);
    // An attached shader is only marked for deletion and goes away together with the program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[1024] = {};
        gl.GetProgramInfoLog(program_, sizeof(log) - 1, nullptr, log);
        error = std::string("shader link failed: ") + log;
        return false;
    }
    // Uniform calls act on the program in use, so it has to be current before the values below are
    // set. It stays in use for all later uniform changes and draws.
    gl.UseProgram(program_);
    u_transform_ = gl.GetUniformLocation(program_, "uTransform");
    u_textured_ = gl.GetUniformLocation(program_, "uTextured");
    u_color_add_ = gl.GetUniformLocation(program_, "uColorAdd");
    u_shift_ = gl.GetUniformLocation(program_, "uShift");
    gl.Uniform1i(gl.GetUniformLocation(program_, "uTexture"), 0);
    gl.Uniform1f(gl.GetUniformLocation(program_, "uAlphaRef"), kAlphaRef);
    // BindTexture and Draw send the texture flag and the line shift only on a change, so these
    // starting values have to agree with what textured_ and line_shift_ start as.
    gl.Uniform1i(u_textured_, 0);
    gl.Uniform1i(u_color_add_, 0);
    gl.Uniform2f(u_shift_, 0, 0);

    GLuint vao = 0;
    gl.GenVertexArrays(1, &vao);
    vao_ = vao;
    // The core profile draws only with a vertex array bound. This one records the attribute layout
    // and the index buffer below and stays bound, so Draw sets up neither.
    gl.BindVertexArray(vao_);

    GLuint buffers[2] = {};
    gl.GenBuffers(2, buffers);
    vbo_ = buffers[0];
    ibo_ = buffers[1];
    gl.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl.BufferData(GL_ARRAY_BUFFER, kMaxVertices * sizeof(TmoxVertex), nullptr, GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(TmoxVertex));
    // Each pointer call captures the buffer bound to GL_ARRAY_BUFFER at that moment, so vbo_ must
    // be bound first. In the 24-byte vertex the position starts at byte 0, the colour at 12 and
    // the texture coordinates at 16. A change to TmoxVertex must be matched here.
    gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offsetof(TmoxVertex, X)));
    // Normalised: the bytes 0 to 255 reach the shader as 0.0 to 1.0.
    gl.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                           reinterpret_cast<const void*>(offsetof(TmoxVertex, Color)));
    gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                           reinterpret_cast<const void*>(offsetof(TmoxVertex, TX)));
    gl.EnableVertexAttribArray(0);
    gl.EnableVertexAttribArray(1);
    gl.EnableVertexAttribArray(2);

    // Quad q uses vertices 4q .. 4q+3 as two triangles.
    std::vector<std::uint16_t> indices(kMaxQuads * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        const auto n = static_cast<std::uint16_t>(q * 4);
        std::uint16_t* i = &indices[static_cast<std::size_t>(q) * 6];
        // Quad 2 has n = 8 and gets the indices 8, 9, 10 and 10, 11, 8; the two triangles share
        // the diagonal between its first and third corners.
        i[0] = n;
        i[1] = static_cast<std::uint16_t>(n + 1);
        i[2] = static_cast<std::uint16_t>(n + 2);
        i[3] = static_cast<std::uint16_t>(n + 2);
        i[4] = static_cast<std::uint16_t>(n + 3);
        i[5] = n;
    }
    gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                  static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                  GL_STATIC_DRAW);

    GLuint samplers[2] = {};
    gl.GenSamplers(2, samplers);
    samplers_[0] = samplers[0];
    samplers_[1] = samplers[1];
    // Sampler settings override those of the textures, so one bind switches the filter for every
    // texture; entry 0 is nearest and entry 1 linear. Both choose a mipmap level, so each texture
    // needs either its full chain of levels or a maximum level of 0.
    gl.SamplerParameteri(samplers_[0], GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    gl.SamplerParameteri(samplers_[0], GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.SamplerParameteri(samplers_[1], GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl.SamplerParameteri(samplers_[1], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    for (GLuint sampler : samplers) {
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindSampler(0, samplers_[1]);

    // Drawing into a target mirrors y and thereby reverses the winding of every triangle, so
    // culling by winding would drop shapes in one of the two cases.
    gl.Disable(GL_CULL_FACE);
    // Blending stays on for good; SetAlphaBlend changes only the destination factor.
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Equal depth passes, so shapes at the same z cover each other in drawing order.
    gl.DepthFunc(GL_LEQUAL);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_DEPTH_TEST);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL keeps an error until it is read, so this one check covers all the calls above.
    if (gl.GetError() != GL_NO_ERROR) {
        error = "OpenGL set-up failed";
        return false;
    }
    return true;
}

// Issues GL calls, so the context must still be current. The backend's hold on the function table
// ends after this body; once no one else holds it, textures and targets that live on find their
// weak reference expired and make no GL calls when destroyed.
TmoxGLBackend::~TmoxGLBackend() {
    const TmoxGLFunctions& gl = shared_->gl;
    if (program_) {
        gl.DeleteProgram(program_);
    }
    const GLuint buffers[2] = {vbo_, ibo_};
    gl.DeleteBuffers(2, buffers);
    const GLuint vao = vao_;
    gl.DeleteVertexArrays(1, &vao);
    const GLuint samplers[2] = {samplers_[0], samplers_[1]};
    gl.DeleteSamplers(2, samplers);
}

std::string TmoxGLBackend::Vendor() const {
    return GLString(shared_->gl, GL_VENDOR);
}

std::string TmoxGLBackend::Renderer() const {
    return GLString(shared_->gl, GL_RENDERER);
}

std::string TmoxGLBackend::Version() const {
    return GLString(shared_->gl, GL_VERSION);
}

std::shared_ptr<TmoxDeviceTexture> TmoxGLBackend::CreateTexture(const TmoxImage& image,
                                                                bool single_level) {
    const TmoxGLFunctions& gl = shared_->gl;
    if (image.Width > max_texture_size_ || image.Height > max_texture_size_) {
        return nullptr;
    }
    // Drops errors left by earlier calls, so that the check after the upload speaks for this
    // texture alone.
    while (gl.GetError() != GL_NO_ERROR) {
    }
    GLuint id = 0;
    gl.GenTextures(1, &id);
    gl.BindTexture(GL_TEXTURE_2D, id);
    // 0xAARRGGBB words, whatever the byte order of the machine.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width, image.Height, 0, GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, image.Pixels.data());
    if (single_level) {
        // The samplers use mipmaps, and a texture that lacks levels up to its maximum is
        // incomplete and samples as black. Capping the maximum at 0 makes the single level
        // complete.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    } else {
        // The smaller levels are made here rather than by glGenerateMipmap:
        // a software renderer compiles code for that on its first use, which
        // costs more than the averaging itself and delays the first frame.
        TmoxImage level = HalveImage(image);
        for (GLint index = 1;; ++index) {
            gl.TexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, level.Width, level.Height, 0, GL_BGRA,
                          GL_UNSIGNED_INT_8_8_8_8_REV, level.Pixels.data());
            // GL wants every level down to 1 by 1, each side halved, rounded down and kept at 1 or
            // more: a picture of 8 by 2 needs 4 by 1, 2 by 1 and 1 by 1.
            if (level.Width == 1 && level.Height == 1)
                break;
            level = HalveImage(level);
        }
    }
    const bool failed = gl.GetError() != GL_NO_ERROR;
    // The upload took over the binding used for drawing. Without this, the next draw would show
    // the new texture, as BindTexture is not necessarily called again in between.
    gl.BindTexture(GL_TEXTURE_2D, shared_->bound_texture);
    if (failed) {
        gl.DeleteTextures(1, &id);
        return nullptr;
    }
    return std::make_shared<TmoxGLTexture>(image.Width, image.Height, id, shared_);
}

std::unique_ptr<TmoxRenderTarget> TmoxGLBackend::CreateTarget(int width, int height, bool depth) {
    const TmoxGLFunctions& gl = shared_->gl;
    if (width > max_texture_size_ || height > max_texture_size_) {
        return nullptr;
    }
    while (gl.GetError() != GL_NO_ERROR) {
    }
    GLuint id = 0;
    gl.GenTextures(1, &id);
    gl.BindTexture(GL_TEXTURE_2D, id);
    // Null pixels only reserve the storage; the contents are undefined until the target is cleared
    // or drawn over.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.BindTexture(GL_TEXTURE_2D, shared_->bound_texture);
    // From here on the object owns the GL name, so the failure return below frees it too.
    auto texture = std::make_shared<TmoxGLTexture>(width, height, id, shared_);

    GLuint framebuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, id, 0);
    GLuint depth_buffer = 0;
    if (depth) {
        gl.GenRenderbuffers(1, &depth_buffer);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depth_buffer);
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                   depth_buffer);
    }
    const bool complete = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Goes back to the target in use, so that making a new one in the middle of a scene does not
    // redirect the drawing.
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // Wrapped before the result is judged: on failure the destructor deletes the framebuffer and
    // the depth buffer and releases the texture.
    auto target = std::make_unique<TmoxGLTarget>(width, height, depth, std::move(texture),
                                                 framebuffer, depth_buffer, shared_);
    if (!complete || gl.GetError() != GL_NO_ERROR) {
        return nullptr;
    }
    return target;
}

bool TmoxGLBackend::SetTarget(TmoxRenderTarget* target, int surface_width, int surface_height) {
    unsigned framebuffer = 0;
    if (target) {
        auto* gl_target = dynamic_cast<TmoxGLTarget*>(target);
        // A target of another backend is refused before any state changes, so the previous target
        // stays in use.
        if (!gl_target || !gl_target->OwnedBy(shared_.get())) {
            return false;
        }
        framebuffer = gl_target->Framebuffer();
    }
    shared_->gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Must be set before the two calls below, since both take their vertical direction from it.
    // The viewport goes back to the whole surface, so a narrower one has to be set again after
    // each change of target.
    framebuffer_ = framebuffer;
    surface_width_ = surface_width;
    surface_height_ = surface_height;
    SetViewport({0, 0, surface_width, surface_height});
    UploadTransform();
    return true;
}

void TmoxGLBackend::SetViewport(const TmoxIntRect& viewport) {
    viewport_ = viewport;
    // The window's rows count from the bottom; targets are drawn upside down
    // so that their rows count from the top like every texture's.
    const int y = framebuffer_ ? viewport.Y : surface_height_ - viewport.Y - viewport.Height;
    // In a window 600 high, a rectangle at Y 100 with height 200 starts at row 600 - 100 - 200 =
    // 300 counted from the bottom.
    shared_->gl.Viewport(viewport.X, y, viewport.Width, viewport.Height);
    // The shift is half a pixel in units of the viewport, so a new size needs a new value.
    if (line_shift_) {
        SetLineShift(true);
    }
}

void TmoxGLBackend::SetTransform(const TmoxMatrix& transform) {
    transform_ = transform;
    UploadTransform();
}

void TmoxGLBackend::UploadTransform() {
    TmoxMatrix m = transform_;
    if (framebuffer_) {
        for (int column = 0; column < 4; ++column) {
            // Elements 1, 5, 9 and 13 form the y row of the column-major matrix; negating them
            // mirrors the picture vertically. Working on a copy keeps transform_ as it was given,
            // ready for the next change of target.
            m.M[column * 4 + 1] = -m.M[column * 4 + 1];
        }
    }
    shared_->gl.UniformMatrix4fv(u_transform_, 1, GL_FALSE, m.M);
}

void TmoxGLBackend::SetLineShift(bool lines) {
    // Lines at whole coordinates run through the middle of the pixels, as
    // they did under Direct3D's half-pixel convention.
    float sx = 0;
    float sy = 0;
    if (lines && viewport_.Width > 0 && viewport_.Height > 0) {
        // Clip space is 2 units across, so half a pixel is 1 / width: 0.00125 for a viewport 800
        // wide. The shift goes right and down; down is negative y in the window but positive in a
        // target, whose picture is mirrored. An empty viewport keeps a shift of 0 and avoids the
        // division.
        sx = 1.0f / static_cast<float>(viewport_.Width);
        sy = (framebuffer_ ? 1.0f : -1.0f) / static_cast<float>(viewport_.Height);
    }
    shared_->gl.Uniform2f(u_shift_, sx, sy);
    line_shift_ = lines;
}

// The shader looks at this flag only for textured draws.
void TmoxGLBackend::SetColorAdd(bool add) {
    shared_->gl.Uniform1i(u_color_add_, add ? 1 : 0);
}

void TmoxGLBackend::SetAlphaBlend(bool blend) {
    // The source is weighted by its alpha in both modes. With blending off, the destination is
    // kept whole and the source added to it, so overlapping shapes grow brighter.
    shared_->gl.BlendFunc(GL_SRC_ALPHA, blend ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
}

void TmoxGLBackend::SetDepthWrite(bool write) {
    // Remembered so that Clear can put the mask back after opening it.
    depth_write_ = write;
    shared_->gl.DepthMask(write ? GL_TRUE : GL_FALSE);
}

void TmoxGLBackend::SetDepthTest(bool test) {
    if (test) {
        shared_->gl.Enable(GL_DEPTH_TEST);
    } else {
        // With the test disabled GL writes no depth either, whatever the depth mask says.
        shared_->gl.Disable(GL_DEPTH_TEST);
    }
}

void TmoxGLBackend::SetLinearFilter(bool linear) {
    shared_->gl.BindSampler(0, samplers_[linear ? 1 : 0]);
}

void TmoxGLBackend::BindTexture(const TmoxDeviceTexture* texture) {
    const auto* gl_texture = dynamic_cast<const TmoxGLTexture*>(texture);
    // A texture of an earlier context is drawn as no texture.
    const bool usable = gl_texture && gl_texture->OwnedBy(shared_.get());
    if (usable) {
        // Recorded so that CreateTexture and CreateTarget can restore the binding. For null or a
        // foreign texture the old binding stays, and the shader flag below keeps it from being
        // sampled.
        shared_->bound_texture = gl_texture->Id();
        shared_->gl.BindTexture(GL_TEXTURE_2D, shared_->bound_texture);
    }
    if (usable != textured_) {
        textured_ = usable;
        shared_->gl.Uniform1i(u_textured_, usable ? 1 : 0);
    }
}

void TmoxGLBackend::SetVSync(bool vsync) {
    if (callbacks_.SetVSync) {
        callbacks_.SetVSync(vsync);
    }
}

void TmoxGLBackend::Draw(int primitive_kind, const TmoxVertex* vertices, int primitive_count) {
    if (primitive_count <= 0) {
        return;
    }
    const TmoxGLFunctions& gl = shared_->gl;
    // Kinds other than 2 and 3 count as quads, here and in the switch below.
    const int per_primitive = primitive_kind == 2 ? 2 : primitive_kind == 3 ? 3 : 4;
    // Keeps the upload inside the buffer by dropping the rest: 1200 quads would need 4800
    // vertices, and only the first 1000 are drawn. Larger batches must be split by the caller.
    const int vertex_count = std::min(primitive_count * per_primitive, kMaxVertices);
    const bool lines = primitive_kind == 2;
    if (lines != line_shift_) {
        SetLineShift(lines);
    }
    // Orphaning the buffer lets the driver hand out fresh memory instead of
    // waiting for the previous draw to finish reading it.
    gl.BufferData(GL_ARRAY_BUFFER, kMaxVertices * sizeof(TmoxVertex), nullptr, GL_STREAM_DRAW);
    gl.BufferSubData(
        GL_ARRAY_BUFFER, 0,
        static_cast<GLsizeiptr>(static_cast<std::size_t>(vertex_count) * sizeof(TmoxVertex)),
        vertices);
    switch (primitive_kind) {
    case 2:
        gl.DrawArrays(GL_LINES, 0, vertex_count);
        break;
    case 3:
        gl.DrawArrays(GL_TRIANGLES, 0, vertex_count);
        break;
    default:
        // Ten quads have 40 vertices and use 40 / 4 * 6 = 60 indices. The null is an offset into
        // the bound index buffer, meaning its start.
        gl.DrawElements(GL_TRIANGLES, vertex_count / 4 * 6, GL_UNSIGNED_SHORT, nullptr);
        break;
    }
}

void TmoxGLBackend::Clear(TmoxColor color, bool depth) {
    const TmoxGLFunctions& gl = shared_->gl;
    const TmoxARGB c = SplitARGB(color);
    gl.ClearColor(static_cast<float>(c.R) / 255.0f, static_cast<float>(c.G) / 255.0f,
                  static_cast<float>(c.B) / 255.0f, static_cast<float>(c.A) / 255.0f);
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    if (depth) {
        // Clearing the depth obeys the depth write mask.
        gl.DepthMask(GL_TRUE);
        // 1.0 is the farthest depth, so anything in range passes the test after a clear.
        gl.ClearDepth(1.0);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    gl.Clear(mask);
    if (depth && !depth_write_) {
        gl.DepthMask(GL_FALSE);
    }
}

bool TmoxGLBackend::ReadPixels(TmoxImage& image) {
    const TmoxGLFunctions& gl = shared_->gl;
    // The size comes from the last SetTarget; with an empty one the image is left untouched.
    if (surface_width_ <= 0 || surface_height_ <= 0) {
        return false;
    }
    image = TmoxImage(surface_width_, surface_height_);
    // The same format as in the uploads, so each pixel arrives as a 0xAARRGGBB word. Pixels of 4
    // bytes satisfy the pack alignment of 4, so the rows have no padding.
    gl.ReadPixels(0, 0, surface_width_, surface_height_, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                  image.Pixels.data());
    if (!framebuffer_) {
        // The window's rows come bottom first.
        for (int y = 0; y < surface_height_ / 2; ++y) {
            // Swaps rows from both ends inwards: of 5 rows, 0 changes with 4 and 1 with 3, while
            // the middle row stays.
            std::swap_ranges(&image.At(0, y), &image.At(0, y) + surface_width_,
                             &image.At(0, surface_height_ - 1 - y));
        }
    }
    return gl.GetError() == GL_NO_ERROR;
}

void TmoxGLBackend::Present() {
    // Showing the finished frame is left to the callback given to Create; without one nothing
    // happens.
    if (callbacks_.Present) {
        callbacks_.Present();
    }
}

} // namespace lumbrix
