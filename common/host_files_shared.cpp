// The parts of the host layer that are the same on every host: the run's inputs,
// the input and output files over the host's primitives, the temporaries and the
// fatal path, whole files, text lines read and the line forms of output files.
#include "common/host_files.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/ascii_case.h"
#include "common/host_primitives.h"
#include "common/utf8_text.h"

namespace {

// Identity of every file this run has read, so that no output replaces one.
std::vector<host::FileIdentity>& InputsOfRun() {
    static std::vector<host::FileIdentity> inputs;
    return inputs;
}

void RememberInput(const host::FileIdentity& identity) {
    if (!host::IsInputOfRun(identity)) InputsOfRun().push_back(identity);
}

// Temporary files of outputs not yet committed, removed on the fatal path.
std::vector<std::string>& PendingTemporaries() {
    static std::vector<std::string> pending;
    return pending;
}

void ForgetTemporary(const std::string& path) {
    auto& pending = PendingTemporaries();
    pending.erase(std::remove(pending.begin(), pending.end(), path), pending.end());
}

constexpr std::size_t OutputBufferSize = 1 << 16;

}  // namespace

bool host::IsInputOfRun(const FileIdentity& identity) {
    return std::find(InputsOfRun().begin(), InputsOfRun().end(), identity) != InputsOfRun().end();
}

void StartHostProgram() {
    InputsOfRun().clear();
    host::PrepareProgram();
}

void FailInputOutput(std::string_view printedName) {
    for (const auto& path : PendingTemporaries()) host::RemoveFile(path);
    PendingTemporaries().clear();
    // Names are shown upper-cased, whatever case they are created in.
    std::string message = "Error:  Input or output failed on " + UpperAsciiText(std::string(printedName));
    message += host::ConsoleLineEnd;
    std::fflush(stdout);
    if (!host::WriteAll(host::StandardOutput(), message.data(), message.size()))
        host::WriteAll(host::StandardError(), message.data(), message.size());
    std::_Exit(ExitInputOutputFailed);
}

std::string HostPathOf(std::string_view printedName) {
    std::string path(printedName);
    std::replace(path.begin(), path.end(), host::Separator == '/' ? '\\' : '/', host::Separator);
    return path;
}

std::string FileIdentityOf(std::string_view name) {
    const std::optional<host::FileIdentity> identity = host::IdentityOf(name);
    if (!identity) return {};
    return std::to_string(identity->Volume) + ':' + std::to_string(identity->Index);
}

InputFile::~InputFile() {
    if (file_ != NoHostFile) host::Close(file_);
}

bool InputFile::Open(std::string_view printedName, bool countsAsInput) {
    Close();
    name_ = std::string(printedName);
    if (!NamesAFile(printedName)) return false;
    const std::optional<host::OpenedInput> opened = host::OpenInput(printedName);
    if (!opened) return false;
    if (countsAsInput) RememberInput(opened->Identity);
    file_ = opened->File;
    size_ = opened->Size;
    return true;
}

void InputFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    while (count > 0) {
        const std::size_t got = host::ReadSomeAt(file_, offset, bytes, count);
        if (got == 0) FailInputOutput(name_);
        bytes += got;
        offset += got;
        count -= got;
    }
}

void InputFile::Close() {
    if (file_ == NoHostFile) return;
    if (!host::Close(std::exchange(file_, NoHostFile))) FailInputOutput(name_);
}

namespace {

bool ReadWhole(std::string_view printedName, std::string& contents, bool countsAsInput) {
    InputFile file;
    if (!file.Open(printedName, countsAsInput)) return false;
    contents.assign(file.Size(), '\0');
    if (!contents.empty()) file.ReadAt(0, contents.data(), contents.size());
    file.Close();
    return true;
}

}  // namespace

bool ReadWholeFile(std::string_view printedName, std::string& contents) {
    return ReadWhole(printedName, contents, true);
}

bool ReadFileToUpdate(std::string_view printedName, std::string& contents) {
    return ReadWhole(printedName, contents, false);
}

std::string OutputFileIdentity(std::string_view printedName) {
    if (std::string identity = FileIdentityOf(printedName); !identity.empty()) return identity;
    const std::size_t separator = printedName.find_last_of("/\\");
    const std::string_view directory = separator == std::string_view::npos ? "." : printedName.substr(0, separator + 1);
    const std::string directoryIdentity = FileIdentityOf(directory);
    if (directoryIdentity.empty()) return {};
    const std::string_view last = separator == std::string_view::npos ? printedName : printedName.substr(separator + 1);
    return directoryIdentity + '/' + LowerAsciiText(std::string(last));
}

bool IsCreatableName(std::string_view printedName) {
    return std::none_of(printedName.begin(), printedName.end(),
                        [](char character) { return static_cast<unsigned char>(character) < 0x20; });
}

bool NamesAFile(std::string_view printedName) { return printedName.find('\0') == std::string_view::npos; }

TextLineCursor::TextLineCursor(std::string_view text) : text_(text.substr(0, text.find('\x1A'))) {}

