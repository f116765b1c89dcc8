// A tinted picture with premultiplied alpha under the fog: the whole cost of a cloud pixel, and
// clouds cover much of the screen, so it is kept to one fetch and a few multiplies. Empty
// texels are dropped before blending.
in vec2 vUv;
in vec4 vColor;
in float vFog;

uniform sampler2D uTexture;  // premultiplied alpha
uniform vec3 uFogColor;

out vec4 fragColor;

void main() {
  vec4 texel = texture(uTexture, vUv);
  float alpha = texel.a * vColor.a;
  if (alpha < 0.002) discard;
  vec3 color = texel.rgb * vColor.rgb * vColor.a;  // the tinted colour, already times alpha
  fragColor = vec4(mix(color, uFogColor * alpha, vFog), alpha);
}
