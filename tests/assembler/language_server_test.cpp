// The language server in process: framed messages in, the answers and notifications
// out, over a small project with an include, a local label, a constant, an error in
// the include and a warning. Every position sits on a line whose comment holds
// characters beyond ASCII, one of them outside the BMP, so UTF-16 offsets, bytes and
// characters all differ after it.

#include "assembler/language_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "assembler/language_server_documents.h"
#include "assembler/language_server_framing.h"
#include "common/host_files.h"
#include "support/test_support.h"

namespace karvel {
namespace {

using nlohmann::json;
using test_support::ScratchDir;
using test_support::WriteFile;

// The project: main.asm includes vic.asm; line 3 of vic.asm uses an undefined name;
// line 7 of main.asm has a blank inside a number.
constexpr std::string_view MainText =
    "; main — café 😀\r\n"
    " .INCLUDE vic.asm ; € \r\n"
    "START LDA #1 ; ä\r\n"
    "_LOOP STA BORDER ; 😀\r\n"
    " BNE _LOOP ; ö\r\n"
    " JMP START ; ü\r\n"
    " .BYTE 2 3 ; é\r\n";
// These lines end with LF and those of the main file with CRLF, so positions are tested with both.
// UNDEF is defined in neither file.
constexpr std::string_view VicText =
    "BORDER = $D020 ; 😀 rand\n"
    "COLOR .BYTE 1 ; é\n"
    " LDA UNDEF ; ß\n";

// The fixture gives each test its own project on disk and a server past its handshake. Messages go
// through Send as JSON, or through SendText when the text itself is faulty. What the server
// returns at once comes back parsed, and Idle returns what it publishes after a pause.
class LanguageServerTest : public testing::Test {
protected:
    void SetUp() override {
        WriteFile(dir_ / "main.asm", std::string(MainText));
        WriteFile(dir_ / "vic.asm", std::string(VicText));
        // The handshake has to come first, because a request before it is refused with -32002. Its
        // answer is dropped here.
        Send({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", json::object()}});
        Send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
    }

    // As the server spells it (on Windows in lower case), so that the URIs it makes
    // of files that are not open compare equal.
    std::string Uri(const std::string& name) const {
        return UriOfPath(PathKey(AbsoluteHostPath((dir_ / name).string())));
    }

    std::vector<json> Send(const json& message) { return SendText(message.dump()); }
    std::vector<json> SendText(const std::string& body) { return Parsed(server_.Receive(body)); }
    // The pause in typing is over.
    std::vector<json> Idle() { return Parsed(server_.Idle()); }
    // The parser throws on text that is not JSON, so a broken answer fails the test that received
    // it.
    static std::vector<json> Parsed(const std::vector<std::string>& texts) {
        std::vector<json> answers;
        answers.reserve(texts.size());
        for (const std::string& answer : texts) answers.push_back(json::parse(answer));
        return answers;
    }

    // The one change has no range and replaces the whole text. The server is expected to send
    // nothing at once; the diagnostics follow at Idle or ahead of the next request.
    std::vector<json> Change(const std::string& name, std::string_view text) {
        return Send(
            {{"jsonrpc", "2.0"},
             {"method", "textDocument/didChange"},
             {"params",
              {{"textDocument", {{"uri", Uri(name)}, {"version", 2}}}, {"contentChanges", {{{"text", text}}}}}}});
    }

    // Unlike a change, opening a file is checked at once, so the returned messages already hold
    // the diagnostics. The text may differ from the file on disk.
    std::vector<json> Open(const std::string& name, std::string_view text) {
        return Send(
            {{"jsonrpc", "2.0"},
             {"method", "textDocument/didOpen"},
             {"params",
              {{"textDocument", {{"uri", Uri(name)}, {"languageId", "asm"}, {"version", 1}, {"text", text}}}}}});
    }

    // Exactly one message is expected back, so no change may be waiting when this is called: its
    // diagnostics would come first. An answer without a result, such as an error, also comes back
    // as null.
    json Request(const std::string& method, const std::string& name, int line, int character) {
        const auto answers = Send(
            {{"jsonrpc", "2.0"},
             {"id", 7},
             {"method", method},
             {"params",
              {{"textDocument", {{"uri", Uri(name)}}}, {"position", {{"line", line}, {"character", character}}}}}});
        EXPECT_EQ(answers.size(), 1U);
        return answers.empty() ? json() : answers[0].value("result", json());
    }

    // The diagnostics published for the file, from a batch of notifications.
    static json DiagnosticsFor(const std::vector<json>& messages, const std::string& uri) {
        for (const json& message : messages)
            if (message.value("method", "") == "textDocument/publishDiagnostics" && message["params"]["uri"] == uri)
                return message["params"]["diagnostics"];
        // Null means that nothing was published for the file, while an empty array means that it
        // was checked without findings. Tests for a cleared error therefore compare with
        // json::array().
        return nullptr;
    }

    // Lines and characters count from 0 and the end lies just behind the last character, as in the
    // language server protocol.
    static json Range(int line, int start, int end) {
        return {{"start", {{"line", line}, {"character", start}}}, {"end", {{"line", line}, {"character", end}}}};
    }

    ScratchDir dir_;
    LanguageServer server_{AnalysisSettings{}};
};

TEST_F(LanguageServerTest, PublishesEveryErrorAndWarningOfTheMainAndItsInclude) {
    const auto published = Open("main.asm", MainText);
    const json main = DiagnosticsFor(published, Uri("main.asm"));
    ASSERT_EQ(main.size(), 1U) << main.dump();
    // In the protocol severity 1 is an error and 2 a warning.
    EXPECT_EQ(main[0]["severity"], 2);
    // In " .BYTE 2 3" the digit 2 stands at 7 and the blank inside the number at 8, so the warning
    // marks that blank alone.
    EXPECT_EQ(main[0]["range"], Range(6, 8, 9));
    EXPECT_NE(main[0]["message"].get<std::string>().find("[-Wblank-in-token]"), std::string::npos);

    const json vic = DiagnosticsFor(published, Uri("vic.asm"));
    ASSERT_EQ(vic.size(), 1U) << vic.dump();
    EXPECT_EQ(vic[0]["severity"], 1);
    EXPECT_EQ(vic[0]["message"], "Undefined symbol 'UNDEF'");
    // In " LDA UNDEF" the name starts at 5 and has five characters, which gives the end 10.
    EXPECT_EQ(vic[0]["range"], Range(2, 5, 10));
    // The including line, as related information.
    const json& related = vic[0]["relatedInformation"][0]["location"];
    EXPECT_EQ(related["uri"], Uri("main.asm"));
    EXPECT_EQ(related["range"]["start"]["line"], 1);
}

TEST_F(LanguageServerTest, UnsavedChangesAreCheckedAndAnIncludeIsCheckedAsPartOfItsMain) {
    Open("main.asm", MainText);
    // The include, opened and changed without saving: checked through main.asm, where
    // START is known, and the fix clears its error.
    const auto opened = Open("vic.asm", VicText);
    EXPECT_EQ(DiagnosticsFor(opened, Uri("vic.asm")).size(), 1U);
    // The change itself brings no message. The check waits for the pause that Idle stands for.
    EXPECT_TRUE(Change("vic.asm", "BORDER = $D020 ; 😀\n LDA BORDER ; é\n").empty());
    const auto changed = Idle();
    EXPECT_EQ(DiagnosticsFor(changed, Uri("vic.asm")), json::array());
    // The main file still has its own warning about the blank, and it is published again with the
    // fix in the include.
    EXPECT_EQ(DiagnosticsFor(changed, Uri("main.asm")).size(), 1U);
    // The file on disk still holds the faulty text, so the cleared error can come only from the
    // text held by the editor.
    EXPECT_TRUE(test_support::ReadFile(dir_ / "vic.asm") == std::string(VicText));
}

// Line and Character count from 0, whereas the "defined in" texts within Expected count lines from
// 1. The JSON text null stands for a place that has nothing to show.
struct NavigationCase {
    const char* Name;
    const char* Method;
    const char* File;
    int Line;
    int Character;
    const char* Expected;  // the result as JSON text, "{FILE}" for the file's URI
};

// Positions in UTF-16 units: on line 3 of main.asm, BORDER starts at 10.
const NavigationCase NavigationTable[] = {
    {"constant in the include", "textDocument/definition", "main.asm", 3, 12,
     R"({"uri":"{vic.asm}","range":{"start":{"line":0,"character":0},"end":{"line":0,"character":6}}})"},
    {"local label in its scope", "textDocument/definition", "main.asm", 4, 6,
     R"({"uri":"{main.asm}","range":{"start":{"line":3,"character":0},"end":{"line":3,"character":5}}})"},
    {"cursor just after the name", "textDocument/definition", "main.asm", 5, 10,
     R"({"uri":"{main.asm}","range":{"start":{"line":2,"character":0},"end":{"line":2,"character":5}}})"},
    {"a name in a comment is none", "textDocument/definition", "main.asm", 0, 8, "null"},
    {"a number is no name", "textDocument/definition", "main.asm", 2, 11, "null"},
    {"constant's kind and value", "textDocument/hover", "main.asm", 3, 10,
     R"({"contents":{"kind":"markdown","value":"**BORDER** constant = $D020 (53280)\n\ndefined in vic.asm:1"},)"
     R"("range":{"start":{"line":3,"character":10},"end":{"line":3,"character":16}}})"},
    {"local label's value", "textDocument/hover", "main.asm", 4, 7,
     R"({"contents":{"kind":"markdown","value":"**_LOOP** local label = $0807 (2055)\n\ndefined in main.asm:4"},)"
     R"("range":{"start":{"line":4,"character":5},"end":{"line":4,"character":10}}})"},
    {"an immediate load", "textDocument/hover", "main.asm", 2, 7,
     R"({"contents":{"kind":"markdown","value":"**LDA** instruction, immediate\n\n`A9 01` at $0805, 2 cycles\n\nflags: NZ"},)"
     R"("range":{"start":{"line":2,"character":6},"end":{"line":2,"character":9}}})"},
    {"a store", "textDocument/hover", "main.asm", 3, 7,
     R"({"contents":{"kind":"markdown","value":"**STA** instruction, absolute\n\n`8D 20 D0` at $0807, 4 cycles\n\nflags: none"},)"
     R"("range":{"start":{"line":3,"character":6},"end":{"line":3,"character":9}}})"},
    {"a branch", "textDocument/hover", "main.asm", 4, 2,
     R"({"contents":{"kind":"markdown","value":"**BNE** instruction, relative\n\n`D0 FB` at $080A, 2 cycles )"
     R"((+1 when taken, +2 to another page)\n\nflags: none"},)"
     R"("range":{"start":{"line":4,"character":1},"end":{"line":4,"character":4}}})"},
    {"past the end of the line", "textDocument/hover", "main.asm", 3, 400, "null"},
    {"a file nobody opened", "textDocument/hover", "other.asm", 0, 0, "null"},
};

// The addresses in the table follow from each other: LDA #1 takes two bytes at $0805, so _LOOP is
// $0807, and the three bytes of STA put BNE at $080A. Its offset FB is -5, counted from the next
// instruction at $080C, and leads back to $0807. A change to the code in MainText or VicText moves
// these values.
TEST_F(LanguageServerTest, DefinitionAndHoverAnswerFromTheRun) {
    Open("main.asm", MainText);
    for (const NavigationCase& row : NavigationTable) {
        std::string expected = row.Expected;
        for (const std::string name : {"main.asm", "vic.asm"})
            for (std::size_t at; (at = expected.find("{" + name + "}")) != std::string::npos;)
                expected.replace(at, name.size() + 2, Uri(name));
        // The placeholders had to be replaced first, because the scratch directory is known only
        // at run time. Comparing parsed JSON makes the order of the keys irrelevant.
        EXPECT_EQ(Request(row.Method, row.File, row.Line, row.Character), json::parse(expected)) << row.Name;
    }
}

TEST_F(LanguageServerTest, OutlineHoldsTheFilesOwnNames) {
    // Only the main file is opened. The outline of vic.asm is answered from the check of main.asm,
    // which includes it.
    Open("main.asm", MainText);
    const auto answers = Send({{"jsonrpc", "2.0"},
                               {"id", 3},
                               {"method", "textDocument/documentSymbol"},
                               {"params", {{"textDocument", {{"uri", Uri("vic.asm")}}}}}});
    ASSERT_EQ(answers.size(), 1U);
    const json& symbols = answers[0]["result"];
    // START and _LOOP belong to the main file, and UNDEF is used but not defined, so two names
    // remain.
    ASSERT_EQ(symbols.size(), 2U) << symbols.dump();
    EXPECT_EQ(symbols[0]["name"], "BORDER");
    // The protocol's kind 14 is a constant and 12 a function, which is the kind used here for a
    // label.
    EXPECT_EQ(symbols[0]["kind"], 14);
    EXPECT_EQ(symbols[0]["detail"], "constant = $D020 (53280)");
    EXPECT_EQ(symbols[1]["name"], "COLOR");
    EXPECT_EQ(symbols[1]["kind"], 12);
}

// Locations as "FILE:LINE:START-END", sorted.
std::vector<std::string> Places(const json& locations, const std::string& directoryUri) {
    std::vector<std::string> places;
    for (const json& location : locations) {
        std::string uri = location["uri"];
        // The directory's length is cut off without a comparison, so the URI passed in must be the
        // start of each location's URI, with its closing slash. "vic.asm" is then what remains.
        uri.erase(0, directoryUri.size());
        const json& range = location["range"];
        places.push_back(uri + ":" + std::to_string(range["start"]["line"].get<int>()) + ":" +
                         std::to_string(range["start"]["character"].get<int>()) + "-" +
                         std::to_string(range["end"]["character"].get<int>()));
    }
    std::sort(places.begin(), places.end());
    return places;
}

TEST_F(LanguageServerTest, ReferencesFindEveryUseAcrossIncludesAndLocalsInTheirScope) {
    // A second scope with a local label of the same name, used after a non-ASCII comment.
    const std::string text = std::string(MainText) + "NEXT LDA BORDER ; ä\r\n_LOOP DEX ; 😀\r\n BPL _LOOP ; é\r\n";
    Open("main.asm", text);
    // The 8 is the length of "main.asm". What is left is the URI of the directory, ending in a
    // slash, as Places needs it.
    const std::string base = Uri("main.asm").substr(0, Uri("main.asm").size() - 8);
    const auto references = [&](int line, int character) {
        return Places(Send({{"jsonrpc", "2.0"},
                            {"id", 8},
                            {"method", "textDocument/references"},
                            {"params",
                             {{"textDocument", {{"uri", Uri("main.asm")}}},
                              {"position", {{"line", line}, {"character", character}}},
                              {"context", {{"includeDeclaration", true}}}}}})[0]["result"],
                      base);
    };
    EXPECT_EQ(references(3, 12), (std::vector<std::string>{"main.asm:3:10-16", "main.asm:7:9-15", "vic.asm:0:0-6"}));
    EXPECT_EQ(references(4, 6), (std::vector<std::string>{"main.asm:3:0-5", "main.asm:4:5-10"}));
    EXPECT_EQ(references(9, 6), (std::vector<std::string>{"main.asm:8:0-5", "main.asm:9:5-10"}));
    // The position lies in the comment of the first line, where a word is no name.
    EXPECT_TRUE(references(0, 3).empty());
}

TEST_F(LanguageServerTest, RenameEditsEveryPlaceOrIsRefused) {
    Open("main.asm", MainText);
    // The helper returns the whole first message, not just its result, because a refusal arrives
    // as an error in its place.
    const auto rename = [&](int line, int character, const std::string& newName) {
        return Send({{"jsonrpc", "2.0"},
                     {"id", 9},
                     {"method", "textDocument/rename"},
                     {"params",
                      {{"textDocument", {{"uri", Uri("main.asm")}}},
                       {"position", {{"line", line}, {"character", character}}},
                       {"newName", newName}}}})[0];
    };
    const json edit = rename(3, 12, "FRAME");
    ASSERT_TRUE(edit.contains("result")) << edit.dump();
    const json& changes = edit["result"]["changes"];
    // The edits are grouped by file URI. The include holds the definition and is edited as well,
    // although it was not opened.
    ASSERT_EQ(changes.size(), 2U);
    EXPECT_EQ(changes[Uri("vic.asm")][0]["range"], Range(0, 0, 6));
    EXPECT_EQ(changes[Uri("main.asm")][0]["range"], Range(3, 10, 16));
    EXPECT_EQ(changes[Uri("main.asm")][0]["newText"], "FRAME");

    // The rows cover a name already taken, a name that starts with a digit, and a new name that
    // would turn a global into a local or the reverse, since the leading underscore marks a local.
    // A mnemonic is refused in lower case too. In the last row the cursor stands on LDA, which is
    // no name that could be changed.
    const struct {
        int Line;
        int Character;
        const char* NewName;
        const char* Message;
    } refused[] = {
        {3, 12, "COLOR", "'COLOR' is defined already in vic.asm:2"},
        {3, 12, "9LIVES", "'9LIVES' is no global name"},
        {3, 12, "_BORDER", "'_BORDER' is no global name"},
        {4, 6, "LOOP", "'LOOP' is no local name"},
        {3, 12, "ldx", "'ldx' is a mnemonic"},
        {2, 7, "X", "no defined name here"},
    };
    for (const auto& row : refused) {
        const json answer = rename(row.Line, row.Character, row.NewName);
        EXPECT_EQ(answer["error"]["message"], row.Message) << row.NewName;
    }
}

TEST_F(LanguageServerTest, WorkspaceSymbolsAndCompletion) {
    Open("main.asm", MainText);
    // The query is in lower case and matches inside a name, so "or" finds BORDER and COLOR but not
    // START or _LOOP.
    const json symbols = Send(
        {{"jsonrpc", "2.0"}, {"id", 10}, {"method", "workspace/symbol"}, {"params", {{"query", "or"}}}})[0]["result"];
    ASSERT_EQ(symbols.size(), 2U) << symbols.dump();
    EXPECT_EQ(symbols[0]["name"], "BORDER");
    EXPECT_EQ(symbols[1]["name"], "COLOR");
    EXPECT_EQ(symbols[1]["containerName"], "vic.asm");

    const json items = Send(
        {{"jsonrpc", "2.0"},
         {"id", 11},
         {"method", "textDocument/completion"},
         {"params",
          {{"textDocument", {{"uri", Uri("main.asm")}}}, {"position", {{"line", 5}, {"character", 1}}}}}})[0]["result"];
    // The map keeps one entry for each label, so the count at the end is one of distinct labels.
    std::map<std::string, std::string> details;
    for (const json& item : items) details[item["label"]] = item["detail"];
    EXPECT_EQ(details["LDA"], "instruction");
    EXPECT_EQ(details[".BYTE"], ".BYTE expression, ...");
    EXPECT_EQ(details["BORDER"], "constant = $D020 (53280)");
    EXPECT_EQ(details["_LOOP"], "local label = $0807 (2055)");
    EXPECT_EQ(details.size(), 56U + 15U + 4U);
}

// Jumps in two files, a loop over a variable, a jump that is not taken and a .LABEL
// line that no pass reads: each file's jumps reach its own first .LABEL line of the
// name, and a variable's use shows the value the last pass over it used.
TEST_F(LanguageServerTest, JumpTargetsOfEachFileAndTheValuesOfAVariableInALoop) {
    const std::string part = " .GOTO OUT ; é\n NOP ; ä\n .LABEL OUT ; ö\n";
    // Unlike vic.asm, this file has a jump and a .LABEL line of its own. Its OUT must not be mixed
    // up with the OUT of the main file.
    WriteFile(dir_ / "part.asm", part);
    const std::string text =
        "; jumps — é\r\n"
        " .INCLUDE part.asm ; €\r\n"
        "N := 1 ; ä\r\n"
        " .LABEL AGAIN ; 😀\r\n"
        " LDA #N ; é\r\n"
        "N := N+1 ; ö\r\n"
        " .IF N<3 .GOTO AGAIN ; ü\r\n"
        " .IF 0 .GOTO AGAIN ; ß\r\n"
        " .GOTO OUT ; é\r\n"
        " .LABEL AGAIN ; ä\r\n"
        " .LABEL OUT ; 😀\r\n";
    const auto published = Open("main.asm", text);
    // A second .LABEL line of the same name is no error, and neither is the same jump target in
    // two files.
    EXPECT_EQ(DiagnosticsFor(published, Uri("main.asm")), json::array());
    Open("part.asm", part);
    const std::string base = Uri("main.asm").substr(0, Uri("main.asm").size() - 8);

    const struct {
        const char* What;
        const char* File;
        int Line;
        int Character;
        const char* Definition;
    } definitions[] = {
        {"a jump of the main file", "main.asm", 8, 8, "main.asm:10:8-11"},
        {"a jump of the include, to its own line", "part.asm", 0, 8, "part.asm:2:8-11"},
        {"a jump back to the first of two lines", "main.asm", 6, 16, "main.asm:3:8-13"},
        {"a jump not taken", "main.asm", 7, 14, "main.asm:3:8-13"},
        {"a .LABEL line no pass reads", "main.asm", 9, 9, "main.asm:9:8-13"},
        {"a variable's use in the loop, at the assignment in force", "main.asm", 4, 6, "main.asm:5:0-1"},
    };
    // A definition is one location, so it is wrapped in an array for Places, which expects a list.
    for (const auto& row : definitions)
        EXPECT_EQ(Places(json::array({Request("textDocument/definition", row.File, row.Line, row.Character)}), base),
                  std::vector<std::string>{row.Definition})
            << row.What;

    // In the first pass N is 1 at the load and becomes 2, and 2<3 jumps back. In the second pass
    // the load uses 2, N becomes 3 and the loop ends. The load therefore shows 2, the assignment
    // inside the loop 3, and the one before it 1.
    const struct {
        int Line;
        int Character;
        const char* Value;
    } hovers[] = {
        {4, 6, "**N** variable = $0002 (2)\n\ndefined in main.asm:6"},
        {5, 0, "**N** variable = $0003 (3)\n\ndefined in main.asm:6"},
        {2, 0, "**N** variable = $0001 (1)\n\ndefined in main.asm:3"},
        {8, 9, "**OUT** .LABEL target\n\ndefined in main.asm:11"},
    };
    for (const auto& row : hovers)
        EXPECT_EQ(Request("textDocument/hover", "main.asm", row.Line, row.Character)["contents"]["value"], row.Value)
            << row.Line;

    const json references = Send({{"jsonrpc", "2.0"},
                                  {"id", 12},
                                  {"method", "textDocument/references"},
                                  {"params",
                                   {{"textDocument", {{"uri", Uri("main.asm")}}},
                                    {"position", {{"line", 3}, {"character", 9}}},
                                    {"context", {{"includeDeclaration", true}}}}}})[0]["result"];
    EXPECT_EQ(Places(references, base),
              (std::vector<std::string>{"main.asm:3:8-13", "main.asm:6:15-20", "main.asm:7:13-18", "main.asm:9:8-13"}));
    const json clash = Send({{"jsonrpc", "2.0"},
                             {"id", 13},
                             {"method", "textDocument/rename"},
                             {"params",
                              {{"textDocument", {{"uri", Uri("main.asm")}}},
                               {"position", {{"line", 3}, {"character", 9}}},
                               {"newName", "out"}}}})[0];
    EXPECT_EQ(clash["error"]["message"], "'out' is defined already in main.asm:11");

    // Expressions do not see jump targets.
    const json items = Send(
        {{"jsonrpc", "2.0"},
         {"id", 14},
         {"method", "textDocument/completion"},
         {"params",
          {{"textDocument", {{"uri", Uri("main.asm")}}}, {"position", {{"line", 4}, {"character", 1}}}}}})[0]["result"];
    for (const json& item : items) EXPECT_NE(item["detail"], ".LABEL target") << item["label"];
}

// Body is sent exactly as it stands, so it may be text that is no JSON at all.
struct FaultCase {
    const char* Name;
    std::string Body;
    const char* Answer;  // the answer as JSON text; empty: none
};

TEST_F(LanguageServerTest, MalformedMessagesGetAnErrorAndTheServerGoesOn) {
    // The codes are those of JSON-RPC: -32700 for text that cannot be parsed, -32600 for an
    // invalid request and -32601 for an unknown method. The id is returned as it came, number or
    // string, and is null where none could be read. Notifications and responses get no answer,
    // even when they are faulty, while a hover or definition request with unusable parameters gets
    // a null result.
    const FaultCase table[] = {
        {"not JSON",
         "{\"id\":", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"the message is not JSON"}})"},
        {"not an object", "[1,2]", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"not a message"}})"},
        {"request without a method", R"({"jsonrpc":"2.0","id":4})",
         R"({"jsonrpc":"2.0","id":4,"error":{"code":-32600,"message":"no method"}})"},
        {"unknown request", R"({"jsonrpc":"2.0","id":"x","method":"karvel/nothing"})",
         R"({"jsonrpc":"2.0","id":"x","error":{"code":-32601,"message":"unknown method karvel/nothing"}})"},
        {"unknown notification", R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":1}})", ""},
        {"params of the wrong type", R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":[3]})",
         R"({"jsonrpc":"2.0","id":5,"result":null})"},
        {"a uri of another scheme",
         R"({"jsonrpc":"2.0","id":6,"method":"textDocument/definition","params":{"textDocument":{"uri":"http://x/a.asm"},"position":{"line":0,"character":0}}})",
         R"({"jsonrpc":"2.0","id":6,"result":null})"},
        {"didOpen without text",
         R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///a.asm"}}})", ""},
        {"a response of the client", R"({"jsonrpc":"2.0","id":9,"result":null})", ""},
    };
    // The rows go to the same server one after the other, so damage done by one message would show
    // in the next.
    for (const FaultCase& row : table) {
        const auto answers = SendText(row.Body);
        if (std::string_view(row.Answer).empty()) {
            EXPECT_TRUE(answers.empty()) << row.Name;
        } else {
            ASSERT_EQ(answers.size(), 1U) << row.Name;
            EXPECT_EQ(answers[0], json::parse(row.Answer)) << row.Name;
        }
    }
    // Opening the project still publishes for two files, the main file and its include, which
    // shows that the server works as before.
    EXPECT_EQ(Open("main.asm", MainText).size(), 2U);
}

