/*
 * Turns a draw list into GL calls: Init builds the programs, buffers and glyph texture once, and
 * Draw then works through solids, ground shadows and UI in that order. Each stage packs its items
 * into a float vector, uploads that to an instance buffer and issues instanced draws, so the float
 * layouts here must match the attribute locations in GlShaders. Shadows follow the solids so that
 * they can be tested against their depth, and the UI comes last with the depth test off. Until
 * Init has succeeded ready_ stays false and Draw does nothing.
 */
#include "engine/render/gl/GlRenderer.h"

#include "engine/render/gl/GlApi.h"

#include <algorithm>
#include <cstring>

#include "engine/render/DrawList.h"
#include "engine/render/Utf8.h"
#include "engine/render/gl/GlMeshes.h"
#include "engine/render/gl/GlShaders.h"

namespace engine {
namespace {

// Floats per instance: model matrix, colour, stretch (padded to a vec4).
constexpr int kMeshFloats = 24;
constexpr int kShadowFloats = 4;
constexpr int kUiFloats = 16;
// Size the atlas is rendered at; texts are scaled from it. [Units: pixels]
constexpr int kAtlasPixels = 64;
// Runs of outlined solids drawn a second time; a frame with more outlines the first ones.
constexpr size_t kMaxOutlineRuns = 64;

// Returns the shader's name, or 0 with the compiler's log in `error`; the caller owns the shader.
unsigned Compile(GLenum type, const char* header, const char* prelude, const char* body,
                 std::string& error) {
  GLuint s = glCreateShader(type);
  // GL joins the three strings in this order. The header has to lead, because a #version line must
  // come before any other code.
  const char* parts[3] = {header, prelude, body};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// `vsPrelude` goes between the version line and the vertex shader's body.
unsigned Link(const char* header, const char* vsPrelude, const char* vs, const char* fs,
              std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, header, vsPrelude, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, header, "", fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // An attached shader is only marked for deletion here and goes away with the program, so these
  // calls suit a good link and a failed one alike.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("program: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// A colour as one float, 8 bits a channel: 24 bits are exact in a float's mantissa, and the
// instance keeps its four spare floats for it and the outline's width.
float PackRgb(const Color& c) {
  auto byte = [](float v) {
    // Adding 0.5 before the cut rounds to the nearest step: 0.5 becomes 128. The colour (1, 0.5,
    // 0) packs to 255 * 65536 + 128 * 256 + 0 = 16744448, and the outline vertex shader takes it
    // apart with floor and mod.
    return static_cast<float>(static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f));
  };
  return byte(c.r) * 65536.0f + byte(c.g) * 256.0f + byte(c.b);
}

// Records one per-instance attribute in the bound vertex array, reading from whatever buffer is
// bound to GL_ARRAY_BUFFER at the call, so both must be bound first. Offset and stride are counted
// in floats and turned into bytes here.
void InstanceAttribute(GLuint location, int floats, size_t offsetFloats, int strideFloats) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, floats, GL_FLOAT, GL_FALSE, strideFloats * 4,
                        reinterpret_cast<const void*>(offsetFloats * 4));
  // A divisor of 1 moves the attribute on once per instance; with the default 0 it would move on
  // with each vertex.
  glVertexAttribDivisor(location, 1);
}

}  // namespace

GlRenderer::GlRenderer() {
  meshData_.reserve(4096 * kMeshFloats);
  // This reservation is also a limit: DrawMeshes stops recording outline runs when the vector's
  // capacity is reached, so the vector never grows.
  outlineRuns_.reserve(kMaxOutlineRuns);
  shadowData_.reserve(256 * kShadowFloats);
  uiData_.reserve(4096 * kUiFloats);
}

