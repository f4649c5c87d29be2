#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/gl/GlyphAtlas.h"

namespace engine {

/// Draws a draw list with OpenGL, using only what OpenGL 3.3 core and OpenGL ES 3.0 share:
/// instanced draws of the unit meshes, one per run of equal mesh and material, and one more per
/// run with outlined solids (an inverted hull); the ground
/// shadows blended over the floor; then the whole UI, quads and glyphs, in one instanced
/// draw in the list's order. Needs a current context.
class GlRenderer final : public RenderBackend {
 public:
  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  /// Compiles the shaders, uploads the meshes and the font. `es` picks the ES shader dialect.
  /// Characters the font lacks come from `fallbackFontPath` where it has them. False with
  /// `error` set when a shader or the font fails.
  bool Init(bool es, const std::string& fontPath, std::string& error,
            const std::string& fallbackFontPath = GlyphAtlas::FindFallbackFontFile());

  void Draw(const DrawList& list) override;
  /// The name of the current context's renderer (GL_RENDERER), and whether it is a rasteriser
  /// running on the processor (Mesa's llvmpipe or softpipe, SwiftShader), for which
  /// multisampling costs about three times the frame.
  static std::string RendererName();
  static bool IsSoftwareRasteriser(const std::string& rendererName);
  /// Waits for the GPU at the end of each Draw, so that the render time measured around it is
  /// the whole cost of the frame. Off by default.
  void SetFinishEachFrame(bool finish) { finish_ = finish; }

  /// The pixels last drawn, RGBA, top row first.
  void ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const;
  /// The glyphs texts are drawn with.
  const GlyphAtlas& atlas() const { return atlas_; }
  /// Draw calls issued by the last Draw.
  int drawCalls() const { return drawCalls_; }

 private:
  struct MeshBuffers {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
  };
  void UploadMesh(MeshBuffers& out, const struct MeshData& data, bool withInstances);
  void DrawMeshes(const DrawList& list);
  /// One run of equal mesh and material; for its outline, spheres from the coarse mesh.
  void DrawMeshRun(const DrawList& list, size_t start, size_t end, bool outline);
  void DrawShadows(const DrawList& list);
  void DrawUi(const DrawList& list);
  void AppendText(const struct UiText& text);
  void UploadChangedGlyphs();
  void PushUiInstance(float cx, float cy, float hx, float hy, float vx, float vy, float shape,
                      const float color[4], const float uv[4]);
  void EnsureInstanceCapacity(unsigned buffer, size_t& capacity, size_t bytes);

  bool ready_ = false;
  bool finish_ = false;
  int drawCalls_ = 0;
  unsigned meshProgram_ = 0, outlineProgram_ = 0, shadowProgram_ = 0, uiProgram_ = 0;
  int meshViewProjection_ = -1, meshLight_ = -1, meshEye_ = -1;
  int outlineViewProjection_ = -1;
  int shadowViewProjection_ = -1;
  int uiScreen_ = -1, uiAtlas_ = -1;
  MeshBuffers meshes_[3];
  MeshBuffers coarseSphere_;
  MeshBuffers ground_;
  unsigned uiVao_ = 0, uiCorners_ = 0;
  unsigned meshInstances_ = 0, shadowInstances_ = 0, uiInstances_ = 0;
  size_t meshCapacity_ = 0, shadowCapacity_ = 0, uiCapacity_ = 0;
  unsigned atlasTexture_ = 0;
  GlyphAtlas atlas_;
  std::vector<float> meshData_;
  std::vector<std::pair<uint32_t, uint32_t>> outlineRuns_;  // [start, end) of outlined runs
  std::vector<float> shadowData_;
  std::vector<float> uiData_;
};

}  // namespace engine
