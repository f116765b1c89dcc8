// One triangle that covers the screen; no vertex buffer needed. The view ray is a linear
// function of the screen position, so it is worked out here and interpolated.
uniform vec3 uRayRight;    // camera right * tan(half horizontal fov)
uniform vec3 uRayUp;       // camera up * tan(half vertical fov)
uniform vec3 uRayForward;  // camera forward

out vec3 vRay;

void main() {
  vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vec2 ndc = corner * 2.0 - 1.0;
  vRay = uRayForward + uRayRight * ndc.x + uRayUp * ndc.y;
  gl_Position = vec4(ndc, 1.0, 1.0);
}
