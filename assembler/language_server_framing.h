#pragma once
// The language server's messages on the wire: each a header block of "Name: value"
// lines (Content-Length among them), an empty line, then that many bytes of JSON.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace karvel {

enum class FrameStatus { Message, Malformed, End };

struct Frame {
    FrameStatus Status = FrameStatus::End;
    std::string Body;
};

// Reads frames from a byte source that gives at most the count asked for, 0 at the
// end. A header block without a usable Content-Length is one Malformed frame and
// reading goes on after it (after its body, when it gave a length); so is a body
// larger than the limit, whose bytes are skipped.
class FrameReader {
public:
    using ByteSource = std::function<std::size_t(char* bytes, std::size_t count)>;
    explicit FrameReader(ByteSource source) : source_(std::move(source)) {}
    Frame Next();
    // Whether bytes are read already that Next takes before it asks the source: the
    // rest of a burst of messages, which waiting on the source would not see.
    bool HasBufferedBytes() const { return position_ < buffer_.size(); }

    static constexpr std::size_t LargestHeader = 8192;
    static constexpr std::size_t LargestBody = std::size_t{64} << 20;

private:
    bool Fill();
    // A header line without its end, or false at the end of input.
    bool ReadHeaderLine(std::string& line);
    // The next count bytes, appended to the body when there is one; false at the end.
    bool Take(std::size_t count, std::string* body);

    ByteSource source_;
    std::string buffer_;
    std::size_t position_ = 0;
    std::size_t skip_ = 0;  // bytes of a refused body still to pass over
};

// The body with its header, as written to the client.
std::string FramedMessage(std::string_view body);

}  // namespace karvel
