#version 440

// A picture cut to a rounded rectangle in one pass: the crop rectangle of the texture covers the
// item, and coverage fades out over one pixel past the rounded corners.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    float radius;
    // x, y, width, height of the shown part of the texture, in texture coordinates.
    vec4 crop;
};

layout(binding = 1) uniform sampler2D source;

void main() {
    vec2 halfSize = itemSize * 0.5;
    vec2 pastCorner = abs(qt_TexCoord0 * itemSize - halfSize) - (halfSize - vec2(radius));
    float outside = length(max(pastCorner, 0.0)) + min(max(pastCorner.x, pastCorner.y), 0.0)
                    - radius;
    float coverage = clamp(0.5 - outside, 0.0, 1.0);
    fragColor = texture(source, crop.xy + qt_TexCoord0 * crop.zw) * (coverage * qt_Opacity);
}
