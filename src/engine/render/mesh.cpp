// Code-built primitives and mesh combining.
//
// Every primitive is convex, so its triangles are made in any order and then turned to face
// away from the shape's centre; that one rule keeps all faces outward. Triangles are wound so
// that cross(b - a, c - a) points outward (clockwise seen from outside in this left-handed
// world); the renderer culls with that as the front.
#include "engine/render/render_internal.h"

namespace eng {
namespace {

// Collects triangles with three vertices of their own each. Nothing is shared, which gives flat
// shading and lets FinishConvex flip one triangle without touching its neighbours.
struct Builder {
  MeshPtr m = std::make_shared<Mesh>();
  uint32_t color;
  explicit Builder(const Color& c) : color(PackColor(c)) {}

  void Tri(Vec3 a, Vec3 b, Vec3 c, Vec2 ua = {0, 0}, Vec2 ub = {1, 0}, Vec2 uc = {0, 1}) {
    const Vec3 n = glm::cross(b - a, c - a);
    // n is twice the triangle's area in length, so this drops areas below about 5e-8, such as a
    // right triangle with legs under 0.0003. It also keeps normalize away from a zero vector.
    if (glm::dot(n, n) < 1e-14f) return;  // poles and other slivers
    const Vec3 nn = glm::normalize(n);
    const auto base = uint32_t(m->vertices.size());
    m->vertices.push_back({a, nn, ua, color});
    m->vertices.push_back({b, nn, ub, color});
    m->vertices.push_back({c, nn, uc, color});
    m->indices.insert(m->indices.end(), {base, base + 1, base + 2});
  }
  // Corners go around the outline and the split runs from a to c. If two neighbouring corners
  // coincide, one half has no area and Tri drops it, leaving a single triangle.
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec2 ua = {0, 0}, Vec2 ub = {1, 0}, Vec2 uc = {1, 1}, Vec2 ud = {0, 1}) {
    Tri(a, b, c, ua, ub, uc);
    Tri(a, c, d, ua, uc, ud);
  }
  // Turns every triangle away from the mean of the vertices (inside any convex shape).
  MeshPtr FinishConvex(const char* name) {
    Vec3 centre{0};
    for (const Vertex& v : m->vertices) centre += v.position;
    if (!m->vertices.empty()) centre /= float(m->vertices.size());
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
      Vertex& a = m->vertices[m->indices[i]];
      Vertex& b = m->vertices[m->indices[i + 1]];
      Vertex& c = m->vertices[m->indices[i + 2]];
      const Vec3 mid = (a.position + b.position + c.position) / 3.0f;
      // A flat shape gives 0 here for each triangle and is left as it is, so this test cannot
      // orient a plane.
      if (glm::dot(a.normal, mid - centre) < 0) {
        // Index order and normal must turn together: the first decides culling, the second
        // lighting.
        std::swap(m->indices[i + 1], m->indices[i + 2]);
        a.normal = b.normal = c.normal = -a.normal;
      }
    }
    return Finish(name);
  }
  MeshPtr Finish(const char* name) {
    m->name = name;
    m->MarkChanged();
    return m;
  }
};

// Revolves a profile of (radius, y) points, bottom to top, around the y axis.
MeshPtr Revolve(const char* name, const std::vector<Vec2>& profile, int segments, const Color& color) {
  // The profile must describe a convex shape, since FinishConvex orients the faces.
  Builder b(color);
  segments = std::max(3, segments);
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    const Vec2 p0 = profile[i], p1 = profile[i + 1];
    for (int s = 0; s < segments; ++s) {
      const float a0 = 2 * math::kPi * float(s) / float(segments), a1 = 2 * math::kPi * float(s + 1) / float(segments);
      auto at = [](Vec2 p, float a) { return Vec3{p.x * std::cos(a), p.y, p.x * std::sin(a)}; };
      // The last segment ends at u = 1 instead of wrapping to 0, so the texture does not run
      // backwards across the seam.
      const float u0 = float(s) / float(segments), u1 = float(s + 1) / float(segments);
      // v follows the point's index, not the distance: a cylinder's side spans 1/3 to 2/3. The
      // division is only reached with at least two points.
      const float v0 = float(i) / float(profile.size() - 1), v1 = float(i + 1) / float(profile.size() - 1);
      b.Quad(at(p0, a0), at(p0, a1), at(p1, a1), at(p1, a0), {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1});
    }
  }
  return b.FinishConvex(name);
}

// Normals are rebuilt from the scaled corners because an uneven scale tilts faces. This needs
// unshared vertices, as Builder makes them; with shared ones the last triangle would win.
void ScaleFlat(Mesh& m, Vec3 s) {
  for (Vertex& v : m.vertices) v.position *= s;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    Vertex& a = m.vertices[m.indices[i]];
    Vertex& b = m.vertices[m.indices[i + 1]];
    Vertex& c = m.vertices[m.indices[i + 2]];
    const Vec3 n = math::Normalize(glm::cross(b.position - a.position, c.position - a.position));
    a.normal = b.normal = c.normal = n;
  }
  m.MarkChanged();
}

}  // namespace

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  // Starts from a real vertex, as a box starting at zero would always contain the origin. Vertices
  // that no index uses count as well.
  bounds_ = {vertices[0].position, vertices[0].position};
  for (const Vertex& v : vertices) bounds_.Encapsulate(v.position);
}

