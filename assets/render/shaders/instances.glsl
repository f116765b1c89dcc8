// The per-instance data shared by meshes and sprites: eight texels an instance (model matrix,
// normal matrix, colour) in a float texture of rows 1024 texels long (InstanceBuffer), so any
// run of instances is one instanced draw.
uniform highp sampler2D uInstances;
uniform int uInstanceBase;

vec4 instanceTexel(int i) {
  int texel = (uInstanceBase + gl_InstanceID) * 8 + i;
  return texelFetch(uInstances, ivec2(texel & 1023, texel >> 10), 0);
}

mat4 instanceModel() {
  return mat4(instanceTexel(0), instanceTexel(1), instanceTexel(2), instanceTexel(3));
}

mat3 instanceNormalMatrix() {
  return mat3(instanceTexel(4).xyz, instanceTexel(5).xyz, instanceTexel(6).xyz);
}

vec4 instanceColor() { return instanceTexel(7); }
