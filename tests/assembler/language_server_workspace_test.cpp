// Which file is assembled: the workspace's sources and their includes as the
// assembler finds them, the main sources, the project file and its faults, and
// the server checking a document as part of the mains that reach it.

#include "assembler/language_server_workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "assembler/language_server.h"
#include "common/host_files.h"
#include "support/test_support.h"

namespace karvel {
namespace {

using nlohmann::json;
using test_support::ScratchDir;

// Runs a language server in process on a scratch folder: each request goes in as JSON text, and
// what comes back is parsed and boiled down to short strings that a test can compare. A test
// writes its files first, then calls Start, then opens documents, because Open sends the text that
// is on disk at that moment. The fixture's server keeps its state between calls, so an edit or
// save later in a test builds on what was opened before. The tests at the end use no server and
// check the path rule and the folder scan directly.
class WorkspaceTest : public testing::Test {
protected:
    // Creates the parent folders first, so a name such as lib/inner.inc needs no setup. Folders
    // that already exist are no error.
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((dir_ / name).parent_path());
        test_support::WriteFile(dir_ / name, text);
    }
    std::string Root() const { return PathKey(AbsoluteHostPath(dir_.Path().string())); }
    std::string PathOf(const std::string& name) const { return PathKey(AbsoluteHostPath((dir_ / name).string())); }
    std::string Uri(const std::string& name) const { return UriOfPath(PathOf(name)); }

    // A text that is not valid JSON makes the parser throw, which fails the test that sent the
    // message.
    std::vector<json> Parsed(const std::vector<std::string>& texts) {
        std::vector<json> messages;
        messages.reserve(texts.size());
        for (const std::string& text : texts) messages.push_back(json::parse(text));
        return messages;
    }
    std::vector<json> Send(const json& message) { return Parsed(server_.Receive(message.dump())); }
    // initialize with the scratch folder as the workspace, then initialized.
    std::vector<json> Start() {
        // The answer to initialize is dropped. What Start returns comes from initialized alone,
        // and that is where a test finds the project file's faults.
        Send({{"jsonrpc", "2.0"},
              {"id", 1},
              {"method", "initialize"},
              {"params", {{"workspaceFolders", {{{"uri", UriOfPath(Root())}, {"name", "w"}}}}}}});
        return Send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
    }
    std::vector<json> Open(const std::string& name) {
        return Send({{"jsonrpc", "2.0"},
                     {"method", "textDocument/didOpen"},
                     {"params",
                      {{"textDocument",
                        {{"uri", Uri(name)}, {"version", 1}, {"text", test_support::ReadFile(dir_ / name)}}}}}});
    }
    // The URIs of the related information of the file's diagnostic.
    static std::vector<std::string> Related(const std::vector<json>& published, const std::string& uri,
                                            std::size_t index = 0) {
        // Collects from every matching publication, unlike Messages, which stops at the first. An
        // index past the last diagnostic adds nothing, so an empty result can also mean that the
        // diagnostic is absent.
        std::vector<std::string> uris;
        for (const json& message : published)
            if (message.value("method", "") == "textDocument/publishDiagnostics" && message["params"]["uri"] == uri &&
                message["params"]["diagnostics"].size() > index)
                for (const json& related :
                     message["params"]["diagnostics"][index].value("relatedInformation", json::array()))
                    uris.push_back(related["location"]["uri"]);
        return uris;
    }
    std::string Hover(const std::string& name, int line, int character) {
        // Line and character count from 0. The answer is taken from the last message returned, so
        // the server must return at least one and put the hover result at the end.
        const auto answers = Send(
            {{"jsonrpc", "2.0"},
             {"id", 5},
             {"method", "textDocument/hover"},
             {"params",
              {{"textDocument", {{"uri", Uri(name)}}}, {"position", {{"line", line}, {"character", character}}}}}});
        const json& result = answers.back()["result"];
        return result.is_null() ? "none" : result["contents"]["value"].get<std::string>();
    }
    // The messages of the diagnostics published for the file, or "none" when there was no publication.
    static std::vector<std::string> Messages(const std::vector<json>& published, const std::string& uri) {
        for (const json& message : published)
            if (message.value("method", "") == "textDocument/publishDiagnostics" && message["params"]["uri"] == uri) {
                // An empty list means the file was published without diagnostics, which clears it
                // in the editor. That differs from the list holding "none". Lines keep the
                // protocol's count from 0, so "1: ..." is the second line.
                std::vector<std::string> texts;
                for (const json& diagnostic : message["params"]["diagnostics"])
                    texts.push_back(std::to_string(diagnostic["range"]["start"]["line"].get<int>()) + ": " +
                                    diagnostic["message"].get<std::string>());
                return texts;
            }
        return {"none"};
    }

