/*
 * Computes the 16-bit value of an expression while consuming its text from the front. Expression
 * reads an operand, then repeats operator, operand and Apply until the text is used up or an error
 * is set. Operand strips prefixes by recursion and leaves the value itself to Primary; a
 * parenthesised part gets its own Evaluator over the inner text. All of them write to one
 * Evaluation, where the first fault stays. DetailText later words that fault from the kind and
 * position stored there.
 */
#include "assembler/expression.h"

#include <string>
#include <utility>

#include "assembler/errors.h"
#include "assembler/line_tokens.h"
#include "assembler/symbol_tables.h"
#include "common/charsets.h"
#include "common/hex_text.h"

namespace karvel {

namespace {

// Five digits are enough for 65535 but also admit 99999, so Decimal still needs a range check.
// Four hex or sixteen binary digits fill 16 bits exactly, so Radix needs none.
constexpr std::size_t MaxDecimalDigits = 5;
constexpr std::size_t MaxHexDigits = 4;
constexpr std::size_t MaxBinaryDigits = 16;

bool IsDecimalDigit(char character) { return character >= '0' && character <= '9'; }

// Only the low byte of the count matters: a count of 256 leaves the value unchanged, while 16 to
// 255 give 0. The cast drops bits pushed out on the left, so $8001 << 1 is $0002.
std::uint16_t Shift(std::uint16_t value, std::uint16_t count, bool left) {
    const unsigned places = count & 0xFF;
    if (places >= 16) return 0;
    return static_cast<std::uint16_t>(left ? value << places : value >> places);
}

class Evaluator {
public:
    // Nested evaluators of parenthesised parts share the error of the whole expression.
    Evaluator(std::string_view text, std::uint16_t location, bool symbolsAllowed, std::uint16_t scope,
              const SymbolContext& context, Evaluation& result)
        : rest_(text),
          location_(location),
          symbolsAllowed_(symbolsAllowed),
          scope_(scope),
          context_(context),
          result_(result) {}

    std::uint16_t Expression() {
        std::uint16_t value = Operand();
        // An expression that lacks its first value gets its own error: "" and "-" end as
        // ExpressionExpected, while "1+" keeps OperandExpected because its gap comes after an
        // operator.
        if (result_.Error == AssemblyError::OperandExpected) result_.Error = AssemblyError::ExpressionExpected;
        while (!rest_.empty() && result_.Error == AssemblyError::None) {
            const char* const opAt = rest_.data();
            const char op = rest_[0];
            rest_.remove_prefix(1);
            char second = 0;
            // Only these pairs form one operator. In "5><3" the '<' stays behind and becomes the
            // low-byte prefix of the operand, giving 5 > 3, which is 1.
            if (!rest_.empty() && ((op == '<' && (rest_[0] == '<' || rest_[0] == '=' || rest_[0] == '>')) ||
                                   (op == '>' && (rest_[0] == '>' || rest_[0] == '=')))) {
                second = rest_[0];
                rest_.remove_prefix(1);
            }
            const std::uint16_t right = Operand();
            if (result_.Error != AssemblyError::None) break;
            // The result becomes the left side of the next operator, so 2+3*4 is 5*4 = 20.
            value = Apply(op, second, value, right, opAt);
        }
        return value;
    }

private:
    // Keeps the first fault; a later one must not move the position or change the detail already
    // stored.
    void Fail(AssemblyError code, const char* at, FaultDetail detail = FaultDetail::None) {
        if (result_.Error != AssemblyError::None) return;
        result_.Error = code;
        result_.FaultAt = at;
        result_.Detail = detail;
    }

    std::uint16_t Apply(char op, char second, std::uint16_t left, std::uint16_t right, const char* opAt) {
        switch (op) {
            case '+': return static_cast<std::uint16_t>(left + right);
            case '-': return static_cast<std::uint16_t>(left - right);
            // Two 16-bit values promote to int, where 65535 * 65535 would overflow; unsigned
            // arithmetic wraps instead. 300 * 300 is 90000 and is cut to 24464.
            case '*': return static_cast<std::uint16_t>(static_cast<unsigned>(left) * right);
            case '/':
            case '%':
                if (right == 0) {
                    Fail(AssemblyError::DivisionByZero, opAt);
                    return 0;
                }
                return static_cast<std::uint16_t>(op == '/' ? left / right : left % right);
            case '&': return left & right;
            case '|': return left | right;
            case '^': return left ^ right;
            case '=': return left == right;
            case '<':
                if (second == '<') return Shift(left, right, true);
                if (second == '=') return left <= right;
                if (second == '>') return left != right;
                return left < right;
            case '>':
                if (second == '>') return Shift(left, right, false);
                if (second == '=') return left >= right;
                return left > right;
            // Reached only once the right operand has been read without error: "1?2" blames the
            // '?', but "1?" reports the missing operand.
            default: Fail(AssemblyError::ErrorInExpression, opAt, FaultDetail::NoOperator); return 0;
        }
    }

