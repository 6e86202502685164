// The scene renderer's GLSL 3.30 sources. The mesh vertex shader serves two programs: the
// lit pass, and with OUTLINE defined the outline hull (pushed out by a width in pixels).
#pragma once

namespace dz::desktop::shaders {

inline constexpr const char* kVersion = "#version 330 core\n";
inline constexpr const char* kOutlineDefine = "#define OUTLINE 1\n";

// local = position * scale + (0, stretch * shift, 0): see primitive_geometry.h.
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
#else
uniform vec4 uColors[4];
out vec3 vNormal;
flat out vec4 vColor;
#endif

void main() {
  vec3 local = aPosition * uScale + vec3(0.0, aPartStretch.y * uShift, 0.0);
  vec4 clip = uViewProjection * (uModel * vec4(local, 1.0));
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
#else
  vNormal = uNormalMatrix * aNormal;
  vColor = uColors[int(aPartStretch.x + 0.5)];
#endif
  gl_Position = clip;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
flat in vec4 vColor;

uniform vec3 uToLight;  // unit, world space
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;

out vec4 fragColor;

void main() {
  float normalLength = length(vNormal);
  vec3 n = normalLength > 0.0 ? vNormal / normalLength : vec3(0.0, 1.0, 0.0);
  float diffuse = max(dot(n, uToLight), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  fragColor = vec4(vColor.rgb * (ambient + uLightColor * diffuse), 1.0);
}
)";

inline constexpr const char* kOutlineFragment = R"(
uniform vec4 uOutlineColor;
out vec4 fragColor;
void main() { fragColor = uOutlineColor; }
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
