#version 330 core
// Sprites (the clouds): the same per-instance data as meshes, but no lighting, and the fog
// worked out per corner: a sprite is far and small in depth, so it barely varies across it.
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;

uniform samplerBuffer uInstances;
uniform int uInstanceBase;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform float uFogDensity;
uniform vec4 uUvRect;  // the picture's non-empty part: corner, size

out vec2 vUv;
out vec4 vColor;
out float vFog;

void main() {
  int base = (uInstanceBase + gl_InstanceID) * 8;
  mat4 model = mat4(texelFetch(uInstances, base), texelFetch(uInstances, base + 1),
                    texelFetch(uInstances, base + 2), texelFetch(uInstances, base + 3));
  vColor = texelFetch(uInstances, base + 7);
  vec4 world = model * vec4(aPosition, 1.0);
  vec3 away = (uCameraPosition - world.xyz) * uFogDensity;
  vFog = 1.0 - exp2(-1.442695 * dot(away, away));
  vUv = uUvRect.xy + aUv * uUvRect.zw;
  gl_Position = uViewProjection * world;
}
