// Primitive sanity: closed solids, outward faces, normals that match the winding; combining.
#include <map>

#include "render/render_fixture.h"

namespace render_test {
namespace {

// Positions rounded so that the duplicated vertices of flat faces compare equal.
using Key = std::tuple<long, long, long>;
// Rounds to a grid of 1e-4, so 0.50004 and 0.5 both become 5000 and count as one point.
Key K(Vec3 p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

// Every edge of a closed surface borders exactly two triangles that run it in opposite directions.
std::string ClosedProblem(const Mesh& m) {
  // Counts directed edges: a to b and b to a are separate entries, which is what lets the check
  // see winding as well as holes.
  std::map<std::pair<Key, Key>, int> edges;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    for (int e = 0; e < 3; ++e) {
      // The remainder wraps the last corner back to the first, so a triangle gives the edges 0-1,
      // 1-2 and 2-0.
      const Key a = K(m.vertices[m.indices[i + size_t(e)]].position), b = K(m.vertices[m.indices[i + size_t((e + 1) % 3)]].position);
      ++edges[{a, b}];
    }
  for (const auto& [e, n] : edges) {
    // Two neighbours wound in opposite senses run their shared edge the same way, which makes this
    // count 2. A doubled triangle does the same.
    if (n != 1) return "an edge is run " + std::to_string(n) + " times in one direction";
    // The rim of a hole has a triangle on one side only, so its reversed edge is absent.
    if (!edges.count({e.second, e.first})) return "an edge has no opposite";
  }
  // A mesh without triangles also ends up here, so callers must check for emptiness themselves.
  return "";
}

struct Named {
  const char* name;
  MeshPtr mesh;
  bool closed;
};

// The two odd capsules cover edge cases: one is shorter (0.6) than two radii (1.0), the other has
// unequal width and depth. The plane is the only open surface and skips the closed check.
std::vector<Named> Primitives() {
  return {
      {"box", mesh::Box({2, 1, 3}), true},
      {"sphere", mesh::Sphere(0.7f, 10, 6), true},
      {"capsule", mesh::Capsule(0.3f, 1.8f, 12, 3), true},
      {"capsule as a sphere", mesh::Capsule(0.5f, 0.6f, 8, 2), true},
      {"cylinder", mesh::Cylinder(0.5f, 2, 7), true},
      {"cone", mesh::Cone(1, 2, 9), true},
      {"wedge", mesh::Wedge({2, 1, 3}), true},
      {"designer box", mesh::Primitive("box", {4, 0.5f, 1}, 0, Color::White()), true},
      {"designer capsule", mesh::Primitive("capsule", {0.6f, 1.8f, 0.4f}, 10, Color::White()), true},
      {"plane", mesh::Plane({4, 4}, 3), false},
  };
}

TEST(Mesh, PrimitivesAreClosedWithOutwardFlatNormals) {
  for (const Named& p : Primitives()) {
    SCOPED_TRACE(p.name);
    const Mesh& m = *p.mesh;
    // Without this an empty mesh would pass, since both the edge check and the loop below would
    // have nothing to look at.
    ASSERT_GT(m.triangleCount(), 0u);
    ASSERT_EQ(m.indices.size() % 3, 0u);
    if (p.closed) {
      EXPECT_EQ(ClosedProblem(m), "");
    }
    const Vec3 centre = m.bounds().center();
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
      // A triangle of zero area gives a normal that is not a number, and the comparisons below
      // then fail, so degenerate faces are caught too.
      const Vec3 face = glm::normalize(glm::cross(b.position - a.position, c.position - a.position));
      // Flat: all three normals are the face normal, and the winding agrees with it.
      for (const Vertex* v : {&a, &b, &c}) EXPECT_GT(glm::dot(v->normal, face), 0.999f);
      if (p.closed) {
        const Vec3 mid = (a.position + b.position + c.position) / 3.0f;
        // Works because the closed shapes are convex. The wedge's slope passes through the centre
        // of its bounds, where the product is 0 give or take rounding, hence a limit just below
        // zero.
        EXPECT_GT(glm::dot(face, mid - centre), -1e-4f) << "face " << i / 3 << " points inward";
      } else {
        // An open sheet has no inside, so facing up is the rule instead.
        EXPECT_GT(face.y, 0.999f);
      }
    }
  }
}

TEST(Mesh, PrimitivesFillTheirSize) {
  const struct {
    const char* kind;
    Vec3 size;
  } cases[] = {{"box", {2, 1, 3}}, {"sphere", {1, 2, 1}}, {"capsule", {0.6f, 1.8f, 0.6f}}, {"cylinder", {1, 3, 1}},
               {"cone", {2, 1, 2}}, {"wedge", {1, 2, 4}}, {"plane", {10, 0, 6}}};
  for (const auto& c : cases) {
    // The size is the full extent on each axis, not a radius or half size: the sphere of {1, 2, 1}
    // is stretched to 2 in height.
    MeshPtr m = mesh::Primitive(c.kind, c.size, 16, Color::White());
    ASSERT_NE(m, nullptr) << c.kind;
    const Vec3 s = m->bounds().size();
    EXPECT_NEAR(s.x, c.size.x, 0.02f) << c.kind;
    EXPECT_NEAR(s.y, c.size.y, 0.02f) << c.kind;
    EXPECT_NEAR(s.z, c.size.z, 0.02f) << c.kind;
    EXPECT_NEAR(glm::length(m->bounds().center()), 0, 0.02f) << c.kind << " is centred";
  }
  // An unknown kind gives null and no substitute shape.
  EXPECT_EQ(mesh::Primitive("teapot", {1, 1, 1}, 8, Color::White()), nullptr);
}

TEST(Mesh, WedgeRisesTowardsPlusZ) {
  MeshPtr w = mesh::Wedge({2, 2, 2});
  float lowZTop = -1e9f, highZTop = -1e9f;
  for (const Vertex& v : w->vertices) {
    // The box around the wedge spans -1 to 1, so the sign of z separates the low edge from the
    // high side.
    if (v.position.z < 0) lowZTop = std::max(lowZTop, v.position.y);
    else highZTop = std::max(highZTop, v.position.y);
  }
  EXPECT_NEAR(lowZTop, -1, 1e-4f);
  EXPECT_NEAR(highZTop, 1, 1e-4f);
}

TEST(Mesh, CombinePlacesPartsAndKeepsMirroredFacesOutward) {
  MeshPtr box = mesh::Box({1, 1, 1}, Color::White());
  // Scaled by 2, the unit box reaches 1 from its centre; turned by 45 degrees its corners reach
  // the square root of 2, so the largest x is about 11.414.
  const Mat4 moved = math::TRS({10, 0, 0}, math::Euler(0, 45, 0), Vec3{2});
  // A negative scale on one axis reverses the winding, so Combine has to turn these triangles
  // round to keep them facing outward.
  const Mat4 mirrored = math::TRS({-10, 0, 0}, math::kIdentity, {-1, 1, 1});
  MeshPtr m = mesh::Combine({{box, moved, Color{1, 0, 0, 1}}, {box, mirrored, std::nullopt}});
  ASSERT_EQ(m->vertices.size(), box->vertices.size() * 2);
  EXPECT_NEAR(m->bounds().max.x, 10 + std::sqrt(2.0f), 1e-3f);
  EXPECT_NEAR(m->bounds().min.x, -10.5f, 1e-3f);
  // Parts keep their order in the result: the first vertex has the red given for its part, and the
  // last keeps the box's own white because no colour was given.
  EXPECT_EQ(UnpackColor(m->vertices.front().color), (Color{1, 0, 0, 1}));
  EXPECT_EQ(m->vertices.back().color, 0xffffffffu);
  for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
    const Vertex &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]], &c = m->vertices[m->indices[i + 2]];
    const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    // The parts stand 20 apart, so the sign of x tells which one a triangle belongs to.
    const Vec3 partCentre = a.position.x > 0 ? Vec3{10, 0, 0} : Vec3{-10, 0, 0};
    EXPECT_GT(glm::dot(face, (a.position + b.position + c.position) / 3.0f - partCentre), 0) << "triangle " << i / 3;
    EXPECT_GT(glm::dot(a.normal, glm::normalize(face)), 0.999f);
  }
}

