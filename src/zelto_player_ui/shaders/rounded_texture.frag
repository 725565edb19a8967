#version 440

// A texture cut to a rounded rectangle in one pass: the crop rectangle of the texture covers the
// item, and coverage fades out over one pixel past the rounded corners. Built with BLURRED
// defined, it draws the texture blurred by blurRadius.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    float radius;
    // x, y, width, height of the shown part of the texture, in texture coordinates.
    vec4 crop;
    // In pixels; read by the blurred variant only.
    float blurRadius;
};

layout(binding = 1) uniform sampler2D source;

#ifdef BLURRED
vec4 blurred(vec2 at) {
    // 5 x 5 taps across the blur's reach, weighted like a Gaussian, each read from the mipmap
    // level whose texels are as wide as the gap between taps so that nothing between is lost.
    float gap = max(blurRadius / 2.0, 1.0);
    vec2 step = gap * crop.zw / itemSize;
    float level = log2(gap);
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -2; i <= 2; ++i) {
        for (int j = -2; j <= 2; ++j) {
            float weight = exp(-float(i * i + j * j) / 4.5);
            sum += texture(source, at + vec2(i, j) * step, level) * weight;
            total += weight;
        }
    }
    return sum / total;
}
#endif

void main() {
    vec2 at = crop.xy + qt_TexCoord0 * crop.zw;
#ifdef BLURRED
    vec4 color = blurred(at);
#else
    vec4 color = texture(source, at);
#endif

    vec2 halfSize = itemSize * 0.5;
    vec2 pastCorner = abs(qt_TexCoord0 * itemSize - halfSize) - (halfSize - vec2(radius));
    float outside = length(max(pastCorner, 0.0)) + min(max(pastCorner.x, pastCorner.y), 0.0)
                    - radius;
    float coverage = clamp(0.5 - outside, 0.0, 1.0);
    fragColor = color * (coverage * qt_Opacity);
}
