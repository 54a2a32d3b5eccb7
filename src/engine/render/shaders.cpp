// Shader sources. Each gets the version line and precision defaults of the running context
// (gl::ShaderPrelude), so one text serves desktop GL 3.3 core and GLES 3.0.
#include "engine/render/gl_state.h"

namespace eng::render_detail {

// Holds the GLSL for meshes, shadow depth, sky, sprites and fullscreen passes, and registers the
// built-in image effects. The lit and sky shaders and the sprite vertex shader use uniforms or
// functions from this block without declaring them, so it must come before them in the compiled
// source. Lit and sky colours are computed in linear space and turned to sRGB on output. The block
// has only mat4 and vec4 members, so std140 adds no padding, but the CPU data must keep the same
// order.
const char* const kFrameBlock = R"(
layout(std140) uniform FrameData {
  mat4 uViewProj;
  mat4 uShadowMatrix;
  mat4 uInvViewProj;
  vec4 uCameraPos;
  vec4 uCameraForward;
  vec4 uLightDir;
  vec4 uLightColor;
  vec4 uAmbientSky;
  vec4 uAmbientEquator;
  vec4 uAmbientGround;
  vec4 uShadowColor;
  vec4 uFogColor;
  vec4 uFogParams;
  vec4 uShadowParams;
  vec4 uSkyTop;
  vec4 uSkyHorizon;
  vec4 uSkyBottom;
};
vec3 ToLinear(vec3 c) { return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878); }
vec3 ToSrgb(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
)";

// Locations 4 to 9 carry the model matrix columns, colour and flags. Only the vertex colour is
// converted to linear, so iColor must be linear already. The normal is divided by the squared
// scale before the matrix multiplies it: a scale of 2 along x gives 2 / 4 = 0.5 of that component.
// A zero scale on an axis would divide by zero.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iParams;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
flat out vec4 vParams;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // For rotation * scale, m * (n / scale^2) is the inverse-transpose normal up to length.
  mat3 m = mat3(model);
  vec3 inv = vec3(1.0 / dot(m[0], m[0]), 1.0 / dot(m[1], m[1]), 1.0 / dot(m[2], m[2]));
  vNormal = m * (aNormal * inv);
  vWorldPos = world.xyz;
  vUV = aUV;
  vColor = vec4(ToLinear(aColor.rgb), aColor.a) * iColor;
  vParams = iParams;
  gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
flat in vec4 vParams;
uniform sampler2D uMainTex;
uniform sampler2DShadow uShadowMap;
layout(location = 0) out vec4 fragColor;

// 1 lit .. 0 in shadow. Nine hardware-filtered taps: a soft, stable edge.
float Shadow(vec3 n, float ndl) {
  if (uLightDir.w <= 0.0) return 1.0;
  vec3 p = vWorldPos + n * uShadowParams.y * (1.0 - 0.5 * clamp(ndl, 0.0, 1.0));
  vec4 s = uShadowMatrix * vec4(p, 1.0);
  if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
  float z = s.z - uShadowParams.x;
  float t = uShadowParams.z;
  float sum = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y) sum += texture(uShadowMap, vec3(s.xy + vec2(float(x), float(y)) * t * 1.2, z));
  float lit = sum / 9.0;
  float d = distance(vWorldPos, uCameraPos.xyz);
  float fade = clamp((d - uShadowParams.w * 0.8) / (uShadowParams.w * 0.2), 0.0, 1.0);
  return mix(mix(1.0, lit, uLightDir.w), 1.0, fade);
}

void main() {
  vec4 tex = texture(uMainTex, vUV);
  vec4 albedo = vColor * vec4(ToLinear(tex.rgb), tex.a);
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 col;
  if (vParams.y > 0.5) {
    col = albedo.rgb;
  } else {
    vec3 L = uLightDir.xyz;
    float ndl = dot(n, L);
    float diff = clamp((ndl + 0.25) / 1.25, 0.0, 1.0);  // wrapped: the terminator stays soft
    float sh = vParams.x > 0.5 ? Shadow(n, ndl) : 1.0;
    sh *= smoothstep(-0.02, 0.12, ndl);  // faces turned from the sun are in their own shadow
    vec3 ambient = n.y >= 0.0 ? mix(uAmbientEquator.rgb, uAmbientSky.rgb, n.y)
                              : mix(uAmbientEquator.rgb, uAmbientGround.rgb, -n.y);
    vec3 direct = uLightColor.rgb * diff;
    // Subtractive shadow: take away the sun, but never below the scene's shadow colour.
    vec3 irr = min(ambient + direct, max(ambient + direct * sh, uShadowColor.rgb));
    // A little rim so silhouettes read against the ground and the sky.
    vec3 V = uCameraPos.w > 0.5 ? -uCameraForward.xyz : normalize(uCameraPos.xyz - vWorldPos);
    float rim = pow(1.0 - clamp(dot(n, V), 0.0, 1.0), 4.0);
    irr += rim * (0.25 * uAmbientSky.rgb + 0.15 * uLightColor.rgb * sh);
    col = albedo.rgb * irr;
  }
  if (vParams.z > 0.5 && uFogColor.w > 0.5) {
    float d = distance(vWorldPos, uCameraPos.xyz);
    float f = clamp((d - uFogParams.x) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0);
    col = mix(col, uFogColor.rgb, f * f * (3.0 - 2.0 * f));
  }
  fragColor = vec4(ToSrgb(col), albedo.a);
}
)";