// Gives every triangle its own three vertices and one face normal, keeping uv and colour. A box of
// 8 shared vertices and 36 indices ends up with 36 vertices; vertices without an index disappear.
void Mesh::MakeFlat() {
  std::vector<Vertex> out;
  std::vector<uint32_t> idx;
  out.reserve(indices.size());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vertex a = vertices[indices[i]], b = vertices[indices[i + 1]], c = vertices[indices[i + 2]];
    const Vec3 n = math::Normalize(glm::cross(b.position - a.position, c.position - a.position));
    a.normal = b.normal = c.normal = n;
    for (const Vertex& v : {a, b, c}) {
      idx.push_back(uint32_t(out.size()));
      out.push_back(v);
    }
  }
  vertices = std::move(out);
  indices = std::move(idx);
  MarkChanged();
}

void Mesh::SetColor(const Color& c) {
  const uint32_t p = PackColor(c);
  for (Vertex& v : vertices) v.color = p;
  // Colours do not move anything, so bounds_ stays valid and raising the version is enough.
  ++version_;
}

namespace mesh {

// The corner order of each face only has to follow its outline; FinishConvex settles which way it
// faces. Quad's default uvs map the full 0..1 square onto each side.
MeshPtr Box(Vec3 size, Color color) {
  Builder b(color);
  const Vec3 h = size * 0.5f;
  auto P = [&](float x, float y, float z) { return Vec3{x * h.x, y * h.y, z * h.z}; };
  b.Quad(P(-1, -1, -1), P(1, -1, -1), P(1, 1, -1), P(-1, 1, -1));  // back (-z)
  b.Quad(P(1, -1, 1), P(-1, -1, 1), P(-1, 1, 1), P(1, 1, 1));      // front (+z)
  b.Quad(P(-1, -1, 1), P(-1, -1, -1), P(-1, 1, -1), P(-1, 1, 1));  // left
  b.Quad(P(1, -1, -1), P(1, -1, 1), P(1, 1, 1), P(1, 1, -1));      // right
  b.Quad(P(-1, 1, -1), P(1, 1, -1), P(1, 1, 1), P(-1, 1, 1));      // top
  b.Quad(P(-1, -1, 1), P(1, -1, 1), P(1, -1, -1), P(-1, -1, -1));  // bottom
  return b.FinishConvex("Box");
}

MeshPtr Sphere(float radius, int segments, int rings, Color color) {
  // With one ring both profile points would lie on the axis and no face would remain.
  rings = std::max(2, rings);
  std::vector<Vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    const float phi = -math::kPi / 2 + math::kPi * float(i) / float(rings);
    profile.push_back({radius * std::cos(phi), radius * std::sin(phi)});
  }
  // The cosine of a rounded pi/2 is not exactly 0, so the ends are pinned to the axis to close in
  // one point.
  profile.front().x = profile.back().x = 0;
  return Revolve("Sphere", profile, segments, color);
}

MeshPtr Capsule(float radius, float height, int segments, int capRings, Color color) {
  capRings = std::max(1, capRings);
  // `height` includes both caps. Radius 0.5 and height 2 give half = 0.5: cap centres at y = -0.5
  // and 0.5, tips at -1 and 1. A height below the diameter is raised to it.
  height = std::max(height, 2 * radius);
  const float half = height / 2 - radius;
  std::vector<Vec2> profile;
  for (int i = 0; i <= capRings; ++i) {
    const float phi = -math::kPi / 2 + (math::kPi / 2) * float(i) / float(capRings);
    profile.push_back({radius * std::cos(phi), -half + radius * std::sin(phi)});
  }
  for (int i = 0; i <= capRings; ++i) {
    const float phi = (math::kPi / 2) * float(i) / float(capRings);
    // Otherwise the last point of the lower cap and the first of the upper one form the straight
    // band. Here they coincide, and an empty band would still use up a share of v.
    if (i == 0 && half <= 0) continue;  // a sphere: no straight part
    profile.push_back({radius * std::cos(phi), half + radius * std::sin(phi)});
  }
  profile.front().x = profile.back().x = 0;
  return Revolve("Capsule", profile, segments, color);
}

MeshPtr Cylinder(float radius, float height, int segments, Color color) {
  const float h = height / 2;
  // The axis points at both ends produce the two flat caps.
  return Revolve("Cylinder", {{0, -h}, {radius, -h}, {radius, h}, {0, h}}, segments, color);
}

MeshPtr Cone(float radius, float height, int segments, Color color) {
  const float h = height / 2;
  return Revolve("Cone", {{0, -h}, {radius, -h}, {0, h}}, segments, color);
}