// The context Init ran in must still be current here. A renderer that was never initialised makes
// no GL call, so it can be destroyed without a context.
GlRenderer::~GlRenderer() {
  if (!ready_) return;
  for (MeshBuffers* m : {&meshes_[0], &meshes_[1], &meshes_[2], &coarseSphere_, &ground_}) {
    glDeleteVertexArrays(1, &m->vao);
    glDeleteBuffers(1, &m->vbo);
    glDeleteBuffers(1, &m->ibo);
  }
  glDeleteVertexArrays(1, &uiVao_);
  GLuint buffers[4] = {uiCorners_, meshInstances_, shadowInstances_, uiInstances_};
  glDeleteBuffers(4, buffers);
  glDeleteTextures(1, &atlasTexture_);
  glDeleteProgram(meshProgram_);
  glDeleteProgram(outlineProgram_);
  glDeleteProgram(shadowProgram_);
  glDeleteProgram(uiProgram_);
}

// Leaves the renderer ready only when it gets to the end. The instance buffers have to be named
// before UploadMesh runs, because the vertex arrays record which buffer their instance attributes
// read from.
bool GlRenderer::Init(bool es, const std::string& fontPath, std::string& error,
                      const std::string& fallbackFontPath) {
  const char* header = es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                          : "#version 330 core\n";
  const char* solid = GlShaders::kSolidInstance;
  meshProgram_ = Link(header, solid, GlShaders::kMeshVertex, GlShaders::kMeshFragment, error);
  outlineProgram_ =
      Link(header, solid, GlShaders::kOutlineVertex, GlShaders::kOutlineFragment, error);
  shadowProgram_ = Link(header, "", GlShaders::kShadowVertex, GlShaders::kShadowFragment, error);
  // The text is put together once, here, so a sprite shape has to be registered before Init to get
  // a branch in the UI shader.
  const std::string uiFragment = GlShaders::UiFragment();
  uiProgram_ = Link(header, "", GlShaders::kUiVertex, uiFragment.c_str(), error);
  // All four programs are tried before this check, so when several fail `error` holds the message
  // of the last one.
  if (!meshProgram_ || !outlineProgram_ || !shadowProgram_ || !uiProgram_) return false;
  outlineViewProjection_ = glGetUniformLocation(outlineProgram_, "uViewProjection");
  meshViewProjection_ = glGetUniformLocation(meshProgram_, "uViewProjection");
  meshLight_ = glGetUniformLocation(meshProgram_, "uLight");
  meshEye_ = glGetUniformLocation(meshProgram_, "uEye");
  shadowViewProjection_ = glGetUniformLocation(shadowProgram_, "uViewProjection");
  uiScreen_ = glGetUniformLocation(uiProgram_, "uScreen");
  uiAtlas_ = glGetUniformLocation(uiProgram_, "uAtlas");

  glGenBuffers(1, &meshInstances_);
  glGenBuffers(1, &shadowInstances_);
  glGenBuffers(1, &uiInstances_);
  // The array is filled by DrawMesh value, which is how DrawMeshRun looks a mesh up.
  for (int i = 0; i < 3; ++i) UploadMesh(meshes_[i], BuildMesh(static_cast<DrawMesh>(i)), true);
  UploadMesh(coarseSphere_, BuildCoarseSphere(), true);
  UploadMesh(ground_, BuildGroundQuad(), false);
  glBindVertexArray(ground_.vao);
  glBindBuffer(GL_ARRAY_BUFFER, shadowInstances_);
  // Location 3 is iShadow in the shadow shader: centre in xyz, radius in w. The ground mesh is
  // uploaded without solid instances, which leaves this location free for it.
  InstanceAttribute(3, 4, 0, kShadowFloats);

  // The UI: one quad, and the instances that place it.
  const float corners[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
  glGenVertexArrays(1, &uiVao_);
  glBindVertexArray(uiVao_);
  glGenBuffers(1, &uiCorners_);
  glBindBuffer(GL_ARRAY_BUFFER, uiCorners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, uiInstances_);
  // Locations 1 to 4 start at floats 0, 4, 8 and 12 of an instance, the order in which
  // PushUiInstance writes them.
  for (GLuint loc = 1; loc <= 4; ++loc) InstanceAttribute(loc, 4, (loc - 1) * 4, kUiFloats);
  glBindVertexArray(0);

  if (!atlas_.Build(fontPath, fallbackFontPath, kAtlasPixels, error)) return false;
  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  // Rows of one-byte pixels are packed without gaps. Under GL's default alignment of 4, a row of
  // 510 pixels would be read as 512 bytes and the image would come out slanted.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_.width(), atlas_.height(), 0, GL_RED,
               GL_UNSIGNED_BYTE, atlas_.pixels().data());
  int y0 = 0, y1 = 0;
  atlas_.TakeChangedRows(y0, y1);  // all of it is up now
  // The default minifying filter reads mipmaps, and with only level 0 uploaded the texture would
  // count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  ready_ = true;
  return true;
}

