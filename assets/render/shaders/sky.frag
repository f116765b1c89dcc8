#version 330 core
// The sky behind everything: a gradient by the height of the view ray, with a glow round the sun.
in vec2 vNdc;

uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;

out vec4 fragColor;

void main() {
  vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
  vec3 ray = normalize(far.xyz / far.w - uCameraPosition);
  float up = ray.y;
  vec3 color = up >= 0.0 ? mix(uHorizon, uTop, pow(up, 0.55)) : mix(uHorizon, uBottom, pow(-up, 0.45));
  float sun = max(dot(ray, -uSunDirection), 0.0);
  color += uSunColor * (pow(sun, 400.0) * 0.5 + pow(sun, 12.0) * 0.12);
  fragColor = vec4(color, 1.0);
}
