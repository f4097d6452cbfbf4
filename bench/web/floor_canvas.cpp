// The floor for the page's figures: a C++ program built with the page's emscripten and link
// options that shows a window-sized picture on a canvas once and does nothing else. Whatever
// Velmora's page costs beyond this is Velmora's own (Cairo, the layer, the form).
#include <cstdint>
#include <emscripten.h>
#include <vector>

EM_JS(void, floor_show, (const std::uint8_t* rgba, int width, int height), {
    const canvas = document.getElementById('velmora');
    canvas.width = width;
    canvas.height = height;
    canvas.hidden = false;
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                                width, height);
    canvas.getContext('2d').putImageData(image, 0, 0);
    performance.mark('velmora-first-frame');
    document.title = 'floor';
});

int main() {
    constexpr int width = 469;
    constexpr int height = 86;
    std::vector<std::uint8_t> rgba(width * height * 4, 0xF0);
    floor_show(rgba.data(), width, height);
}
