// The table of names and scores that both the function and the velmora-score command must
// agree with: the worked examples, and the edge cases where a plausible mistake would show.
// Names are code page 1252 bytes, as the window's edit boxes hold them.
#pragma once

#include <string>
#include <vector>

struct ScoreExample {
    const char* why;
    std::string firstName;
    std::string partnerName;
    int score;
};

inline std::vector<ScoreExample> scoreExamples() {
    const std::string a300(300, 'a');
    const std::string a254(254, 'a');
    const std::string a253(253, 'a');
    return {
        {"worked example", "Alice", "Bob", 1},
        {"order of the names does not matter", "Bob", "Alice", 1},
        {"A-Z fold to a-z", "alice", "BOB", 1},
        {"the split between the names does not matter", "AliceBob", "", 1},
        {"worked example", "Romeo", "Juliet", 47},
        {"worked example with spaces", "John Smith", "Jane Doe", 18},
        {"spaces are skipped", "JohnSmith", "JaneDoe", 18},
        {"the highest score", "aaaaa", "B", 99},
        {"both empty", "", "", 0},
        {"nothing but spaces", "   ", " ", 0},
        {"e with diaeresis is 0xEB, read as -21", "Zo\xEB", "Anna", 78},
        {"0xC9 is read as -55: negative score", "\xC9\xC9", "", -30},
        {"a tab is not skipped", "\t", "", 77},
        {"no-break space 0xA0 is not skipped", "\xA0", "", -88},
        {"e acute, 0xE9 (octal 351)", "Ren\351e", "", 59},
        {"E acute, 0xC9 (octal 311), is not folded", "REN\311E", "", 63},
        {"'@' and '[' lie just outside A-Z", "@[", "", 15},
        {"'A' and 'Z' are the ends of the folded range", "AZ", "", 7},
        {"only the first 254 bytes count", a300, "", 14},
        {"254 bytes count whole", a254, "", 14},
        {"253 bytes", a253, "", 73},
        {"the partner is cut at 254 bytes too", "", a300, 14},
        {"both names at their longest", a254, a300, 28},
        {"the most negative sum still fits", std::string(254, '\x80'), std::string(300, '\x80'),
         -72},
    };
}
