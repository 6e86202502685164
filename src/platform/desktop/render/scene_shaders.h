// The scene renderer's GLSL 3.30 sources: the meshes (lit, outlined, into the shadow map),
// the sky and the world labels.
#pragma once

namespace dz::desktop::shaders {

inline constexpr const char* kVersion = "#version 330 core\n";

// local = position * scale + (0, stretch * shift, 0): see primitive_geometry.h.
// Three programs share it: the lit pass; with OUTLINE defined the outline hull (pushed out
// by a width in pixels); with DEPTH_ONLY the sun's shadow map.
inline constexpr const char* kOutlineDefine = "#define OUTLINE 1\n";
inline constexpr const char* kDepthOnlyDefine = "#define DEPTH_ONLY 1\n";

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aOutlineNormal;
layout(location = 3) in vec2 aPartStretch;

uniform mat4 uViewProjection;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec3 uScale;
uniform float uShift;

#ifdef OUTLINE
uniform vec2 uHalfViewport;  // pixels
uniform float uOutlinePixels;
#elif !defined(DEPTH_ONLY)
uniform vec4 uColors[4];    // linear rgb, alpha
uniform vec4 uSurfaces[4];  // roughness, metallic, toon, rim
uniform vec4 uEmissive[4];  // linear rgb, look
uniform mat4 uShadowMatrix;  // world to the shadow map's 0..1 coordinates
uniform float uShadowNormalOffset;  // metres along the normal, against shadow acne
out vec3 vNormal;
out vec3 vWorld;
out vec3 vShadow;
flat out vec4 vColor;
flat out vec4 vSurface;    // roughness, metallic, toon, rim: the tier's look applied
flat out vec4 vEmissive;
flat out vec3 vHighlight;  // shininess, the highlight's strength, the metal's mirroring

const int kGold = 1;
const int kDiamond = 2;
#endif

void main() {
  vec3 local = aPosition * uScale + vec3(0.0, aPartStretch.y * uShift, 0.0);
  vec4 world = uModel * vec4(local, 1.0);
  vec4 clip = uViewProjection * world;
#ifdef OUTLINE
  // The outline normal's direction on screen (perspective included), in pixels.
  vec3 normal = uNormalMatrix * aOutlineNormal;
  float normalLength = length(normal);
  if (normalLength > 0.0 && clip.w > 0.0) {
    vec4 along = uViewProjection * vec4(normal / normalLength, 0.0);
    vec2 screen = (along.xy * clip.w - clip.xy * along.w) * uHalfViewport;
    float screenLength = length(screen);
    if (screenLength > 0.0) {
      clip.xy += screen / screenLength * uOutlinePixels / uHalfViewport * clip.w;
    }
  }
#elif !defined(DEPTH_ONLY)
  vNormal = uNormalMatrix * aNormal;
  vWorld = world.xyz;
  float normalLength = length(vNormal);
  vec3 offset = normalLength > 0.0 ? vNormal / normalLength * uShadowNormalOffset : vec3(0.0);
  vShadow = (uShadowMatrix * vec4(world.xyz + offset, 1.0)).xyz;
  int part = int(aPartStretch.x + 0.5);
  vColor = uColors[part];
  vEmissive = uEmissive[part];
  // What a draw's material settles once, here rather than for every pixel.
  vec4 surface = uSurfaces[part];
  int look = int(vEmissive.w + 0.5);
  if (look == kGold) {
    surface.y = 1.0;
    surface.x = min(surface.x, 0.3);
  } else if (look == kDiamond) {
    surface.x = 0.08;
    surface.w = max(surface.w, 0.6);
  }
  vSurface = surface;
  float smoothness = 1.0 - surface.x;
  float shininess = exp2(11.0 * smoothness + 1.0);
  vHighlight = vec3(shininess, (shininess + 8.0) * 0.04 * smoothness,
                    surface.y * (0.6 + 0.4 * smoothness));
#endif
  gl_Position = clip;
}
)";

