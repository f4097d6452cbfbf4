// libFuzzer target for `velmora-score -`'s input side: any bytes through the line reader
// (as a file descriptor, as the command reads it) and the line rules, and the code page
// conversion both ways. Checks what the conversion promises, not only that nothing crashes.
#include "line_reader.h"
#include "pair_line.h"
#include "text/code_page.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

void readEveryLine(const std::uint8_t* data, std::size_t size) {
    const int file = memfd_create("velmora-score-input", 0);
    if (file < 0) std::abort();
    if (write(file, data, size) != static_cast<ssize_t>(size) || lseek(file, 0, SEEK_SET) != 0)
        std::abort();
    LineReader reader(file);
    std::string_view line;
    for (LineReader::Status status; (status = reader.next(line)) != LineReader::Status::end;) {
        if (status == LineReader::Status::readError) std::abort();
        if (status == LineReader::Status::line) {
            if (line.find('\n') != std::string_view::npos) std::abort();
            scorePairLine(line);
        }
    }
    close(file);
}

void convertBothWays(std::string_view bytes) {
    using namespace platform::codepage;
    // Any bytes as UTF-8: one code page character for each character or bad byte at most.
    const std::string fromAny = fromUtf8(bytes);
    if (fromAny.size() > bytes.size()) std::abort();
    // Valid UTF-8 converts strictly to the same as leniently.
    if (const auto strict = fromUtf8Strict(bytes); strict && *strict != fromAny) std::abort();
    // Any code page text goes to valid UTF-8, at most three bytes a character.
    const std::string utf8 = toUtf8(bytes);
    if (utf8.size() > 3 * bytes.size()) std::abort();
    // ... and back: every code page byte stands for a character of its own.
    if (fromUtf8Strict(utf8) != std::optional<std::string>(bytes)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readEveryLine(data, size);
    convertBothWays({reinterpret_cast<const char*>(data), size});
    return 0;
}