TEST_F(LanguageServerTest, ABurstOfChangesIsCheckedOnceAfterThePause) {
    Open("main.asm", MainText);
    // vic.asm is part of the project but has not been opened by the client here, and the changes
    // leave nothing to check.
    for (const char* comment : {"; a", "; ab", "; abc"}) EXPECT_TRUE(Change("vic.asm", comment).empty());
    // Not open: a change of a file the editor does not hold is no change.
    EXPECT_FALSE(server_.HasChangesToCheck());
    Open("vic.asm", VicText);
    // The second text uses the undefined X and would publish an error if it were checked. The last
    // one is clean, so the empty result below shows that it alone counted.
    for (const char* text : {"BORDER = 1\n", "BORDER = 2\n LDA X\n", "BORDER = 3\n LDA BORDER ; é\n"})
        EXPECT_TRUE(Change("vic.asm", text).empty());
    EXPECT_TRUE(server_.HasChangesToCheck());
    const auto published = Idle();
    EXPECT_EQ(published.size(), 2U);  // main.asm and vic.asm, once each
    EXPECT_EQ(DiagnosticsFor(published, Uri("vic.asm")), json::array());
    EXPECT_FALSE(server_.HasChangesToCheck());
    // The first Idle used up the pending changes, so another pause publishes nothing.
    EXPECT_TRUE(Idle().empty());
}

