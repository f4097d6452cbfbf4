// The icon pictures shown in the documentation (docs/icons) must be exactly what the icon
// painter makes now; after changing the painter, copy them from the build's resources/icons.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(IconPictures, DocumentationShowsWhatThePainterMakes) {
    for (const char* name : {"heart-48.png", "heart-16.png", "heart-32.png"}) {
        SCOPED_TRACE(name);
        const std::vector<char> painted =
            fileBytes(std::string(VELMORA_PAINTED_ICONS) + "/" + name);
        ASSERT_FALSE(painted.empty());
        EXPECT_EQ(fileBytes(std::string(VELMORA_DOCUMENTED_ICONS) + "/" + name), painted);
    }
}

} // namespace
