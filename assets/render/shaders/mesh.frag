// Sunlight with a sky/ground ambient, a soft rim from the horizon and a little fog, so the
// track's top, sides and edges read apart from any angle. uReveal (the material float that
// look.json names under reveal.property) makes a track materialise: a front sweeps out from
// the start and the surface appears in small cells, each flashing bright as it arrives; at -1 and below the surface is whole. Sprites have a
// program of their own (sprite.frag).
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;  // premultiplied alpha
uniform int uTextured;       // plain surfaces skip the texture fetch
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;  // the way the light travels
uniform vec3 uSunColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uRimStrength;
uniform float uSpecularStrength;
uniform float uGloss;
uniform float uEmission;
uniform float uReveal;
uniform vec3 uRevealGlow;
uniform float uRevealLength;

out vec4 fragColor;

// x^n for x in [0, 1], without exp/log (Schlick's approximation): cheap on software GL.
float powApprox(float x, float n) {
  return x / (n - n * x + x);
}

float hash(vec3 p) {
  p = fract(p * 0.3183099 + vec3(0.71, 0.113, 0.419));
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

void main() {
  vec4 texel = uTextured != 0 ? texture(uTexture, vUv) : vec4(1.0);
  float alpha = vColor.a * texel.a;
  vec3 albedo = vColor.rgb * (texel.a > 0.0 ? texel.rgb / texel.a : vec3(0.0));

  float glow = 0.0;
  if (uReveal > -1.0) {
    float progress = clamp((0.7 - uReveal) / 1.7, 0.0, 1.0);
    float front = progress * 1.25 - 0.1;  // overshoots both ends: nothing at 0.7, all at -1
    float cell = hash(floor(vWorldPosition * 2.5));
    float along = clamp(length(vWorldPosition) / uRevealLength, 0.0, 1.0);
    float key = 0.5 * cell + 0.5 * along;
    if (key > front) discard;
    glow = 1.0 - smoothstep(0.0, 0.08, front - key);
  }

  vec3 n = normalize(vNormal);
  vec3 toLight = -uSunDirection;
  vec3 toEye = normalize(uCameraPosition - vWorldPosition);
  float lit = max(dot(n, toLight), 0.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  vec3 halfway = normalize(toLight + toEye);
  float specular = powApprox(max(dot(n, halfway), 0.0), mix(12.0, 96.0, uGloss)) * uSpecularStrength * (0.4 + uGloss) * lit;
  float edge = 1.0 - max(dot(n, toEye), 0.0);
  float rim = edge * edge * edge * uRimStrength;
  vec3 color = albedo * (ambient + uSunColor * lit) + uSunColor * specular + uFogColor * rim;
  color = mix(color, albedo, uEmission);
  color = mix(color, uRevealGlow, glow);

  vec3 away = (uCameraPosition - vWorldPosition) * uFogDensity;
  float fog = 1.0 - exp2(-1.442695 * dot(away, away));
  color = mix(color, uFogColor, fog);
  fragColor = vec4(color * alpha, alpha);
}
