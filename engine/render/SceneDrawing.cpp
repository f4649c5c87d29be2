/*
 * Turns the state of a world into the flat draw list of one frame. Collect drives it: it clears
 * the list, sets the screen size and camera, then adds meshes, world texts, particles and canvases
 * in that order. Later steps lean on earlier ones: world texts need the camera's matrices, and
 * canvas elements need to know whether a group is fading. The free functions turn single
 * components into items, while the members share scratch vectors and the effects pointer,
 * refreshed for each frame.
 */
#include "engine/render/SceneDrawing.h"

#include "engine/animation/Animator.h"
#include "engine/assets/Material.h"
#include "engine/camera/Camera.h"
#include "engine/fx/EffectServer.h"
#include "engine/input/Screen.h"
#include "engine/puppet/PuppetMaster.h"
#include "engine/render/EffectDrawing.h"
#include "engine/render/FigureShape.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

constexpr Color kNoMaterial{0.75f, 0.75f, 0.75f, 1.0f};
// World-space labels: metres of line height per unit of font size.
constexpr float kWorldTextMetresPerUnit = 0.01f;
// Lifts ground shadows off the floor so they never fight it for depth. [Units: m]
constexpr float kShadowLift = 0.02f;

Color ColorOf(const Renderer& r) {
  const Material* m = r.material.asset.get();
  // Without a material the tint multiplies a light grey: a red of 0.4 draws as 0.3. The tint's
  // alpha is not used on either path.
  if (!m) return {kNoMaterial.r * r.tint.r, kNoMaterial.g * r.tint.g, kNoMaterial.b * r.tint.b, 1};
  Color c = m->color;
  c.r *= r.tint.r;
  c.g *= r.tint.g;
  c.b *= r.tint.b;
  // Meshes are opaque: the alpha names the surface's pattern instead (see MeshItem).
  c.a = m->texture == "checker" ? kCheckerPattern : 1.0f;
  return c;
}

Mat4 WorldMatrix(const Transform& t) {
  // Position, rotation and scale cannot hold shear, so a child turned under an unevenly scaled
  // parent is drawn without it.
  return Mat4::TRS(t.position(), t.rotation(), t.lossyScale());
}

void AddPrimitive(const MeshRenderer& r, DrawList& out) {
  MeshItem item;
  item.material = r.material.asset.get();
  item.color = ColorOf(r);
  item.outline = r.outlineWidth;
  item.outlineColor = r.outlineColor;
  Mat4 world = WorldMatrix(*r.gameObject()->transform());
  Mat4 local;
  switch (r.mesh) {
    case MeshKind::Box:
      item.mesh = DrawMesh::Box;
      local = Mat4::TRS(r.center, Quat::Identity(), r.size);
      break;
    case MeshKind::Sphere:
      item.mesh = DrawMesh::Sphere;
      local = Mat4::TRS(r.center, Quat::Identity(), Vec3::One() * r.radius);
      break;
    case MeshKind::Capsule:
      // A capsule is a sphere pulled apart along its Y axis. The stretch is half the straight
      // part, counted in radii: height 2 and radius 0.5 give (1 - 0.5) / 0.5 = 1. A height below
      // the diameter gives 0, a plain sphere. The radius must not be zero, as it divides.
      item.mesh = DrawMesh::Sphere;
      local = Mat4::TRS(r.center, Quat::Identity(), Vec3::One() * r.radius);
      item.stretch = std::max(0.0f, r.height * 0.5f - r.radius) / r.radius;
      break;
    case MeshKind::Cylinder:
      item.mesh = DrawMesh::Cylinder;
      local = Mat4::TRS(r.center, Quat::Identity(), Vec3{r.radius, r.height, r.radius});
      break;
  }
  // The local matrix applies first, so the centre and size are in the object's own space and
  // follow its scale and rotation.
  item.model = world * local;
  out.AddMesh(item);
}

// A capsule of radius `radius` from a to b (world space), or a sphere when they meet; with
// its figure's outline when `outlined`.
void AddLimb(const Vec3& a, const Vec3& b, float radius, const Material* material, Color color,
             const Renderer& figure, bool outlined, DrawList& out) {
  MeshItem item;
  item.mesh = DrawMesh::Sphere;
  item.material = material;
  item.color = color;
  if (outlined) {
    item.outline = figure.outlineWidth;
    item.outlineColor = figure.outlineColor;
  }
  Vec3 axis = b - a;
  float length = axis.Length();
  // Ends that nearly meet have no direction to divide out, and the shape is then almost a sphere,
  // so no turn is needed.
  Quat turn = length > 1e-5f ? Quat::FromToRotation(Vec3::Up(), axis / length) : Quat::Identity();
  item.model = Mat4::TRS((a + b) * 0.5f, turn, Vec3::One() * radius);
  // The model matrix scales by the radius, so the half length is given in radii: ends 0.4 apart
  // with radius 0.1 give 2.
  item.stretch = length * 0.5f / radius;
  out.AddMesh(item);
}

