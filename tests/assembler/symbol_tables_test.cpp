// The six table kinds: their add rules, lookups and print styles.

#include <gtest/gtest.h>

#include "assembler/symbol_tables.h"

namespace karvel {

namespace {

// Collects what a table prints, one string for each line, so that the tests can compare the layout
// without a file.
std::vector<std::string> Printed(const SymbolTable& table) {
    std::vector<std::string> lines;
    table.Print(LineSink(lines));
    return lines;
}

// Walks the nodes in list order and writes each as name@scope. The scope is in decimal, so scope
// 0x2000 reads as @8192.
std::vector<std::string> Order(const SymbolTable& table) {
    std::vector<std::string> entries;
    for (const SymbolNode* node = table.First(); node != nullptr; node = table.Next(*node))
        entries.push_back(std::string(node->Name.View()) + "@" + std::to_string(node->Scope));
    return entries;
}

// Add returns false for a known name in both tables, but with different effects: a label keeps its
// first value, while a variable takes the new one. For variables, false therefore does not mean
// that nothing changed.
TEST(SymbolTableTest, UniqueNamesAndReplacedVariables) {
    SymbolTable labels;
    EXPECT_TRUE(labels.Add("LOOP", 0xC000, 0));
    EXPECT_FALSE(labels.Add("LOOP", 0xD000, 0));
    EXPECT_EQ(labels.Count, 1);
    EXPECT_EQ(labels.Find("LOOP", 0)->Value, 0xC000);

    VariableTable variables;
    EXPECT_TRUE(variables.Add("X", 1, 0));
    EXPECT_FALSE(variables.Add("X", 5, 0));
    EXPECT_EQ(variables.Find("X", 0)->Value, 5);
    EXPECT_EQ(variables.Count, 1);
    // The new value went into the existing node. A second node for X would show up here as a
    // successor.
    EXPECT_EQ(variables.Next(*variables.First()), nullptr);
}

// The two names differ only in their 17th character, so both are cut to the same 16 and the second
// is refused as a duplicate.
TEST(SymbolTableTest, NamesAreSignificantUpToSixteenCharacters) {
    SymbolTable labels;
    EXPECT_TRUE(labels.Add("ABCDEFGHIJKLMNOPQ", 1, 0));
    EXPECT_FALSE(labels.Add("ABCDEFGHIJKLMNOPZ", 2, 0));
    ASSERT_NE(labels.Find("ABCDEFGHIJKLMNOP", 0), nullptr);
    EXPECT_EQ(labels.First()->Name.View(), "ABCDEFGHIJKLMNOP");
}

// The same name may occur again under another scope, but only once in each. Count goes by
// different names and not by nodes, so it is still 1 after two entries for _L.
TEST(SymbolTableTest, LocalNamesOncePerScopeKeptTogether) {
    LocalSymbolTable locals;
    EXPECT_TRUE(locals.Add("_L", 0x1000, 0x1000));
    EXPECT_TRUE(locals.Add("_L", 0x2000, 0x2000));
    EXPECT_FALSE(locals.Add("_L", 0x2001, 0x2000));
    EXPECT_EQ(locals.Count, 1);
    EXPECT_TRUE(locals.Add("_X", 0x2000, 0x2000));
    EXPECT_TRUE(locals.Add("_L", 0x3000, 0x3000));
    // A further node goes directly behind the first one of its name. That is why scope 0x3000,
    // added last, stands before 0x2000 and also before _X, which was in the list earlier.
    EXPECT_EQ(Order(locals), (std::vector<std::string>{"_L@4096", "_L@12288", "_L@8192", "_X@8192"}));
    EXPECT_EQ(locals.Count, 2);
    EXPECT_EQ(locals.Find("_L", 0x2000)->Value, 0x2000);
    // A lookup needs the exact scope. There is no fallback to a node of the same name elsewhere.
    EXPECT_EQ(locals.Find("_L", 0), nullptr);
}

// Here the value is a counter, and adding a known name raises it instead of being refused. The
// loop makes 65533 additions. The 65535th returns false as the counter reaches 65535, and one more
// wraps it to 0 and returns true again, so the false result comes just once and must not be
// missed.
TEST(SymbolTableTest, SourceLabelsCountArrivalsUpTo65535) {
    SourceLabelTable labels;
    for (int i = 1; i < 65534; ++i) ASSERT_TRUE(labels.Add("L", 0, 0)) << i;
    EXPECT_TRUE(labels.Add("L", 0, 0));  // the 65534th
    EXPECT_FALSE(labels.Add("L", 0, 0));
    EXPECT_EQ(labels.Find("L", 0)->Value, 65535);
    EXPECT_TRUE(labels.Add("L", 0, 0));  // the 16-bit counter wraps
    EXPECT_EQ(labels.Find("L", 0)->Value, 0);
}

// The child's list is walked from its first node, so B is appended behind the parent's A. The
// child's A meets an existing name, and by the rule for labels the parent keeps 9.
TEST(SymbolTableTest, MergeAddsInListOrderWithTheTargetsRules) {
    SymbolTable child;
    child.Add("B", 2, 0);
    child.Add("A", 1, 0);
    SymbolTable parent;
    parent.Add("A", 9, 0);
    child.MergeInto(parent);
    EXPECT_EQ(Order(parent), (std::vector<std::string>{"A@0", "B@0"}));
    EXPECT_EQ(parent.Find("A", 0)->Value, 9);
    parent.Clear();
    EXPECT_EQ(parent.Count, 0);
    EXPECT_EQ(parent.First(), nullptr);
    EXPECT_EQ(parent.Find("A", 0), nullptr);
}

// The field is always 19 characters wide. Names of up to eight characters start in column 10,
// counted from 0, and longer ones grow to the left: nine characters start in column 9 and sixteen
// in column 2. The last character is always a blank, and a 17th letter is cut off.
TEST(SymbolTablePrintTest, NameFieldPlacesShortAndLongNames) {
    EXPECT_EQ(NameField("LOOP"), std::string(10, ' ') + "LOOP" + std::string(5, ' '));
    EXPECT_EQ(NameField("ABCDEFGH"), std::string(10, ' ') + "ABCDEFGH ");
    EXPECT_EQ(NameField("ABCDEFGHI"), std::string(9, ' ') + "ABCDEFGHI ");
    EXPECT_EQ(NameField("ABCDEFGHIJKLMNOPQ"), "  ABCDEFGHIJKLMNOP ");
}

TEST(SymbolTablePrintTest, ValueListsNamesOnlyAndEmptyTables) {
    SymbolTable labels;
    EXPECT_EQ(Printed(labels), (std::vector<std::string>{"          <none>"}));
    labels.Add("LOOP", 0xC000, 0);
    labels.Add("ZP", 0xFB, 0);
    labels.Add("TOPZP", 0xFF, 0);
    labels.Add("PAGE1", 0x100, 0);
    // The size of the value decides the number of digits. $FF is the last with two, and from $0100
    // on four are printed.
    EXPECT_EQ(Printed(labels),
              (std::vector<std::string>{NameField("LOOP") + "= $C000", NameField("ZP") + "= $FB",
                                        NameField("TOPZP") + "= $FF", NameField("PAGE1") + "= $0100"}));
    SourceLabelTable sourceLabels;
    sourceLabels.Add("AGAIN", 0, 0);
    // Source labels print the name alone. Their value is the arrival counter and does not appear,
    // while the padding of the name field stays.
    EXPECT_EQ(Printed(sourceLabels), (std::vector<std::string>{NameField("AGAIN")}));
}

TEST(SymbolTablePrintTest, GroupedLinesWrapAfterTheEighthFourDigitValue) {
    LocalSymbolTable locals;
    locals.Add("_A", 0x1000, 0x1000);
    locals.Add("_A", 0x1020, 0x1020);
    locals.Add("_A", 0x40, 0x40);
    EXPECT_EQ(Printed(locals), (std::vector<std::string>{NameField("_A") + "= $1000, $40, $1020"}));

    LocalSymbolTable many;
    // The scopes run from 9 down to 0 because each node needs one of its own. With equal scopes,
    // all but the first value would be refused.
    for (unsigned i = 0; i < 10; ++i)
        many.Add("_B", static_cast<std::uint16_t>(0x1000 + i), static_cast<std::uint16_t>(9 - i));
    many.Add("_C", 5, 0);
    // Newer nodes of a name follow the first one, newest first.
    EXPECT_EQ(Printed(many), (std::vector<std::string>{
                                 NameField("_B") + "= $1000, $1009, $1008, $1007, $1006, $1005, $1004, $1003",
                                 std::string(18, ' ') + "$1002, $1001",
                                 NameField("_C") + "= $05",
                             }));
}

// The running width starts at 22 plus the first value's digits and grows by 3 plus
// the digits of each value appended; a value is still appended at a width of 72.
TEST(SymbolTablePrintTest, GroupedLinesWrapOnlyOnceTheWidthPassesSeventyTwo) {
    LocalSymbolTable locals;
    // Takes the values in the order they should be printed and adds them so that the list ends up
    // that way. For a, b, c it adds a, then c, then b. The index serves as the scope, which keeps
    // every node distinct, and there must be at least one value.
    auto addInPrintOrder = [&locals](const std::string& name, const std::vector<std::uint16_t>& values) {
        // The first node leads; the newer ones follow it, newest first.
        locals.Add(name, values[0], 0);
        for (std::size_t i = values.size() - 1; i > 0; --i) locals.Add(name, values[i], static_cast<std::uint16_t>(i));
    };
    // Width 71 before $1006.
    addInPrintOrder("_A", {0x40, 0x1000, 0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x41, 0x1006, 0x42});
    // Width 72 before $1004.
    addInPrintOrder("_B", {0x40, 0x1000, 0x41, 0x1001, 0x42, 0x1002, 0x43, 0x1003, 0x44, 0x1004, 0x45});
    // Width 73 before $1007.
    addInPrintOrder("_C", {0x1000, 0x41, 0x1001, 0x1002, 0x1003, 0x1004, 0x1005, 0x1006, 0x1007});
    const std::string wrapped(18, ' ');
    // The widths add up as follows. _A has 24 + 6 * 7 + 5 = 71 and _B has 24 + 4 * (7 + 5) = 72,
    // so both take one more value of four digits before they wrap. _C has 26 + 5 + 6 * 7 = 73,
    // which is past the limit, so $1007 moves to the next line.
    EXPECT_EQ(Printed(locals), (std::vector<std::string>{
                                   NameField("_A") + "= $40, $1000, $1001, $1002, $1003, $1004, $1005, $41, $1006",
                                   wrapped + "$42",
                                   NameField("_B") + "= $40, $1000, $41, $1001, $42, $1002, $43, $1003, $44, $1004",
                                   wrapped + "$45",
                                   NameField("_C") + "= $1000, $41, $1001, $1002, $1003, $1004, $1005, $1006",
                                   wrapped + "$1007",
                               }));
}

// INC.ASM is added twice with different last arguments and becomes one line with a count. Its
// seven lines are not added up to 14, and a file used once shows no count. The name column holds
// 13 characters, which ABCDEFGH.ABCD fills exactly, leaving the single blank.
TEST(SymbolTablePrintTest, FileListsCountRepeatedFiles) {
    SourceFileList sources;
    EXPECT_EQ(Printed(sources), (std::vector<std::string>{"    <none>"}));
    sources.Add("MAIN.ASM", 120, 2);
    sources.Add("INC.ASM", 7, 0);
    sources.Add("INC.ASM", 7, 1);
    sources.Add("ABCDEFGH.ABCD", 1, 3);
    EXPECT_EQ(Printed(sources), (std::vector<std::string>{
                                    "    MAIN.ASM      (120 lines)",
                                    "    INC.ASM       (7 lines, 2 times)",
                                    "    ABCDEFGH.ABCD (1 lines)",
                                }));
    BinaryFileList binaries;
    binaries.Add("DATA.PRG", 256, 0);
    EXPECT_EQ(Printed(binaries), (std::vector<std::string>{"    DATA.PRG      (256 bytes)"}));
}

}  // namespace

}  // namespace karvel