// Linear light to sRGB's encoding within about 1/255, without the per-channel pow that a
// software renderer pays dearly for: x (1.13 - 0.13 x) with x the square root.
inline constexpr const char* kEncodeSrgb = R"(
vec3 EncodeSrgb(vec3 linear) {
  vec3 x = sqrt(clamp(linear, 0.0, 1.0));
  return x * (1.13 - 0.13 * x);
}
)";

// Linear light throughout, written out as sRGB: the sun (shadowed through the map with
// percentage-closer filtering over SHADOW_TAPS hardware-filtered taps), the sky's and the
// ground's ambient by the way a face turns, a highlight whose size follows the roughness
// and whose colour follows the metal, a toon band and a rim for characters, the tier looks,
// then fog toward the horizon's colour with distance.
inline constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec3 vShadow;
flat in vec4 vColor;
flat in vec4 vSurface;
flat in vec4 vEmissive;
flat in vec3 vHighlight;

uniform vec3 uToLight;  // unit, world space
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // metres: where fog starts, where it hides everything
uniform float uTime;     // seconds, for the looks that move
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;  // 1 / the map's size

out vec4 fragColor;

const int kDiamond = 2;
const int kRainbow = 3;

float SunVisibility() {
  if (any(lessThan(vShadow, vec3(0.0))) || any(greaterThan(vShadow, vec3(1.0)))) return 1.0;
  vec3 p = vec3(vShadow.xy, vShadow.z - 0.0015);
#if SHADOW_TAPS > 1
  float d = 0.75 * uShadowTexel;
  return 0.25 * (texture(uShadowMap, p + vec3(-d, -d, 0.0)) + texture(uShadowMap, p + vec3(d, -d, 0.0)) +
                 texture(uShadowMap, p + vec3(-d, d, 0.0)) + texture(uShadowMap, p + vec3(d, d, 0.0)));
#else
  return texture(uShadowMap, p);
#endif
}

vec3 HueShifted(vec3 c, float turns) {
  // A turn about the grey axis: keeps the brightness, walks the hue round.
  float a = turns * 6.2831853;
  vec3 k = vec3(0.57735);
  return c * cos(a) + cross(k, c) * sin(a) + k * dot(k, c) * (1.0 - cos(a));
}

void main() {
  float normalLength = length(vNormal);
  vec3 n = normalLength > 0.0 ? vNormal / normalLength : vec3(0.0, 1.0, 0.0);
  vec3 toEye = uCameraPosition - vWorld;
  float distance = length(toEye);
  vec3 v = distance > 0.0 ? toEye / distance : n;

  vec3 base = vColor.rgb;
  float smoothness = 1.0 - vSurface.x;
  float metallic = vSurface.y;
  float toon = vSurface.z;
  float rim = vSurface.w;
  vec3 emissive = vEmissive.rgb;
  int look = int(vEmissive.w + 0.5);
  float glint = 0.0;
  if (look == kDiamond) {
    // Facets: the world position cut into cells, each flashing at its own moment.
    vec3 cell = floor(vWorld * 9.0);
    float phase = fract(sin(dot(cell, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
    glint = pow(max(sin(uTime * 3.0 + phase * 6.2831853), 0.0), 24.0);
  } else if (look == kRainbow) {
    base = max(HueShifted(base, uTime * 0.25 + dot(vWorld, vec3(0.15, 0.1, 0.15))), vec3(0.0));
  }

  float facing = dot(n, uToLight);
  float lit = max(facing, 0.0);
  lit = mix(lit, smoothstep(0.3, 0.4, facing), toon);
  float sun = lit * (facing > 0.0 ? SunVisibility() : 0.0);

  float shininess = vHighlight.x;
  vec3 h = normalize(uToLight + v);
  float nv = max(dot(n, v), 0.0);
  // Schlick's stand-in for pow(n.h, shininess): the same highlight, a division instead of a
  // logarithm and an exponential per pixel.
  float nh = max(dot(n, h), 0.0);
  float lobe = nh / (shininess - shininess * nh + nh);
  float specular = lobe * vHighlight.y;
  vec3 f0 = mix(vec3(0.04), base, metallic);
  float edge = 1.0 - nv;
  float edge2 = edge * edge;
  vec3 fresnel = f0 + (1.0 - f0) * (edge2 * edge2 * edge) * smoothness;

  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 diffuseColour = base * (1.0 - metallic);
  vec3 colour = diffuseColour * (ambient + uLightColor * sun);
  colour += uLightColor * specular * fresnel * sun;
  // A metal mirrors its surroundings: the sky above it, tinted by itself.
  colour += base * ambient * vHighlight.z;
  colour += rim * (edge2 * edge) * uSkyAmbient;
  colour += glint * uLightColor * 2.0;
  colour += emissive;

  float fog = smoothstep(uFogRange.x, uFogRange.y, distance);
  colour = mix(colour, uFogColor, fog);
  fragColor = vec4(EncodeSrgb(colour), 1.0);
}
)";

inline constexpr const char* kOutlineFragment = R"(
uniform vec4 uOutlineColor;
out vec4 fragColor;
void main() { fragColor = uOutlineColor; }
)";

inline constexpr const char* kDepthOnlyFragment = R"(
void main() {}
)";