void AddFigure(const SkinnedMeshRenderer& r, const EffectServer* effects, DrawList& out) {
  const FigureShape* shape = FigureShape::Of(*r.rig);
  if (!shape) return;
  const GameObject* go = r.gameObject();
  const Transform& t = *go->transform();
  FigurePose pose;
  const PuppetMaster* puppet = go->GetComponent<PuppetMaster>();
  const Animator* animator = go->GetComponent<Animator>();
  // The puppet wins only while it moves on its own and has one part per joint of the rig;
  // otherwise the animator is used if it poses this same rig, and the rest pose is the last
  // resort.
  if (puppet && !puppet->followsAnimation() && puppet->partCount() == r.rig->size()) {
    pose.FromPuppet(*puppet, *r.rig, t);
  } else if (animator && animator->pose().rig() == r.rig) {
    pose.FromAnimation(animator->pose(), t);
  } else {
    pose.FromRest(*r.rig, t);
  }
  const Material* material = r.material.asset.get();
  Color color = ColorOf(r);
  const float grow = r.drawScale;
  const float scale = r.limbRadius * grow;
  const Vec3 feet = t.position();
  // A squash or stretch of the moment, around the feet: the picture only.
  Vec3 squash = effects ? effects->squashes().ScaleOf(go) : Vec3::One();
  // Folding the draw scale into the squash lets `place` apply both at once. Limb radii take the
  // draw scale but not the squash, so a squashed figure keeps its limb thickness.
  squash *= grow;
  auto place = [&](const Vec3& p) {
    // Scales along the world's axes. With a factor of 0.5 in y, a point 1.6 m above the feet is
    // drawn at 0.8 m.
    const Vec3 d = p - feet;
    return feet + Vec3{d.x * squash.x, d.y * squash.y, d.z * squash.z};
  };
  for (const FigurePart& part : shape->parts) {
    const Vec3& at = pose.position[part.joint];
    const Quat& turn = pose.rotation[part.joint];
    // Part ends are offsets in their joint's frame, so they are turned with the joint before being
    // added to its position.
    Vec3 a = place(at + turn * part.a);
    Vec3 b = part.sphere ? a : place(at + turn * part.b);
    if (part.useMaterial) {
      AddLimb(a, b, part.radius * scale, material, color, r, true, out);
    } else {
      // Eyes, noses and shoes are dark already, and mostly inside the figure's own outline.
      AddLimb(a, b, part.radius * scale, nullptr, part.tint, r, false, out);
    }
  }
  // The shadow follows joint 0 sideways but takes its height from the transform, so it does not
  // rise when the pose lifts the body.
  const Vec3 root = place(pose.position[0]);
  out.shadows.push_back(
      {{root.x, t.position().y + kShadowLift, root.z}, shape->shadowRadius * grow});
}

bool HasCanvasAbove(const Canvas& canvas) {
  // Starts at the parent, so a canvas never counts as its own ancestor.
  for (const Transform* p = canvas.gameObject()->transform()->parent(); p; p = p->parent()) {
    if (const Canvas* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return true;
  }
  return false;
}

}  // namespace

SceneDrawing::SceneDrawing() {
  renderers_.reserve(1024);
  canvases_.reserve(8);
  groups_.reserve(16);
  texts_.reserve(256);
}

void SceneDrawing::Collect(const World& world, DrawList& out) {
  out.Clear();
  effects_ = world.GetService<EffectServer>();
  const Screen& screen = Screen::Of(&world);
  out.width = screen.width();
  out.height = screen.height();
  // Without a main camera, meshes and canvases are still gathered, but world texts are left out.
  if (const Camera* camera = Camera::main(&world)) {
    const Transform& t = *camera->gameObject()->transform();
    // A shake moves the view drawn, never the camera the game reads.
    const Vec3 shake = effects_ ? effects_->shake().offset() : Vec3{};
    out.cameraPosition = t.position() + shake;
    out.view = Mat4::View(out.cameraPosition, t.rotation());
    out.projection = Mat4::Perspective(camera->fieldOfView, camera->aspect(), camera->nearClipPlane,
                                       camera->farClipPlane);
    out.clearColor = camera->backgroundColor;
    out.hasCamera = true;
  }

  // Clearing keeps the vector's capacity, so later frames can refill it without allocating.
  renderers_.clear();
  world.FindObjectsOfType(renderers_);
  CollectRenderers(out);
  out.SortMeshes();

  if (out.hasCamera) CollectWorldTexts(world, out);
  // Under the HUD and the panels.
  if (effects_) AddParticles(*effects_, ParticleSpace::World, out);

  // Groups that fade what they hold; with none below full alpha, no element looks for them.
  groups_.clear();
  world.FindObjectsOfType(groups_);
  fading_ = false;
  for (const CanvasGroup* g : groups_) fading_ = fading_ || (g->enabled() && g->alpha < 1.0f);

  canvases_.clear();
  world.FindObjectsOfType(canvases_);
  // Insertion sort: a handful of canvases, and equal orders keep their creation order.
  for (size_t i = 1; i < canvases_.size(); ++i) {
    // The strict comparison is what leaves equal orders alone: 5, 1, 1 becomes 1, 1, 5 with the
    // two ones unswapped.
    for (size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j) {
      std::swap(canvases_[j - 1], canvases_[j]);
    }
  }
  for (const Canvas* canvas : canvases_) {
    if (canvas->enabled() && !HasCanvasAbove(*canvas)) CollectCanvas(*canvas, out);
  }
  // Over them: particles in screen space, which fly over the panels.
  if (effects_) AddParticles(*effects_, ParticleSpace::Screen, out);
}

