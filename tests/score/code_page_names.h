// Names outside Western Europe, with the bytes that the published table of their code page
// gives each letter, and the score those bytes make, worked out here by the rule itself (a
// signed byte each, spaces skipped, A-Z folded, the sum times 53, remainder by 100) so that
// no test takes the program's word for it.
#pragma once

#include <string>
#include <vector>

struct CodePageName {
    const char* utf8;
    unsigned codePage;
    std::string bytes; // in that code page
};

inline std::vector<CodePageName> codePageNames() {
    return {
        // 1250: L with stroke is 0xA3.
        {"\xC5\x81ukasz", 1250, "\xA3ukasz"},
        // 1250: z with dot above 0xBF, o with acute 0xF3, l with stroke 0xB3, w.
        {"\xC5\xBC\xC3\xB3\xC5\x82w", 1250, "\xBF\xF3\xB3w"},
        // 1251: the Cyrillic capitals start at 0xC0, the small letters at 0xE0.
        {"\xD0\x9D\xD0\xB0\xD1\x82\xD0\xB0\xD1\x88\xD0\xB0", 1251, "\xCD\xE0\xF2\xE0\xF8\xE0"},
        // 1253: the Greek capitals from 0xC1 (Alpha), small letters from 0xE1.
        {"\xCE\x95\xCE\xBB\xCE\xAD\xCE\xBD\xCE\xB7", 1253, "\xC5\xEB\xDD\xED\xE7"},
        // 1254: dotted capital I is 0xDD, s with cedilla 0xFE.
        {"\xC4\xB0\xC5\x9F\xC4\xB1k", 1254, "\xDD\xFE\xFDk"},
        // 1257: a with ogonek is 0xE0, e with dot above 0xEB.
        {"\xC4\x85\xC5\xBEuol\xC4\x97", 1257, "\xE0\xFEuol\xEB"},
    };
}

inline int expectedScore(const std::string& first, const std::string& partner) {
    int sum = 0;
    for (const char byte : first + partner) {
        if (byte == ' ') continue;
        const auto value = static_cast<signed char>(byte);
        sum += value >= 'A' && value <= 'Z' ? value + 32 : value;
    }
    return sum * 53 % 100;
}