    std::uint16_t Operand() {
        if (rest_.empty()) {
            Fail(AssemblyError::OperandExpected, rest_.data(), FaultDetail::ValueMissing);
            return 0;
        }
        const char prefix = rest_[0];
        // A prefix binds to the next operand alone, not to the rest of the expression: "<$1234+1"
        // is $34 + 1 = $35. Prefixes stack from the inside out, so ">-1" takes the high byte of
        // $FFFF, $FF.
        if (prefix == '-' || prefix == '<' || prefix == '>' || prefix == '~') {
            rest_.remove_prefix(1);
            const std::uint16_t value = Operand();
            switch (prefix) {
                case '-': return static_cast<std::uint16_t>(0 - value);
                case '<': return value & 0xFF;
                case '>': return value >> 8;
                default: return static_cast<std::uint16_t>(~value);
            }
        }
        return Primary();
    }

    // Needs text that is not empty, which Operand has checked. Position decides what '*' and '%'
    // mean: here they start a value, after an operand they are operators, so "5%%10" is 5 modulo
    // binary 10, or 1.
    std::uint16_t Primary() {
        const char first = rest_[0];
        if (IsDecimalDigit(first)) return Decimal();
        if (first == '$') return Radix(16, MaxHexDigits);
        if (first == '%') return Radix(2, MaxBinaryDigits);
        if (first == '"' || first == '\'') return Character(first == '\'');
        if (first == '*') {
            rest_.remove_prefix(1);
            return location_;
        }
        if (first == '(') return Parenthesised();
        if (IsIdentifierStart(first)) return Name();
        Fail(AssemblyError::ErrorInExpression, rest_.data(), FaultDetail::BeginsNoValue);
        return 0;
    }

    // Stops after five digits, which keeps the sum far below the 32-bit limit. A sixth digit is
    // left for Expression to take as an operator, so "1234567" fails at the '6'.
    std::uint16_t Decimal() {
        std::uint32_t value = 0;
        std::size_t length = 0;
        const char* const start = rest_.data();
        while (length < rest_.size() && length < MaxDecimalDigits && IsDecimalDigit(rest_[length]))
            value = value * 10 + static_cast<std::uint32_t>(rest_[length++] - '0');
        rest_.remove_prefix(length);
        if (value > 0xFFFF && result_.Error == AssemblyError::None) {
            Fail(AssemblyError::ConstantTooLarge, start, FaultDetail::Over65535);
            result_.Number = value;
        }
        return static_cast<std::uint16_t>(value);
    }

    // Stops at the first character that is no digit of the base or at the digit limit, and leaves
    // the rest unread: "%102" yields 2 with "2" remaining. With no digit at all the fault points
    // at the prefix, not behind it.
    std::uint16_t Radix(unsigned base, std::size_t maxDigits) {
        const char* const prefix = rest_.data();
        rest_.remove_prefix(1);
        unsigned value = 0;
        std::size_t length = 0;
        while (length < rest_.size() && length < maxDigits) {
            const int digit = HexDigitValue(rest_[length]);
            if (digit < 0 || static_cast<unsigned>(digit) >= base) break;
            value = value * base + static_cast<unsigned>(digit);
            ++length;
        }
        if (length == 0) {
            Fail(AssemblyError::ErrorInExpression, prefix,
                 base == 16 ? FaultDetail::NoHexDigit : FaultDetail::NoBinaryDigit);
            return 0;
        }
        rest_.remove_prefix(length);
        return static_cast<std::uint16_t>(value);
    }

    std::uint16_t Character(bool petscii) {
        const char quote = rest_[0];
        // The closing quote must be exactly two places on, so ''' is the quote character itself
        // and '' is an error.
        if (rest_.size() < 3 || rest_[2] != quote) {
            Fail(AssemblyError::ErrorInExpression, rest_.data(), FaultDetail::OneCharacter);
            return 0;
        }
        const auto character = static_cast<std::uint8_t>(rest_[1]);
        rest_.remove_prefix(3);
        return petscii ? PcToPetscii(character) : character;
    }

