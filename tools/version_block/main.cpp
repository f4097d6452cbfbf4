// velmora-version-block-fixup: gives the version block's empty strings values of length 0,
// which windres cannot write itself. Two forms, one per way the block is stored:
//   velmora-version-block-fixup res INPUT.res OUTPUT.res   a compiled resource file, copied
//   velmora-version-block-fixup exe PROGRAM.exe            a linked program, changed in place
#include "../../platform/resources/resource_file.h"
#include "pe_checksum.h"
#include "pe_version_resource.h"
#include "version_block.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>

namespace {

std::optional<tools::Bytes> readFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return tools::Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool writeFile(const char* path, const tools::Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    return static_cast<bool>(file);
}

std::optional<tools::Bytes> fixedVersionBlock(platform::ByteSpan data) {
    std::optional<tools::VersionBlock> block = tools::readVersionBlock(data);
    if (!block) return std::nullopt;
    tools::emptyBareTerminators(*block);
    return tools::writeVersionBlock(*block);
}

// Each entry again with its header's DataSize updated, its data and the padding to a DWORD.
std::optional<tools::Bytes> fixedResourceFile(const tools::Bytes& input) {
    const std::optional<platform::ResourceFile> resources = platform::ResourceFile::read(input);
    if (!resources) return std::nullopt;
    tools::Bytes output;
    for (const platform::ResourceEntry& entry : resources->entries()) {
        std::optional<tools::Bytes> data = tools::Bytes(entry.data.begin(), entry.data.end());
        if (entry.type == platform::ResourceName{true, platform::resource_type::version})
            data = fixedVersionBlock(entry.data);
        if (!data) return std::nullopt;
        const std::size_t start = output.size();
        tools::appendLittleEndian32(output, static_cast<std::uint32_t>(data->size()));
        output.insert(output.end(), entry.header.begin() + 4, entry.header.end());
        output.insert(output.end(), data->begin(), data->end());
        tools::padToDoubleWord(output, start);
    }
    return output;
}

// The block is never longer after the fix-up, so it is written over the old one, the rest
// zeroed, the data entry's Size set to the new length and the image checksum renewed.
bool fixProgram(tools::Bytes& image) {
    const std::optional<tools::PeResourceData> resource = tools::findVersionResource(image);
    if (!resource) return false;
    const std::optional<tools::Bytes> fixed =
        fixedVersionBlock(platform::ByteSpan(image).subspan(resource->dataOffset, resource->size));
    if (!fixed || fixed->size() > resource->size) return false;
    const auto data = image.begin() + static_cast<std::ptrdiff_t>(resource->dataOffset);
    std::fill(std::copy(fixed->begin(), fixed->end(), data), data + resource->size, 0);
    tools::Bytes sizeField;
    tools::appendLittleEndian32(sizeField, static_cast<std::uint32_t>(fixed->size()));
    std::copy(sizeField.begin(), sizeField.end(),
              image.begin() + static_cast<std::ptrdiff_t>(resource->sizeFieldOffset));
    return tools::updatePeChecksum(image);
}

int fail(std::string_view message, const char* path) {
    std::cerr << "velmora-version-block-fixup: " << message << ' ' << path << '\n';
    return 1;
}

} // namespace

int main(int argumentCount, char** arguments) {
    const std::string_view form = argumentCount > 1 ? arguments[1] : "";
    if (!((form == "res" && argumentCount == 4) || (form == "exe" && argumentCount == 3))) {
        std::cerr << "usage: velmora-version-block-fixup res INPUT.res OUTPUT.res\n"
                     "       velmora-version-block-fixup exe PROGRAM.exe\n";
        return 2;
    }
    std::optional<tools::Bytes> input = readFile(arguments[2]);
    if (!input) return fail("cannot read", arguments[2]);

    if (form == "res") {
        const std::optional<tools::Bytes> output = fixedResourceFile(*input);
        if (!output) return fail("no well-formed version block in", arguments[2]);
        if (!writeFile(arguments[3], *output)) return fail("cannot write", arguments[3]);
        return 0;
    }
    if (!fixProgram(*input)) return fail("no well-formed version block in", arguments[2]);
    if (!writeFile(arguments[2], *input)) return fail("cannot write", arguments[2]);
    return 0;
}
