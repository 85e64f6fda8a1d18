/*
 * Cuts a byte stream into messages and puts the header on outgoing ones. Next reads header lines
 * up to the blank one, then takes the body by its length; both steps draw on one buffer, whose
 * read part ends at position_, and call Fill when it runs dry. A refused block leaves its body
 * length in skip_, which the following Next works off before it looks for a header.
 */
#include "assembler/language_server_framing.h"

#include <algorithm>
#include <optional>

#include "common/ascii_case.h"

namespace karvel {

namespace {

constexpr std::string_view LengthHeader = "content-length:";

// The value of a Content-Length line: decimal digits, blanks around them.
std::optional<std::size_t> ContentLength(std::string_view line) {
    if (line.size() < LengthHeader.size()) return std::nullopt;
    for (std::size_t i = 0; i < LengthHeader.size(); ++i)
        if (LowerAscii(line[i]) != LengthHeader[i]) return std::nullopt;
    std::string_view value = line.substr(LengthHeader.size());
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    // Twelve digits at most keep the sum below within a 64-bit size_t: 999999999999 is the largest
    // value, and a longer one counts as no length at all.
    if (value.empty() || value.size() > 12) return std::nullopt;
    std::size_t length = 0;
    for (const char digit : value) {
        if (digit < '0' || digit > '9') return std::nullopt;
        length = length * 10 + static_cast<std::size_t>(digit - '0');
    }
    return length;
}

}  // namespace

bool FrameReader::Fill() {
    // Dropping the read bytes first keeps the buffer from growing over a long session. Positions
    // found before a call are void after it, so callers start again from position_.
    if (position_ > 0) {
        buffer_.erase(0, position_);
        position_ = 0;
    }
    char chunk[65536];
    const std::size_t got = source_(chunk, sizeof chunk);
    if (got == 0) return false;
    buffer_.append(chunk, got);
    return true;
}

bool FrameReader::ReadHeaderLine(std::string& line) {
    line.clear();
    for (;;) {
        const std::size_t end = buffer_.find('\n', position_);
        if (end != std::string::npos) {
            line.append(buffer_, position_, end - position_);
            position_ = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        // A header line too long to be one is taken as it is, and the block is malformed.
        if (buffer_.size() - position_ > LargestHeader) {
            line.assign(buffer_, position_, std::string::npos);
            position_ = buffer_.size();
            return true;
        }
        if (!Fill()) return false;
    }
}

Frame FrameReader::Next() {
    if (skip_ > 0) {
        const bool skipped = Take(skip_, nullptr);
        skip_ = 0;
        if (!skipped) return {FrameStatus::End, {}};
    }
    std::optional<std::size_t> length;
    bool malformed = false;
    bool anyLine = false;
    std::size_t headerBytes = 0;
    std::string line;
    for (;;) {
        if (!ReadHeaderLine(line)) return {FrameStatus::End, {}};
        if (line.empty()) {
            // Blank lines between messages are passed over.
            if (!anyLine) continue;
            break;
        }
        anyLine = true;
        headerBytes += line.size();
        if (headerBytes > LargestHeader) malformed = true;
        // A later usable length replaces an earlier one. A Content-Length line with a bad value
        // still has its colon, so it does not mark the block by itself; without another length the
        // block fails below.
        if (const auto value = ContentLength(line))
            length = value;
        else if (line.find(':') == std::string::npos)
            malformed = true;
    }
    if (!length) return {FrameStatus::Malformed, {}};
    // The body of a bad block is passed over too, the one over the limit after the
    // error was answered: its client may be waiting for that answer.
    if (malformed || *length > LargestBody) {
        // Next returns before these bytes are read, so the error can be answered while the client
        // is still sending.
        skip_ = *length;
        return {FrameStatus::Malformed, {}};
    }
    Frame frame{FrameStatus::Message, {}};
    if (!Take(*length, &frame.Body)) return {FrameStatus::End, {}};
    return frame;
}

bool FrameReader::Take(std::size_t count, std::string* body) {
    // A count of 0 succeeds without asking the source, so an empty body is still a message.
    while (count > 0) {
        if (position_ == buffer_.size() && !Fill()) return false;
        const std::size_t take = std::min(count, buffer_.size() - position_);
        if (body != nullptr) body->append(buffer_, position_, take);
        position_ += take;
        count -= take;
    }
    return true;
}

std::string FramedMessage(std::string_view body) {
    std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    framed += body;
    return framed;
}

}  // namespace karvel