    std::uint16_t Parenthesised() {
        int depth = 1;
        std::size_t i = 1;
        // Ends with i one past the matching parenthesis. For "(2+3)*4" i is 5, the inner text is
        // the 3 characters "2+3", and "*4" remains for the caller.
        for (; i < rest_.size() && depth != 0; ++i) {
            if (rest_[i] == '(') ++depth;
            if (rest_[i] == ')') --depth;
        }
        if (depth != 0) {
            Fail(AssemblyError::ClosingParenthesisExpected, rest_.data(), FaultDetail::ForParenthesis);
            return 0;
        }
        const std::string_view inner = rest_.substr(1, i - 2);
        rest_.remove_prefix(i);
        return Evaluator(inner, location_, symbolsAllowed_, scope_, context_, result_).Expression();
    }

    std::uint16_t Name() {
        std::size_t length = 1;
        // The whole run of name characters is the name; the tables find it by its
        // significant characters, as they keep it.
        while (length < rest_.size() && IsIdentifierChar(rest_[length])) ++length;
        const std::string_view name = rest_.substr(0, length);
        rest_.remove_prefix(length);
        // Tested before any lookup, so a forbidden name gives this error whether it is defined or
        // not.
        if (!symbolsAllowed_) {
            Fail(AssemblyError::SymbolNotAllowed, name.data());
            return 0;
        }
        const SymbolNode* node = nullptr;
        // A leading underscore selects the local tables and the current scope, with no fallback to
        // the global ones. Labels are searched before constants, and the first hit decides.
        if (name.front() == '_') {
            node = context_.LocalLabels->Find(name, scope_);
            if (node == nullptr) node = context_.LocalConstants->Find(name, scope_);
        } else {
            node = context_.GlobalLabels->Find(name, 0);
            if (node == nullptr) node = context_.GlobalConstants->Find(name, 0);
            if (node == nullptr) node = context_.GlobalVariables->Find(name, 0);
        }
        if (node == nullptr) {
            // The name is stored only together with its own error, since DetailText prints it for
            // NameUndefined.
            if (result_.Error == AssemblyError::None) result_.Name = name;
            Fail(AssemblyError::UndefinedSymbol, name.data(), FaultDetail::NameUndefined);
            return 0;
        }
        if (name.size() > SignificantNameLength && result_.LongName.empty()) result_.LongName = name;
        if (context_.RecordsNameUses) context_.NameUsed(name, node->Scope, node->Value);
        return node->Value;
    }

    std::string_view rest_;
    const std::uint16_t location_;
    const bool symbolsAllowed_;
    const std::uint16_t scope_;
    const SymbolContext& context_;
    Evaluation& result_;
};

}  // namespace

// FaultAt, Name and LongName point into the text, so the text must outlive the result and any
// DetailText call made with it.
Evaluation Evaluate(std::string_view text, std::uint16_t location, bool symbolsAllowed, std::uint16_t scope,
                    const SymbolContext& context) {
    Evaluation result;
    const std::uint16_t value = Evaluator(text, location, symbolsAllowed, scope, context, result).Expression();
    if (result.Error == AssemblyError::None) result.Value = value;
    return result;
}

std::string DetailText(const Evaluation& result) {
    const std::string atFault = result.FaultAt != nullptr ? std::string(1, *result.FaultAt) : std::string();
    switch (result.Detail) {
        case FaultDetail::None: return "";
        case FaultDetail::NoOperator: return "('" + atFault + "' is no operator)";
        case FaultDetail::BeginsNoValue: return "('" + atFault + "' begins no value)";
        case FaultDetail::NoHexDigit: return "($ without a hex digit)";
        case FaultDetail::NoBinaryDigit: return "(% without a binary digit)";
        case FaultDetail::OneCharacter: return "(one character between quotes expected)";
        case FaultDetail::ValueMissing: return "(a value is missing at the end)";
        case FaultDetail::ForParenthesis: return "(for this '(')";
        case FaultDetail::Over65535: return "(" + std::to_string(result.Number) + " is over 65535)";
        case FaultDetail::NameUndefined: return "'" + std::string(result.Name) + "'";
    }
    return "";
}

}  // namespace karvel
