// velmora-heart-icons OUTPUT_DIRECTORY: paints the heart at the three sizes the resources
// carry and writes heart-48.ico, heart-16.ico and heart-32.ico for the resource compiler,
// with a PNG picture of each beside it for the documentation.
#include "heart_painter.h"
#include "ico_file.h"
#include "png_file.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

bool writeFile(const std::filesystem::path& path, const tools::Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (file) return true;
    std::cerr << "velmora-heart-icons: cannot write " << path << '\n';
    return false;
}

} // namespace

int main(int argumentCount, char** arguments) {
    if (argumentCount != 2) {
        std::cerr << "usage: velmora-heart-icons OUTPUT_DIRECTORY\n";
        return 2;
    }
    const std::filesystem::path directory = arguments[1];
    std::error_code error;
    std::filesystem::create_directories(directory, error);

    for (int size : {48, 16, 32}) {
        const tools::Raster heart = tools::paintHeart(size);
        const std::string name = "heart-" + std::to_string(size);
        if (!writeFile(directory / (name + ".ico"), tools::encodeIcoFile(heart)) ||
            !writeFile(directory / (name + ".png"), tools::encodePngFile(heart)))
            return 1;
    }
    return 0;
}