void SceneDrawing::CollectRenderers(DrawList& out) {
  for (const Renderer* r : renderers_) {
    if (!r->enabled()) continue;
    if (const auto* mesh = dynamic_cast<const MeshRenderer*>(r)) {
      AddPrimitive(*mesh, out);
    } else if (const auto* figure = dynamic_cast<const SkinnedMeshRenderer*>(r)) {
      // AddFigure dereferences the rig, so a figure without one must stop here.
      if (figure->rig) AddFigure(*figure, effects_, out);
    }
  }
}

float SceneDrawing::GroupAlpha(const GameObject& element) const {
  if (!fading_) return 1.0f;
  float alpha = 1.0f;
  // Includes the element's own group. Two nested groups at 0.5 leave 0.25; disabled groups count
  // for nothing.
  for (const Transform* t = element.transform(); t; t = t->parent()) {
    if (const CanvasGroup* g = t->gameObject()->GetComponent<CanvasGroup>(); g && g->enabled()) {
      alpha *= g->alpha;
    }
  }
  return alpha;
}

void SceneDrawing::CollectCanvas(const Canvas& canvas, DrawList& out) {
  const float scale = canvas.scaleFactor();
  for (const CanvasDrawItem& item : canvas.drawList()) {
    const RectTransform* rt = item.element;
    // An element without a layout has no corners to use yet.
    if (!rt || !rt->laidOut() || !rt->gameObject()->activeInHierarchy()) continue;
    const float fade = GroupAlpha(*rt->gameObject());
    Vec2 c[4];  // lower-left, upper-left, upper-right, lower-right
    rt->GetCanvasCorners(c);
    for (Vec2& p : c) p = canvas.CanvasToScreen(p);
    Vec2 center = (c[0] + c[2]) * 0.5f;
    if (item.image && item.image->enabled() && item.image->color.a * fade > 0.004f) {
      UiQuad q;
      q.center = center;
      // Half the bottom edge and half the left edge, so a rotated element keeps its angle. An
      // upright 100 x 40 element gives (50, 0) and (0, 20).
      q.halfX = (c[3] - c[0]) * 0.5f;
      q.halfY = (c[1] - c[0]) * 0.5f;
      q.color = item.image->color;
      q.color.a *= fade;
      q.shape = ShapeOfSprite(item.image->sprite);
      out.AddQuad(q);
    }
    // Added after the image, so that an element's label lies over its own picture.
    if (item.text && item.text->enabled() && !item.text->text.empty() &&
        item.text->color.a * fade > 0.004f) {
      Color color = item.text->color;
      Color outline = item.text->outline;
      color.a *= fade;
      outline.a *= fade;
      // A label grows and shrinks with its element (a pulse, a layout fitted to the screen).
      const float size = static_cast<float>(item.text->fontSize) * scale * rt->canvasScale();
      out.AddText({item.text->text, center, size, color, outline});
    }
  }
}

void SceneDrawing::CollectWorldTexts(const World& world, DrawList& out) {
  texts_.clear();
  world.FindObjectsOfType(texts_);
  const Mat4 viewProjection = out.projection * out.view;
  for (const Text* text : texts_) {
    if (!text->enabled() || text->text.empty() || !text->isWorldSpace()) continue;
    const Transform& t = *text->gameObject()->transform();
    float w = 0.0f;
    Vec3 ndc = viewProjection.Project(t.position(), &w);
    // A point behind the camera has w at or below zero, and dividing by it would mirror the point
    // onto the screen. Only depth is tested: a label centred past a side edge may still be partly
    // visible.
    if (w <= 0.0f || ndc.z < -1.0f || ndc.z > 1.0f) continue;  // behind or beyond the lens
    float metres = static_cast<float>(text->fontSize) * kWorldTextMetresPerUnit * t.lossyScale().y;
    // m[5] is the projection's vertical scale, and half the height turns its -1 to 1 range into
    // pixels. Half a metre at w 10 with m[5] 1.732 on a 1000-pixel screen gives 0.5 * 1.732 / 10 *
    // 500, about 43 pixels.
    float pixels = metres * out.projection.m[5] / w * static_cast<float>(out.height) * 0.5f;
    // Maps -1 to 1 onto the screen with y upwards: x 0 on a 1080-pixel width lands at 540.
    Vec2 at{(ndc.x + 1.0f) * 0.5f * static_cast<float>(out.width),
            (ndc.y + 1.0f) * 0.5f * static_cast<float>(out.height)};
    out.AddText({text->text, at, pixels, text->color});
  }
}

}  // namespace engine
