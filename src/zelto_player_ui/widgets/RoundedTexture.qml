import QtQuick

// Draws a texture provider (an image, or a ShaderEffectSource) cut to a rounded rectangle, in
// one pass and without an offscreen mask; optionally only a crop of it, or blurred.
ShaderEffect {
    // The texture provider to draw.
    property variant source
    property real radius: 0
    // x, y, width, height of the part of the texture to show, in texture coordinates.
    property vector4d crop: Qt.vector4d(0, 0, 1, 1)
    // In pixels; 0 draws the texture sharp. A blurred source must have mipmaps.
    property real blurRadius: 0

    property size itemSize: Qt.size(width, height)
    fragmentShader: blurRadius > 0 ? "qrc:/zelto_player_ui/shaders/rounded_texture_blurred.frag.qsb"
                                   : "qrc:/zelto_player_ui/shaders/rounded_texture.frag.qsb"
}
