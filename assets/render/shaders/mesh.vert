// Every lit mesh: the per-instance matrices and colour come from instances.glsl, joined before.
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;

uniform mat4 uViewProjection;

out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;

void main() {
  vColor = instanceColor();
  vec4 world = instanceModel() * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = instanceNormalMatrix() * aNormal;
  vUv = aUv;
  gl_Position = uViewProjection * world;
}
