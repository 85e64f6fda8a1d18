// KARVEL's errors and warnings in an editor: what --error-format=gnu and --warnings
// write, read by Debian's vim (headless) with the errorformat the README gives, lands
// in the quickfix list with file, line, column, kind and text; and karvel --lsp as
// Debian's neovim (headless) uses it through its own language client.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace {

using test_support::ReadFile;
using test_support::RunProgram;
using test_support::ScratchDir;
using test_support::WriteFile;

// Looks only in the usual places and returns a full path, as RunProgram needs one. Empty means
// that the test is skipped.
std::string VimPath() {
    for (const char* candidate : {"/usr/bin/vim", "/usr/bin/vim.basic", "/usr/local/bin/vim"})
        if (std::filesystem::exists(candidate)) return candidate;
    return "";
}

// The "set errorformat=..." line of the README, as a user copies it.
std::string ReadmeErrorFormat() {
    // Takes the README two folders above the fixtures. FIXTURE_DIR must not end with '/', or
    // parent_path would strip just that slash and stop one level too low.
    std::istringstream lines(ReadFile(test_support::FixtureDir.parent_path().parent_path() / "README.md"));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find("set errorformat=");
        // Runs from "set" to the end of the line, so the text can go to vim as a command
        // unchanged.
        if (at != std::string::npos) return line.substr(at);
    }
    return "";
}

TEST(Editors, VimReadsEveryErrorWithTheReadmesErrorFormat) {
    const std::string vim = VimPath();
    if (vim.empty()) GTEST_SKIP() << "vim is not installed";
    const std::string errorFormat = ReadmeErrorFormat();
    // A README without the line is a failure, not a reason to skip.
    ASSERT_FALSE(errorFormat.empty());
    ScratchDir dir;
    std::filesystem::create_directories(dir / "src/inc");
    WriteFile(dir / "src/game.asm", " *=$C000\n LDA #300\nSTART NOP\nSTART NOP\n .INCLUDE inc/screen\n .BYTE 2 3\n");
    // The tab counts as one column, so AWAY, after the tab, JMP and two blanks, stands in column
    // 7.
    WriteFile(dir / "src/inc/screen.asm", " NOP\n\tJMP  AWAY\n");
    const auto run = RunProgram(test_support::KarvelPath,
                                {"src/game", "--error-format=gnu", "--max-errors=0", "--warnings"}, dir.Path());
    ASSERT_NE(run.ExitCode, 0);
    // Only standard error goes to vim, so the messages must all be written there.
    WriteFile(dir / "errors.txt", run.StandardError);
    // Writes one line for each quickfix entry: file, line, column, type and text, with '|' between
    // them.
    const std::string listing =
        "call writefile(map(getqflist(), {_, e -> bufname(e.bufnr) . '|' . e.lnum . '|' . e.col . '|' . e.type . "
        "'|' . e.text}), 'quickfix.txt')";
    // The commands run in the order given: the errorformat must be set before cfile parses the
    // messages. With -u NONE and -i NONE no settings of the user take part, and qa! ends vim
    // without a question.
    const auto read = RunProgram(vim,
                                 {"-es", "-N", "-u", "NONE", "-i", "NONE", "-c", errorFormat, "-c", "cfile errors.txt",
                                  "-c", listing, "-c", "qa!"},
                                 dir.Path());
    ASSERT_EQ(read.ExitCode, 0) << read.Output;
    // The notes follow the error they belong to. Column 0 stands where vim got no column, as in
    // the note about the include.
    EXPECT_EQ(ReadFile(dir / "quickfix.txt"),
              "src/game.asm|2|6|e|Byte operand expected ($012C is over $FF)\n"
              "src/game.asm|4|1|e|Redefiniton of existing constant or label 'START'\n"
              "src/game.asm|3|1|n|first defined here\n"
              "src/inc/screen.asm|2|7|e|Undefined symbol 'AWAY'\n"
              "src/game.asm|5|0|n|in file included from here\n"
              "src/game.asm|6|9|w|Blank inside a number or name, which joins its parts ('2 3' is read as '23') "
              "[-Wblank-in-token]\n");
}

TEST(Editors, VimSyntaxFileTellsTheWordsOfALineApart) {
    const std::string vim = VimPath();
    if (vim.empty()) GTEST_SKIP() << "vim is not installed";
    ScratchDir dir;
    WriteFile(dir / "syn.asm", "START LDA #$0F ; lda in a comment\n .BYTE 1, %101, \"txt\"\n_LOOP BNE _LOOP\n");
    const std::string syntax =
        (test_support::FixtureDir.parent_path().parent_path() / "editors/vim/syntax/karvel.vim").string();
    // The syntax group under each of these line and column places.
    const std::string listing =
        "for [l, c] in [[1, 1], [1, 7], [1, 12], [1, 20], [2, 2], [2, 11], [2, 18], [3, 1], [3, 7]] | call add(out, "
        "l . ':' . c . ' ' . synIDattr(synID(l, c, 1), 'name')) | endfor";
    // syn.asm is loaded before the -c commands run, so the sourced syntax applies to its buffer.
    // The list out must exist before the loop adds to it.
    const auto read =
        RunProgram(vim,
                   {"-es", "-N", "-u", "NONE", "-i", "NONE", "-c", "source " + syntax, "-c", "let out = []", "-c",
                    listing, "-c", "call writefile(out, 'syntax.txt')", "-c", "qa!", "syn.asm"},
                   dir.Path());
    ASSERT_EQ(read.ExitCode, 0) << read.Output;
    EXPECT_EQ(ReadFile(dir / "syntax.txt"),
              "1:1 karvelLabel\n1:7 karvelMnemonic\n1:12 karvelNumber\n1:20 karvelComment\n2:2 karvelDirective\n"
              "2:11 karvelNumber\n2:18 karvelString\n3:1 karvelLabel\n3:7 karvelMnemonic\n");
}