MeshPtr Wedge(Vec3 size, Color color) {
  Builder b(color);
  const Vec3 h = size * 0.5f;
  // Cross-section in (z, y): low edge (-z, bottom), back bottom (+z, bottom), back top (+z, top).
  const Vec3 l0{-h.x, -h.y, -h.z}, l1{h.x, -h.y, -h.z};
  const Vec3 b0{-h.x, -h.y, h.z}, b1{h.x, -h.y, h.z};
  const Vec3 t0{-h.x, h.y, h.z}, t1{h.x, h.y, h.z};
  b.Quad(l0, l1, b1, b0);  // bottom
  b.Quad(b0, b1, t1, t0);  // vertical back face
  b.Quad(l0, t0, t1, l1);  // the slope
  b.Tri(l0, b0, t0);       // sides
  b.Tri(l1, t1, b1);
  return b.FinishConvex("Wedge");
}

MeshPtr Plane(Vec2 size, int subdivisions, Color color) {
  Builder b(color);
  const int n = std::max(1, subdivisions);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const float x0 = -size.x / 2 + size.x * float(i) / float(n), x1 = -size.x / 2 + size.x * float(i + 1) / float(n);
      const float z0 = -size.y / 2 + size.y * float(j) / float(n), z1 = -size.y / 2 + size.y * float(j + 1) / float(n);
      const Vec2 u0{float(i) / float(n), float(j) / float(n)}, u1{float(i + 1) / float(n), float(j + 1) / float(n)};
      // cross((x1,0,z0)-(x0,0,z0), (x1,0,z1)-(x0,0,z0)) ... chosen so the normal is +y
      b.Quad({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, {u0.x, u0.y}, {u0.x, u1.y}, {u1.x, u1.y}, {u1.x, u0.y});
    }
  // Finish rather than FinishConvex: the quads are already wound to face +y, and a flat sheet has
  // no inside to turn away from. It is one-sided.
  return b.Finish("Plane");
}

// `size` is the full extent on each axis. An unknown kind returns nullptr, which callers have to
// handle.
MeshPtr Primitive(const std::string& kind, Vec3 size, int segments, Color color) {
  segments = segments > 0 ? std::min(segments, kMaxPrimitiveSegments) : 12;
  MeshPtr m;
  if (kind == "box" || kind == "cube") return Box(size, color);
  if (kind == "wedge" || kind == "ramp") return Wedge(size, color);
  if (kind == "plane") return Plane({size.x, size.z}, 1, color);
  // Round shapes are built one unit across and then scaled, so Tri's sliver limit applies to the
  // unit shape and not to a small final size. The default 12 segments give 12 * 2 / 3 = 8 rings.
  if (kind == "sphere") m = Sphere(0.5f, segments, std::max(3, segments * 2 / 3), color);
  else if (kind == "cylinder") m = Cylinder(0.5f, 1, segments, color);
  else if (kind == "cone") m = Cone(0.5f, 1, segments, color);
  else if (kind == "capsule") {
    // The caps stay round in x; depth follows size.z as a stretch.
    const float r = size.x / 2;
    // Built at its real width and height, because stretching a unit capsule to height 3 would
    // stretch its caps as well. The height is at least the width.
    m = Capsule(r, std::max(size.y, size.x), segments, std::max(2, segments / 4), color);
    // Only z is left to adjust: size.x = 1 and size.z = 2 stretch the depth by 2. The test avoids
    // dividing by a zero width.
    ScaleFlat(*m, {1, 1, size.x > 0 ? size.z / size.x : 1});
    return m;
  } else return nullptr;
  ScaleFlat(*m, size);
  return m;
}

MeshPtr Combine(const std::vector<Part>& parts) {
  auto out = std::make_shared<Mesh>();
  out->name = "Combined";
  for (const Part& p : parts) {
    if (!p.mesh) continue;
    // Under an uneven scale, normals stay perpendicular to their faces only with the inverse
    // transpose; Mat3 drops the translation, which must not affect directions.
    const Mat3 nm = glm::transpose(glm::inverse(Mat3(p.transform)));
    // A mirroring transform, such as a scale of (-1, 1, 1), reverses the winding. Swapping two
    // indices below restores it, so the part is not culled inside out.
    const bool mirrored = glm::determinant(Mat3(p.transform)) < 0;
    // Taken before this part's vertices are added. After a first part of 36 vertices, index 5 of
    // the second becomes 41.
    const auto base = uint32_t(out->vertices.size());
    // Iterates by value, so the source mesh stays unchanged and can appear in several parts.
    for (Vertex v : p.mesh->vertices) {
      v.position = Vec3(p.transform * Vec4(v.position, 1));
      v.normal = math::Normalize(nm * v.normal);
      if (p.tint) {
        const Color c = UnpackColor(v.color);
        v.color = PackColor({c.r * p.tint->r, c.g * p.tint->g, c.b * p.tint->b, c.a * p.tint->a});
      }
      out->vertices.push_back(v);
    }
    for (size_t i = 0; i + 2 < p.mesh->indices.size(); i += 3) {
      const uint32_t a = p.mesh->indices[i], b = p.mesh->indices[i + 1], c = p.mesh->indices[i + 2];
      out->indices.insert(out->indices.end(), {base + a, mirrored ? base + c : base + b, mirrored ? base + b : base + c});
    }
  }
  out->MarkChanged();
  return out;
}

}  // namespace mesh
}  // namespace eng