std::string GlRenderer::RendererName() {
  const GLubyte* name = glGetString(GL_RENDERER);
  return name ? reinterpret_cast<const char*>(name) : "";
}

// Looks for a known name anywhere in the string, with case mattering; an empty name gives false.
bool GlRenderer::IsSoftwareRasteriser(const std::string& name) {
  for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"}) {
    if (name.find(soft) != std::string::npos) return true;
  }
  return false;
}

// Uploads a mesh and records its layout in a new vertex array: position, normal and end at
// locations 0 to 2. With `withInstances`, locations 3 to 8 read the shared solid instance buffer,
// which needs a name but no storage yet.
void GlRenderer::UploadMesh(MeshBuffers& out, const MeshData& data, bool withInstances) {
  glGenVertexArrays(1, &out.vao);
  glBindVertexArray(out.vao);
  glGenBuffers(1, &out.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, out.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, nx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, end)));
  glGenBuffers(1, &out.ibo);
  // The index buffer binding belongs to the vertex array, so this must happen while out.vao is
  // bound; the GL_ARRAY_BUFFER binding does not, and is captured by each attribute pointer
  // instead.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * 2),
               data.indices.data(), GL_STATIC_DRAW);
  out.indexCount = static_cast<int>(data.indices.size());
  if (withInstances) {
    glBindBuffer(GL_ARRAY_BUFFER, meshInstances_);
    for (GLuint loc = 3; loc <= 8; ++loc) InstanceAttribute(loc, 4, (loc - 3) * 4, kMeshFloats);
  }
  glBindVertexArray(0);
}

// Leaves `buffer` bound to GL_ARRAY_BUFFER, which the glBufferSubData after each call relies on.
// Growing discards the old contents, so callers upload the whole frame's data afterwards.
void GlRenderer::EnsureInstanceCapacity(unsigned buffer, size_t& capacity, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) {
    // Doubling keeps a slowly growing scene from reallocating every frame: 100 solids need 100 *
    // 24 * 4 = 9600 bytes and get 19200, enough for up to 200. The buffer keeps its name, so the
    // vertex arrays stay valid.
    capacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
}

void GlRenderer::Draw(const DrawList& list) {
  if (!ready_) return;
  drawCalls_ = 0;
  glViewport(0, 0, list.width, list.height);
  glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
  // Clearing depth obeys the depth write mask, so it has to be on before glClear.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (list.hasCamera) {
    DrawMeshes(list);
    DrawShadows(list);
  }
  DrawUi(list);
  glBindVertexArray(0);
  if (finish_) glFinish();
}

