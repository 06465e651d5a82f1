// A frame of 4000 textured quads in mixed blend modes. The OpenGL runs use the
// headless device; "CPU" is the time of the thread that builds and submits
// the batch, which with a software renderer includes the driver's vertex
// processing (its rasteriser threads are not counted). The batch-only run
// measures the engine's own work against a backend that draws nothing.

#include "engine/moxCore.h"
#include "engine/moxLog.h"
#include "engine/moxNullPlatform.h"
#include "engine/render/moxDevice.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

using namespace lumbrix;

constexpr int kQuads = 4000;

struct TEngine {
    std::unique_ptr<TmoxCore> core;
    std::shared_ptr<TmoxTexture> texture;
    bool ok = false;

    TEngine() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        core = std::make_unique<TmoxCore>(800, 600, true, "bench");
        core->SetLogPath({});
        ok = core->InitEngine();
        if (ok) {
            TmoxImage pixels(64, 64);
            for (int i = 0; i < 64 * 64; ++i) {
                pixels.Pixels[static_cast<std::size_t>(i)] =
                    MakeARGB(static_cast<std::uint32_t>(i % 256), 200,
                             static_cast<std::uint32_t>(i % 64), 40);
            }
            texture = core->CreateTextureFromPixels(pixels, false);
        }
    }
};

TEngine& Engine() {
    static TEngine engine;
    return engine;
}

TmoxQuad MakeQuad(int i, const std::shared_ptr<TmoxDeviceTexture>& texture, std::int32_t blend) {
    const float x = static_cast<float>((i * 37) % 780);
    const float y = static_cast<float>((i * 53) % 580);
    TmoxQuad q;
    q.V[0] = {x, y, 0.5f, 0xFFFFFFFF, 0, 0};
    q.V[1] = {x + 20, y, 0.5f, 0xFFFFFFFF, 1, 0};
    q.V[2] = {x + 20, y + 20, 0.5f, 0xFFFFFFFF, 1, 1};
    q.V[3] = {x, y + 20, 0.5f, 0xFFFFFFFF, 0, 1};
    q.Tex = texture;
    q.Blend = blend;
    return q;
}

// run: how many quads in a row share a blend mode.
void RunFrames(benchmark::State& state, int run, bool present) {
    TEngine& engine = Engine();
    if (!engine.ok) {
        state.SkipWithError("no OpenGL 3.3 context");
        return;
    }
    const std::int32_t modes[] = {bmDefault, bmColorAdd | bmAlphaBlend, 0, bmColorAdd};
    std::vector<TmoxQuad> quads;
    quads.reserve(kQuads);
    for (int i = 0; i < kQuads; ++i) {
        quads.push_back(MakeQuad(i, engine.texture->GetTexture(), modes[(i / run) % 4]));
    }
    TmoxCore& core = *engine.core;
    TmoxRenderTarget* target = present ? nullptr : core.CreateRenderTarget(800, 600, false);
    core.Device()->ResetStats();
    for (auto _ : state) {
        core.Gfx_BeginScene(target);
        core.Clear(0xFF000000);
        for (const TmoxQuad& q : quads) {
            core.RenderQuad(q);
        }
        core.EndScene();
    }
    const TmoxDeviceStats& stats = core.Device()->Stats();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["draw_calls"] = static_cast<double>(stats.DrawCalls) / frames;
    state.counters["blend_changes"] = static_cast<double>(stats.BlendChanges) / frames;
    state.counters["quads"] = kQuads;
    if (target) {
        core.FreeRenderTarget(target);
    }
}

// Runs of 1000 quads per blend mode: four draw calls, shown on the window.
void BM_FrameOf4000Quads(benchmark::State& state) {
    RunFrames(state, 1000, true);
}
BENCHMARK(BM_FrameOf4000Quads)->Unit(benchmark::kMicrosecond);

// The same batch into an off-screen target, without presenting.
void BM_BatchOf4000Quads(benchmark::State& state) {
    RunFrames(state, 1000, false);
}
BENCHMARK(BM_BatchOf4000Quads)->Unit(benchmark::kMicrosecond);

// Blend modes changing every 250 quads: sixteen draw calls.
void BM_BatchOf4000QuadsRunsOf250(benchmark::State& state) {
    RunFrames(state, 250, false);
}
BENCHMARK(BM_BatchOf4000QuadsRunsOf250)->Unit(benchmark::kMicrosecond);

// The engine's own batching: 4000 quads into four draw calls, no driver.
void BM_EngineBatchOnly(benchmark::State& state) {
    TmoxLog log;
    log.SetPath({});
    TmoxDevice device(std::make_unique<null::TNullBackend>(), log);
    device.Configure(800, 600, true, 800, 600);
    const auto texture = std::make_shared<null::TNullTexture>(64, 64);
    const std::int32_t modes[] = {bmDefault, bmColorAdd | bmAlphaBlend, 0, bmColorAdd};
    std::vector<TmoxQuad> quads;
    for (int i = 0; i < kQuads; ++i) {
        quads.push_back(MakeQuad(i, texture, modes[(i / 1000) % 4]));
    }
    for (auto _ : state) {
        device.BeginScene(nullptr);
        device.Clear(0xFF000000);
        for (const TmoxQuad& q : quads) {
            device.RenderQuad(q);
        }
        device.EndScene();
    }
    state.counters["draw_calls"] =
        static_cast<double>(device.Stats().DrawCalls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EngineBatchOnly)->Unit(benchmark::kMicrosecond);

} // namespace
