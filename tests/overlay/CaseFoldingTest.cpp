// Names compared ignoring case, as the overlay lookup does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "Shared/CaseFolding.hpp"

namespace quorvane {
namespace {

// Holds equalIgnoringCase to Unicode simple case folding, where one code point folds to one code
// point. A table of name pairs is compared in both orders, a second test feeds in bytes that are
// not valid UTF-8, and the last checks the folding table itself for order and for targets that
// fold no further.
struct NameCase {
    const char* what;
    std::string_view a;
    std::string_view b;
    bool equal;
};

TEST(CaseFolding, ComparesNamesIgnoringCase) {
    // Equal names may differ in byte length: the Kelvin sign takes three bytes in UTF-8 and k
    // takes one, so comparing lengths first would be wrong.
    const NameCase cases[] = {
        {"same", "Overlay.exe", "Overlay.exe", true},
        {"ASCII upper", "Overlay.exe", "OVERLAY.EXE", true},
        {"ASCII lower", "Overlay.exe", "overlay.exe", true},
        {"other letter", "Overlay.exe", "Overlay.exf", false},
        {"prefix", "Overlay.exe", "Overlay.ex", false},
        {"longer", "Overlay.exe", "Overlay.exe2", false},
        {"empty", "", "", true},
        {"Latin-1", "ÇÃOÉÑ.exe", "çãoéñ.exe", true},
        {"Latin-1 differing accent", "é", "è", false},
        {"Greek", "ΣΤΑΘΜΟΣ", "σταθμος", true},
        {"Greek final sigma folds to sigma", "ΟΔΟΣ", "οδος", true},
        {"Cyrillic", "ОВЕРЛЕЙ.EXE", "оверлей.exe", true},
        {"Cyrillic Io", "Ёлка", "ёЛКА", true},
        {"Kelvin sign folds to k", "\u212A", "k", true},
        {"capital sharp s folds simply to sharp s", "STRAẞE", "straße", true},
        {"sharp s is not ss in simple folding", "straße", "strasse", false},
        {"dotted capital I has no simple folding", "İ", "i", false},
        {"Deseret beyond the BMP", "\U00010400", "\U00010428", true},
        {"upper case is not folded to itself only", "A", "b", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(equalIgnoringCase(c.a, c.b), c.equal) << c.what;
        // Folding just one argument could pass in one order: the Kelvin sign folds to k, but an
        // unfolded Kelvin sign on the other side would not match.
        EXPECT_EQ(equalIgnoringCase(c.b, c.a), c.equal) << c.what << " (swapped)";
    }
}

TEST(CaseFolding, BytesThatAreNotUtf8OnlyMatchThemselves) {
    EXPECT_TRUE(equalIgnoringCase("Over\xFFlay", "OVER\xFFLAY"));
    // Decoding each bad byte to the same replacement character would make these two equal.
    EXPECT_FALSE(equalIgnoringCase("Over\xFFlay", "Over\xFElay"));
    // A lone lead byte must not swallow the letters after it.
    EXPECT_FALSE(
        equalIgnoringCase("\xC3"
                          "A",
                          "\xC3"
                          "B"));
    EXPECT_TRUE(
        equalIgnoringCase("\xC3"
                          "A",
                          "\xC3"
                          "a"));
    // Overlong and surrogate forms are not the letters they spell.
    EXPECT_FALSE(equalIgnoringCase("\xC1\x81", "A"));
    // The payload bits are 0, 1 and 1, which would put together 0x41, the letter A, if the
    // overlong form were accepted.
    EXPECT_FALSE(equalIgnoringCase("\xE0\x81\x81", "A"));
    // These would decode to the surrogates D800 and D801, so they must stay two different byte
    // strings.
    EXPECT_FALSE(equalIgnoringCase("\xED\xA0\x80", "\xED\xA0\x81"));
}

TEST(CaseFolding, TableIsSortedAndFoldsToFixedPoints) {
    const auto table = simpleCaseFoldingTable();
    // An empty table would pass both checks below, so its size is asserted first.
    ASSERT_GT(table.size(), 1000u);
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end(),
                               [](const CaseFoldingPair& x, const CaseFoldingPair& y) { return x.from < y.from; }));
    // One folding step has to be enough: if A folded to B and B to C, A and C would compare as
    // different after a single step.
    for (const auto& pair : table)
        EXPECT_EQ(simpleCaseFold(pair.to), pair.to) << std::hex << static_cast<std::uint32_t>(pair.from);
}

}  // namespace
}  // namespace quorvane