// Packs the solids in list order, so that a run of list indices is also a run in the instance
// buffer, then draws the runs and after them the outlines.
void GlRenderer::DrawMeshes(const DrawList& list) {
  if (list.meshes.empty()) return;
  meshData_.clear();
  for (const MeshItem& m : list.meshes) {
    // Four columns for locations 3 to 6, then colour at 7 and the stretch group at 8. The 16
    // floats go up as they lie, so Mat4 has to store its columns one after another.
    meshData_.insert(meshData_.end(), m.model.m, m.model.m + 16);
    meshData_.insert(meshData_.end(), {m.color.r, m.color.g, m.color.b, m.color.a});
    meshData_.insert(meshData_.end(), {m.stretch, m.outline, PackRgb(m.outlineColor), 0.0f});
  }
  size_t bytes = meshData_.size() * 4;
  EnsureInstanceCapacity(meshInstances_, meshCapacity_, bytes);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), meshData_.data());

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  // Our meshes face out by (b - a) x (c - a); through a camera looking down +z with y up that
  // reads clockwise on screen.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glUseProgram(meshProgram_);
  const Mat4 vp = list.projection * list.view;
  glUniformMatrix4fv(meshViewProjection_, 1, GL_FALSE, vp.m);
  // The shader lights surfaces whose normal agrees with this vector and does not normalise it, so
  // it must have unit length and point towards the light.
  glUniform3f(meshLight_, list.lightDirection.x, list.lightDirection.y, list.lightDirection.z);
  glUniform3f(meshEye_, list.cameraPosition.x, list.cameraPosition.y, list.cameraPosition.z);

  outlineRuns_.clear();
  size_t start = 0;
  while (start < list.meshes.size()) {
    size_t end = start + 1;
    bool outlined = list.meshes[start].outline > 0.0f;
    // Only neighbours are joined. Kinds Box, Box, Sphere, Box with one material make the runs [0,
    // 2), [2, 3) and [3, 4), so a list sorted by mesh and material needs the fewest draws.
    while (end < list.meshes.size() && list.meshes[end].mesh == list.meshes[start].mesh &&
           list.meshes[end].material == list.meshes[start].material) {
      outlined = outlined || list.meshes[end].outline > 0.0f;
      ++end;
    }
    DrawMeshRun(list, start, end, false);
    // Past the limit a run is still drawn as a solid but gets no outline.
    if (outlined && outlineRuns_.size() < outlineRuns_.capacity()) {
      outlineRuns_.push_back({static_cast<uint32_t>(start), static_cast<uint32_t>(end)});
    }
    start = end;
  }
  if (outlineRuns_.empty()) return;
  // Outlines: each outlined solid again, grown along its normals and seen from inside (front
  // faces culled), so only the rim beyond the silhouette passes the depth test. Solids of the
  // same run without an outline are dropped by the shader.
  glCullFace(GL_FRONT);
  glUseProgram(outlineProgram_);
  glUniformMatrix4fv(outlineViewProjection_, 1, GL_FALSE, vp.m);
  for (const auto& run : outlineRuns_) DrawMeshRun(list, run.first, run.second, true);
  glCullFace(GL_BACK);
}

// Draws list.meshes[start, end) from the instances already uploaded, under the program and culling
// the caller has set. `start` must be below `end`, since the first item decides the mesh. The
// coarse sphere reads the same instances as the fine one, so stretch and place agree.
void GlRenderer::DrawMeshRun(const DrawList& list, size_t start, size_t end, bool outline) {
  const DrawMesh kind = list.meshes[start].mesh;
  const MeshBuffers& mesh =
      outline && kind == DrawMesh::Sphere ? coarseSphere_ : meshes_[static_cast<int>(kind)];
  glBindVertexArray(mesh.vao);
  // The pointers set below take their buffer from this binding.
  glBindBuffer(GL_ARRAY_BUFFER, meshInstances_);
  // No base instance in ES 3.0: point the instance attributes at the run instead.
  for (GLuint loc = 3; loc <= 8; ++loc) {
    // For start = 2, location 3 begins at byte 2 * 24 * 4 = 192 and location 7 at (48 + 16) * 4 =
    // 256. The offsets stay in the vertex array after the draw, so every run has to set its own,
    // even one starting at 0.
    glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, kMeshFloats * 4,
                          reinterpret_cast<const void*>((start * kMeshFloats + (loc - 3) * 4) * 4));
  }
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                          static_cast<GLsizei>(end - start));
  ++drawCalls_;
}

