// karvel --lsp through real pipes: a burst of changes in one write is checked once,
// when the client has paused; a request right after a change is answered from it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using nlohmann::json;
using test_support::ReadFile;
using test_support::ScratchDir;
using test_support::WriteFile;

// The length counts the bytes of the dumped text, not its characters. Since dump leaves characters
// beyond ASCII as UTF-8, an é adds two.
std::string Framed(const json& message) {
    const std::string body = message.dump();
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The messages of a framed stream.
std::vector<json> Unframed(const std::string& stream) {
    std::vector<json> messages;
    // The offset 16 is the length of the header name with its colon and blank, and stoul stops at
    // the line end after the number. The search goes on behind the body, so header text inside a
    // body is not taken for a frame.
    for (std::size_t at = 0; (at = stream.find("Content-Length: ", at)) != std::string::npos;) {
        const std::size_t length = std::stoul(stream.substr(at + 16));
        const std::size_t body = stream.find("\r\n\r\n", at) + 4;
        messages.push_back(json::parse(stream.substr(body, length)));
        at = body + length;
    }
    return messages;
}

// The change carries no range, so its text replaces the whole document.
json Change(const std::string& uri, const std::string& text) {
    return {{"jsonrpc", "2.0"},
            {"method", "textDocument/didChange"},
            {"params", {{"textDocument", {{"uri", uri}}}, {"contentChanges", {{{"text", text}}}}}}};
}

TEST(LanguageServerPipes, ABurstIsCheckedOnceAfterThePauseAndARequestSeesTheLastChange) {
    const std::string shell = test_support::FindOnPath("sh");
    if (shell.empty()) GTEST_SKIP() << "no sh to pipe with";
    ScratchDir dir;
    WriteFile(dir / "main.asm", " NOP ; é\n");
    const std::string path = (dir / "main.asm").string();
    const std::string uri = std::string(test_support::ProgramsRunOnWindows ? "file:///Z:" : "file://") + path;

    std::string burst = Framed({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", json::object()}}) +
                        Framed({{"jsonrpc", "2.0"},
                                {"method", "textDocument/didOpen"},
                                {"params", {{"textDocument", {{"uri", uri}, {"text", " NOP ; é\n"}}}}}});
    for (const char* name : {"ONE", "TWO", "THREE"})
        burst += Framed(Change(uri, std::string(" LDA ") + name + " ; 😀\n"));
    WriteFile(dir / "burst", burst);
    // The file must exist before the pipeline starts, because grep may look at it before the
    // redirection has created it.
    WriteFile(dir / "out", "");
    WriteFile(
        dir / "after",
        Framed(Change(uri, "TOP = 7 ; ü\n JMP TOP\n")) +
            Framed({{"jsonrpc", "2.0"},
                    {"id", 2},
                    {"method", "textDocument/hover"},
                    {"params", {{"textDocument", {{"uri", uri}}}, {"position", {{"line", 1}, {"character", 6}}}}}}) +
            Framed({{"jsonrpc", "2.0"}, {"id", 3}, {"method", "shutdown"}}) +
            Framed({{"jsonrpc", "2.0"}, {"method", "exit"}}));
    const auto run = test_support::RunProgram(
        shell,
        // The rest only once the burst's diagnostics are out (at most 30 s): they
        // must come from the pause alone.
        {"-c",
         "(cat burst; i=0; while ! grep -q THREE out && [ $i -lt 300 ]; do sleep 0.1; i=$((i+1)); done; "
         "cat after) | " +
             test_support::ProgramCommandText(test_support::KarvelPath) + " --lsp > out; echo $? > code"},
        dir.Path(), 0, false, 60);
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    // The shell ends with the status of its last echo, so the assembler's own exit code has to
    // travel through this file.
    EXPECT_EQ(ReadFile(dir / "code"), "0\n");

    // Answers and notifications are flattened into one list, so the comparison below also fixes
    // their order. A message without an id is read as published diagnostics.
    std::vector<std::string> seen;
    for (const json& message : Unframed(ReadFile(dir / "out"))) {
        if (message.contains("id")) {
            seen.push_back("answer " + message["id"].dump());
            if (message["id"] == 2) seen.push_back(message["result"]["contents"]["value"]);
            continue;
        }
        std::string published = "diagnostics:";
        for (const json& diagnostic : message["params"]["diagnostics"])
            published += " " + diagnostic["message"].get<std::string>();
        seen.push_back(published);
    }
    // The opened text is clean, then the pause brings the error for THREE. The later change is
    // checked before the hover is answered, so its empty diagnostics come ahead of answer 2.
    // Character 6 of " JMP TOP" lies inside TOP, which starts at 5.
    EXPECT_EQ(seen, (std::vector<std::string>{"answer 1", "diagnostics:",
                                              "diagnostics: Undefined symbol 'THREE'",  // ONE and TWO never checked
                                              "diagnostics:", "answer 2",
                                              "**TOP** constant = $0007 (7)\n\ndefined in main.asm:1", "answer 3"}));
}

}  // namespace
