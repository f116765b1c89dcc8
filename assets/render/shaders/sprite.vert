// Sprites (the clouds): the same per-instance data as meshes (instances.glsl), but no lighting,
// and the fog worked out per corner: a sprite is far and small in depth, so it barely varies
// across it.
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;

uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform float uFogDensity;
uniform vec4 uUvRect;  // the picture's non-empty part: corner, size

out vec2 vUv;
out vec4 vColor;
out float vFog;

void main() {
  vColor = instanceColor();
  vec4 world = instanceModel() * vec4(aPosition, 1.0);
  vec3 away = (uCameraPosition - world.xyz) * uFogDensity;
  vFog = 1.0 - exp2(-1.442695 * dot(away, away));
  vUv = uUvRect.xy + aUv * uUvRect.zw;
  gl_Position = uViewProjection * world;
}