TEST_F(LanguageServerTest, ARequestRightAfterAChangeSeesTheNewText) {
    Open("main.asm", MainText);
    Change("main.asm", std::string(MainText) + "TOP = $C000 ; é\r\n JMP TOP ; 😀\r\n");
    const auto answers = Send(
        {{"jsonrpc", "2.0"},
         {"id", 12},
         {"method", "textDocument/hover"},
         {"params", {{"textDocument", {{"uri", Uri("main.asm")}}}, {"position", {{"line", 8}, {"character", 6}}}}}});
    // The check's diagnostics first, then the answer from it.
    ASSERT_EQ(answers.size(), 3U);
    EXPECT_EQ(answers[0]["method"], "textDocument/publishDiagnostics");
    // The check publishes for main.asm and for vic.asm, which puts the answer in third place.
    EXPECT_EQ(answers[2]["id"], 12);
    EXPECT_EQ(answers[2]["result"]["contents"]["value"], "**TOP** constant = $C000 (49152)\n\ndefined in main.asm:8");
    // The request has already checked the change, so the next pause does not have to check it
    // again.
    EXPECT_FALSE(server_.HasChangesToCheck());
}

TEST_F(LanguageServerTest, ShutdownThenExitEndsWithZero) {
    EXPECT_EQ(Send({{"jsonrpc", "2.0"}, {"id", 2}, {"method", "shutdown"}})[0]["result"], nullptr);
    // After shutdown a request is refused as invalid, but it still gets an answer.
    const auto late = Send({{"jsonrpc", "2.0"}, {"id", 3}, {"method", "textDocument/hover"}});
    EXPECT_EQ(late[0]["error"]["code"], -32600);
    // Shutdown alone does not end the server. It waits for the exit notification, and the exit
    // code is 0 because shutdown came before it.
    EXPECT_FALSE(server_.Finished());
    Send({{"jsonrpc", "2.0"}, {"method", "exit"}});
    EXPECT_TRUE(server_.Finished());
    EXPECT_EQ(server_.ExitCode(), 0);
}

// This is a plain TEST with its own server, because the fixture's SetUp would have sent initialize
// already.
TEST(LanguageServerLifecycle, RequestsBeforeInitializeAndExitWithoutShutdown) {
    LanguageServer server{AnalysisSettings{}};
    const auto early = server.Receive(R"({"jsonrpc":"2.0","id":1,"method":"textDocument/hover"})");
    ASSERT_EQ(early.size(), 1U);
    // The protocol keeps -32002 for a server that has not been initialized.
    EXPECT_EQ(json::parse(early[0])["error"]["code"], -32002);
    server.Receive(R"({"jsonrpc":"2.0","method":"exit"})");
    EXPECT_TRUE(server.Finished());
    // An exit without a shutdown before it still ends the server, but with code 1.
    EXPECT_EQ(server.ExitCode(), 1);
}

}  // namespace
}  // namespace karvel