void GlRenderer::DrawShadows(const DrawList& list) {
  if (list.shadows.empty()) return;
  shadowData_.clear();
  for (const ShadowItem& s : list.shadows) {
    shadowData_.insert(shadowData_.end(), {s.center.x, s.center.y, s.center.z, s.radius});
  }
  size_t bytes = shadowData_.size() * 4;
  EnsureInstanceCapacity(shadowInstances_, shadowCapacity_, bytes);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), shadowData_.data());
  // Over the floor, under the figures' feet: depth tested, not written.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Without this, overlapping shadows at one height would hide each other by depth instead of
  // blending.
  glDepthMask(GL_FALSE);
  glUseProgram(shadowProgram_);
  const Mat4 vp = list.projection * list.view;
  glUniformMatrix4fv(shadowViewProjection_, 1, GL_FALSE, vp.m);
  glBindVertexArray(ground_.vao);
  glDrawElementsInstanced(GL_TRIANGLES, ground_.indexCount, GL_UNSIGNED_SHORT, nullptr,
                          static_cast<GLsizei>(list.shadows.size()));
  ++drawCalls_;
  glDepthMask(GL_TRUE);
}

// The centre and the two half axes are in pixels, so a turned quad needs no angle. The 0.0f after
// the shape only fills up the second vec4.
void GlRenderer::PushUiInstance(float cx, float cy, float hx, float hy, float vx, float vy,
                                float shape, const float color[4], const float uv[4]) {
  uiData_.insert(uiData_.end(), {cx, cy, hx, hy, vx, vy, shape, 0.0f, color[0], color[1], color[2],
                                 color[3], uv[0], uv[1], uv[2], uv[3]});
}

void GlRenderer::AppendText(const UiText& text) {
  const float scale = text.size / atlas_.lineHeight();
  float width = 0;
  // Measures the line in atlas pixels first, because centring needs the whole width before the
  // first glyph is placed.
  for (size_t at = 0; at < text.text.size();) width += atlas_.Of(Utf8::Next(text.text, at)).advance;
  width *= scale;
  const float shadowOffset = text.size * 0.05f;
  const float glyphShape = static_cast<float>(UiShape::Glyph);
  // A soft dark copy first, so labels read on the bright arena and on dark panels alike; an
  // outlined text has eight copies round it instead, and a deeper drop under them.
  const bool outlined = text.outline.a > 0.004f;
  static constexpr float kRim[9][2] = {{0.7f, -1.6f}, {-1, 0},       {1, 0},
                                       {0, -1},       {0, 1},        {-0.7f, -0.7f},
                                       {0.7f, -0.7f}, {-0.7f, 0.7f}, {0.7f, 0.7f}};
  const int copies = outlined ? 9 : 1;
  // At a size of 40 the rim is 1.8 pixels, and the first entry of kRim drops its copy 1.26 to the
  // right and 2.88 down.
  const float rim = text.size * 0.045f;
  // The last pass, where pass equals copies, matches neither branch below and draws the text in
  // its own colour. It has to come last, since later instances are painted over earlier ones.
  for (int pass = 0; pass <= copies; ++pass) {
    float color[4] = {text.color.r, text.color.g, text.color.b, text.color.a};
    float dx = 0, dy = 0;
    if (pass < copies && outlined) {
      color[0] = text.outline.r;
      color[1] = text.outline.g;
      color[2] = text.outline.b;
      // Multiplying by the text's own alpha lets the outline fade together with the text.
      color[3] = text.outline.a * text.color.a;
      dx = kRim[pass][0] * rim;
      dy = kRim[pass][1] * rim;
    } else if (pass < copies) {
      color[0] = color[1] = color[2] = 0.05f;
      color[3] = text.color.a * 0.45f;
      dx = shadowOffset;
      dy = -shadowOffset;
    }
    float x = text.center.x - width * 0.5f + dx;
    // UI y grows upwards, so the top of the line lies half a size above the centre and glyphs hang
    // down from it.
    const float top = text.center.y + text.size * 0.5f + dy;
    for (size_t at = 0; at < text.text.size();) {
      const char32_t c = Utf8::Next(text.text, at);
      const Glyph& g = atlas_.Of(c);
      if (g.width > 0 && c != ' ') {
        float hw = g.width * scale * 0.5f, hh = g.height * scale * 0.5f;
        float uv[4] = {g.u0, g.v0, g.u1, g.v1};
        PushUiInstance(x + hw, top - g.top * scale - hh, hw, 0, 0, hh, glyphShape, color, uv);
      }
      // Glyphs that draw nothing, such as a space, still move the pen.
      x += g.advance * scale;
    }
  }
}

