#version 330 core
// Sunlight with a sky/ground ambient, a soft rim from the horizon and a little fog, so the
// track's top, sides and edges read apart from any angle. "Transparentar" (uReveal) makes a
// track materialise: a front sweeps out from the start, breaking up in noise with a bright
// edge; at -1 and below the surface is whole.
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;  // premultiplied alpha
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
uniform int uUnlit;
uniform float uReveal;
uniform vec3 uRevealGlow;
uniform float uRevealLength;

out vec4 fragColor;

float hash(vec3 p) {
  p = fract(p * 0.3183099 + vec3(0.71, 0.113, 0.419));
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}

float valueNoise(vec3 x) {
  vec3 i = floor(x);
  vec3 f = fract(x);
  f = f * f * (3.0 - 2.0 * f);
  return mix(mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x),
                 mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y),
             mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x),
                 mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y), f.z);
}

void main() {
  vec4 texel = texture(uTexture, vUv);
  float alpha = vColor.a * texel.a;
  vec3 albedo = vColor.rgb * (texel.a > 0.0 ? texel.rgb / texel.a : vec3(0.0));

  float glow = 0.0;
  if (uReveal > -1.0) {
    float progress = clamp((0.7 - uReveal) / 1.7, 0.0, 1.0);
    float front = progress * 1.25 - 0.1;  // overshoots both ends: nothing at 0.7, all at -1
    float noise = 0.6 * valueNoise(vWorldPosition * 1.3) + 0.4 * valueNoise(vWorldPosition * 3.7);
    float along = clamp(length(vWorldPosition) / uRevealLength, 0.0, 1.0);
    float key = 0.5 * noise + 0.5 * along;
    if (key > front) discard;
    glow = 1.0 - smoothstep(0.0, 0.08, front - key);
  }

  vec3 color = albedo;
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    vec3 toLight = -uSunDirection;
    vec3 toEye = normalize(uCameraPosition - vWorldPosition);
    float lit = max(dot(n, toLight), 0.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 halfway = normalize(toLight + toEye);
    float specular = pow(max(dot(n, halfway), 0.0), mix(12.0, 96.0, uGloss)) * uSpecularStrength * (0.4 + uGloss) * lit;
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * uRimStrength;
    color = albedo * (ambient + uSunColor * lit) + uSunColor * specular + uFogColor * rim;
    color = mix(color, albedo, uEmission);
  }
  color = mix(color, uRevealGlow, glow);

  float distance = length(uCameraPosition - vWorldPosition);
  float fog = 1.0 - exp(-pow(distance * uFogDensity, 2.0));
  color = mix(color, uFogColor, fog);
  fragColor = vec4(color * alpha, alpha);
}