// Position and matrix use the same locations as in kLitVertex, so the same vertex and instance
// layout fits both. The two must change together.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
  gl_Position = uLightViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

// Depth is written without any output here, but GLES needs a fragment shader to link the program.
const char* const kDepthFragment = R"(
void main() {}
)";

// Draw three vertices with no attributes: ids 0, 1 and 2 give (-1, -1), (3, -1) and (-1, 3). Depth
// ends up exactly 1, so a GL_LESS test against a buffer cleared to 1 would reject the sky.
const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
  // One triangle over the whole viewport, on the far plane.
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The inverse matrix turns each pixel into a far-plane point, and the camera position is
// subtracted to get the view ray. When uCameraPos.w is above 0.5 all pixels share the camera's
// forward direction, so the sky is one flat colour. Below the horizon the bottom colour is reached
// at y = -1/3.
const char* const kSkyFragment = R"(
in vec2 vNdc;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 w = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = uCameraPos.w > 0.5 ? uCameraForward.xyz : normalize(w.xyz / w.w - uCameraPos.xyz);
  float y = dir.y;
  vec3 col;
  if (y >= 0.0) {
    float t = 1.0 - pow(1.0 - y, 2.5);  // the horizon band is wide, the zenith deep
    col = mix(uSkyHorizon.rgb, uSkyTop.rgb, t);
  } else {
    col = mix(uSkyHorizon.rgb, uSkyBottom.rgb, clamp(pow(-y * 3.0, 0.6), 0.0, 1.0));
  }
  // A soft glow around the sun.
  float s = max(dot(dir, uLightDir.xyz), 0.0);
  col += uLightColor.rgb * (pow(s, 400.0) * 0.8 + pow(s, 24.0) * 0.12) * step(0.0, y + 0.05);
  // Fogged scenes melt into the sky at the horizon.
  if (uFogColor.w > 0.5) col = mix(col, uFogColor.rgb, (1.0 - smoothstep(0.0, 0.18, abs(y))) * 0.85);
  fragColor = vec4(ToSrgb(col), 1.0);
}
)";

// Positions must already be in world space, since no model matrix is applied.
const char* const kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Colours are multiplied as stored, with no linear conversion, unlike in the lit shader. A cutoff
// of 0 discards nothing, as alpha is not below it.
const char* const kSpriteFragment = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
uniform vec4 uTint;
uniform float uAlphaCutoff;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 c = vColor * texture(uTex, vUV) * uTint;
  if (c.a < uAlphaCutoff) discard;
  fragColor = c;
}
)";

// The same oversized triangle as the sky's; its corners map to UV 0 and 2, so the visible part
// covers exactly 0 to 1.
const char* const kFullscreenVertex = R"(
out vec2 vUV;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  vUV = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Each effect is added only if its name is free, so one registered earlier under that name is kept
// and calling this again changes nothing.
void RegisterBuiltinEffects() {
  auto& reg = EffectRegistry();
  if (!reg.count("copy")) RegisterImageEffect("copy", "vec4 Effect(vec2 uv) { return texture(_MainTex, uv); }\n");
  if (!reg.count("desaturate"))
    RegisterImageEffect("desaturate", R"(
uniform float _Desaturation;
vec4 Effect(vec2 uv) {
  vec4 c = texture(_MainTex, uv);
  float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  return vec4(mix(c.rgb, vec3(l), clamp(_Desaturation, 0.0, 1.0)), c.a);
}
)");
  // Offsets are scaled by the aspect ratio before the rotation and back after it, or the twist
  // would be an ellipse on wide screens. That makes the radius a fraction of screen height. The
  // angle falls with the square of the distance left: halfway out it is a quarter of _Strength.
  // The default strength of 0 leaves the picture unchanged.
  if (!reg.count("spiral"))
    RegisterImageEffect("spiral", R"(
uniform float _Radius;
uniform float _Strength;
uniform vec4 _Center;
// Twists the picture around the centre: full strength there, none at the radius.
vec4 Effect(vec2 uv) {
  float aspect = _ScreenSize.x / max(_ScreenSize.y, 1.0);
  vec2 d = uv - _Center.xy;
  d.x *= aspect;
  float r = length(d);
  float R = max(_Radius, 0.0001);
  if (r < R) {
    float k = 1.0 - r / R;
    float a = _Strength * k * k;
    float s = sin(a), c = cos(a);
    d = vec2(c * d.x - s * d.y, s * d.x + c * d.y);
  }
  d.x /= aspect;
  return texture(_MainTex, _Center.xy + d);
}
)", {{"_Radius", 0.5f}, {"_Strength", 0.0f}}, {{"_Center", Color{0.5f, 0.5f, 0, 0}}});
}

}  // namespace eng::render_detail