namespace {

// The high bit of each byte of the word that is a CR or a LF; the lowest bit set is
// exact (a borrow can only mark bytes above a true match).
std::uint64_t LineEndBytes(std::uint64_t word) {
    constexpr std::uint64_t everyByte = 0x0101010101010101ULL;
    const std::uint64_t cr = word ^ (everyByte * '\r');
    const std::uint64_t lf = word ^ (everyByte * '\n');
    return (((cr - everyByte) & ~cr) | ((lf - everyByte) & ~lf)) & (everyByte * 0x80);
}

}  // namespace

std::size_t TextLineCursor::LineEnd() const {
    // Lines are short: eight bytes at a time up to the word that holds the line end;
    // each byte is looked at once, however often a line is read.
    const char* const text = text_.data();
    const std::size_t size = text_.size();
    std::size_t end = position_;
    for (; end + 8 <= size; end += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + end, 8);
        const std::uint64_t found = LineEndBytes(word);
        if (found == 0) continue;
        if constexpr (std::endian::native == std::endian::little)
            return end + static_cast<std::size_t>(std::countr_zero(found)) / 8;
        break;
    }
    while (end < size && text[end] != '\r' && text[end] != '\n') ++end;
    return end;
}

std::string_view TextLineCursor::Next() {
    if (AtEnd()) return {};
    const std::size_t end = LineEnd();
    const std::string_view line = text_.substr(position_, end - position_);
    // A LF right after a CR belongs to the same line end.
    if (end == text_.size())
        position_ = end;
    else
        position_ = end + ((text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') ? 2 : 1);
    return line;
}

void TextLineCursor::MoveTo(std::size_t position) { position_ = position; }

std::vector<std::string_view> SplitTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (TextLineCursor cursor(text); !cursor.AtEnd();) lines.push_back(cursor.Next());
    return lines;
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Create(std::string_view printedName) {
    Discard();
    name_ = std::string(printedName);
    if (!IsCreatableName(printedName)) return false;
    std::optional<host::OpenedOutput> opened = host::CreateOutput(printedName);
    if (!opened) return false;
    file_ = opened->File;
    targetPath_ = std::move(opened->Target);
    temporaryPath_ = std::move(opened->Temporary);
    if (!temporaryPath_.empty()) {
        PendingTemporaries().push_back(temporaryPath_);
        buffer_.reserve(OutputBufferSize);
    }
    return true;
}

void OutputFile::Write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > OutputBufferSize) Flush();
    if (bytes.size() >= OutputBufferSize) {
        if (!host::WriteAll(file_, bytes.data(), bytes.size())) FailInputOutput(name_);
        return;
    }
    buffer_.append(bytes);
}

void OutputFile::Flush() {
    if (buffer_.empty()) return;
    if (!host::WriteAll(file_, buffer_.data(), buffer_.size())) FailInputOutput(name_);
    buffer_.clear();
}

void OutputFile::Commit() {
    if (!IsOpen()) return;
    Flush();
    if (!host::Close(std::exchange(file_, NoHostFile))) FailInputOutput(name_);
    if (!temporaryPath_.empty()) {
        if (!host::Replace(temporaryPath_, targetPath_)) FailInputOutput(name_);
        ForgetTemporary(temporaryPath_);
        temporaryPath_.clear();
    }
}

void OutputFile::Discard() {
    if (IsOpen()) host::Close(std::exchange(file_, NoHostFile));
    if (!temporaryPath_.empty()) {
        host::RemoveFile(temporaryPath_);
        ForgetTemporary(temporaryPath_);
        temporaryPath_.clear();
    }
    buffer_.clear();
}

void OutputFile::Write(const void* bytes, std::size_t count) {
    Write(std::string_view(static_cast<const char*>(bytes), count));
}

void OutputFile::WriteLine(std::string_view text) {
    if (!utf8Lines_) {
        Write(text);
        Write(std::string_view("\r\n"));
        return;
    }
    // Converted as a whole line, so a CR or LF inside the text stays a character
    // of the line and only the line end is a LF.
    convertedLine_.clear();
    AppendUtf8OfCp437(text, convertedLine_);
    convertedLine_ += Utf8LineEnd;
    Write(convertedLine_);
}

void ConsoleLine(std::string_view text) {
    const std::string_view end = host::ConsoleLineEnd;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
        std::fwrite(end.data(), 1, end.size(), stdout) != end.size())
        FailInputOutput("standard output");
}

std::size_t ReadStandardInput(char* bytes, std::size_t count) {
    return host::ReadSome(host::StandardInput(), bytes, count);
}

bool WaitForStandardInput(int milliseconds) { return host::WaitForInput(host::StandardInput(), milliseconds); }

bool WriteStandardOutput(std::string_view bytes) {
    // Anything the console wrote before goes out first.
    if (std::fflush(stdout) != 0) return false;
    return host::WriteAll(host::StandardOutput(), bytes.data(), bytes.size());
}

int FinishHostProgram(int exitCode) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) FailInputOutput("standard output");
    return exitCode;
}
