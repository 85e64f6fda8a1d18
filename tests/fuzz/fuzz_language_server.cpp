// Fuzz target: karvel --lsp in process over a random message stream. The first input
// line is the text of main.asm on disk beside the server; in the rest, which is read
// as the framed stream from the client, "@" stands for that file's URI and "^" for
// its folder's, so that the documents named in the stream reach the assembler and
// the folder can be the workspace. No other folder is scanned.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "assembler/language_server.h"
#include "assembler/language_server_documents.h"
#include "assembler/language_server_framing.h"
#include "common/host_files.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view source, stream;
    fuzz_scratch::SplitAtFirstLine(data, size, source, stream);
    const std::string path = fuzz_scratch::ScratchDirectory() + "main.asm";
    fuzz_scratch::WriteBytes(path, source);
    const std::string uri = karvel::UriOfPath(AbsoluteHostPath(path));
    std::string folder = fuzz_scratch::ScratchDirectory();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string folderUri = karvel::UriOfPath(AbsoluteHostPath(folder));
    std::string messages;
    for (const char character : stream) {
        if (character == '@')
            messages += uri;
        else if (character == '^')
            messages += folderUri;
        else
            messages += character;
    }
    {
        fuzz_scratch::ProgramRun run;
        StartHostProgram();
        karvel::AnalysisSettings settings;
        settings.RootsWithin = karvel::PathKey(AbsoluteHostPath(folder));
        karvel::LanguageServer server{settings};
        std::size_t at = 0;
        karvel::FrameReader reader([&](char* bytes, std::size_t count) {
            const std::size_t take = std::min(count, messages.size() - at);
            std::copy_n(messages.data() + at, take, bytes);
            at += take;
            return take;
        });
        // As the server's loop: changes are checked when no bytes wait.
        for (karvel::Frame frame = reader.Next(); frame.Status != karvel::FrameStatus::End && !server.Finished();
             frame = reader.Next()) {
            if (frame.Status == karvel::FrameStatus::Malformed)
                server.ReceiveMalformed();
            else
                server.Receive(frame.Body);
            if (server.HasChangesToCheck() && !reader.HasBufferedBytes()) server.Idle();
        }
        if (server.HasChangesToCheck()) server.Idle();
        FinishHostProgram(0);
    }
    fuzz_scratch::RemoveAllBut({});
    return 0;
}
