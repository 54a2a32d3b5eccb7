// The one UI shader. Every quad carries its shape: rectangles, rounded rectangles, ellipses and
// the procedural icons are signed distance functions evaluated per pixel, and glyphs read the
// SDF atlas, so edges are anti-aliased to a pixel at any DPI and borders, outlines and soft
// shadows cost nothing extra. Output is premultiplied alpha.
#include "engine/ui/ui_internal.h"

namespace eng::ui_detail {

// Locations 0 to 9 follow the field order of UiVertex, from pos at 0 to clipRect at 9, so a field
// added, moved or retyped there needs the same change here and in the attribute setup. The stage
// only applies uMvp and hands the rest on. The outputs are interpolated, so shape, p1, p2, c2 and
// clipRect must be equal on all four corners of a quad to reach the pixels as constants, while
// local and clipPos are meant to vary. Each output must keep the name and type of the matching
// input in kUiFragmentShader, or the program will not link.
const char* const kUiVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec4 aP1;
layout(location = 6) in vec4 aP2;
layout(location = 7) in vec4 aC2;
layout(location = 8) in vec2 aClipPos;
layout(location = 9) in vec4 aClipRect;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
out vec4 vP1;
out vec4 vP2;
out vec4 vC2;
out vec2 vClipPos;
out vec4 vClipRect;
void main() {
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vShape = aShape;
  vP1 = aP1;
  vP2 = aP2;
  vC2 = aC2;
  vClipPos = aClipPos;
  vClipRect = aClipRect;
  gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* const kUiFragmentShader = R"(
uniform sampler2D uAtlas;
uniform sampler2D uSprite;
uniform float uSdfEdge;   // atlas value on the glyph outline
uniform float uSdfScale;  // atlas value units to em
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
in vec4 vP1;
in vec4 vP2;
in vec4 vC2;
in vec2 vClipPos;
in vec4 vClipRect;
out vec4 fragColor;

const float PI = 3.14159265;

float sdBox(vec2 p, vec2 b) {
  vec2 d = abs(p) - b;
  return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}
float sdRoundBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float sdEllipse(vec2 p, vec2 ab) {
  if (abs(ab.x - ab.y) < 1e-3) return length(p) - ab.x;
  float k0 = length(p / ab);
  float k1 = length(p / (ab * ab));
  return k1 > 0.0 ? k0 * (k0 - 1.0) / k1 : -min(ab.x, ab.y);
}
float sdSegment(vec2 p, vec2 a, vec2 b) {
  vec2 pa = p - a, ba = b - a;
  float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
  return length(pa - ba * h);
}
float sdTriangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
  vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
  vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
  vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
  vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
  vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
  float s = sign(e0.x * e2.y - e0.y * e2.x);
  vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                   vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
               vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -sqrt(d.x) * sign(d.y);
}
float sdStar5(vec2 p, float r, float rf) {
  const vec2 k1 = vec2(0.809016994375, -0.587785252292);
  const vec2 k2 = vec2(-k1.x, k1.y);
  p.x = abs(p.x);
  p -= 2.0 * max(dot(k1, p), 0.0) * k1;
  p -= 2.0 * max(dot(k2, p), 0.0) * k2;
  p.x = abs(p.x);
  p.y -= r;
  vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
  float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
  return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float dot2(vec2 v) { return dot(v, v); }
float sdHeart(vec2 p) {
  p.x = abs(p.x);
  if (p.y + p.x > 1.0) return sqrt(dot2(p - vec2(0.25, 0.75))) - sqrt(2.0) / 4.0;
  return sqrt(min(dot2(p - vec2(0.00, 1.00)), dot2(p - 0.5 * max(p.x + p.y, 0.0)))) * sign(p.x - p.y);
}

// Icons in a box of half size 1 (y up). `shade` darkens inner details so a one-colour icon
// still reads (the coin's rim, the lock's keyhole, the bullet's casing).
float Icon(int id, vec2 p, out float shade) {
  shade = 1.0;
  if (id == 0) {  // coin
    float r = length(p);
    float d = r - 0.95;
    if (abs(r - 0.70) < 0.07) shade = 0.78;
    if (r < 0.63 && p.y - p.x > 0.55) shade = 1.12;
    return d;
  }
  if (id == 1) {  // bullet, standing up
    vec2 q = p - vec2(0.0, -0.25);
    float body = sdBox(q, vec2(0.27, 0.62));
    vec2 t = (p - vec2(0.0, 0.35)) / vec2(0.27, 0.62);
    float tip = (length(t) - 1.0) * 0.27;
    float d = min(body, max(tip, -(p.y - 0.35)));
    if (p.y < -0.45) shade = 0.8;
    if (abs(p.y + 0.45) < 0.05) shade = 0.62;
    return d;
  }
  if (id == 2) {  // crosshair
    float ring = abs(length(p) - 0.62) - 0.07;
    float h = sdBox(abs(p) - vec2(0.7, 0.0), vec2(0.28, 0.065));
    float v = sdBox(abs(p) - vec2(0.0, 0.7), vec2(0.065, 0.28));
    float dot_ = length(p) - 0.11;
    return min(min(ring, dot_), min(h, v));
  }
  if (id == 3) {  // heart
    vec2 q = vec2(p.x, p.y + 0.8) * 0.66;
    return sdHeart(q) / 0.66 - 0.02;
  }
  if (id == 4) {  // lock
    float body = sdRoundBox(p - vec2(0.0, -0.32), vec2(0.72, 0.58), 0.16);
    vec2 s = p - vec2(0.0, 0.26);
    float shackle = s.y > 0.0 ? abs(length(s) - 0.43) - 0.12 : abs(abs(s.x) - 0.43) - 0.12;
    shackle = max(shackle, -(p.y + 0.1));
    float d = min(body, shackle);
    float hole = min(length(p - vec2(0.0, -0.22)) - 0.14, sdBox(p - vec2(0.0, -0.45), vec2(0.06, 0.2)));
    if (body < 0.0 && hole < 0.0) shade = 0.45;
    return d;
  }
  if (id == 5) {  // star
    return sdStar5(p - vec2(0.0, -0.06), 0.98, 0.48) - 0.03;
  }
  if (id == 6) {  // arrow, pointing right
    float shaft = sdBox(p - vec2(-0.33, 0.0), vec2(0.55, 0.19));
    float head = sdTriangle(p, vec2(0.92, 0.0), vec2(0.08, 0.72), vec2(0.08, -0.72));
    return min(shaft, head) - 0.02;
  }
  if (id == 7) {  // hand with the index finger pointing up, the other fingers curled
    float finger = sdSegment(p, vec2(-0.2, -0.2), vec2(-0.2, 0.74)) - 0.17;
    float palm = sdRoundBox(p - vec2(0.1, -0.5), vec2(0.47, 0.38), 0.24);
    float f2 = sdSegment(p, vec2(0.08, -0.3), vec2(0.08, 0.06)) - 0.14;
    float f3 = sdSegment(p, vec2(0.34, -0.3), vec2(0.34, 0.0)) - 0.14;
    float f4 = sdSegment(p, vec2(0.58, -0.3), vec2(0.58, -0.08)) - 0.12;
    float thumb = sdSegment(p, vec2(-0.3, -0.52), vec2(-0.66, -0.2)) - 0.15;
    float d = min(min(finger, palm), min(min(f2, f3), min(f4, thumb)));
    // Creases between the curled fingers so the hand reads at a glance.
    float crease = min(min(abs(f2), abs(f3)), abs(f4));
    if (d < -0.02 && crease < 0.03 && p.y > -0.32 && p.x > -0.03) shade = 0.55;
    return d;
  }
  if (id == 8) {  // play
    return sdTriangle(p, vec2(0.82, 0.0), vec2(-0.55, 0.8), vec2(-0.55, -0.8)) - 0.08;
  }
  if (id == 9) {  // gear
    float a = atan(p.y, p.x);
    float sector = 2.0 * PI / 8.0;
    float k = floor(a / sector + 0.5) * sector;
    vec2 q = mat2(cos(k), -sin(k), sin(k), cos(k)) * p;
    float tooth = sdRoundBox(q - vec2(0.78, 0.0), vec2(0.2, 0.15), 0.05);
    float d = min(length(p) - 0.68, tooth);
    return max(d, -(length(p) - 0.28));
  }
  if (id == 10) {  // check
    return min(sdSegment(p, vec2(-0.62, 0.02), vec2(-0.18, -0.45)), sdSegment(p, vec2(-0.18, -0.45), vec2(0.68, 0.52))) - 0.15;
  }
  if (id == 11) {  // cross
    return min(sdSegment(p, vec2(-0.6, -0.6), vec2(0.6, 0.6)), sdSegment(p, vec2(-0.6, 0.6), vec2(0.6, -0.6))) - 0.16;
  }
  // plus
  return min(sdBox(p, vec2(0.72, 0.17)), sdBox(p, vec2(0.17, 0.72))) - 0.02;
}

float Coverage(float d, float w) { return clamp(0.5 - d / w, 0.0, 1.0); }

void main() {
  // RectMask2D: coverage of the pixel by the clip rect, in the mask's plane (anti-aliased, so
  // a list's edge cuts text, soft shadows and sprites alike).
  vec2 clipPx = max(fwidth(vClipPos), vec2(1e-6));
  vec2 clipIn = min(vClipPos - vClipRect.xy, vClipRect.zw - vClipPos) / clipPx;
  float clipCov = clamp(clipIn.x + 0.5, 0.0, 1.0) * clamp(clipIn.y + 0.5, 0.0, 1.0);
  int kind = int(vShape.x + 0.5);
  float shade = 1.0;
  float d;
  bool glyph = kind == 3;
  if (glyph) d = (uSdfEdge - texture(uAtlas, vUv).r) * uSdfScale;
  else if (kind == 2) d = sdEllipse(vLocal, vShape.yz);
  else if (kind >= 10) d = Icon(kind - 10, vLocal / vShape.y, shade) * vShape.y;
  else d = sdRoundBox(vLocal, vShape.yz, vShape.w);

  // One screen pixel in the units of d; a soft edge (shadows) is wider.
  float px = max(length(vec2(dFdx(d), dFdy(d))), 1e-6);
  float soft = vP1.x;
  float w = max(px, soft);
  float inner, outer;
  float edge = vP1.z;
  if (glyph) {
    inner = Coverage(d, w);
    outer = edge > 0.0 ? Coverage(d - edge, w) : inner;
  } else {
    outer = soft > px ? 1.0 - smoothstep(-soft, soft, d) : Coverage(d, w);
    inner = edge > 0.0 ? Coverage(d + edge, w) : outer;
  }

  if (vP1.w > 0.5 && vP2.x < 0.9999) {
    // Radial fill: keep the wedge from the start angle over fillAmount of a turn.
    float ang = atan(vLocal.y, vLocal.x);
    float delta = vP2.z > 0.0 ? vP2.y - ang : ang - vP2.y;
    delta = mod(delta, 2.0 * PI);
    float r = length(vLocal);
    float lpx = max(length(fwidth(vLocal)), 1e-6);
    float span = vP2.x * 2.0 * PI;
    float cov = clamp((span - delta) * r / lpx + 0.5, 0.0, 1.0) * clamp(delta * r / lpx + 0.5, 0.0, 1.0);
    if (vP2.x <= 0.0) cov = 0.0;
    inner *= cov;
    outer *= cov;
  }

  vec4 tex = (glyph || vP2.w > 0.5) ? vec4(1.0) : texture(uSprite, vUv);
  if (vP2.w < -0.5) tex.rgb /= max(tex.a, 1e-4);  // a premultiplied picture (model previews)
  float fillA = vColor.a * tex.a * inner;
  vec3 fillRgb = vColor.rgb * tex.rgb * shade;
  float edgeA = vC2.a * outer;
  vec3 rgb = fillRgb * fillA + vC2.rgb * edgeA * (1.0 - fillA);
  float a = fillA + edgeA * (1.0 - fillA);
  float lum = dot(rgb, vec3(0.299, 0.587, 0.114));
  rgb = mix(rgb, vec3(lum), clamp(vP1.y, 0.0, 1.0));
  fragColor = vec4(rgb, a) * clipCov;
  if (clipCov <= 0.0) discard;  // last: derivatives above need the whole pixel quad
}
)";

}  // namespace eng::ui_detail