// Sends the atlas rows from y0 up to but not including y1, at full width, so that the source can
// be read as one block starting at y0 * width.
void GlRenderer::UploadChangedGlyphs() {
  int y0 = 0, y1 = 0;
  if (!atlas_.TakeChangedRows(y0, y1)) return;
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, atlas_.width(), y1 - y0, GL_RED, GL_UNSIGNED_BYTE,
                  atlas_.pixels().data() + static_cast<size_t>(y0) * atlas_.width());
}

// Eviction has to come before the first AppendText: instances already packed carry texture
// coordinates, which would point at the wrong glyphs if the page started over later in the frame.
void GlRenderer::DrawUi(const DrawList& list) {
  if (list.ui.empty()) return;
  // Glyphs that found no room last frame get it now: the page starts over, and this frame's
  // texts render what they need again.
  if (atlas_.full()) atlas_.Evict();
  uiData_.clear();
  const float noUv[4] = {0, 0, 0, 0};
  for (const UiItem& item : list.ui) {
    if (item.kind == UiItem::Kind::Text) {
      AppendText(item.text);
      continue;
    }
    const UiQuad& q = item.quad;
    float color[4] = {q.color.r, q.color.g, q.color.b, q.color.a};
    PushUiInstance(q.center.x, q.center.y, q.halfX.x, q.halfX.y, q.halfY.x, q.halfY.y,
                   static_cast<float>(q.shape), color, noUv);
  }
  // Building the texts can add glyphs to the atlas, so the texture is brought up to date after
  // them and before the draw that samples it.
  UploadChangedGlyphs();
  size_t bytes = uiData_.size() * 4;
  EnsureInstanceCapacity(uiInstances_, uiCapacity_, bytes);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uiData_.data());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: a quad of alpha 0.5 over 1
  // leaves 0.5 + 0.5 = 1, where the colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram_);
  glUniform2f(uiScreen_, static_cast<float>(list.width), static_cast<float>(list.height));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glUniform1i(uiAtlas_, 0);
  glBindVertexArray(uiVao_);
  // The four corners go round the quad, so a fan covers it with two triangles and no index buffer.
  glDrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(uiData_.size() / kUiFloats));
  ++drawCalls_;
}

// Reads from the framebuffer bound for reading and waits for the drawing to finish. `rgba` is
// resized to width * height * 4 bytes.
void GlRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const {
  rgba.resize(static_cast<size_t>(width) * height * 4);
  std::vector<uint8_t> rows(rgba.size());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL reads bottom row first; images are stored top row first.
  const size_t stride = static_cast<size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    // With a height of 720, GL's row 0 goes to row 719 and its row 719 to row 0.
    std::memcpy(rgba.data() + static_cast<size_t>(height - 1 - y) * stride,
                rows.data() + static_cast<size_t>(y) * stride, stride);
  }
}

}  // namespace engine