    // Declared before the server, so it is destroyed after it and the folder exists as long as the
    // server does.
    ScratchDir dir_;
    LanguageServer server_{AnalysisSettings{}};
};

// An included file sees none of its includer's names, but starts at its address:
// a label's value tells which run a file was checked in.
TEST_F(WorkspaceTest, TheIncludeChainMakesTheMainAndTheInnermostFileIsCheckedThroughIt) {
    // game.asm includes mid.asm, which includes inner.inc from the project's include
    // folder lib/.
    Write("src/game.asm", " *= $C000 ; é\n .INCLUDE mid.asm\n");
    Write("src/mid.asm", " .INCLUDE inner.inc ; 😀\n");
    Write("lib/inner.inc", "INNER LDA #1 ; ü\n LDA NOWHERE ; é\n");
    Write("karvel.project", "include-dir = lib\n");
    // This file also includes mid.asm and would be a second main if hidden folders were scanned.
    // The check that game.asm is the only main shows that they are not.
    Write(".hidden/stray.asm", " .INCLUDE ../src/mid.asm\n");
    Start();
    const auto published = Open("lib/inner.inc");
    EXPECT_EQ(Messages(published, Uri("lib/inner.inc")), std::vector<std::string>{"1: Undefined symbol 'NOWHERE'"});
    // The including files are listed from the inside out: first the one that includes inner.inc,
    // then the one that includes that.
    EXPECT_EQ(Related(published, Uri("lib/inner.inc")),
              (std::vector<std::string>{Uri("src/mid.asm"), Uri("src/game.asm")}));
    EXPECT_EQ(Hover("lib/inner.inc", 0, 2), "**INNER** label = $C000 (49152)\n\ndefined in inner.inc:1");
    EXPECT_EQ(server_.State().Sources.Mains(), std::vector<std::string>{PathOf("src/game.asm")});

    // Without its include line mid.asm leaves the chain at once, no disk read
    // needed: inner.inc is on its own.
    Open("src/mid.asm");
    // The new text replaces the whole document in the server only. On disk mid.asm still has its
    // include line, so the next check fails if the server looks there instead of at the open text.
    Send({{"jsonrpc", "2.0"},
          {"method", "textDocument/didChange"},
          {"params", {{"textDocument", {{"uri", Uri("src/mid.asm")}}}, {"contentChanges", {{{"text", " NOP\n"}}}}}}});
    // Asked before Idle runs, so the change itself must have updated the include chain.
    EXPECT_EQ(server_.State().Sources.MainsOf(PathOf("lib/inner.inc")),
              std::vector<std::string>{PathOf("lib/inner.inc")});
    // Lets the server do its waiting work and drops the output, so that the messages looked at
    // next come from the save alone.
    Parsed(server_.Idle());
    const auto alone = Send({{"jsonrpc", "2.0"},
                             {"method", "textDocument/didSave"},
                             {"params", {{"textDocument", {{"uri", Uri("lib/inner.inc")}}}}}});
    EXPECT_EQ(Messages(alone, Uri("lib/inner.inc")), std::vector<std::string>{"1: Undefined symbol 'NOWHERE'"});
    EXPECT_TRUE(Related(alone, Uri("lib/inner.inc")).empty());
    // On its own the file has no start address set, and INNER lands on $0801, which proves that
    // game.asm no longer takes part.
    EXPECT_EQ(Hover("lib/inner.inc", 0, 2), "**INNER** label = $0801 (2049)\n\ndefined in inner.inc:1");
}

TEST_F(WorkspaceTest, AFileOfTwoMainsHasTheUnionOfTheirDiagnostics) {
    Write("one.asm", " *= $80\n .INCLUDE shared.asm\n");
    Write("two.asm", " *= $2000\n .INCLUDE shared.asm\n");
    Write("shared.asm", "HERE .BYTE HERE ; ß\n LDA NOWHERE\n");
    Start();
    const auto published = Open("shared.asm");
    // The first only where HERE is past $FF; the second in both, once, with both including lines.
    EXPECT_EQ(
        Messages(published, Uri("shared.asm")),
        (std::vector<std::string>{"0: Byte operand expected ($2000 is over $FF)", "1: Undefined symbol 'NOWHERE'"}));
    EXPECT_EQ(Related(published, Uri("shared.asm"), 1), (std::vector<std::string>{Uri("one.asm"), Uri("two.asm")}));
    // One analysis for each main. The shared file gets none of its own.
    EXPECT_EQ(server_.State().Analyses.size(), 2U);
    // Answers come from the first main by path.
    EXPECT_EQ(Hover("shared.asm", 0, 12), "**HERE** label = $0080 (128)\n\ndefined in shared.asm:1");
}

TEST_F(WorkspaceTest, TheProjectFileNamesTheMainsAndItsFaultsAreItsDiagnostics) {
    Write("boot.asm", " .INCLUDE part.asm\n");
    Write("alt.asm", " *= $3000\n .INCLUDE part.asm\n");
    Write("part.asm", "PART NOP ; é\n");
    Write("karvel.project",
          "# the game\n"
          "main = alt.asm ; the real one\n"
          "mian = boot.asm\n"
          "main boot.asm\n"
          "include-dir = ../outside\n"
          "main = missing.asm\n"
          "\n"
          "main = /etc/passwd\n");
    const auto faults = Start();
    EXPECT_EQ(
        Messages(faults, Uri("karvel.project")),
        (std::vector<std::string>{
            "2: unknown key 'mian' (main or include-dir)", "3: expected 'main = FILE' or 'include-dir = DIR'",
            "4: '../outside' is not inside the workspace folder", "5: the main source 'missing.asm' does not exist",
            "7: '/etc/passwd' is not inside the workspace folder"}));
    // Faulty lines are skipped and the good one still counts. boot.asm is no main, although
    // nothing includes it, because a valid main line names another file.
    EXPECT_EQ(server_.State().Sources.Mains(), std::vector<std::string>{PathOf("alt.asm")});
    Open("part.asm");
    EXPECT_EQ(Hover("part.asm", 0, 1), "**PART** label = $3000 (12288)\n\ndefined in part.asm:1");

    // Saved without its faults, the project file clears its diagnostics; it is no source.
    Write("karvel.project", "main = boot.asm\n");
    Open("karvel.project");
    const auto saved = Send({{"jsonrpc", "2.0"},
                             {"method", "textDocument/didSave"},
                             {"params", {{"textDocument", {{"uri", Uri("karvel.project")}}}}}});
    // The list must be empty and not "none": without a publication the editor would go on showing
    // the old faults.
    EXPECT_EQ(Messages(saved, Uri("karvel.project")), std::vector<std::string>{});
    EXPECT_EQ(server_.State().Sources.Mains(), std::vector<std::string>{PathOf("boot.asm")});
    EXPECT_FALSE(server_.State().Analyses.contains(PathOf("karvel.project")));
}

TEST(WorkspacePaths, APathMustStayInsideTheRoot) {
    const struct {
        const char* Relative;
        // The dots are resolved step by step: a/../../b.asm goes down one folder and up two, which
        // ends above the root. Absolute, share and drive paths are refused whatever the host
        // system, and so is an empty path.
        const char* Inside;  // after the root; null: refused
    } table[] = {
        {"src/game.asm", "/src/game.asm"},
        {"./a/../b.asm", "/b.asm"},
        {"a//b.asm", "/a/b.asm"},
        {"../b.asm", nullptr},
        {"a/../../b.asm", nullptr},
        {"/etc/passwd", nullptr},
        {"\\\\server\\share", nullptr},
        {"C:/x.asm", nullptr},
        {"", nullptr},
    };
    ScratchDir dir;
    const std::string root = PathKey(AbsoluteHostPath(dir.Path().string()));
    for (const auto& row : table) {
        const auto inside = PathInsideRoot(root, row.Relative);
        if (row.Inside == nullptr)
            EXPECT_FALSE(inside) << row.Relative;
        else
            EXPECT_EQ(inside, PathKey(AbsoluteHostPath(HostPathOf(root + row.Inside)))) << row.Relative;
    }
}

TEST(WorkspaceScan, ALinkOutOfTheRootIsNotFollowedAndNoRootMeansNoScan) {
    ScratchDir outside;
    ScratchDir root;
    test_support::WriteFile(outside / "far.asm", " NOP\n");
    test_support::WriteFile(root / "near.asm", " NOP\n");
    // With an error code the call does not throw, so a system that forbids links skips the test
    // instead of failing it.
    std::error_code failed;
    std::filesystem::create_directory_symlink(outside.Path(), root / "link", failed);
    if (failed) GTEST_SKIP() << "no links here: " << failed.message();
    Workspace workspace;
    const DocumentStore documents;
    // No roots are set yet, so this scan must find nothing. The same workspace is then given its
    // root and scanned again.
    workspace.Scan(documents, {});
    EXPECT_TRUE(workspace.Mains().empty());
    workspace.SetRoots({PathKey(AbsoluteHostPath(root.Path().string()))});
    workspace.Scan(documents, {});
    // far.asm is included by nothing and would be listed as a main too if the scan went through
    // the link.
    EXPECT_EQ(workspace.Mains(), std::vector<std::string>{PathKey(AbsoluteHostPath((root / "near.asm").string()))});
}

}  // namespace
}  // namespace karvel
