#version 330 core
// Shared by every mesh and sprite: the per-instance matrices and colour come from a buffer
// texture, eight texels per instance (model matrix, normal matrix, colour).
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;

uniform samplerBuffer uInstances;
uniform int uInstanceBase;
uniform mat4 uViewProjection;

out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;

void main() {
  int base = (uInstanceBase + gl_InstanceID) * 8;
  mat4 model = mat4(texelFetch(uInstances, base), texelFetch(uInstances, base + 1),
                    texelFetch(uInstances, base + 2), texelFetch(uInstances, base + 3));
  mat3 normalMatrix = mat3(texelFetch(uInstances, base + 4).xyz, texelFetch(uInstances, base + 5).xyz,
                           texelFetch(uInstances, base + 6).xyz);
  vColor = texelFetch(uInstances, base + 7);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = normalMatrix * aNormal;
  vUv = aUv;
  gl_Position = uViewProjection * world;
}
