// The sky behind everything: a gradient by the height of the view ray, with a glow round the
// sun. Kept to a few multiplies a pixel: it covers the whole screen on software GL too.
in vec3 vRay;

uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;

out vec4 fragColor;

void main() {
  vec3 ray = normalize(vRay);
  float up = clamp(ray.y, 0.0, 1.0);
  float down = clamp(-ray.y, 0.0, 1.0);
  float a = 1.0 - up;
  float b = 1.0 - down;
  vec3 color = mix(uHorizon, uTop, 1.0 - a * a * a);
  color = mix(color, uBottom, 1.0 - b * b);
  float sun = max(dot(ray, -uSunDirection), 0.0);
  float s2 = sun * sun;
  float s4 = s2 * s2;
  float s8 = s4 * s4;
  color += uSunColor * (s8 * s4 * 0.12 + smoothstep(0.9990, 0.9996, sun) * 0.5);
  fragColor = vec4(color, 1.0);
}
