// Frames read from a byte stream that arrives in pieces of any size.

#include "assembler/language_server_framing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace karvel {
namespace {

// Every frame of the stream, read in pieces of the given size.
std::vector<Frame> ReadAll(const std::string& stream, std::size_t piece) {
    std::size_t at = 0;
    FrameReader reader([&](char* bytes, std::size_t count) {
        // The smallest of the three limits wins: the room offered, the piece size under test and
        // the rest of the stream. Once the stream is used up this gives 0, which tells the reader
        // that it has ended.
        const std::size_t take = std::min({count, piece, stream.size() - at});
        std::copy_n(stream.data() + at, take, bytes);
        at += take;
        return take;
    });
    std::vector<Frame> frames;
    for (Frame frame = reader.Next(); frame.Status != FrameStatus::End; frame = reader.Next())
        frames.push_back(std::move(frame));
    return frames;
}

TEST(LanguageServerFraming, HeadersOfEitherLineEndAndAnyPieceSize) {
    const std::string stream =
        FramedMessage("{\"a\":1}") + "content-length: 2\n\n{}" +
        "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\nContent-Length:  5 \r\n\r\n[1,2]";
    // With pieces of one byte each line end is split between two reads, while the whole stream in
    // one piece puts several frames into a single read.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, stream.size()}) {
        const auto frames = ReadAll(stream, piece);
        ASSERT_EQ(frames.size(), 3U) << piece;
        EXPECT_EQ(frames[0].Body, "{\"a\":1}");
        EXPECT_EQ(frames[1].Body, "{}");
        EXPECT_EQ(frames[2].Body, "[1,2]");
    }
}

TEST(LanguageServerFraming, ABadHeaderIsOneMalformedFrameAndReadingGoesOn) {
    struct Case {
        const char* Name;
        std::string Header;
    };
    // A body one byte over the limit, which the reader passes over.
    std::string overLimit = "Content-Length: " + std::to_string(FrameReader::LargestBody + 1) + "\r\n\r\n";
    overLimit.resize(overLimit.size() + FrameReader::LargestBody + 1, ' ');
    // In the third row the length is valid although another header line is not, so the two body
    // bytes have to be passed over as well. Left in the stream, they would run into the header of
    // the good message that follows.
    const Case table[] = {
        {"no length", "Content-Type: x\r\n\r\n"},
        {"length not a number", "Content-Length: 1x\r\n\r\n"},
        {"a line without a colon", "Content-Length: 2\r\ngarbage\r\n\r\n{}"},
        {"a body over the limit", overLimit},
    };
    for (const Case& row : table) {
        // The good frame appended here has to come out as the second one, which shows that reading
        // resumed at the right byte.
        const auto frames = ReadAll(row.Header + FramedMessage("{}"), 65536);
        ASSERT_EQ(frames.size(), 2U) << row.Name;
        EXPECT_EQ(frames[0].Status, FrameStatus::Malformed) << row.Name;
        EXPECT_EQ(frames[1].Status, FrameStatus::Message) << row.Name;
        EXPECT_EQ(frames[1].Body, "{}") << row.Name;
    }
}

TEST(LanguageServerFraming, AStreamCutInsideAFrameEnds) {
    // A stream cut in the body or in the header gives no frame, not even a malformed one, since
    // ReadAll would have collected that.
    EXPECT_TRUE(ReadAll("Content-Length: 10\r\n\r\n{\"a\"", 3).empty());
    EXPECT_TRUE(ReadAll("Content-Len", 3).empty());
}

}  // namespace
}  // namespace karvel
