// velmora-heart-icons OUTPUT_DIRECTORY: paints the heart at the three sizes the resources
// carry and writes heart-48.ico, heart-16.ico and heart-32.ico for the resource compiler,
// with a PNG picture of each beside it for the documentation.
// velmora-heart-icons --theme OUTPUT_DIRECTORY: paints the heart at each size that desktop
// launchers ask the hicolor icon theme for, one PNG picture per size, each painted anew.
#include "heart_painter.h"
#include "ico_file.h"
#include "png_file.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr int resourceSizes[] = {48, 16, 32};
constexpr int themeSizes[] = {16, 24, 32, 48, 64, 128, 256};

bool writeFile(const std::filesystem::path& path, const tools::Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (file) return true;
    std::cerr << "velmora-heart-icons: cannot write " << path << '\n';
    return false;
}

std::filesystem::path pathFor(const std::filesystem::path& directory, int size,
                              std::string_view extension) {
    return directory / ("heart-" + std::to_string(size) + std::string(extension));
}

bool writeResourceIcons(const std::filesystem::path& directory) {
    for (int size : resourceSizes) {
        const tools::Raster heart = tools::paintHeart(size);
        if (!writeFile(pathFor(directory, size, ".ico"), tools::encodeIcoFile(heart)) ||
            !writeFile(pathFor(directory, size, ".png"), tools::encodePngFile(heart)))
            return false;
    }
    return true;
}

bool writeThemeIcons(const std::filesystem::path& directory) {
    for (int size : themeSizes) {
        if (!writeFile(pathFor(directory, size, ".png"),
                       tools::encodePngFile(tools::paintHeart(size))))
            return false;
    }
    return true;
}

} // namespace

int main(int argumentCount, char** arguments) {
    const bool theme = argumentCount == 3 && std::string_view(arguments[1]) == "--theme";
    if (argumentCount != 2 && !theme) {
        std::cerr << "usage: velmora-heart-icons [--theme] OUTPUT_DIRECTORY\n";
        return 2;
    }
    const std::filesystem::path directory = arguments[argumentCount - 1];
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    return (theme ? writeThemeIcons(directory) : writeResourceIcons(directory)) ? 0 : 1;
}
