/*
 * Runs a source text through the assembler's test harness and hands back the error, the address
 * range and the memory image.
 */
#include "disassembler/in_process_assembler.h"

#include "assembler/assembler_test_support.h"

InProcessAssembly AssembleInProcess(const std::string& text) {
    karvel::assembler_test::Assembly assembly;
    const karvel::SourceUnit& unit = assembly.Assemble(text);
    InProcessAssembly result;
    result.ErrorCode = static_cast<int>(karvel::ErrorNumber(unit.ErrorCode));
    result.ErrorLine = unit.LineNumber;
    result.ErrorText = std::string(unit.RawLine);
    result.LowestAddress = unit.Written.LowestAddress;
    result.HighestAddress = unit.Written.HighestAddress;
    // The harness is local to this call, so the image is copied into storage the result owns.
    result.Image = std::make_unique<std::array<std::uint8_t, 65536>>(assembly.Image->Bytes);
    return result;
}