std::string NeovimPath() {
    for (const char* candidate : {"/usr/bin/nvim", "/usr/local/bin/nvim"})
        if (std::filesystem::exists(candidate)) return candidate;
    return "";
}

// Opens main.asm with karvel --lsp as its language server, notes every diagnostic
// published, hovers over a name, then jumps to its definition as the user would
// (vim.lsp.buf.definition) and notes where the cursor lands.
constexpr std::string_view NeovimScript = R"lua(
local out = {}
local diagnostics = {}
local ok, failure = pcall(function()
  local id = vim.lsp.start_client({
    name = "karvel", cmd = { KARVEL, "--lsp" }, root_dir = vim.fn.getcwd(),
    handlers = { ["textDocument/publishDiagnostics"] = function(_, result)
      for _, d in ipairs(result.diagnostics) do
        table.insert(diagnostics, string.format("%s:%d:%d-%d: %s", vim.fn.fnamemodify(vim.uri_to_fname(result.uri), ":t"),
          d.range.start.line, d.range.start.character, d.range["end"].character, d.message))
      end
    end },
  })
  vim.cmd("edit main.asm")
  vim.lsp.buf_attach_client(0, id)
  vim.wait(10000, function() return #diagnostics >= 2 end, 20)
  table.sort(diagnostics)
  for _, line in ipairs(diagnostics) do table.insert(out, line) end
  -- Line 4, on the B of BORDER (bytes and UTF-16 units agree before it).
  vim.api.nvim_win_set_cursor(0, { 4, 10 })
  local hover = vim.lsp.get_client_by_id(id).request_sync("textDocument/hover", vim.lsp.util.make_position_params(), 5000, 0)
  table.insert(out, "hover: " .. hover.result.contents.value:gsub("\n", " "))
  vim.lsp.buf.definition()
  vim.wait(5000, function() return vim.fn.expand("%:t") == "vic.asm" end, 20)
  local cursor = vim.api.nvim_win_get_cursor(0)
  table.insert(out, string.format("definition: %s:%d:%d", vim.fn.expand("%:t"), cursor[1], cursor[2]))
  vim.lsp.stop_client(id)
end)
if not ok then table.insert(out, "failed: " .. tostring(failure)) end
vim.fn.writefile(out, "lsp.txt")
vim.cmd("qa!")
)lua";

TEST(Editors, NeovimShowsTheServersDiagnosticsAndJumpsToADefinitionInAnInclude) {
    const std::string neovim = NeovimPath();
    if (neovim.empty()) GTEST_SKIP() << "neovim is not installed";
    // Under Wine the server sees Windows paths, which neovim's file URIs do not name.
    if (test_support::ProgramsRunOnWindows) GTEST_SKIP() << "the language server runs under Wine";
    ScratchDir dir;
    // The characters outside ASCII stand in comments behind the tested names, so the expected
    // columns are the same in bytes and UTF-16 units, while the server still has to cope with such
    // text. This file has CR LF line ends and vic.asm has LF.
    WriteFile(dir / "main.asm",
              "; main — café 😀\r\n .INCLUDE vic.asm ; €\r\nSTART LDA #1 ; ä\r\n_LOOP STA BORDER ; 😀\r\n"
              " BNE _LOOP ; ö\r\n .BYTE 2 3 ; é\r\n");
    WriteFile(dir / "vic.asm", "BORDER = $D020 ; 😀 rand\nCOLOR .BYTE 1 ; é\n LDA UNDEF ; ß\n");
    // The path goes into a Lua long string, where backslashes need no escape. The line must come
    // first, since the script reads KARVEL as a local of the same chunk.
    WriteFile(dir / "lsp.lua", "local KARVEL = [[" + test_support::KarvelPath + "]]\n" + std::string(NeovimScript));
    // The waits in the script add up to at most 20 seconds (10, 5 and 5), so the limit of 60 ends
    // only a neovim that hangs. The last qa! closes it even if the script cannot be loaded.
    const auto run =
        RunProgram(neovim, {"--headless", "-u", "NONE", "-i", "NONE", "-n", "-c", "luafile lsp.lua", "-c", "qa!"},
                   dir.Path(), 0, false, 60);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(ReadFile(dir / "lsp.txt"),
              "main.asm:5:8-9: Blank inside a number or name, which joins its parts ('2 3' is read as '23') "
              "[-Wblank-in-token]\n"
              "vic.asm:2:5-10: Undefined symbol 'UNDEF'\n"
              "hover: **BORDER** constant = $D020 (53280)  defined in vic.asm:1\n"
              "definition: vic.asm:1:0\n");
}

}  // namespace