TEST(Mesh, BoundsFollowATransform) {
  const Bounds b{{-1, -1, -1}, {1, 1, 1}};
  const Bounds t = b.Transformed(math::TRS({5, 0, 0}, math::Euler(0, 45, 0), {1, 2, 1}));
  // The turned corners reach the square root of 2 in x and z, and the new bounds must enclose
  // them; height only doubles, as the turn is about y.
  EXPECT_NEAR(t.max.x, 5 + std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(t.max.y, 2, 1e-4f);
  EXPECT_NEAR(t.min.z, -std::sqrt(2.0f), 1e-4f);
}

// Instances of a template share the model their first build made; what one instance does to
// its renderer (its own colour, static batching of its tree) leaves the others' as they were.
TEST_F(WorldFixture, InstancesShareTheirModelAndOneChangesNoneOfTheOthers) {
  Assets().AddTemplate("Lamp", Json::parse(R"({"name": "Lamp", "components": [{"type": "MeshRenderer", "color": "#808080", "parts": [
      {"primitive": "cylinder", "size": [0.2, 3, 0.2], "position": [0, 1.5, 0]},
      {"primitive": "sphere", "size": [0.6, 0.6, 0.6], "position": [0, 3, 0], "color": "#ffff00"}]}],
    "children": [{"name": "Base", "components": [{"type": "MeshRenderer", "primitive": "box", "size": [1, 0.2, 1]}]}]})"));
  std::vector<MeshRenderer*> lamps, bases;
  for (int i = 0; i < 3; ++i) {
    GameObject* o = world.Instantiate("Lamp");
    ASSERT_NE(o, nullptr);
    lamps.push_back(o->GetComponent<MeshRenderer>());
    bases.push_back(o->transform.Find("Base")->gameObject()->GetComponent<MeshRenderer>());
  }
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(lamps[size_t(i)]->mesh, lamps[0]->mesh);
    EXPECT_EQ(bases[size_t(i)]->mesh, bases[0]->mesh);
    // The box's size is held as the renderer's scale, beside the shared mesh.
    EXPECT_EQ(bases[size_t(i)]->meshScale, (Vec3{1, 0.2f, 1}));
    EXPECT_EQ(lamps[size_t(i)]->sharedMaterial()->color, lamps[0]->sharedMaterial()->color);
  }
  // A copy, not a reference: the mesh is shared, so a reference would change along with it and the
  // comparison would prove nothing.
  const Mesh before = *lamps[2]->mesh;
  const Color grey = lamps[2]->sharedMaterial()->color;

  // Writing through material() must give lamp 0 a colour of its own; the shared material is what
  // lamp 2 still reads.
  lamps[0]->material()->color = Color{1, 0, 0, 1};
  // A result above 0 shows that batching really merged something, without which the checks on lamp
  // 2 would be idle.
  EXPECT_GT(CombineStatic(lamps[1]->gameObject()), 0);
  Frame();

  EXPECT_EQ(lamps[2]->sharedMaterial()->color, grey);
  EXPECT_TRUE(lamps[2]->enabled());
  const Mesh& after = *lamps[2]->mesh;
  ASSERT_EQ(after.vertices.size(), before.vertices.size());
  EXPECT_EQ(after.indices, before.indices);
  // The version must stand still as well as the data, so an edit that was made and undone would
  // show.
  EXPECT_EQ(after.version(), before.version());
  for (size_t i = 0; i < after.vertices.size(); ++i) {
    EXPECT_EQ(after.vertices[i].position, before.vertices[i].position) << "vertex " << i;
    EXPECT_EQ(after.vertices[i].color, before.vertices[i].color) << "vertex " << i;
  }
  // The template sits in the global asset store, so it is removed before other tests run.
  Assets().Clear();
}

}  // namespace
}  // namespace render_test