// The sky: one triangle over the whole screen at the far plane, drawn after the world so
// that only the pixels nothing covers are shaded. The view ray's height picks between the
// horizon's colour and the zenith's; the sun shows as a soft disc. Colours are linear.
inline constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uToLight;
uniform vec3 uLightColor;
out vec4 fragColor;
void main() {
  vec4 nearPoint = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
  vec4 farPoint = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 ray = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  float height = clamp(ray.y, 0.0, 1.0);
  vec3 colour = mix(uHorizon, uZenith, sqrt(height));
  float sun = max(dot(ray, uToLight), 0.0);
  float sun4 = sun * sun * sun * sun;
  float glow = sun4 * sun4 * sun4;  // the twelfth power: a wide halo
  float disc = smoothstep(0.9994, 0.9998, sun);
  colour += uLightColor * (disc * 6.0 + glow * 0.15);
  fragColor = vec4(EncodeSrgb(colour), 1.0);
}
)";

// Every glyph takes the depth of its label's anchor (pulled toward the camera), so that a
// label turned toward the camera next to a wall is not cut by the wall: it hides only
// behind what stands in front of its anchor.
inline constexpr const char* kLabelVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aDepthAnchor;

uniform mat4 uViewProjection;

out vec2 vUv;
out vec4 vColor;

void main() {
  vUv = aUv;
  vColor = aColor;
  vec4 clip = uViewProjection * vec4(aPosition, 1.0);
  vec4 anchor = uViewProjection * vec4(aDepthAnchor, 1.0);
  if (anchor.w > 0.0) clip.z = clamp(anchor.z / anchor.w, -1.0, 1.0) * clip.w;
  gl_Position = clip;
}
)";

// Letters over a dark halo (the atlas's coverage spread in eight directions), so that they
// read over the sky and the ground alike. Premultiplied alpha out.
inline constexpr const char* kLabelFragment = R"(
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uAtlas;
uniform vec2 uHaloStep;  // the halo's reach, atlas coordinates
uniform vec4 uHaloColor;

out vec4 fragColor;

const vec2 kDirections[8] = vec2[8](vec2(1.0, 0.0), vec2(0.7071, 0.7071), vec2(0.0, 1.0),
    vec2(-0.7071, 0.7071), vec2(-1.0, 0.0), vec2(-0.7071, -0.7071), vec2(0.0, -1.0),
    vec2(0.7071, -0.7071));

void main() {
  float ink = texture(uAtlas, vUv).r;
  float halo = 0.0;
  for (int i = 0; i < 8; ++i) halo = max(halo, texture(uAtlas, vUv + kDirections[i] * uHaloStep).r);
  float haloAlpha = halo * uHaloColor.a * (1.0 - ink);
  float alpha = (ink + haloAlpha) * vColor.a;
  if (alpha < 0.004) discard;
  fragColor = vec4((vColor.rgb * ink + uHaloColor.rgb * haloAlpha) * vColor.a, alpha);
}
)";

}  // namespace dz::desktop::shaders
