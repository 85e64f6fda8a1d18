// Expressions: left to right, unsigned 16 bits, and the exact error codes.

#include <gtest/gtest.h>

#include "assembler/expression.h"
#include "assembler/symbol_tables.h"
#include "common/charsets.h"

namespace karvel {

namespace {

using enum AssemblyError;

struct Outcome {
    unsigned Value;
    AssemblyError Error;
};

// Every call fills a new symbol context, so no case depends on another. There is one name or more
// for each kind of table; the local names are added under scope $1000, the same scope that is
// passed to Evaluate, and location is the value of *.
Outcome Eval(const std::string& text, bool symbolsAllowed = true, std::uint16_t location = 0xC000) {
    SymbolContext context;
    context.GlobalLabels->Add("A", 0x0010, 0);
    context.GlobalLabels->Add("B", 0x1234, 0);
    context.GlobalConstants->Add("K", 7, 0);
    context.GlobalVariables->Add("V", 9, 0);
    context.LocalLabels->Add("_L", 0x4444, 0x1000);
    context.LocalConstants->Add("_C", 3, 0x1000);
    context.GlobalLabels->Add("ABCDEFGHIJKLMNOP", 0x5555, 0);
    const Evaluation result = Evaluate(text, location, symbolsAllowed, 0x1000, context);
    return {result.Value, result.Error};
}

TEST(ExpressionTest, ValuesOfTheEdgeCaseTable) {
    struct Case {
        std::string Text;
        unsigned Value;
    };
    // Operators have no precedence: 2+3*4 is 5*4 = 20. A sign or < binds to the value next to it,
    // so <$12FF+1 is $FF+1 = $100. Results keep 16 bits: 300*300 = $15F90 becomes $5F90. Shift
    // counts keep eight: 1<<255 is 0, but 1<<256 shifts by 0 and gives 1. In **2 the first * is
    // the location, and $C000*2 leaves $8000.
    const Case cases[] = {
        {"2+3*4", 20},
        {"2+(3*4)", 14},
        {"-2*3", 0xFFFA},
        {"1-2", 0xFFFF},
        {"<$12FF+1", 0x100},
        {"<($12FF+1)", 0},
        {">$1234", 0x12},
        {"10/3", 3},
        {"10%3", 1},
        {"$FFFF>1", 1},
        {"1<>1", 0},
        {"2<=2", 1},
        {"3>=4", 0},
        {"3<4", 1},
        {"5=5", 1},
        {"1<<4", 16},
        {"$8000<<1", 0},
        {"1<<16", 0},
        {"1<<31", 0},
        {"1<<255", 0},
        {"1<<256", 1},
        {"$8000>>15", 1},
        {"$8000>>16", 0},
        {"\"a\"", 0x61},
        {"65535", 0xFFFF},
        {"$0010", 0x10},
        {"%101", 5},
        {"%1111111111111111", 0xFFFF},
        {"~0", 0xFFFF},
        {"$F0&$3C", 0x30},
        {"$F0|$0F", 0xFF},
        {"$FF^$0F", 0xF0},
        {"*", 0xC000},
        {"**2", 0x8000},
        {"A<>B", 1},
        {"B", 0x1234},
        {"K+V", 16},
        {"_L", 0x4444},
        {"_C", 3},
        {"--1", 1},
        {"300*300", 0x5F90},
        {"ABCDEFGHIJKLMNOP", 0x5555},
        {"<-1", 0xFF},
        {"((((1))))", 1},
        // A longer name is read whole and found by its first 16 characters.
        {"ABCDEFGHIJKLMNOPQ", 0x5555},
        {"ABCDEFGHIJKLMNOP_AND_MORE-1", 0x5554},
        {"1+ABCDEFGHIJKLMNOPQ1", 0x5556},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Eval(c.Text);
        EXPECT_EQ(outcome.Error, AssemblyError::None) << c.Text;
        EXPECT_EQ(outcome.Value, c.Value) << c.Text;
    }
    // Single quotes give the PETSCII code of the capital letter, whereas "a" in the table keeps
    // its own code, $61.
    EXPECT_EQ(Eval("'a'").Value, PcToPetscii('A'));
}

TEST(ExpressionTest, ErrorCodesOfTheEdgeCaseTable) {
    struct Case {
        std::string Text;
        AssemblyError Error;
    };
    // Decimal numbers take up to five digits and hexadecimal ones four, so 99999 is too large
    // while 123456 leaves a 6 over. In these rows one character left after a value gives
    // OperandExpected and two give ErrorInExpression, as 1A and 1AB show. The last three rows use
    // 255 characters to try deep nesting.
    const Case cases[] = {
        {"5/0", DivisionByZero},
        {"5%0", DivisionByZero},
        {"\"ab\"", ErrorInExpression},
        {"$", ErrorInExpression},
        {"$G", ErrorInExpression},
        {"%", ErrorInExpression},
        {"%2", ErrorInExpression},
        {"'a", ErrorInExpression},
        {"65536", ConstantTooLarge},
        {"99999", ConstantTooLarge},
        {"123456", OperandExpected},
        {"$12345", OperandExpected},
        {"", ExpressionExpected},
        {"()", ExpressionExpected},
        {"(1+)", ExpressionExpected},
        {"-", ExpressionExpected},
        {"1+", OperandExpected},
        {"1+(1+)", OperandExpected},
        {"(1+2", ClosingParenthesisExpected},
        {"1+2)", OperandExpected},
        {"NOPE", UndefinedSymbol},
        {"_X", UndefinedSymbol},
        {"1#2", ErrorInExpression},
        {"#1", ErrorInExpression},
        {"1AB", ErrorInExpression},
        {"1A", OperandExpected},
        {"ABCDEFGHIJKLMNOXQ", UndefinedSymbol},
        {std::string(255, '('), ClosingParenthesisExpected},
        {std::string(255, '-'), ExpressionExpected},
        {std::string(127, '(') + "1" + std::string(127, ')'), AssemblyError::None},
    };
    for (const Case& c : cases) EXPECT_EQ(Eval(c.Text).Error, c.Error) << c.Text;
}

TEST(ExpressionTest, NamesAreRefusedWhenNotAllowed) {
    // The refusal comes before any lookup: the known B and the unknown NOPE get the same code. The
    // location * is no name and stays allowed, so $10+* at $20 is $30.
    EXPECT_EQ(Eval("B", false).Error, SymbolNotAllowed);
    EXPECT_EQ(Eval("1+NOPE", false).Error, SymbolNotAllowed);
    EXPECT_EQ(Eval("ABCDEFGHIJKLMNOPQ", false).Error, SymbolNotAllowed);
    EXPECT_EQ(Eval("$10+*", false, 0x20).Value, 0x30u);
}

TEST(ExpressionTest, LocalNamesAreSoughtInTheirScopeOnly) {
    SymbolContext context;
    // The name exists, but under scope $2000, while the evaluation below runs in $1000 and must
    // not find it.
    context.LocalLabels->Add("_L", 1, 0x2000);
    EXPECT_EQ(Evaluate("_L", 0, true, 0x1000, context).Error, UndefinedSymbol);
}

}  // namespace

}  // namespace karvel
